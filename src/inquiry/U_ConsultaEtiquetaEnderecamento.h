#pragma once
// TF_ConsultaEtiquetaEnderecamento ("Movimentação de Endereçamento"): the stays of one box at
// chamber addresses, oldest first, opened from the label inquiry's address link.

#include "db/QueryModel.h"
#include "ui/C_Form5.h"

#include "db/Query.h"

class QTableView;

namespace inquiry {

class TF_ConsultaEtiquetaEnderecamento : public ui::TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_ConsultaEtiquetaEnderecamento(QWidget* parent = nullptr);

    // Opens the stays of the box; whether it has any.
    bool abre(double idLoteEntrada);

    // Parameter ID_LOTE_ENTRADA.
    db::Query Q_Enderecamento{QStringLiteral("Data_Base")};
    QTableView* DBGrid1 = nullptr;

private:
    db::QueryModel model_;
};

}  // namespace inquiry
