// The storage movements of a box: one grid over the box's addressing rows.
#include "inquiry/U_ConsultaEtiquetaEnderecamento.h"

#include "inquiry/ConsultaEtiquetaSql.h"

#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

namespace inquiry {

// Statement, parameter type and columns are set once here. Each call of abre then only changes the
// value of ID_LOTE_ENTRADA and reopens, so one form can serve one box after another.
TF_ConsultaEtiquetaEnderecamento::TF_ConsultaEtiquetaEnderecamento(QWidget* parent)
    : TF_Single_Form5(parent) {
    setObjectName(QStringLiteral("F_ConsultaEtiquetaEnderecamento"));
    setWindowTitle(QStringLiteral("Movimentação de Endereçamento"));
    Q_Enderecamento.setSql(sql::enderecamento());
    Q_Enderecamento.paramByName(QStringLiteral("ID_LOTE_ENTRADA")).setDataType(db::ftFloat);
    // The model holds a pointer to the query. The query is declared before model_ in the class, so
    // it is destroyed after it and the pointer stays valid.
    model_.setQuery(&Q_Enderecamento);
    model_.setColumns({
        {QStringLiteral("DATA_ENTRADA"), QStringLiteral("Data Entrada")},
        {QStringLiteral("DATA_SAIDA"), QStringLiteral("Data Saída")},
        {QStringLiteral("DESCRICAO_CAMARA"), QStringLiteral("Câmara")},
        {QStringLiteral("DESCRICAO_ENDERECO"), QStringLiteral("Endereço")},
        {QStringLiteral("USUARIO"), QStringLiteral("Usuário")},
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

bool TF_ConsultaEtiquetaEnderecamento::abre(double idLoteEntrada) {
    // The order counts: close the rows of the previous box, set the new value, open, then refresh
    // the model so that the grid shows the new rows.
    Q_Enderecamento.close();
    Q_Enderecamento.paramByName(QStringLiteral("ID_LOTE_ENTRADA")).setAsFloat(idLoteEntrada);
    Q_Enderecamento.open();
    model_.refresh();
    // A box without stays gives false with an empty grid. No message appears here, so reacting to
    // it is left to the caller.
    return !Q_Enderecamento.isEmpty();
}

}  // namespace inquiry
