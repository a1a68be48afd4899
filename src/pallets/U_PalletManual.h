#pragma once
// TF_PalletManual ("Alocar Pallet Manualmente"): one open pallet with its boxes, from which the
// operator adds or removes boxes one label at a time (in TF_PalletManualDetalhe) and prints the
// pallet's contents. The pallet window opens it with its own reader closed.

#include "pallets/RelatorioPalletManual.h"
#include "ui/C_Form5.h"
#include "ui/Form.h"

#include "db/Query.h"

class QAction;
class QLabel;
class QLineEdit;
class QTableView;
class QToolButton;

namespace db {
class QueryModel;
}

namespace pallets {

class TF_PalletManual : public ui::TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_PalletManual(QWidget* parent = nullptr);
    ~TF_PalletManual() override;

    // Reopens the pallet of the edit and its boxes; "<F2>" only when the pallet has boxes.
    void AtualizaGrid();
    // The report of the pallet shown, as "&Imprimir" previews it.
    RelatorioPalletManual relatorio();

    // ---- controls, named as the operator's documentation names them --------------------------
    QToolButton* B_Inclui = nullptr;    // "<F1>"
    QToolButton* B_Exclui = nullptr;    // "<F2>"
    QToolButton* B_Imprimir = nullptr;  // "&Imprimir"
    QLineEdit* EdtPallet = nullptr;     // "Pallet"
    QToolButton* b_Pallet = nullptr;    // the pallet lookup (F3)
    QLabel* txtProduto = nullptr;
    QLabel* txtCliente = nullptr;
    QLabel* txtContrato = nullptr;
    QLabel* txtQtdeMinima = nullptr;
    QLabel* txtQtdeEtiquetas = nullptr;
    QLabel* txtRestante = nullptr;
    QTableView* DBGrid1 = nullptr;
    QAction* Adiciona1 = nullptr;  // "&Adiciona" (Insert)
    QAction* Exclui1 = nullptr;    // "&Exclui" (Ctrl+Delete)

    // The pallet when open and not stored (parameter id_pallet).
    db::Query Q_Pallet;
    // Its boxes with their totals (parameter ID_PALLET).
    db::Query Q_LoteEntrada;

protected:
    bool FormKeyDown(QKeyEvent& event) override;

private:
    void buildControls();
    void EdtPalletExit();
    void b_PalletClick();
    void B_IncluiClick();
    void B_ExcluiClick();
    void B_ImprimirClick();
    // Shows the box dialog in a mode; the grid follows when it changed the pallet.
    void abreDetalhe(int tipoProcesso);
    bool temPallet() const;
    void mostraPallet();

    db::QueryModel* boxModel_ = nullptr;
    ui::ExitWatchers exits_;
};

}  // namespace pallets
