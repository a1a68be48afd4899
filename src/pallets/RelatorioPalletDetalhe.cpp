// The details reports: the box statement's rows grouped by product, on the shared page frame.
#include "pallets/RelatorioPalletDetalhe.h"

#include "db/Query.h"
#include "pallets/RelatorioPaginas.h"
#include "platform/DateTimeFormat.h"
#include "platform/NumberFormat.h"

#include <QPrinter>

namespace pallets {
namespace {

// Turns the box rows into ready-to-print text and sums, then paints them. The function de walks
// the query once, opening a group when the product changes and adding each box to its group's
// totals and to the general ones. Printing works from that structure alone and never touches the
// query. The logo and issue date are not set by de, so the caller fills them in before printing.
const QString kPeso = QStringLiteral("#,0.000;-#,0.000");

// A closed or empty query gives empty text, which lets de read the header from a pallet list with
// no row. The two helpers below have no such check and need a current row.
QString texto(const db::Query& q, const char* column) {
    if (!q.active() || q.isEmpty())
        return {};
    const db::Field field = q.fieldByName(QString::fromLatin1(column));
    return field.isNull() ? QString() : field.asString();
}

// An unknown weight prints as a blank, so it can be told from a real zero, which prints with three
// decimals.
QString peso(const db::Query& q, const char* column) {
    const db::Field field = q.fieldByName(QString::fromLatin1(column));
    return field.isNull() ? QString() : platform::formatFloat(kPeso, field.asFloat());
}

double valor(const db::Query& q, const char* column) {
    return q.fieldByName(QString::fromLatin1(column)).asFloat();
}

// Adds the raw numbers and not the printed ones, so rounding does not build up: three boxes of
// 0.0004 each print as zero, yet their total prints as one thousandth.
void soma(RelatorioPalletDetalhe::Totais& t, const db::Query& q) {
    t.quantidade += valor(q, "QUANTIDADE");
    t.pesoEmbalagem += valor(q, "PESO_EMBALAGEM");
    t.taraCaixa += valor(q, "TARA_CAIXA");
    t.taraTotal += valor(q, "TARA_TOTAL");
    t.pesoBruto += valor(q, "PESO_BRUTO");
    t.pesoLiquido += valor(q, "PESO_LIQUIDO");
}

// The values are matched to the members of Caixa by position. All are strings, so a swapped pair
// would compile and print under the wrong title.
RelatorioPalletDetalhe::Caixa caixaDe(const db::Query& q) {
    const db::Field data = q.fieldByName(QStringLiteral("DATA_PRODUCAO"));
    return {data.isNull() ? QString() : platform::dateToStr(data.asDateTime()),
            texto(q, "NUMERO_CAIXA"),
            texto(q, "QUANTIDADE"),
            texto(q, "NUMERO_LOTE"),
            peso(q, "PESO_EMBALAGEM"),
            peso(q, "TARA_CAIXA"),
            peso(q, "TARA_TOTAL"),
            peso(q, "PESO_BRUTO"),
            peso(q, "PESO_LIQUIDO")};
}

// The shares add up to 1.00, the full page width; widening one column means narrowing another. The
// order must match celulas and the totals line.
QList<ColunaRelatorio> colunas(bool misto) {
    return {
        {QStringLiteral("Produção"), 0.09, false},
        {QStringLiteral("Número Série"), 0.14, false},
        {misto ? QStringLiteral("Quantidade Emb") : QStringLiteral("Quantidade"), 0.13, true},
        {QStringLiteral("Lote"), 0.07, true},
        {QStringLiteral("Tara Embalagem"), 0.13, true},
        {QStringLiteral("Tara Caixa"), 0.10, true},
        {QStringLiteral("Tara Total"), 0.10, true},
        {QStringLiteral("Peso Bruto"), 0.11, true},
        {QStringLiteral("Peso Líquido"), 0.13, true},
    };
}

QStringList celulas(const RelatorioPalletDetalhe::Caixa& c) {
    return {c.dataProducao, c.numeroCaixa, c.quantidade, c.lote,       c.pesoEmbalagem,
            c.taraCaixa,    c.taraTotal,   c.pesoBruto,  c.pesoLiquido};
}

// A totals line: the caption over the date and box number columns, then the sums in theirs.
void linhaDeTotais(PaginasRelatorio& paginas, const QString& rotulo,
                   const RelatorioPalletDetalhe::Totais& t) {
    // Reserves exactly what the block uses: 4.5 mm of text plus half a millimetre above and below.
    // It comes before the bold font is set because a page break puts the plain one back.
    paginas.quebra(paginas.alturaLinha() + paginas.mm());
    paginas.traco();
    paginas.avanca(paginas.mm() / 2);
    paginas.fonte(8, true);
    const auto f = [](double v) { return platform::formatFloat(kPeso, v); };
    // The empty second cell is what lets the caption run on. The empty batch cell stays in place,
    // since only the first cell extends, and keeps the sums under their titles.
    paginas.linha({rotulo, QString(), platform::floatToStr(t.quantidade), QString(), f(t.pesoEmbalagem),
                   f(t.taraCaixa), f(t.taraTotal), f(t.pesoBruto), f(t.pesoLiquido)},
                  true);
    paginas.avanca(paginas.mm() / 2);
    paginas.fonteLista();
}

}  // namespace

RelatorioPalletDetalhe RelatorioPalletDetalhe::de(db::Query& caixas, const db::Query& pallet) {
    RelatorioPalletDetalhe r;
    // The report stays mixed here, its default, and has no groups, so it prints the header and a
    // "Total Geral" of zeros.
    if (!caixas.active() || caixas.isEmpty()) {
        r.pallet = texto(pallet, "ID_PALLET");
        r.cliente = texto(pallet, "CLIENTE");
        r.quantidadeCaixas = QStringLiteral("0");
        return r;
    }
    // Read before the walk moves the query. Anything other than "Produto", a null included, makes
    // the report mixed.
    r.misto = texto(caixas, "TIPO_PALLET") != QStringLiteral("Produto");
    // moveTo counts from zero where recNo counts from one, so record 5 is returned to with 4.
    const int atual = caixas.recNo() - 1;
    caixas.first();
    r.pallet = texto(caixas, "ID_PALLET");
    r.produto = texto(caixas, "PRODUTO");
    r.quantidadeCaixas = texto(caixas, "QUANTIDADE_CAIXAS");
    r.cliente = texto(caixas, "CLIENTE");
    for (; !caixas.eof(); caixas.next()) {
        // The statement is ordered by product: a group ends where the product changes.
        const QString produto = texto(caixas, "PRODUTO");
        // Compares with the last group only: rows A, A, B give two groups, but A, B, A would give
        // three. The empty test must come first because last() needs an element.
        if (r.grupos.isEmpty() || r.grupos.last().produto != produto)
            r.grupos.append({produto, {}, {}});
        Grupo& grupo = r.grupos.last();
        grupo.caixas.append(caixaDe(caixas));
        soma(grupo.totais, caixas);
        soma(r.geral, caixas);
    }
    caixas.moveTo(atual);
    return r;
}

void imprimeRelatorioPalletDetalhe(QPrinter& printer, const RelatorioPalletDetalhe& relatorio) {
    // Called again for each page's header. Capturing by reference is sound because the page frame
    // that keeps the function lives and ends inside this call.
    const auto campos = [&relatorio] {
        if (relatorio.misto)
            return QList<CampoRelatorio>{
                {QStringLiteral("Pallet:"), relatorio.pallet},
                {QStringLiteral("Quantidade Caixas:"), relatorio.quantidadeCaixas},
                {QStringLiteral("Produto:"), QStringLiteral("Misto")},
                {QStringLiteral("Cliente:"), relatorio.cliente},
            };
        return QList<CampoRelatorio>{
            {QStringLiteral("Pallet:"), relatorio.pallet},
            {QStringLiteral("Produto:"), relatorio.produto},
            {QStringLiteral("Quantidade Caixas:"), relatorio.quantidadeCaixas},
            {QStringLiteral("Cliente:"), relatorio.cliente},
        };
    };
    PaginasRelatorio paginas(printer, QStringLiteral("Detalhes do Pallet"), colunas(relatorio.misto),
                             relatorio.logotipo, relatorio.emissao, campos);
    for (const RelatorioPalletDetalhe::Grupo& grupo : relatorio.grupos) {
        if (relatorio.misto) {
            // The heading never stays alone at the foot of a page.
            paginas.quebra(2 * paginas.alturaLinha());
            // Set after the break, which would otherwise undo it.
            paginas.fonte(8, true);
            paginas.texto(QStringLiteral("Produto: ") + grupo.produto);
            paginas.fonteLista();
        }
        for (const RelatorioPalletDetalhe::Caixa& caixa : grupo.caixas) {
            paginas.quebra(paginas.alturaLinha());
            paginas.linha(celulas(caixa));
        }
        // A product pallet's group total is already its "Total Geral", so the general sums are
        // printed only for the mixed report below.
        linhaDeTotais(paginas, relatorio.misto ? QStringLiteral("Total") : QStringLiteral("Total Geral"),
                      grupo.totais);
    }
    if (relatorio.misto)
        linhaDeTotais(paginas, QStringLiteral("Total Geral"), relatorio.geral);
    // Closes the last page's footer; the painting itself ends when the page frame is destroyed on
    // return.
    paginas.termina();
}

}  // namespace pallets
