#pragma once
// TF_PalletDesmontar ("Desmontar Pallet"): the operator reads a pallet's label, sees the pallet and
// its boxes, and confirms; the pallet package then takes every box off the pallet and removes it,
// with its addressing when the pallet was stored meanwhile and the operator agrees. One pallet per
// showing: the dialog closes after the confirmation, whatever its outcome.

#include "peripherals/U_RotinaBalanca.h"
#include "ui/C_Filter5.h"
#include "ui/Form.h"

#include "db/Query.h"

#include <memory>

class QLabel;
class QLineEdit;
class QTableView;
class QToolButton;

namespace platform {
class ComDataPacket;
class ComPort;
}  // namespace platform

namespace peripherals {
class MessageConvention;
class ReaderPort;
}  // namespace peripherals

namespace db {
class QueryModel;
}

namespace pallets {

class SatelliteReader;

class TF_PalletDesmontar : public ui::TFilter5 {
    Q_OBJECT
public:
    explicit TF_PalletDesmontar(QWidget* parent = nullptr);
    ~TF_PalletDesmontar() override;

    QString DadosEntrada;
    QString numero_pallet;
    TParametrizacaoPeriferico parametroPeriferico;

    // A reading from any source: the serial reader, the barcode edit or the manual entry.
    void ComDataPacketLeitorPacket(const QString& text);

    // Every way out closes the reader port.
    void done(int result) override;

    // ---- controls, named as the operator's documentation names them --------------------------
    QToolButton* B_CodBarManual = nullptr;
    QWidget* pnlCodBar = nullptr;
    QLineEdit* EdtCodBar = nullptr;  // a keyboard reader types here
    QLabel* txtPallet = nullptr;
    QLabel* txtDataAbertura = nullptr;
    QLabel* txtUsuarioAbertura = nullptr;
    QLabel* txtSituacao = nullptr;
    QLabel* txtProduto = nullptr;
    QLabel* txtTotalCaixas = nullptr;
    QLabel* txtContrato = nullptr;
    QLabel* txtCliente = nullptr;
    QTableView* DBGrid1 = nullptr;  // "Etiquetas"
    QLabel* txtPesoTotal = nullptr;
    QLabel* txtQuantidadeTotal = nullptr;
    QLabel* txtPesoMedio = nullptr;
    platform::ComPort* ComPortLeitor = nullptr;
    platform::ComDataPacket* ComDataPacketLeitor = nullptr;

    // The pallet when neither stored nor closed (parameter id_pallet).
    db::Query Q_Pallet{QStringLiteral("Data_Base")};
    // Its boxes with their totals (parameter ID_PALLET).
    db::Query Q_Pallet_Item{QStringLiteral("Data_Base")};

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent& event) override;
    // "<F5> &Confirma": dismantles the pallet shown.
    void SpeedButton2Click() override;

private:
    void buildControls();
    void LocalizaPallet();
    void mostraPallet();
    void B_CodBarManualClick();
    void EdtCodBarExit();
    void mensagem(const QString& text);

    std::unique_ptr<SatelliteReader> leitor_;
    peripherals::ReaderPort* reader_ = nullptr;
    peripherals::MessageConvention* messages_ = nullptr;
    db::QueryModel* itemModel_ = nullptr;
    ui::ExitWatchers exits_;
};

}  // namespace pallets
