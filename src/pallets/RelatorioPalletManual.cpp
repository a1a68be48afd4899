// The "Pallet Manual" report: the pallet's header fields and its boxes on the shared page frame.
#include "pallets/RelatorioPalletManual.h"

#include "db/Query.h"
#include "pallets/RelatorioPaginas.h"
#include "platform/DateTimeFormat.h"
#include "platform/NumberFormat.h"

#include <QPrinter>

namespace pallets {
namespace {

// Copies a pallet and its boxes into plain text, then paints them as one list with two closing
// lines. The header comes from the pallet query's current row, while the total and average weights
// and the total quantity come from columns of the box query and are not added up here. Printing
// uses only the copied text, so the queries may move on in between. The logo and the issue date
// are left for the caller to set.
const QString kPeso = QStringLiteral("#,0.000;-#,0.000");

QString texto(const db::Query& q, const char* column) {
    if (!q.active() || q.isEmpty())
        return {};
    const db::Field& field = q.fieldByName(QString::fromLatin1(column));
    return field.isNull() ? QString() : field.asString();
}

// With no row the result is a formatted zero and not a blank, so the weights of a pallet without
// boxes still print as numbers.
QString peso(const db::Query& q, const char* column) {
    const bool temValor = q.active() && !q.isEmpty();
    return platform::formatFloat(kPeso, temValor ? q.fieldByName(QString::fromLatin1(column)).asFloat() : 0);
}

// Column titles and their share of the page width.
QList<ColunaRelatorio> colunas() {
    // The shares add up to 1.00 of the page width, and the order is the one celulas and the
    // closing lines follow.
    return {
        {QStringLiteral("Código"), 0.10, false},          {QStringLiteral("Produto"), 0.30, false},
        {QStringLiteral("Número de Série"), 0.17, false}, {QStringLiteral("Peso"), 0.10, true},
        {QStringLiteral("Quantidade"), 0.10, true},       {QStringLiteral("Almoxarifado"), 0.11, true},
        {QStringLiteral("Data Produção"), 0.12, true},
    };
}

// linha pairs cells with columns by position, so a change here needs the same change in colunas.
QStringList celulas(const RelatorioPalletManual::Caixa& c) {
    return {c.codigo, c.produto, c.numeroSerie, c.peso, c.quantidade, c.almoxarifado, c.dataProducao};
}

}  // namespace

// The pallet query is only read, but the box query is moved: when open it ends on its first row,
// whatever row it stood on before. A caller that needs the old row must restore it.
RelatorioPalletManual RelatorioPalletManual::de(const db::Query& pallet, db::Query& caixas) {
    RelatorioPalletManual r;
    r.pallet = texto(pallet, "ID_PALLET");
    r.produto = texto(pallet, "PRODUTO");
    r.contrato = texto(pallet, "CONTRATOOV");
    r.quantidadeMinima = texto(pallet, "QUANTIDADE_MINIMA");
    r.quantidadeCaixas = texto(pallet, "QUANTIDADE_CAIXAS");
    r.restante = texto(pallet, "RESTANTE");
    r.cliente = texto(pallet, "CLIENTE");
    r.pesoTotal = peso(caixas, "PESO_TOTAL");
    r.pesoMedio = peso(caixas, "PESO_MEDIO");
    r.quantidadeTotal = texto(caixas, "QUANTIDADE_TOTAL");
    // Covers both a missing row and a null total, so the closing line never has a blank quantity.
    if (r.quantidadeTotal.isEmpty())
        r.quantidadeTotal = QStringLiteral("0");
    // Stops before the walk, which needs an open query; the header and the zero totals are already
    // filled. An open query without rows passes here and simply adds no box.
    if (!caixas.active())
        return r;
    for (caixas.first(); !caixas.eof(); caixas.next()) {
        const db::Field& data = caixas.fieldByName(QStringLiteral("DATA_PRODUCAO"));
        r.caixas.append({texto(caixas, "CODIGO_PRODUTO"), texto(caixas, "DESCRICAO"),
                         texto(caixas, "NUMERO_CAIXA"), peso(caixas, "PESO"), texto(caixas, "QUANTIDADE"),
                         texto(caixas, "CODIGO_ALMOXARIFADO"),
                         data.isNull() ? QString() : platform::dateToStr(data.asDateTime())});
    }
    caixas.first();
    return r;
}

void imprimeRelatorioPalletManual(QPrinter& printer, const RelatorioPalletManual& relatorio) {
    // Runs once per page, so the seven fields are repeated on each; they push the column titles
    // down to 57 mm from the top of the printable area.
    const auto campos = [&relatorio] {
        return QList<CampoRelatorio>{
            {QStringLiteral("Pallet:"), relatorio.pallet},
            {QStringLiteral("Produto:"), relatorio.produto},
            {QStringLiteral("Contrato:"), relatorio.contrato},
            {QStringLiteral("Quantidade Mínima:"), relatorio.quantidadeMinima},
            {QStringLiteral("Quantidade Caixas:"), relatorio.quantidadeCaixas},
            {QStringLiteral("Restante:"), relatorio.restante},
            {QStringLiteral("Cliente:"), relatorio.cliente},
        };
    };
    PaginasRelatorio paginas(printer, QStringLiteral("Pallet Manual"), colunas(), relatorio.logotipo,
                             relatorio.emissao, campos);
    for (const RelatorioPalletManual::Caixa& caixa : relatorio.caixas) {
        paginas.quebra(paginas.alturaLinha());
        paginas.linha(celulas(caixa));
    }
    // Keeps the two closing lines together on one page. The half millimetre added under the rule
    // is not counted, but it fits in the 2 mm between the list's end and the footer.
    paginas.quebra(2 * paginas.alturaLinha());
    paginas.traco();
    // Must follow the break, since a new page returns to the plain font.
    paginas.fonte(8, true);
    paginas.avanca(paginas.mm() / 2);
    // The three leading cells place the weight under "Peso" and the quantity under "Quantidade",
    // the fourth and fifth columns. The caption does not extend here, so it has to fit in the
    // first column's tenth of the width.
    paginas.linha({QStringLiteral("Total:"), QString(), QString(), relatorio.pesoTotal,
                   relatorio.quantidadeTotal, QString(), QString()});
    paginas.linha({QStringLiteral("Peso Médio:"), QString(), QString(), relatorio.pesoMedio, QString(),
                   QString(), QString()});
    // Without this call the last page would have no footer, since quebra draws one only when
    // another page follows.
    paginas.termina();
}

}  // namespace pallets
