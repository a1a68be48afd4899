#pragma once
// TF_ConsultaEtiquetaDetalhe ("Detalhes Rastreabilidade"): where the meat of a box came from, as
// weights summed by slaughter day, lot or reception, and origin. Opened from the label inquiry.

#include "db/QueryModel.h"
#include "ui/C_Form5.h"

#include "db/Query.h"

#include <QDateTime>

class QTableView;

namespace inquiry {

class TF_ConsultaEtiquetaDetalhe : public ui::TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_ConsultaEtiquetaDetalhe(QWidget* parent = nullptr);

    // Opens the origin of the box, whose production (or slaughter) day is `dataAbate`, and shows
    // it modally; a box without origin rows gets a warning instead.
    void exibirDetalhes(double idLoteEntrada, const QDateTime& dataAbate);
    // Opens the statement only; whether it has rows.
    bool abre(double idLoteEntrada, const QDateTime& dataAbate);

    // Parameters ID_LOTE_ENTRADA, Data_Abate.
    db::Query Q_LoteEntradaDetalhe{QStringLiteral("Data_Base")};
    QTableView* DBGrid1 = nullptr;

private:
    db::QueryModel model_;
};

}  // namespace inquiry
