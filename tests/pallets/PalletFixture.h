#pragma once
// A small plant for the pallet window's tests: products (one standing in for another), lines of
// two origins, two destinations and orders, the 40-character box label layout, and pallets in
// the situations the reading meets. Box labels are built from the same layout rows the window
// reads.

#include "support/WindowTest.h"

#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <memory>
#include <optional>
#include <utility>

namespace pallets {
class TF_Pallet;
class TF_PalletMontar;
}  // namespace pallets

namespace testsupport {

class PalletFixture : public ErpWindowTest {
protected:
    void SetUp() override;

    // Products: 10 "1001" (3 boxes a pallet, line of origin D), 11 "1002" (line D), 12 "1003" (may
    // stand in for 1001), 13 "2001" (line of origin A).
    // Pallets: 1 open, product 1001, holding box 1; 2 open, product 1001, order 100 (destination 1);
    // 3 closed; 4 full (three boxes of 1001); 5 open mixed pallet holding box 5. Pallets an
    // assembly opens are numbered from 50.
    // Creates a box and returns its id; its number is the 10 digits of `serial` + factory "0001".
    int addBox(int serial, int sequencialProduto, QVariant pallet = {}, QVariant ordemVenda = {},
               int cancelado = 0, int expedido = 0);
    // The box's number as stored, and its 40-character label.
    static QString numeroCaixa(int serial);
    static QString barcode(int serial, const QString& codigoProduto = QStringLiteral("1001"));
    static QString palletLabel(int pallet) {
        return QStringLiteral("P%1").arg(pallet, 12, 10, QLatin1Char('0'));
    }

    QVariant palletOf(int box);
    QString situation(int pallet);
    int boxesOn(int pallet);
};

// The real pallet window on the test plant: every message it shows is recorded (and closed as the
// operator would, with "&OK"), questions are answered from a queue, box labels it would print are
// recorded, and its port settings live in a folder of the test's own.
class PalletWindowFixture : public PalletFixture {
protected:
    PalletWindowFixture();
    ~PalletWindowFixture() override;
    void SetUp() override;
    void TearDown() override;

    pallets::TF_Pallet& open();
    pallets::TF_Pallet& window() { return *window_; }
    // One reading, as the serial reader's packet, the barcode edit or the manual entry give it.
    void read(const QString& barcode);
    QString lastMessage() const { return messages.isEmpty() ? QString() : messages.last(); }
    // The next assembly dialog, whenever it comes, is filled in as the operator does and
    // confirmed: a product pallet of 1001, with the box and the pallet label layouts given ticked
    // ("" leaves one unticked). Without it, assembly dialogs close as cancelled.
    void answerAssembly(const QString& layoutCaixa, const QString& layoutPallet = {});

    QStringList messages;        // each message and question shown, in order
    QList<bool> timerRunning;    // whether the closing timer ran while each was up
    std::deque<bool> answers;    // for the questions, in order: true "&Sim", false "&Não" (also when empty)
    QStringList labels;          // numbers of the boxes whose label the window printed
    QStringList engineMessages;  // what label runs told the operator through the message routine
    QTemporaryDir userFolder;    // the user's cache folder (port settings) and temporary folder

private:
    void assemble(pallets::TF_PalletMontar& dialog);

    std::unique_ptr<pallets::TF_Pallet> window_;
    std::optional<std::pair<QString, QString>> assembly_;  // layouts of the next assembly
    QByteArray runCache_;
};

}  // namespace testsupport
