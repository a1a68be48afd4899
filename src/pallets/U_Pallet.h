#pragma once
// The pallet maintenance window ("Manutenção Pallet"), the module's main window: the pallets of
// this session with their boxes, the ten function-key actions, the barcode reader (serial or
// keyboard) through which pallets are filled, the totals and the audit memo. The reading itself
// is PalletReading's; the window gives it messages, sounds and the list. The module-wide
// reference to the current window lets the other pallet windows read its current pallet, its
// parameters and its message timer.

#include "pallets/PalletQueries.h"
#include "pallets/PalletReading.h"
#include "peripherals/U_RotinaBalanca.h"
#include "ui/C_Form5.h"

#include <QPointer>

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

namespace ui {
class TF_ImpressaoEtiquetasMensagem;
}

namespace pallets {

class PalletListModel;

class TF_Pallet : public ui::TF_Single_Form5, public PalletQueries, private PalletReadingHost {
    Q_OBJECT
public:
    explicit TF_Pallet(QWidget* parent = nullptr);
    ~TF_Pallet() override;

    // ---- read by the other pallet windows ------------------------------------------------
    QTimer* Timer2 = nullptr;
    bool LeitorParametrizado = false;
    TParametrizacaoPeriferico parametroPeriferico;
    // Opens Q_ParametoCodigoBarras for a column ("" = all) and a barcode length.
    void LocalizaParametros(const QString& coluna, int tamanho) { reading_.LocalizaParametros(coluna, tamanho); }
    // After a message (of this window or of another one shown through the shared message window)
    // or the port set-up: readings that arrived meanwhile are thrown away.
    void ReiniciaLeituraPorta();

    // ---- the window's routines -------------------------------------------------------------
    void AbrePortaLeitor();
    void PreparaMensagem();
    void SomOk();
    void AtualizaPallets();
    void AtualizaTotais(const QVariant& idPallet);
    void ComDataPacketLeitorPacket(const QString& text) { reading_.ComDataPacketLeitorPacket(text); }
    PalletReading& reading() { return reading_; }
    // "L" reading into existing pallets, "M" assembling new ones.
    QString operacao = QStringLiteral("L");
    int vScannerRecepcao() const { return reading_.vScannerRecepcao; }

    // Shows a message through the shared message window: "&OK" alone (closed by Timer2 after three
    // seconds when the company asks for it, unless `fechaSozinha` is false) or a question; returns
    // its resultado (1, 6 or 7).
    int mensagem(const QString& text, bool pergunta = false, bool fechaSozinha = true);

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
    void setReaderCaptions(QPushButton* button, bool on);
    void setMainButtonsEnabled(bool enabled, QPushButton* except);
    void startReader(bool* cancelled);

    void B_LerClick();
    void B_MontarClick();
    void B_EncerrarClick();
    // Closes the pallet being filled (or the list's current one) whatever the state of
    // "Encerrar": a box read for a pallet that became full closes it this way.
    void EncerraPallet();
    void B_CodBarManualClick();
    void SpeedButton2Click();
    void IniciaMontagem();
    void EdtCodBarExit();
    void Timer2Timer();
    void packetArrived(const QString& packet);
    // Accepts null characters again; `descartaLeituras` also empties the port's buffers.
    void reiniciaLeitor(bool descartaLeituras);
    void errorShown();
    void errorClosed();

    // PalletReadingHost
    void audit(const QString& line) override;
    void message(const QString& text) override { mensagem(text); }
    bool question(const QString& text) override { return mensagem(text, true) == 6; }
    void prepareMessage() override { PreparaMensagem(); }
    void restartReader() override;
    void playOk() override { SomOk(); }
    void refreshPallets() override { AtualizaPallets(); }
    void refreshTotals(const QVariant& idPallet) override { AtualizaTotais(idPallet); }
    void updateEncerrar() override;
    void closePallet() override { EncerraPallet(); }
    void printBoxLabel(const QString& numeroCaixa) override;

    PalletReading reading_{*this, *this};
    std::unique_ptr<ui::TF_ImpressaoEtiquetasMensagem> mensagemWindow_;
    PalletListModel* listModel_ = nullptr;
    ui::ExitWatchers exits_;
    // Set while a message or an error is up: readings that arrive meanwhile are lost.
    bool messageShowing_ = false;
    bool errorShowing_ = false;
    bool messageSincePrepare_ = false;
    bool syncing_ = false;
    bool repositioning_ = false;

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
};

// The current pallet maintenance window; null when none exists.
TF_Pallet* F_Pallet();
void setF_Pallet(TF_Pallet* window);

}  // namespace pallets
