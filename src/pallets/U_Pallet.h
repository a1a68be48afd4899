#pragma once
// The pallet maintenance window ("Manutenção Pallet"), the module's main window: the pallets of
// this session with their boxes, the ten function-key actions, the barcode reader (serial or
// keyboard) through which pallets are filled, the totals and the audit memo. The reading itself
// is PalletReading's; the window gives it messages, sounds and the list. The module-wide
// reference to the current window lets the other pallet windows read its current pallet, its
// parameters and its message timer.

#include "labels/U_GeraEtiquetaProducao.h"
#include "pallets/PalletContext.h"
#include "pallets/PalletQueries.h"
#include "pallets/PalletReading.h"
#include "peripherals/MessageConvention.h"
#include "peripherals/ReaderPort.h"
#include "peripherals/U_RotinaBalanca.h"
#include "session/BarcodeLayouts.h"
#include "ui/C_Form5.h"

#include <QPointer>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTimer;
class QToolButton;

namespace platform {
class ComDataPacket;
class ComPort;
}  // namespace platform

namespace db {
class QueryModel;
}

namespace ui {
class TF_ImpressaoEtiquetasMensagem;
}

namespace station {
class TF_ImpressaoEtiquetas;
class TF_ImpressaoEtiquetasLogin;
}  // namespace station

namespace inquiry {
struct CaixaEscolhida;
}

namespace pallets {

struct Montagem;

// Whether the window is reading labels into existing pallets, assembling new ones, or neither.
enum class ReadingMode { Idle, Reading, Assembling };

class TF_Pallet : public ui::TF_Single_Form5,
                  public PalletQueries,
                  public PalletContext,
                  private PalletReadingHost {
    Q_OBJECT
public:
    explicit TF_Pallet(QWidget* parent = nullptr);
    ~TF_Pallet() override;

    // ---- read by the other pallet windows (PalletContext) ----------------------------------
    QVariant currentPallet() const override;
    const db::Query& listaPallets() const override { return Q_Pallet; }
    const db::Query& parametros() const override { return Q_Parametros; }
    const db::Query& buscaPallet(double idPallet) override;
    db::Query& similares(const QString& codigoProduto) override;
    void encerraPallet(double idPallet) override;
    peripherals::MessageConvention& messages() override { return *messages_; }
    session::BarcodeLayouts& barcodeLayouts() override { return layouts_; }
    QString database() const override { return QStringLiteral("Data_Base"); }

    QTimer* Timer2 = nullptr;
    bool LeitorParametrizado = false;
    TParametrizacaoPeriferico parametroPeriferico;
    // After a message (of this window or of another one shown through the shared message window)
    // or the port set-up: readings that arrived meanwhile are thrown away.
    void ReiniciaLeituraPorta() { reader_->restart(); }

    // ---- the window's routines -------------------------------------------------------------
    void AbrePortaLeitor();
    void PreparaMensagem();
    void SomOk();
    void AtualizaPallets();
    void AtualizaTotais(const QVariant& idPallet);
    void ComDataPacketLeitorPacket(const QString& text) { reading_.ComDataPacketLeitorPacket(text); }
    PalletReading& reading() { return reading_; }
    // ---- labels (PalletLabels.cpp); the window never waits for the label engine ------------
    // The pallet label with the company's homogeneous pallet layout.
    void ImprimeEtiquetaPallet(double idPallet);
    // The pallet label with the layout the assembly that opened the pallet chose; nothing for a
    // pallet no assembly gave a layout of its own.
    void ImprimeEtiquetaPalletLayout(double idPallet);
    // The box label of a reading, with the box layout of the assembly that opened the pallet being
    // filled; nothing when it chose none.
    void ImprimeEtiquetaCaixa(const QString& numeroCaixa);
    // Whether the user's employee row allows second copies of box labels.
    static bool PermiteSegundaVia(const QString& usuario);
    // "L" reading into existing pallets, "M" assembling new ones.
    QString operacao = QStringLiteral("L");
    ReadingMode mode() const { return mode_; }
    int vScannerRecepcao() const { return reading_.vScannerRecepcao; }

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent& event) override;
    bool FormKeyPress(QKeyEvent& event) override;

private:
    void buildControls();
    // Shows the printer port stored in the work folder's "PORT.INI" (the first port when none).
    void leUltimaPortaImpressora();
    QPushButton* addMainButton(int index, const QString& objectName, const QString& caption);
    void syncGridToList();
    void listScrolled();
    void setMode(ReadingMode mode);
    void setMainButtonsEnabled(bool enabled, QPushButton* except);
    // Starts the reader for a mode; false when the operator gave up on a reader that failed.
    bool startReader();

