#pragma once
// TF_PalletConsulta ("Consulta Caixa"): the operator reads or types one box label and sees the box
// with its pallet, address and chamber. Opened from "&Retirar" it also takes the box off its pallet
// on OK. One box per showing: OK, Cancel and Sair all close the window.

#include "peripherals/U_RotinaBalanca.h"
#include "ui/C_Form5.h"
#include "ui/Form.h"

#include "db/Query.h"

#include <QDate>
#include <QVariant>

#include <memory>

class QLabel;
class QLineEdit;
class QToolButton;

namespace platform {
class ComDataPacket;
class ComPort;
}  // namespace platform

namespace peripherals {
class MessageConvention;
class ReaderPort;
}  // namespace peripherals

namespace pallets {

class SatelliteReader;

// The dates a box carries and those of its production order item, as the box query reads them.
struct DatasCaixa {
    QVariant idTabelaPcp;          // null: a box made without a production order
    QVariant imprimeDataProducao;  // the order item's flag
    QVariant dataImpressa, dataEtiqueta, dataProducao;
};
// The production date the box inquiry shows for a box; null when the order item prints none.
QVariant dataProducaoExibida(const DatasCaixa& datas);

class TF_PalletConsulta : public ui::TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_PalletConsulta(QWidget* parent = nullptr);
    ~TF_PalletConsulta() override;

    // Box removal mode, set by the caller before showing.
    bool retirar = false;
    // What the pallet window does when it opens the window for removal: the mode, "<F10> &Sair"
    // hidden, "<F5> &OK" and "<F4> &Cancel" shown.
    void preparaRetirada();

    TParametrizacaoPeriferico parametroPeriferico;
    QString DadosEntrada;
    QString numero_caixa;

    // A reading from the serial reader, or keyboard-reader text from the search.
    void ComDataPacketLeitorPacket(const QString& text);

    void done(int result) override;

    // ---- controls, named as the operator's documentation names them --------------------------
    QToolButton* SpeedButton4 = nullptr;  // "<F5> &OK"
    QToolButton* SpeedButton2 = nullptr;  // "<F4> &Cancel"
    QToolButton* B_Configurar = nullptr;  // "<F8> Configurar", serial readers only
    QLineEdit* Edit1 = nullptr;           // "Etiqueta"
    QToolButton* B_Pesquisa = nullptr;    // "<F9>"
    QLabel* txtProduto = nullptr;
    QLabel* txtLote = nullptr;
    QLabel* txtDataProducao = nullptr;
    QLabel* txtQuantidade = nullptr;
    QLabel* txtNumeroSerie = nullptr;
    QLabel* txtPesoBruto = nullptr;
    QLabel* txtTara = nullptr;
    QLabel* txtPesoLiquido = nullptr;
    QLabel* txtPallet = nullptr;
    QLabel* txtSituacao = nullptr;
    QLabel* txtEndereco = nullptr;
    QLabel* txtCamara = nullptr;
    platform::ComPort* ComPortLeitor = nullptr;
    platform::ComDataPacket* ComDataPacketLeitor = nullptr;

    // The box with that number, neither cancelled nor shipped (parameter numero_caixa).
    db::Query Q_LoteEntrada;

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent& event) override;

private:
    void buildControls();
    void B_PesquisaClick();
    void B_ConfigurarClick();
    void SpeedButton4Click();
    void fecha();
    void ProcessaLeituraEtiqueta();
    void abreCaixa(const QString& numero);
    bool temCaixa() const;
    void mostraCaixa();
    void mensagem(const QString& text);

    std::unique_ptr<SatelliteReader> leitor_;
    peripherals::ReaderPort* reader_ = nullptr;
    peripherals::MessageConvention* messages_ = nullptr;
};

}  // namespace pallets
