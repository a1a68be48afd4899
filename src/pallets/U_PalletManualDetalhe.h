#pragma once
// TF_PalletManualDetalhe ("Detalhes Pallet Manual"): the operator names one box by its label and
// the dialog puts it on the pallet of the manual window (add mode) or takes it off its pallet
// (remove mode) through the pallet package. Refusals leave the dialog open for another label; OK
// closes it only when the pallet changed.

#include "peripherals/U_RotinaBalanca.h"
#include "ui/C_Filter5.h"
#include "ui/Form.h"

#include "db/Query.h"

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

class TF_PalletManualDetalhe : public ui::TFilter5 {
    Q_OBJECT
public:
    explicit TF_PalletManualDetalhe(QWidget* parent = nullptr);
    ~TF_PalletManualDetalhe() override;

    enum TipoProcesso { Adiciona = 0, Retira = 1 };
    int tipoProcesso = Adiciona;
    // The pallet of the manual window that an added box goes to, and its slaughter destination
    // (0 when none).
    double id_pallet = 0;
    double id_destino_abate = 0;

    QString DadosEntrada;
    QString numero_caixa;
    TParametrizacaoPeriferico parametroPeriferico;

    // A reading from the serial reader or typed into the label edit by a keyboard reader.
    void ComDataPacketLeitorPacket(const QString& text);

    // Every way out closes the reader port.
    void done(int result) override;

    // ---- controls, named as the operator's documentation names them --------------------------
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
    platform::ComPort* ComPortLeitor = nullptr;
    platform::ComDataPacket* ComDataPacketLeitor = nullptr;

    // The box with that number (parameter numero_caixa); of boxes sharing a number, the one not
    // tied to an order first.
    db::Query Q_LoteEntrada;

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent& event) override;
    // "<F5> &OK": adds or removes the box shown.
    void SpeedButton2Click() override;

private:
    void buildControls();
    void B_PesquisaClick();
    void B_ConfigurarClick();
    void ProcessaLeituraEtiqueta();
    void abreCaixa(const QString& numero);
    void mostraCaixa();
    bool temCaixa() const;
    void retira();
    void adiciona();
    // The checks of an added box in order; false after the message of the first that fails.
    bool podeAdicionar(bool& transferencia);
    bool produtoAceito(const db::Query& pallet);
    void executa(const QStringList& sql, const QVariant& idCamara, bool retiraAntes, const QString& problema);
    void mensagem(const QString& text);

    std::unique_ptr<SatelliteReader> leitor_;
    peripherals::ReaderPort* reader_ = nullptr;
    peripherals::MessageConvention* messages_ = nullptr;
};

}  // namespace pallets