    void B_LerClick();
    void B_MontarClick();
    void B_EncerrarClick();
    // F4: the disassembly dialog, with this window's reader closed; the list follows afterwards.
    void B_DesmontarClick();
    // F9: the manual pallet window, with this window's reader closed; the list and the reader
    // follow afterwards.
    void B_AlocarClick();
    void B_EnderecarClick();
    void B_RetirarClick();
    void B_ConsultarClick();
    void B_DetalhesClick();
    void B_CaixasClick();
    void B_PesquisaPalletClick();
    void B_TransferirClick();
    // The graphic package window, with the layouts of the company's pallets and of the listed
    // pallets' boxes in key list 99.
    void B_CarregarGRFClick();
    // Clears key list `chave` and fills it with the company's three pallet layouts.
    void insereLayoutsPallet(int chave, bool nulosComoZero);
    // Closes the pallet being filled (or the list's current one) whatever the state of
    // "Encerrar": a box read for a pallet that became full closes it this way. While assembling,
    // the next assembly follows unless `proximaMontagem` is false.
    void EncerraPallet(bool proximaMontagem = true);
    void B_CodBarManualClick();
    void SpeedButton2Click();
    void IniciaMontagem();
    // "Montar" turned on, or the next assembly after a closing: the reader started as for "Ler"
    // unless the window is assembling already, the window assembling, and the assembly dialog.
    void startAssembling();
    // Makes the pallet of a confirmed assembly the one being filled, with its label choices.
    void montaPallet(const Montagem& montagem);
    void EdtCodBarExit();

    // PalletReadingHost
    void audit(const QString& line) override;
    void message(const QString& text) override { messages_->inform(text); }
    bool question(const QString& text) override { return messages_->ask(text) == peripherals::Answer::Yes; }
    void prepareMessage() override;
    void restartReader() override { reader_->restartAfterReading(); }
    void playOk() override { SomOk(); }
    void refreshPallets() override { AtualizaPallets(); }
    void refreshTotals(const QVariant& idPallet) override;
    void updateEncerrar() override;
    void closePallet() override { EncerraPallet(); }
    void printBoxLabel(const QString& numeroCaixa) override;

    // Closes Q_Totais with the pallet as its value.
    void bindTotals(const QVariant& idPallet);

    // ---- labels (PalletLabels.cpp) ----------------------------------------------------------
    // F5: the pallet label of the pallet being filled, else of the list's current one; the port
    // chosen is kept for the next showing.
    void B_EtiquetaClick();
    // F8: a second copy of a box label, for a user whose password and right are confirmed.
    void B_SegundaViaClick();
    // The copy of the box the label number dialog handed over; false when the window must not
    // reopen its reader.
    bool segundaVia(station::TF_ImpressaoEtiquetasLogin& login, station::TF_ImpressaoEtiquetas& estacao,
                    const inquiry::CaixaEscolhida& caixa);
    // Whether the layout exists and is active; otherwise says so in an error box.
    bool layoutAtivo(double layout);
    void imprimeEtiquetaPallet(double layout, double idPallet);
    // The record every label of this window starts from.
    labels::TEtiqueta etiquetaDaJanela(double layout) const;
    // Starts a label run and keeps its handle, so that closing the window stops it.
    labels::TEtiquetaRun iniciaEtiqueta(const labels::TEtiqueta& etiqueta);

    session::BarcodeLayouts layouts_;
    std::vector<labels::TEtiquetaRun> labelRuns_;
    PalletReading reading_{*this, layouts_, *this};
    std::unique_ptr<ui::TF_ImpressaoEtiquetasMensagem> mensagemWindow_;
    db::QueryModel* listModel_ = nullptr;
    bool gridFocused_ = false;
    QMetaObject::Connection focusFollower_;
    ui::ExitWatchers exits_;
    ReadingMode mode_ = ReadingMode::Idle;
    bool syncing_ = false;
    bool repositioning_ = false;
    // The totals shown during the reading under way: of which pallet, read after how many of the
    // session's executions. A reading that refreshed the list already shows them, unless its
    // session wrote since.
    struct TotalsShown {
        QVariant pallet;
        quint64 executions = 0;
    };
    std::optional<TotalsShown> totalsShown_;
    // The pallet whose totals the list's refresh under way read with the list.
    std::optional<QVariant> totalsReadAhead_;

public:
    // Controls, named as the operator's documentation names them.
    QToolButton* B_Detalhes = nullptr;
    QToolButton* B_Transferir = nullptr;
    QToolButton* B_Caixas = nullptr;
    QToolButton* B_PesquisaPallet = nullptr;
    QToolButton* B_CodBarManual = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* B_CarregarGRF = nullptr;
    QPushButton* B_Ler = nullptr;
    QPushButton* B_Montar = nullptr;
    QPushButton* B_Encerrar = nullptr;
    QPushButton* B_Desmontar = nullptr;
    QPushButton* B_Etiqueta = nullptr;
    QPushButton* B_Enderecar = nullptr;
    QPushButton* B_Consultar = nullptr;
    QPushButton* B_SegundaVia = nullptr;
    QPushButton* B_Alocar = nullptr;
    QPushButton* B_Retirar = nullptr;
    QTableView* DBGrid1 = nullptr;
    QWidget* pnlCodBar = nullptr;
    QLineEdit* EdtCodBar = nullptr;
    QLabel* txtQtdeMinima = nullptr;
    QLabel* txtQtdeCaixa = nullptr;
    QLabel* txtPesoTotal = nullptr;
    QLabel* txtRestante = nullptr;
    QPlainTextEdit* MemoAuditoria = nullptr;
    QComboBox* ComboBox1 = nullptr;
    platform::ComPort* ComPortLeitor = nullptr;
    platform::ComDataPacket* ComDataPacketLeitor = nullptr;

private:
    // Made after the controls above, which they use.
    std::unique_ptr<peripherals::ReaderPort> reader_;
    std::unique_ptr<peripherals::MessageConvention> messages_;
};

// The current pallet maintenance window; null when none exists.
TF_Pallet* F_Pallet();
void setF_Pallet(TF_Pallet* window);

}  // namespace pallets
