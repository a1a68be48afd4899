// The origin details of a box: one grid over the four kinds of origin a box's meat can have.
#include "inquiry/U_ConsultaEtiquetaDetalhe.h"

#include "inquiry/ConsultaEtiquetaSql.h"
#include "ui/Dialogs.h"
#include "ui/Modal.h"

#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

namespace inquiry {

// Looks up where a box's contents came from and shows the rows in a read-only grid, or a warning
// when there are none. The constructor binds the query to the model and the model to the grid
// once; exibirDetalhes then calls abre to run the query with a new lot and date, and opens the
// window only if rows came back.
TF_ConsultaEtiquetaDetalhe::TF_ConsultaEtiquetaDetalhe(QWidget* parent) : TF_Single_Form5(parent) {
    setObjectName(QStringLiteral("F_ConsultaEtiquetaDetalhe"));
    setWindowTitle(QStringLiteral("Detalhes Rastreabilidade"));
    Q_LoteEntradaDetalhe.setSql(sql::loteEntradaDetalhe());
    Q_LoteEntradaDetalhe.paramByName(QStringLiteral("ID_LOTE_ENTRADA")).setDataType(db::ftFloat);
    Q_LoteEntradaDetalhe.paramByName(QStringLiteral("Data_Abate")).setDataType(db::ftDate);
    model_.setQuery(&Q_LoteEntradaDetalhe);
    model_.setColumns({
        {QStringLiteral("DATA_ABATE"), QStringLiteral("Data Abate")},
        {QStringLiteral("LOTE_RECEPCAO"), QStringLiteral("Lote/Recepção")},
        {QStringLiteral("PROCEDENCIA"), QStringLiteral("Procedência")},
        {QStringLiteral("PESO"), QStringLiteral("Peso"), QStringLiteral("##,###,##0.000")},
    });
    auto* column = new QVBoxLayout(clientArea());
    column->setContentsMargins(8, 8, 8, 8);
    DBGrid1 = new QTableView(clientArea());
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->setVisible(false);
    DBGrid1->setModel(&model_);
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    column->addWidget(DBGrid1);
    resize(720, 360);
}

// Closes the query before giving it new parameters, so the same window can be asked again. The
// time of day in dataAbate is dropped, because the parameter is a plain date. The model is
// refreshed after opening, since the rows change beneath it. Returns false when nothing was found.
bool TF_ConsultaEtiquetaDetalhe::abre(double idLoteEntrada, const QDateTime& dataAbate) {
    Q_LoteEntradaDetalhe.close();
    Q_LoteEntradaDetalhe.paramByName(QStringLiteral("ID_LOTE_ENTRADA")).setAsFloat(idLoteEntrada);
    Q_LoteEntradaDetalhe.paramByName(QStringLiteral("Data_Abate")).setAsDate(dataAbate.date());
    Q_LoteEntradaDetalhe.open();
    model_.refresh();
    return !Q_LoteEntradaDetalhe.isEmpty();
}

// The entry point for callers. It runs modally and returns after the grid or the warning is
// closed.
void TF_ConsultaEtiquetaDetalhe::exibirDetalhes(double idLoteEntrada, const QDateTime& dataAbate) {
    if (abre(idLoteEntrada, dataAbate))
        ui::execModal(*this);
    else
        ui::Dialogs::warning(QStringLiteral("Etiqueta informada não possui detalhes!"), QString(), this);
}

}  // namespace inquiry
