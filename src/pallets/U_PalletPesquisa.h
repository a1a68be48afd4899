#pragma once
// TF_PalletPesquisa ("Pesquisa de Pallets"): the pallets still in use, grouped by opening day,
// most recent first. The operator picks one and the pallet window reads it as a pallet label;
// the result is two public fields, read after the window closed.

#include "ui/C_Form5.h"

#include "db/Query.h"

class QStandardItemModel;
class QToolButton;
class QTreeView;

namespace db {
class QueryModel;
}

namespace pallets {

class TF_PalletPesquisa : public ui::TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_PalletPesquisa(QWidget* parent = nullptr);
    ~TF_PalletPesquisa() override;

    // The pallet of the list's current row when the window closed, however it closed; 0 when the
    // list had none. Reset at every showing.
    double id_pallet = 0;
    // True only when the operator chose the pallet ("&Confirmar" or a double-click on its row).
    bool Pesquisou = false;

    // Every way out takes the current row's pallet.
    void done(int result) override;

    // ---- controls, named as the operator's documentation names them --------------------------
    QToolButton* B_Confirmar = nullptr;  // "&Confirmar"
    // The pallets under one row per opening day; the columns of every pallet row follow the
    // statement's grid columns.
    QTreeView* DTVpallet = nullptr;

    // The pallets listed: built here (origin 'E'), or from production and reception once no
    // longer incomplete; never closed ones.
    db::Query Q_Pallet;

protected:
    void FormShow() override;
    bool FormKeyPress(QKeyEvent& event) override;

private:
    void buildControls();
    void B_ConfirmarClick();
    // Rebuilds the day rows from the statement; the first day is expanded and its first pallet
    // made current.
    void preencheGrade();
    void linhaAtual(const QModelIndex& index);
    // Enter on a pallet row: the next column of that row, from the last back to the first.
    void proximaColuna();

    db::QueryModel* columns_ = nullptr;
    QStandardItemModel* tree_ = nullptr;
};

}  // namespace pallets
