#pragma once
// TF_PalletItem ("Pallet - Etiquetas Alocadas"): the boxes of the pallet window's current pallet,
// optionally only those of one product, with the pallet's box count and the listed boxes' weight.
// A read-only view; it takes nothing from its caller but the pallet window it reads.

#include "ui/C_Form5.h"
#include "ui/Form.h"

#include "db/Query.h"

class QLabel;
class QTableView;
class QToolButton;

namespace db {
class QueryModel;
}
namespace ui {
class TNumEdit;
}

namespace pallets {

class TF_PalletItem : public ui::TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_PalletItem(QWidget* parent = nullptr);
    ~TF_PalletItem() override;

    // ---- controls, named as the operator's documentation names them --------------------------
    ui::TNumEdit* NumEdit1 = nullptr;  // the product filter; 0 lists every box
    QToolButton* B_Produto = nullptr;  // its lookup (F3)
    QLabel* Label2 = nullptr;          // the product's description, "<Todos>" without one
    QTableView* DBGrid1 = nullptr;
    QLabel* txtQuantidadeTotal = nullptr;  // "Quantidade Total :"
    QLabel* txtPesoTotal = nullptr;        // "Peso Total :"
    QLabel* txtPesoMedio = nullptr;        // "Peso Médio :"

    // The boxes of a pallet (parameters ID_PALLET and codigo_produto, "0" for every product), with
    // QUANTIDADE_TOTAL counting all the pallet's boxes, PESO_TOTAL weighing the listed ones and
    // PESO_MEDIO their quotient.
    db::Query Q_Pallet_Item;

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent& event) override;

private:
    void buildControls();
    void B_ProdutoClick();
    void NumEdit1Exit();
    // Reopens the boxes for the product of the edit; the pallet stays the one bound.
    void abreCaixas();
    void mostraTotais();
    QString codigoProduto() const;

    db::QueryModel* boxModel_ = nullptr;
    ui::ExitWatchers exits_;
};

}  // namespace pallets
