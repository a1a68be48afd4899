#pragma once
// TF_PalletMontar ("Montar Pallet"), the dialog in which an operator opens a new pallet: its kind,
// product, client, sales order, slaughter destination, chamber, automatic dismantling, label
// layouts and tares. OK writes the pallet in situation 'I' and leaves its number in id_pallet for
// the pallet window, which also reads the layout choices.

#include "ui/C_Filter5.h"

#include "db/Query.h"

#include <QCheckBox>
#include <QVariant>

#include <functional>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace ui {
class TNumEdit;
}

namespace pallets {

// A check box that asks before each change the operator makes (click or space); a refused change
// leaves the box as it was. Changes made in code are not asked about.
class TEditGuardedCheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;
    std::function<bool()> OnEditing;

protected:
    void nextCheckState() override;
};

// What the operator chose in a confirmed assembly dialog, as the pallet window takes it: the new
// pallet, and the labels to print for it with their layout numbers as typed.
struct Montagem {
    double idPallet = 0;
    bool imprimeEtiquetaCaixa = false;  // a box label at each reading
    QString layoutCaixa;
    bool imprimeEtiquetaPallet = false;  // the pallet's label
    QString layoutPallet;
};

class TF_PalletMontar : public ui::TFilter5 {
    Q_OBJECT
public:
    explicit TF_PalletMontar(QWidget* parent = nullptr);
    ~TF_PalletMontar() override;

    // Inserts the pallet row in situation 'I' and origin 'E' and commits; returns its number.
    // vIdPallet 0 draws a new number from NORDA_PCP.SQ_PALLET. vTipo is "N" (product pallet) or
    // "M" (mixed); a zero client, order or destination writes null. A product pallet whose product
    // code names no product raises "Produto não cadastrado!" and writes nothing; database errors
    // propagate.
    double Inserir_Pallet(double vIdPallet, double vIdContrato, const QString& vTipo,
                          const QString& vCodProduto, double vCodCliente, int vDesmontaAut,
                          double vIdDestinoAbate);

    // The number of the pallet created by OK.
    double id_pallet = 0;
    // The choices of the dialog once it was confirmed.
    Montagem montagem() const;
    // The label layouts chosen for this pallet; the edits hold the layout numbers as text.
    QCheckBox* cb_Layout_Caixa = nullptr;
    QCheckBox* cb_Layout_Pallet = nullptr;
    QLineEdit* Edit_LayOut_Caixa = nullptr;
    QLineEdit* Edit_LayOut_Pallet = nullptr;

protected:
    // "&OK": the checks in order, then the insert; a failed check leaves the dialog open.
    void SpeedButton2Click() override;
    bool FormKeyDown(QKeyEvent& event) override;
    // Each showing draws the pallet number and resets the dialog.
    void FormShow() override;

private:
    void buildControls();
    void wireHandlers();
    void preparaMontagem();

    void AlteraTipoPallet();
    bool VerificaPermissaoPalletMisto(const QString& usuario);
    void HabilitaClienteContrato();
    void HabilitaDestinoAbate();
    void HabilitaLayouts();
    bool ValidaClienteContrato();
    bool cbDesmontaAutEditing();

    // Lookup buttons: focus the edit, let the operator pick a code, write it and run the exit.
    void b_produtoClick();
    void b_clienteClick();
    void b_contratoOVClick();
    void btnDestinoAbateClick();
    void b_CamaraClick();
    void b_layoutClick(QLineEdit* edit);
    // Exit handlers. The ones that refuse a value put the focus back on their edit.
    void nedtProdutoExit();
    void nedtClienteExit();
    void nedContratoOVExit();
    void edtDestinoExit();
    void nedtCamaraExit();
    void layoutExit(QLineEdit* edit, QLabel* descricao);

    // Shows an information box and puts the focus on the field; always false.
    bool recusa(const QString& mensagem, QWidget* campo);
    bool ehProduto() const;
    QString codigoProduto() const;
    double sequencialProduto(const QString& codigoProduto);

    // Controls, in tab order.
    QLabel* lblIdPallet = nullptr;
    ui::TNumEdit* nedtIdPallet = nullptr;
    QRadioButton* rbProduto = nullptr;
    QRadioButton* rbMisto = nullptr;
    ui::TNumEdit* nedtProduto = nullptr;
    QToolButton* b_produto = nullptr;
    QLabel* lblProduto = nullptr;
    QCheckBox* cbCliente = nullptr;
    ui::TNumEdit* nedtCliente = nullptr;
    QToolButton* b_cliente = nullptr;
    QLabel* lblCliente = nullptr;
    QCheckBox* cbContratoOV = nullptr;
    ui::TNumEdit* nedContratoOV = nullptr;
    QToolButton* b_contratoOV = nullptr;
    QLabel* lblContratoOV = nullptr;
    QCheckBox* chkDestino = nullptr;
    ui::TNumEdit* edtDestino = nullptr;
    QToolButton* btnDestinoAbate = nullptr;
    QLabel* lblDestinoAbate = nullptr;
    QLabel* lblTituloCamara = nullptr;
    ui::TNumEdit* nedtCamara = nullptr;
    QToolButton* b_Camara = nullptr;
    QLabel* lblCamara = nullptr;
    TEditGuardedCheckBox* cbDesmontaAut = nullptr;
    QToolButton* b_layout_Pallet = nullptr;
    QLabel* Label5 = nullptr;
    QToolButton* b_layout_Caixa = nullptr;
    QLabel* Label1 = nullptr;
    QGroupBox* gbTaras = nullptr;
    ui::TNumEdit* nedtTaraPallet = nullptr;
    ui::TNumEdit* nedtTaraRack = nullptr;
    ui::TNumEdit* nedtTaraStrech = nullptr;
    ui::TNumEdit* nedtTaraCantoneira = nullptr;

    // Production parameters of the company (one row, or none).
    db::Query Q_Parametros{QStringLiteral("Data_Base")};

    QVariant v_IdCamara;
    QVariant utilizaPermissaoMisto;
    bool validouPalletMisto = false;
    bool setouDesmontarAutomaticoDefault = false;
    QString nomeTerminal;
    ui::ExitWatchers exits_;
};

}  // namespace pallets
