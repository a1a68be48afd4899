#pragma once
// TF_ConsultaEtiqueta ("Consulta Etiqueta"), the history of a box label: the operator reads a
// label (or types it, or types a box number and looks it up) and sees the box as it is now, or as
// it was when it was reversed, and every operation the plant booked on it, newest first. From it
// open the box's storage movements and the origin of its meat. It writes nothing.

#include "peripherals/U_RotinaBalanca.h"
#include "session/BarcodeLayouts.h"
#include "ui/C_Form5.h"

#include "db/Query.h"

#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace platform {
class ComDataPacket;
class ComPort;
}  // namespace platform

namespace peripherals {
class MessageConvention;
class ReaderPort;
}  // namespace peripherals

namespace inquiry {

// What a history row carries, as the history statement gives it.
struct OperacaoCaixa {
    int sequencia = 0;  // 1 the oldest
    QString operacao;
    QDateTime data;
    QStringList linhas;  // the six lines, blank ones included
    QString status;
    int cor = 0;  // 0 green, 1 red, anything else grey
};

// The colour of a status: 0 green, 1 red, any other grey.
QColor corStatus(int cor);

class TF_ConsultaEtiqueta : public ui::TF_Single_Form5 {
    Q_OBJECT
public:
    // `mensagemAutomatica` tells whether messages that are not questions close by themselves after
    // three seconds (the company's choice, which the opening window knows); none: they wait.
    explicit TF_ConsultaEtiqueta(QWidget* parent = nullptr, std::function<bool()> mensagemAutomatica = {});
    ~TF_ConsultaEtiqueta() override;

    TParametrizacaoPeriferico parametroPeriferico;
    QString DadosEntrada;
    QString numero_caixa;

    // The box, live or reversed, newest label first (parameter numero_caixa).
    db::Query Q_LoteEntrada{QStringLiteral("Data_Base")};
    // The box's operations, newest first (parameter NUMERO_CAIXA).
    db::Query Q_Operacoes{QStringLiteral("Data_Base")};

    // The rows of the open history, newest first.
    QList<OperacaoCaixa> operacoes();

    // One packet of the serial scanner.
    void ComDataPacket2Packet(const QString& packet);
    // Cuts the box number out of DadosEntrada and shows that box.
    void ProcessaLeituraEtiqueta();

    // ---- controls, named as the operator's documentation names them --------------------------
    QToolButton* B_Localizar = nullptr;  // "<F9> &Localizar": the edit's text as a box number
    QToolButton* B_Detalhes = nullptr;   // "Detalhes": origin details of the box shown
    QCheckBox* cbCodBarManual = nullptr;
    QLineEdit* edtCodBar = nullptr;
    QLabel* lblEndereco = nullptr;  // the address, a link to the box's storage movements
    QLabel* pnlStatus = nullptr;    // the latest operation's status in its colour
    QScrollArea* sbHistorico = nullptr;
    platform::ComPort* ComPort2 = nullptr;
    platform::ComDataPacket* ComDataPacket2 = nullptr;

    void done(int result) override;

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent& event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildFields(QVBoxLayout& column);
    void cbCodBarManualClick();
    void edtCodBarExit();
    void B_LocalizarClick();
    void B_DetalhesClick();
    void lblEnderecoClick();

    // Opens the box statement for a box number and shows it with its history.
    void abreCaixa(const QString& numero);
    bool temCaixa() const;
    void mostraCaixa();
    void mostraHistorico();
    void mensagem(const QString& text);

    QHash<QString, QLabel*> campos_;
    QWidget* historico_ = nullptr;
    session::BarcodeLayouts layouts_;
    QTimer fechaSozinha_;
    std::unique_ptr<peripherals::ReaderPort> reader_;
    std::unique_ptr<peripherals::MessageConvention> messages_;
    ui::ExitWatchers exits_;
};

}  // namespace inquiry
