#pragma once
// TF_ConsultaPallet ("Consulta Pallet"): where the stored pallets are, by pallet number and by
// product; a small look-up the addressing window opens with F2.

#include "ui/C_Form5.h"
#include "ui/Form.h"

#include "db/Query.h"

class QLabel;
class QTableView;

namespace db {
class QueryModel;
}
namespace ui {
class TNumEdit;
}

namespace pallets {

class TF_ConsultaPallet : public ui::TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_ConsultaPallet(QWidget* parent = nullptr);
    ~TF_ConsultaPallet() override;

    // ---- controls, named as the operator's documentation names them --------------------------
    ui::TNumEdit* NumEdit1 = nullptr;  // "Pallet", 0 for any
    ui::TNumEdit* NumEdit2 = nullptr;  // "Produto", 0 for any
    QLabel* Label3 = nullptr;          // the product's description, "<Todos>" for 0
    QTableView* DBGrid1 = nullptr;

    // The addresses holding a pallet of that number and product (parameters id_pallet and
    // codigo_produto, 0 and "0" for any); only pallets still in use, on addresses taken.
    db::Query Q_Pallet;

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent& event) override;

private:
    class LookupKey;

    void buildControls();
    // F3 released in either edit: the lookup of that edit; the choice only fills it.
    void pesquisa(ui::TNumEdit* edit);
    void NumEdit2Exit();
    void abrePallets();

    db::QueryModel* model_ = nullptr;
    ui::ExitWatchers exits_;
};

}  // namespace pallets
