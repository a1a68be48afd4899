#pragma once
// TF_EnderecamentoCaixaTransferencia ("Transferir de Câmara"): every box of a chamber, or of one
// address in it, moves to another chamber (and address) in one run. The run stops before a box whose
// product may not join the products stored at the destination; the boxes moved before it stay moved,
// and the operator is told once they are committed. A database failure undoes the whole run. The
// window chooses and shows; the run itself is TransferenciaCamara's.

#include "pallets/TransferenciaCamara.h"
#include "ui/C_Form5.h"
#include "ui/Form.h"

#include "db/Query.h"

class QLabel;
class QProgressBar;
class QTableView;
class QToolButton;

namespace db {
class QueryModel;
}
namespace ui {
class TNumEdit;
}

namespace pallets {

class TF_EnderecamentoCaixaTransferencia : public ui::TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_EnderecamentoCaixaTransferencia(QWidget* parent = nullptr);
    ~TF_EnderecamentoCaixaTransferencia() override;

    // The database ids of the chosen chambers and addresses; 0 when none.
    double v_IdCamaraOrigem = 0;
    double v_IdEnderecoOrigem = 0;
    double v_IdCamaraDestino = 0;
    double v_IdEnderecoDestino = 0;

    // ---- controls, named as the operator's documentation names them --------------------------
    QToolButton* btnLocalizar = nullptr;  // "&Localizar"
    QToolButton* SpeedButton1 = nullptr;  // "&Transferir"
    ui::TNumEdit* EditOrigem = nullptr;
    QToolButton* b_camara = nullptr;
    QLabel* Label3 = nullptr;
    ui::TNumEdit* edtEnderecoOrigem = nullptr;
    QToolButton* btnEnderecoOrigem = nullptr;
    QLabel* lblEnderecoOrigem = nullptr;
    ui::TNumEdit* EditDestino = nullptr;
    QToolButton* btnCamaraDestino = nullptr;
    QLabel* Label4 = nullptr;
    ui::TNumEdit* edtEnderecoDestino = nullptr;
    QToolButton* btnEnderecoDestino = nullptr;
    QLabel* lblEnderecoDestino = nullptr;
    QTableView* cxGridCaixas = nullptr;
    QProgressBar* pgrTranferencia = nullptr;
    QLabel* lblCamara = nullptr;

    // The boxes of the origin (parameters codigo_empresa, id_endereco_almoxarifado, codigo_camara).
    db::Query Q_Caixas;

    void btnLocalizarClick();
    void SpeedButton1Click();

protected:
    bool FormKeyDown(QKeyEvent& event) override;

private:
    void buildControls();
    void procuraCamara(ui::TNumEdit* edit, bool origem);
    void procuraEndereco(ui::TNumEdit* edit, bool origem);
    void camaraExit(bool origem);
    void enderecoExit(bool origem);
    void ExibeMensagemEtiquetas(const QString& texto);
    // The run's position, painted at once.
    void mostraProgresso(int posicao, int total);

    // The run, with the destination's mixing rule.
    TransferenciaCamara transferencia_;
    db::QueryModel* caixasModel_ = nullptr;
    ui::ExitWatchers exits_;
};

}  // namespace pallets
