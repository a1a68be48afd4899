// Box barcodes built from the layout rows, pallet barcodes, and the sample readings of the
// norda-erpdb "barcodes" command.
#include "demo/Barcodes.h"

#include "erpdb/Session.h"
#include "platform/DayNumber.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <stdexcept>

namespace erpdb::demo {
namespace {

const QString kNumeroCaixa = QStringLiteral("NUMERO_CAIXA");
const QString kCodigoFabrica = QStringLiteral("CODIGO_FABRICA");
// Every open pallet of the demo.
constexpr int kMaxPalletLabels = 12;

// Used for values and layouts that cannot make a barcode; missing database rows throw
// std::runtime_error instead. Being noreturn, it lets callers go on without a return after it.
[[noreturn]] void refuse(const QString& why) {
    throw std::invalid_argument(why.toStdString());
}

// The width is a minimum: 7 in width 4 gives 0007, but 12345 in width 4 stays 12345. Nothing is
// cut here, so boxBarcode() has to check the length of the result.
QString digits(qint64 value, int width) {
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// A missing date becomes zeros over the full width. For 5 March 2024, width 8 gives 05032024 and
// every other width gives the six characters 050324, so a narrower field is refused later by
// boxBarcode().
QString dateDigits(const QDate& date, int width) {
    if (!date.isValid())
        return QString(width, QLatin1Char('0'));
    if (width == 8)
        return date.toString(u"ddMMyyyy");
    return date.toString(u"ddMMyy");
}

// The text a field carries; the box number is written separately.
QString fieldValue(const BarcodeField& f, const BoxLabelValues& box) {
    const QString& c = f.column;
    if (c == u"CODIGO_PRODUTO") {
        // An empty or non-numeric product code is refused, since zeros would read as a different
        // product.
        bool ok = false;
        const qint64 code = box.codigoProduto.trimmed().toLongLong(&ok);
        if (!ok)
            refuse(QStringLiteral("The product code %1 is not a number.").arg(box.codigoProduto));
        return digits(code, f.digits);
    }
    // Unlike the product code, a factory code that is empty or not a number converts to 0 and
    // fills the field with zeros. Boxes without a production line rely on this.
    if (c == u"CODIGO_FABRICA")
        return digits(box.codigoFabrica.trimmed().toLongLong(), f.digits);
    if (c == u"DATA_PRODUCAO")
        return dateDigits(box.dataProducao, f.digits);
    if (c == u"DATA_VALIDADE")
        return dateDigits(box.dataValidade, f.digits);
    // Kilograms are written as whole grams: 12.345 kg in a six-digit field gives 012345. Rounding
    // is needed because the floating-point product can land just under the whole number, and
    // truncating would lose a gram.
    if (c == u"PESO" || c == u"PESO_LIQUIDO")
        return digits(std::llround(box.peso * 1000), f.digits);
    if (c == u"QUANTIDADE")
        return digits(box.quantidade, f.digits);
    return QString(f.digits, QLatin1Char('0'));
}

// Brazilian number format, whatever the system locale: 1234.5 with three decimals gives 1.234,500.
QString pt(double value, int decimals) {
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(value, 'f', decimals);
}

// Reads the columns by their position in the select of palletReadings(), so a column added or
// moved there shifts the indexes here. Optional parts appear only when their column is not null.
QString palletComment(const db::ResultSet& r, int row) {
    auto v = [&](int column) { return r.at(row, column); };
    QStringList parts;
    parts << (v(1).toString() == u"C" ? QStringLiteral("COMPLETO") : QStringLiteral("INCOMPLETO"));
    const int boxes = v(14).toInt();
    const int minimum = v(7).toInt();
    if (v(2).toString() == u"M") {
        parts << QStringLiteral("misto, %1 caixas").arg(boxes);
    } else {
        parts << QStringLiteral("produto %1 %2").arg(v(5).toString(), v(6).toString());
        parts << QStringLiteral("%1 de %2 caixas").arg(boxes).arg(minimum);
    }
    if (!v(8).isNull())
        parts << QStringLiteral("cliente %1 %2").arg(v(8).toLongLong()).arg(v(9).toString());
    if (!v(10).isNull())
        parts << QStringLiteral("OV %1").arg(v(10).toLongLong());
    if (!v(11).isNull())
        parts << QStringLiteral("destino %1").arg(v(11).toString());
    parts << v(12).toString();
    // Column 4, the address key, decides whether the pallet is addressed; column 13 is only the
    // text shown for it.
    if (!v(4).isNull())
        parts << QStringLiteral("endereçado em %1 (desmontar recusa)").arg(v(13).toString());
    if (v(3).toString() == u"P")
        parts << QStringLiteral("vindo da produção");
    else if (v(3).toString() == u"R")
        parts << QStringLiteral("vindo da recepção (fora das listas)");
    // A product without a box quantity has a minimum of 0, so boxes > 0 keeps an empty pallet from
    // matching 0 of 0 and being called full. Mixed pallets and pallets with a customer do not get
    // this note.
    if (v(2).toString() == u"N" && v(8).isNull() && boxes > 0 && boxes == minimum)
        parts << QStringLiteral("cheio: ler a etiqueta conclui o pallet");
    if (boxes == 0)
        parts << QStringLiteral("vazio");
    return parts.join(QStringLiteral(", "));
}

std::vector<SampleReading> palletReadings(Session& s) {
    const db::ResultSet r = s.query(QStringLiteral(
        "select * from (select pa.id_pallet, pa.situacao, pa.tipo, pa.origem, pa.id_endereco_almoxarifado, "
        "trim(p.codigo_produto) codigo_produto, p.descricao, nvl(p.quantidade_caixa_pallet, 0) minimo, "
        "pa.codigo_cliente, cl.razao_social, pa.id_ordem_venda, d.sigla, c.descricao camara, e.descricao "
        "endereco, "
        "(select count(*) from norda_pcp.lote_entrada l where l.id_pallet = pa.id_pallet) caixas, "
        "row_number() over (partition by pa.situacao, pa.tipo, pa.origem order by pa.id_pallet) rodada "
        "from norda_pcp.pallet pa "
        "left join norda_ven.produto p on p.sequencial_produto = pa.sequencial_produto "
        "left join norda_fin.cliente cl on cl.codigo_cliente = pa.codigo_cliente "
        "left join norda_pec.destino_abate d on d.id_destino_abate = pa.id_destino_abate "
        "left join norda_mat.camara c on c.id_camara = pa.id_camara "
        "left join norda_mat.endereco_almoxarifado e on e.id_endereco_almoxarifado = "
        "pa.id_endereco_almoxarifado "
        "where pa.situacao <> 'E' and pa.data_encerramento is null) "
        "where rodada <= 4 "
        "order by rodada, decode(origem, 'E', 0, 1), decode(situacao, 'I', 0, 1), id_pallet"));
    std::vector<SampleReading> out;
    // The limit is applied after the sort, so what it drops comes from the later rounds first.
    for (int row = 0; row < r.rowCount && static_cast<int>(out.size()) < kMaxPalletLabels; ++row)
        out.push_back({palletBarcode(r.at(row, 0).toLongLong()), palletComment(r, row)});
    return out;
}

// Refused kinds first, so that a short sample shows each of them.
int boxRank(const db::ResultSet& r, int row) {
    // The first match wins: a box both cancelled and shipped ranks as cancelled, and boxComment()
    // names only that state.
    if (r.at(row, 8).toInt() == 1)
        return 0;  // cancelled
    if (r.at(row, 9).toInt() == 1)
        return 1;  // shipped
    if (r.at(row, 10).toInt() == 0)
        return 2;  // not released
    // The line is outer joined, so a product without a line has an empty origin and also lands
    // here.
    if (r.at(row, 11).toString() != u"PR")
        return 3;  // another line origin than the plant's own production
    return 4;
}

// Takes a row of boxQuery(), by column position. Extra columns go after column 14, so they do not
// disturb the indexes.
QString boxComment(const db::ResultSet& r, int row) {
    auto v = [&](int column) { return r.at(row, column); };
    QStringList parts;
    parts << QStringLiteral("%1 %2").arg(v(2).toString(), v(3).toString());
    if (v(4).isNull())
        parts << QStringLiteral("sem OV");
    else
        parts << QStringLiteral("OV %1%2")
                     .arg(v(4).toLongLong())
                     .arg(v(5).isNull() ? QString() : QStringLiteral(" (%1)").arg(v(5).toString()));
    parts << QStringLiteral("%1 kg").arg(pt(v(6).toDouble(), 3));
    if (!v(7).isNull())
        parts << v(7).toString();
    // The state comes from boxRank() so that the note agrees with the group the box was picked
    // from.
    switch (boxRank(r, row)) {
        case 0:
            parts << QStringLiteral("CANCELADA");
            break;
        case 1:
            parts << QStringLiteral("EXPEDIDA");
            break;
        case 2:
            parts << QStringLiteral("NÃO LIBERADA");
            break;
        case 3:
            parts << QStringLiteral("linha %1 (origem %2)").arg(v(12).toString(), v(11).toString());
            break;
        default:
            break;
    }
    if (v(13).toInt() > 0)
        parts << QStringLiteral("%1 segunda(s) via(s) impressa(s)").arg(v(13).toInt());
    if (!v(14).isNull())
        parts << QStringLiteral("devolvida pelo cliente");
    return parts.join(QStringLiteral(", "));
}

// The columns boxComment() and boxRank() read, for the boxes `where` selects.
QString boxQuery(const QString& extraColumns, const QString& where) {
    // Both texts go in through one arg() call, so a percent marker inside the first is not
    // replaced by the second. A null release flag counts as released, and the destination is that
    // of the sales order, not of a pallet.
    return QStringLiteral(
               "select l.id_lote_entrada, l.numero_caixa, trim(p.codigo_produto) codigo, p.descricao, "
               "l.id_ordem_venda, d.sigla, l.peso, c.descricao camara, l.cancelado, l.expedido, "
               "nvl(l.liberado, 1) liberado, li.origem, li.descricao linha, "
               "(select count(*) from norda_pcp.segunda_via sv where sv.id_lote_entrada = l.id_lote_entrada) "
               "vias, "
               "l.id_item_lote_devolucao%1 "
               "from norda_pcp.lote_entrada l "
               "join norda_ven.produto p on p.sequencial_produto = l.sequencial_produto "
               "left join norda_ven.linha li on li.id_linha = p.id_linha "
               "left join norda_ven.ordem_venda ov on ov.id_ordem_venda = l.id_ordem_venda "
               "left join norda_pec.destino_abate d on d.id_destino_abate = ov.id_destino_abate "
               "left join norda_mat.camara c on c.id_camara = l.id_camara "
               "where %2")
        .arg(extraColumns, where);
}

// The switch has no default, so a compiler with switch warnings on points out a BoxReading value
// added without a text here.
QString plannedOutcome(const ShowcaseBox& box) {
    const QString pallet = QString::number(box.idPallet);
    switch (box.expected) {
        case BoxReading::Accepted:
            return QStringLiteral("entra no pallet %1").arg(pallet);
        case BoxReading::OtherLineOrigin:
            return QStringLiteral("o pallet %1 recusa: linha de outra origem").arg(pallet);
        case BoxReading::Shipped:
            return QStringLiteral("o pallet %1 recusa: expedida").arg(pallet);
        case BoxReading::Cancelled:
            return QStringLiteral("o pallet %1 recusa: cancelada").arg(pallet);
        case BoxReading::OtherDestination:
            return QStringLiteral("o pallet %1 recusa: destino de abate diferente").arg(pallet);
        case BoxReading::InvalidProduct:
            return QStringLiteral("o pallet %1 recusa: produto inválido").arg(pallet);
        case BoxReading::OtherSalesOrder:
            return QStringLiteral("o pallet %1 recusa: outra ordem de venda").arg(pallet);
        case BoxReading::PalletFull:
            return QStringLiteral("o pallet %1 está cheio: a leitura o encerra").arg(pallet);
        case BoxReading::NotReleased:
            return QStringLiteral("entra no pallet %1 pela leitura; Alocar recusa: não liberada").arg(pallet);
    }
    return {};
}

// On the demo database (its free boxes are those of the plan), one box for each pallet and
// outcome of the plan, with what reading it into that pallet does.
std::vector<SampleReading> plannedReadings(Session& s, const BarcodeLayout& layout, int wanted,
                                           std::set<qint64>& used) {
    const std::vector<ShowcaseBox> plan = showcaseBoxes();
    // The range runs from the first plan entry to the last, so the plan must not be empty and must
    // be ordered by box key. A box outside the range would be missing below and void the whole
    // plan.
    const db::ResultSet r = s.query(QStringLiteral("select id_lote_entrada, numero_caixa, sequencial_produto "
                                                   "from norda_pcp.lote_entrada where id_pallet is null "
                                                   "and id_lote_entrada between :primeira and :ultima"),
                                    {{QStringLiteral("primeira"), plan.front().idLoteEntrada},
                                     {QStringLiteral("ultima"), plan.back().idLoteEntrada}});
    std::map<qint64, std::pair<QString, int>> free;
    for (int row = 0; row < r.rowCount; ++row)
        free[r.at(row, 0).toLongLong()] = {r.at(row, 1).toString(), r.at(row, 2).toInt()};
    // All or nothing: a single box that is missing, already on a pallet, or has another number or
    // product means the plan does not describe this database. The result is then empty, `used` is
    // untouched, and boxReadings() samples by kind alone.
    for (const ShowcaseBox& box : plan) {
        auto it = free.find(box.idLoteEntrada);
        if (it == free.end() || it->second != std::pair(box.numeroCaixa, box.produto))
            return {};
    }
    std::vector<SampleReading> out;
    std::set<std::pair<qint64, BoxReading>> shown;
    for (const ShowcaseBox& box : plan) {
        // Each pair of pallet and outcome is shown once, by its first box in the plan. Once
        // `wanted` is reached the rest of the loop runs through without queries.
        if (static_cast<int>(out.size()) == wanted || !shown.insert({box.idPallet, box.expected}).second)
            continue;
        const db::ResultSet one = s.query(boxQuery(QString(), QStringLiteral("l.id_lote_entrada = :id")),
                                          {{QStringLiteral("id"), box.idLoteEntrada}});
        out.push_back({boxBarcode(layout, boxLabelValues(s, box.idLoteEntrada)),
                       boxComment(one, 0) + QStringLiteral(": ") + plannedOutcome(box)});
        // Recorded so that boxReadings() does not offer the same box a second time.
        used.insert(box.idLoteEntrada);
    }
    return out;
}

std::vector<SampleReading> boxReadings(Session& s, const BarcodeLayout& layout, int wanted) {
    // Zero or a negative count gives no box readings and runs no query.
    if (wanted <= 0)
        return {};
    std::set<qint64> used;
    // Planned readings take their places first; the sampling below only fills what is left of
    // `wanted`.
    std::vector<SampleReading> out = plannedReadings(s, layout, wanted, used);
    // One box per kind (product, order, state) in each round, as many rounds as it takes.
    const QString groups = QStringLiteral(
        "l.sequencial_produto, nvl(l.id_ordem_venda, 0), l.cancelado, l.expedido, nvl(l.liberado, 1)");
    // A shipped box whose number came back on another box is read as that other box.
    const QString free = QStringLiteral(
        "l.id_pallet is null and not (l.expedido = 1 and exists (select 1 from norda_pcp.lote_entrada x "
        "where x.numero_caixa = l.numero_caixa and x.expedido = 0))");
    // Counts the same grouping over the same boxes as the row_number() below, so the number of
    // rounds can be worked out from it.
    const qint64 kinds =
        s.queryValue(QStringLiteral(
                         "select count(*) from (select distinct %1 from norda_pcp.lote_entrada l where %2)")
                         .arg(groups, free))
            .toLongLong();
    // With no free box there is nothing to add, and the division below would be by zero.
    if (kinds == 0)
        return out;
    // Enough rounds to cover the boxes wanted plus those skipped as used, if each kind has that
    // many. With 20 wanted, 5 used and 8 kinds, 25 / 8 + 1 gives 4 rounds, at most 32 rows.
    const qint64 rounds = (wanted + static_cast<qint64>(used.size())) / kinds + 1;
    const db::ResultSet r = s.query(
        QStringLiteral("select * from (%1) where rodada <= %2 order by rodada, id_lote_entrada")
            .arg(boxQuery(
                QStringLiteral(", row_number() over (partition by %1 order by l.id_lote_entrada) rodada")
                    .arg(groups),
                free))
            .arg(rounds));
    // One box of each flagged kind, then the products in turn, each with its next order.
    std::map<int, std::vector<int>> byRank;
    // Rows arrive sorted by round, so each list holds the first box of every order of the product
    // before any second one. The map order, by rank and by product code, makes the choice
    // repeatable on the same data.
    std::map<QString, std::vector<int>> byProduct;
    for (int row = 0; row < r.rowCount; ++row) {
        if (used.count(r.at(row, 0).toLongLong()))
            continue;
        const int rank = boxRank(r, row);
        if (rank < 4)
            byRank[rank].push_back(row);
        else
            byProduct[r.at(row, 2).toString()].push_back(row);
    }
    std::vector<int> picked;
    // Counts planned and picked boxes together, so the total never passes `wanted`.
    auto room = [&] { return static_cast<int>(out.size() + picked.size()) < wanted; };
    // Each turn takes at most one row from each list, the one at index `turn`, so no product uses
    // up the room before the others have had theirs.
    for (size_t turn = 0; room(); ++turn) {
        bool any = false;
        // After planned readings, which already show refusals, the flagged kinds sit out turn 0
        // and join from turn 1 with the row at that index.
        for (const auto& [rank, rows] : byRank)
            if (turn < rows.size() && room() && (used.empty() || turn > 0)) {
                picked.push_back(rows[turn]);
                any = true;
            }
        for (const auto& [code, rows] : byProduct)
            if (turn < rows.size() && room()) {
                picked.push_back(rows[turn]);
                any = true;
            }
        // A turn that picks nothing means every list is used up. Turn 0 is exempt because flagged
        // kinds may have been held back in it while no product had a row.
        if (!any && turn > 0)
            break;
    }
    // Label values are queried only for the boxes finally picked, one query each.
    for (int row : picked)
        out.push_back({boxBarcode(layout, boxLabelValues(s, r.at(row, 0).toLongLong())), boxComment(r, row)});
    return out;
}

// A box lying on an open pallet, and a label number that no box has.
std::vector<SampleReading> otherReadings(Session& s, const BarcodeLayout& layout) {
    std::vector<SampleReading> out;
    // The inner select settles on one pallet, the lowest open one of origin E that holds a box. An
    // aggregate without grouping returns a row even when nothing matches, so the null test below
    // is what detects that case.
    const db::ResultSet onPallet = s.query(QStringLiteral(
        "select min(l.id_lote_entrada), min(l.id_pallet) from norda_pcp.lote_entrada l "
        "join norda_pcp.pallet pa on pa.id_pallet = l.id_pallet "
        "where pa.id_pallet = (select min(x.id_pallet) from norda_pcp.pallet x where x.situacao = 'I' "
        "and x.origem = 'E' and exists (select 1 from norda_pcp.lote_entrada y where y.id_pallet = "
        "x.id_pallet))"));
    if (onPallet.rowCount > 0 && !onPallet.at(0, 0).isNull())
        out.push_back(
            {boxBarcode(layout, boxLabelValues(s, onPallet.at(0, 0).toLongLong())),
             QStringLiteral("caixa que já está no pallet %1 (lida com outro pallet em montagem, pergunta "
                            "se abre o %1)")
                 .arg(onPallet.at(0, 1).toLongLong())});
    // An existing box serves as the pattern, so the product, dates and weight on the unknown label
    // are realistic. The maximum is null when the table is empty, and then this reading is left
    // out.
    const QVariant anyBox =
        s.queryValue(QStringLiteral("select max(id_lote_entrada) from norda_pcp.lote_entrada"));
    if (anyBox.isNull())
        return out;
    BoxLabelValues missing = boxLabelValues(s, anyBox.toLongLong());
    const QString last =
        s.queryValue(QStringLiteral("select max(numero_caixa) from norda_pcp.lote_entrada")).toString();
    // With the factory rule on, the last three characters of a box number are the factory code, so
    // only what precedes them is counted up. With 0000123001 as pattern and 0000456002 as greatest
    // number, the prefix is 7 characters, 0000456 becomes 0000457, and the result is 0000457001.
    // Keeping the length matters because boxBarcode() refuses any other.
    const int prefix = static_cast<int>(missing.numeroCaixa.size()) - (layout.numberIncludesFactory ? 3 : 0);
    missing.numeroCaixa =
        digits(last.left(prefix).toLongLong() + 1, prefix) + missing.numeroCaixa.mid(prefix);
    out.push_back({boxBarcode(layout, missing),
                   QStringLiteral("número que nenhuma caixa tem (Etiqueta não localizada!)")});
    return out;
}

}  // namespace

// The match is exact, which works because loadBarcodeLayout() stores the names trimmed and in
// upper case. The pointer leads into `fields`, so it holds only while the layout lives and its
// vector is not changed.
const BarcodeField* BarcodeLayout::field(const QString& column) const {
    for (const BarcodeField& f : fields)
        if (f.column == column)
            return &f;
    return nullptr;
}

BarcodeLayout loadBarcodeLayout(Session& s, int length, int company) {
    const db::ResultSet r =
        s.query(QStringLiteral("select upper(trim(i.coluna_relacionada)), i.posicao, i.qtd_digitos "
                               "from norda_pcp.parametro_codigo_barras p "
                               "join norda_pcp.item_parametro_codigo_barras i "
                               "on i.id_parametro_codigo_barras = p.id_parametro_codigo_barras "
                               "where p.campo_chave = :tamanho order by i.posicao"),
                {{QStringLiteral("tamanho"), length}});
    BarcodeLayout layout;
    layout.length = length;
    for (int row = 0; row < r.rowCount; ++row)
        layout.fields.push_back({r.at(row, 0).toString(), r.at(row, 1).toInt(), r.at(row, 2).toInt()});
    // A length without layout rows leaves `fields` empty, so this one test covers both a missing
    // layout and a layout without the box number.
    if (!layout.field(kNumeroCaixa))
        throw std::runtime_error(
            QStringLiteral("No barcode layout of %1 characters with a NUMERO_CAIXA field.")
                .arg(length)
                .toStdString());
    // Any value other than 1 leaves the factory code out of the box number.
    layout.numberIncludesFactory =
        s.queryValue(QStringLiteral("select imprime_empresa from norda_pcp.parametro_numero_etiqueta "
                                    "where codigo_empresa = :empresa"),
                     {{QStringLiteral("empresa"), company}})
            .toInt() == 1;
    return layout;
}

BoxLabelValues boxLabelValues(Session& s, qint64 idLoteEntrada) {
    // The production line is outer joined, so a box without one is still found; its factory code
    // is empty and is printed as zeros.
    const db::ResultSet r =
        s.query(QStringLiteral("select l.numero_caixa, trim(p.codigo_produto), lp.codigo_fabrica, "
                               "l.data_producao, l.data_validade, l.peso, l.quantidade "
                               "from norda_pcp.lote_entrada l "
                               "join norda_ven.produto p on p.sequencial_produto = l.sequencial_produto "
                               "left join norda_pcp.linha_producao lp "
                               "on lp.id_linha_producao = l.id_linha_producao "
                               "where l.id_lote_entrada = :id"),
                {{QStringLiteral("id"), idLoteEntrada}});
    if (r.rowCount == 0)
        throw std::runtime_error(QStringLiteral("No box %1.").arg(idLoteEntrada).toStdString());
    // Dates arrive as day numbers. A null must be caught before the conversion, as it would
    // otherwise count as day 0; it becomes an invalid QDate, which dateDigits() prints as zeros.
    auto date = [&](int column) {
        const QVariant v = r.at(0, column);
        return v.isNull() ? QDate() : platform::fromDayNumber(v.toDouble()).date();
    };
    // Filled by position, so this order has to follow the member order of BoxLabelValues, and the
    // column indexes the select above.
    return {r.at(0, 0).toString(), r.at(0, 1).toString(), r.at(0, 2).toString(), date(3), date(4),
            r.at(0, 5).toDouble(), r.at(0, 6).toInt()};
}

// Works out how many characters the reading takes as box number, writes the number, then the other
// fields, and finally cuts the number back out. Each character may be written once.
QString boxBarcode(const BarcodeLayout& layout, const BoxLabelValues& box) {
    const BarcodeField* number = layout.field(kNumeroCaixa);
    if (!number)
        refuse(QStringLiteral("The barcode layout has no NUMERO_CAIXA field."));
    const BarcodeField* factory = layout.field(kCodigoFabrica);
    int numberWidth = number->digits;
    if (layout.numberIncludesFactory && factory) {
        // The number and the factory code are read as one run, so they must touch: a number at
        // position 5 with 10 digits needs the factory field at 15. With 3 factory digits the box
        // number is then 13 characters long.
        if (factory->position != number->position + number->digits)
            refuse(QStringLiteral("The CODIGO_FABRICA field does not follow the NUMERO_CAIXA field."));
        numberWidth += factory->digits;
    }
    // The length must match exactly: a shorter number would be read back with foreign characters
    // at its end, and a longer one would run into the next field.
    if (box.numeroCaixa.size() != numberWidth)
        refuse(QStringLiteral("The box number %1 does not fill the %2 characters the reading takes.")
                   .arg(box.numeroCaixa)
                   .arg(numberWidth));

    // Starts as all zeros, so positions that no field covers are still valid digits.
    QString code(layout.length, QLatin1Char('0'));
    std::vector<bool> taken(static_cast<size_t>(layout.length), false);
    auto place = [&](int position, const QString& value, const QString& column) {
        // Positions count from 1. In 40 characters, six characters at position 35 end at 34 + 6 =
        // 40 and fit; at position 36 they would end at 41 and are refused.
        if (position < 1 || position - 1 + value.size() > layout.length)
            refuse(QStringLiteral("The field %1 lies outside the %2 characters.")
                       .arg(column)
                       .arg(layout.length));
        for (int i = 0; i < value.size(); ++i) {
            const size_t at = static_cast<size_t>(position - 1 + i);
            // Checked for each character, so partial overlaps are caught as well as two fields at
            // one position.
            if (taken[at])
                refuse(QStringLiteral("The field %1 overlaps another field.").arg(column));
            taken[at] = true;
            code[position - 1 + i] = value[i];
        }
    };
    // The box number goes first, so in an overlap with it the error names the other field.
    place(number->position, box.numeroCaixa, kNumeroCaixa);
    for (const BarcodeField& f : layout.fields) {
        // The number is already in place. When the width has grown, the factory code came in as
        // its last characters, and writing that field again would count as an overlap. Without the
        // rule it is written from the box like the other fields.
        if (&f == number || (&f == factory && numberWidth != number->digits))
            continue;
        const QString value = fieldValue(f, box);
        // digits() never shortens, so a value too large for its field shows up here instead of
        // spilling over its neighbour. A shorter value is let through, and the zeros of the
        // template stay to its right.
        if (value.size() > f.digits)
            refuse(QStringLiteral("The value %1 does not fit the %2 digits of %3.")
                       .arg(value)
                       .arg(f.digits)
                       .arg(f.column));
        place(f.position, value, f.column);
    }
    // Repeats the cut a reading makes, so no barcode is returned that would lead to another box
    // number.
    if (code.mid(number->position - 1, numberWidth) != box.numeroCaixa)
        refuse(QStringLiteral("The barcode would not give the box number %1 back.").arg(box.numeroCaixa));
    return code;
}

// Pallet 1234 gives P000000001234.
QString palletBarcode(qint64 idPallet) {
    return QLatin1Char('P') + digits(idPallet, 12);
}

// The layout is loaded first, so a database without one throws before any sampling. `boxes` limits
// only the middle group: the pallet labels and the two special readings come even when it is 0.
std::vector<SampleReading> sampleReadings(Session& s, int boxes) {
    const BarcodeLayout layout = loadBarcodeLayout(s);
    std::vector<SampleReading> out = palletReadings(s);
    std::vector<SampleReading> more = boxReadings(s, layout, boxes);
    out.insert(out.end(), more.begin(), more.end());
    more = otherReadings(s, layout);
    out.insert(out.end(), more.begin(), more.end());
    return out;
}

}  // namespace erpdb::demo
