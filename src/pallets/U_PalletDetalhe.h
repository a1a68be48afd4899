#pragma once
// TF_PalletDetalhe ("Detalhes do Pallet"): the boxes of the pallet window's current pallet with
// their tares and weights, and the pallet's printed details. A read-only view of one pallet for
// the life of the window; it takes nothing and reads the pallet window's current row.

#include "pallets/RelatorioPalletDetalhe.h"
#include "ui/C_Form5.h"

#include "db/Query.h"

#include <optional>

class QLabel;
class QTableView;
class QToolButton;

namespace db {
class QueryModel;
}

namespace pallets {

class TF_PalletDetalhe : public ui::TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_PalletDetalhe(QWidget* parent = nullptr);
    ~TF_PalletDetalhe() override;

    // The report "&Imprimir" previews for the boxes shown: the product pallet report when the
    // current box is on a product pallet, the mixed one otherwise (also for a pallet without boxes).
    RelatorioPalletDetalhe relatorio();

    // The grid column of "Produto", shown only for a mixed pallet.
    static constexpr int kColunaProduto = 2;

    // ---- controls, named as the operator's documentation names them --------------------------
    QToolButton* B_Imprimir = nullptr;   // "&Imprimir"
    QLabel* txtPallet = nullptr;         // "Pallet"
    QLabel* txtQtdeEtiquetas = nullptr;  // "Qtde Etiquetas"
    QLabel* txtProduto = nullptr;        // "Produto"
    QLabel* txtCliente = nullptr;        // "Cliente"
    QTableView* DBGrid1 = nullptr;

    // The pallet's boxes with tares and weights, by product. Parameter id_pallet.
    db::Query Q_LoteEntrada;

protected:
    void FormShow() override;

private:
    void buildControls();
    void B_ImprimirClick();
    // The company's logo, read once for the window's reports.
    const std::optional<QImage>& logotipo();

    db::QueryModel* boxModel_ = nullptr;
    bool logotipoLido_ = false;
    std::optional<QImage> logotipo_;
};

}  // namespace pallets
