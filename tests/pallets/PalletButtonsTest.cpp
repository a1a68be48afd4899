// The pallet window's buttons that open the query windows: details (F11 and a double-click on the
// list), the boxes of the current pallet, and the pallet search that hands its choice to the reading.
#include "pallets/PalletFixture.h"
#include "pallets/U_Pallet.h"
#include "pallets/U_PalletDetalhe.h"
#include "pallets/U_PalletItem.h"
#include "pallets/U_PalletPesquisa.h"
#include "session/SharedRoutines.h"

#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QTreeView>

using pallets::TF_PalletDetalhe;
using pallets::TF_PalletItem;
using pallets::TF_PalletPesquisa;
using testsupport::PalletWindowFixture;
namespace win = testsupport::win;

class PalletButtonsTest : public PalletWindowFixture {
protected:
    // The pallet list showing pallets 1 and 5, at pallet 5.
    pallets::TF_Pallet& openWithList() {
        pallets::TF_Pallet& w = open();
        session::InsereClausulaIn(0, 1);
        session::InsereClausulaIn(0, 5);
        w.AtualizaPallets();
        w.Q_Pallet.locate(QStringLiteral("ID_PALLET"), 5);
        return w;
    }
    // Makes the search's current row the pallet's.
    static void choose(TF_PalletPesquisa& search, int pallet) {
        const QAbstractItemModel& model = *search.DTVpallet->model();
        for (int day = 0; day < model.rowCount(); ++day) {
            const QModelIndex group = model.index(day, 0);
            for (int row = 0; row < model.rowCount(group); ++row) {
                const QModelIndex cell = model.index(row, 1, group);
                if (cell.data().toInt() == pallet) {
                    search.DTVpallet->setCurrentIndex(cell);
                    return;
                }
            }
        }
        ADD_FAILURE() << "pallet " << pallet << " is not listed";
    }
};

TEST_F(PalletButtonsTest, details_and_boxes_show_the_list_current_pallet) {
    pallets::TF_Pallet& w = openWithList();
    // F11, and a double-click on the list, each open the details of the current pallet.
    QStringList shown;
    const auto details = [&](TF_PalletDetalhe& d) {
        shown << d.txtPallet->text() + u':' + QString::number(d.DBGrid1->model()->rowCount());
    };
    win::onNextModal<TF_PalletDetalhe>(details);
    w.DBGrid1->setFocus();
    win::press(Qt::Key_F11);
    win::onNextModal<TF_PalletDetalhe>(details);
    win::doubleClick(w.DBGrid1, 0);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("5:1"), QStringLiteral("5:1")}));

    int boxes = -1;
    win::onNextModal<TF_PalletItem>([&](TF_PalletItem& i) { boxes = i.DBGrid1->model()->rowCount(); });
    win::click(w.B_Caixas);
    EXPECT_EQ(boxes, 1);
}

TEST_F(PalletButtonsTest, a_pallet_chosen_in_the_search_is_read_with_reading_on) {
    pallets::TF_Pallet& w = open();
    // Esc: nothing happens, although the search had a current pallet.
    win::onNextModal<TF_PalletPesquisa>([&](TF_PalletPesquisa& s) {
        choose(s, 1);
        win::press(Qt::Key_Escape);
    });
    win::click(w.B_PesquisaPallet);
    EXPECT_EQ(w.B_Ler->text(), QStringLiteral("&Ler"));
    EXPECT_EQ(w.Q_Pallet.recordCount(), 0);

    win::onNextModal<TF_PalletPesquisa>([&](TF_PalletPesquisa& s) {
        choose(s, 1);
        win::click(s.B_Confirmar);
    });
    win::click(w.B_PesquisaPallet);
    EXPECT_EQ(w.B_Ler->text(), QStringLiteral("&Suspender")) << "reading is on";
    ASSERT_EQ(w.Q_Pallet.recordCount(), 1) << "the pallet was read into the list";
    EXPECT_EQ(w.Q_Pallet.fieldByName(QStringLiteral("ID_PALLET")).asInteger(), 1);

    // Chosen again while reading: reading stays on and the pallet is read again.
    win::onNextModal<TF_PalletPesquisa>([&](TF_PalletPesquisa& s) {
        choose(s, 2);
        win::click(s.B_Confirmar);
    });
    win::click(w.B_PesquisaPallet);
    EXPECT_EQ(w.B_Ler->text(), QStringLiteral("&Suspender"));
    EXPECT_EQ(w.Q_Pallet.recordCount(), 2);
}
