#pragma once
// TF_ImpressaoEtiquetasDetalhe ("Informe o Número da Etiqueta...."), the dialog in which the
// operator names one existing box, by scanner or by hand, and gives the reason before the pallet
// window prints a second copy of its label. It finds the box, shows its details and hands the box
// shown back on OK as a CaixaEscolhida; it writes nothing. The station object of the copy, when
// there is one, learns the label language of the box found.

#include "peripherals/U_RotinaBalanca.h"
#include "session/BarcodeLayouts.h"
#include "ui/C_Filter5.h"

#include "db/Query.h"

#include <QString>
#include <QTimer>
#include <QVariant>

#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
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

// The box OK hands over: the one shown when OK was pressed, whichever way it was found (scanner,
// number or product), with the reason given. Every rule of the copy is judged on this box.
struct CaixaEscolhida {
    QString numeroCaixa;
    // The box's own entry: its number may also name an entry of a shipped order.
    QVariant idLoteEntrada;
    // The line the box was produced on; its process decides whether the copy prints.
    QVariant idLinhaProducao;
    // "code - description", as "Produto" shows it.
    QString produto;
    // ID_MOTIVO_SEGUNDA_VIA, known to exist.
    double idMotivo = 0;
};

class TF_ImpressaoEtiquetasDetalhe : public ui::TFilter5 {
    Q_OBJECT
public:
    explicit TF_ImpressaoEtiquetasDetalhe(QWidget* parent = nullptr);
    ~TF_ImpressaoEtiquetasDetalhe() override;

    // The company whose peripheral parameters the dialog loads: the session's, set at creation.
    QVariant empresaLinha;
    // Cancel was pressed.
    bool cancelou = false;
    // The box confirmed by OK; empty until then, and after Cancel.
    const std::optional<CaixaEscolhida>& escolhida() const { return escolhida_; }
    // This terminal's peripherals, loaded at each showing.
    TParametrizacaoPeriferico parametroPeriferico;

    // ---- controls, named as the operator's documentation names them --------------------------
    QRadioButton* TovexRadioButton1 = nullptr;  // "Leitor": readings come from the serial scanner
    QRadioButton* TovexRadioButton2 = nullptr;  // "Manual": the operator types
    QLabel* ComLed3 = nullptr;                  // red while the reader port is closed, green while open
    QCheckBox* CheckBox1 = nullptr;             // "Etiqueta": look the box up by its number
    QLineEdit* Edit1 = nullptr;                 // the box number
    QToolButton* SpeedButton4 = nullptr;        // looks the typed number (or product) up
    QCheckBox* CheckBox2 = nullptr;             // "Produto": the newest unshipped box of a product
    QLineEdit* Edit2 = nullptr;                 // the product code
    QToolButton* SpeedButton5 = nullptr;        // product lookup
    QLabel* Label1 = nullptr;                   // the product's description
    QLabel* Label4 = nullptr;                   // the box's product, "code - description"
    QWidget* pnlMotivoSegundaVia = nullptr;
    QLineEdit* Edit3 = nullptr;           // the second-copy reason (ID_MOTIVO_SEGUNDA_VIA)
    QToolButton* SpeedButton6 = nullptr;  // reason lookup
    QLabel* Label21 = nullptr;            // the reason's description
    QToolButton* SpeedButton3 = nullptr;  // "<F8> Configurar": the scanner's port set-up
    platform::ComPort* ComPortLeitor = nullptr;
    platform::ComDataPacket* DataPacketLeitor = nullptr;

    // The box found by number or by reading (parameter numero_caixa): not shipped and not tied to
    // an order.
    db::Query Q_Etiqueta{QStringLiteral("Data_Base")};
    // The newest produced and unshipped box of a product (parameter codigo_produto).
    db::Query Q_Produto{QStringLiteral("Data_Base")};

    // A reading of the serial scanner (or of a keyboard scanner typed into Edit1). A reading of a
    // length that no barcode layout has is ignored and changes nothing on screen.
    void DataPacketLeitorPacket(const QString& packet);

    // Every way out of the dialog closes the reader port.
    void done(int result) override;

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent& event) override;
    // "<F5> &OK": only while enabled (a box was found) and with a known second-copy reason.
    void SpeedButton2Click() override;
    // "<F4> &Cancel": sets cancelou. Leaves the focus where it is, so that no lookup runs.
    void SpeedButton1Click() override;

private:
    void buildControls();
    void buildEntryGroup(QVBoxLayout& column);
    void buildDetailsGroup(QVBoxLayout& column);
    void buildReasonPanel(QVBoxLayout& column);
    void wireHandlers();
    static QLabel* detailLabel(const char* name, QWidget* parent);

    // The entry mode: scanner or typing, box number or product.
    void TovexRadioButton1Click();
    void TovexRadioButton2Click();
    void CheckBox1Click();
    void CheckBox2Click();
    void setEditable(QLineEdit* edit, bool editable);

    // Opens the reader port when the workstation reads through a serial scanner.
    void abrePortaLeitor();
    void SpeedButton3Click();
    void ProcessaLeituraCodigoBarras();

    // The manual lookup (leaving Edit1, its button, F9): the box typed, or the product's box.
    void ExecutaPesquisa();
    void pesquisaEtiqueta();
    void pesquisaProduto();
    void SpeedButton5Click();
    void SpeedButton6Click();
    void Edit2Exit();
    void Edit3Exit();

    // Shows the box of the open statement, keeps it as the box OK hands over, tells the station its
    // label language and enables OK.
    void mostraCaixa(const db::Query& caixa, bool comUsuario);
    // Empties the details (the weights read "0.0"), forgets the box shown and disables OK: OK
    // always hands over the box shown.
    void limpaDetalhes();
    // The description of a second-copy reason; nothing when no reason has that id.
    std::optional<QString> descricaoMotivo(const QString& motivo);
    void mensagem(const QString& text);

    QLabel* lblDataProducao_ = nullptr;
    QLabel* lblQuantidade_ = nullptr;
    QLabel* lblNumeroSerie_ = nullptr;
    QLabel* lblPesoBruto_ = nullptr;
    QLabel* lblTara_ = nullptr;
    QLabel* lblPesoLiquido_ = nullptr;
    QLabel* lblLote_ = nullptr;
    QLabel* lblUsuario_ = nullptr;

    QString DadosEntrada;
    std::optional<CaixaEscolhida> mostrada_;
    std::optional<CaixaEscolhida> escolhida_;
    session::BarcodeLayouts layouts_;
    // The message convention needs a closing timer; this dialog's messages wait for "&OK".
    QTimer naoFecha_;
    std::unique_ptr<peripherals::ReaderPort> reader_;
    std::unique_ptr<peripherals::MessageConvention> messages_;
    // Last: the exit handlers go before the controls they watch.
    ui::ExitWatchers exits_;
};

}  // namespace inquiry
