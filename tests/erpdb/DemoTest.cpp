// The demo database and the benchmark generator, loaded on this run's back end: every box barcode cuts back
// to its number through the layout rows, the free boxes pass or fail the pallet window's box checks as
// planned, pallets and boxes agree with each other, sequences continue past the keys in use, the demo users
// log in with their rights, and the label layouts run and fill their templates.
#include "db/DatabaseError.h"
#include "demo/Barcodes.h"
#include "demo/Demo.h"
#include "demo/Generator.h"
#include "erpdb/ErpDatabase.h"
#include "erpdb/Session.h"
#include "support/ErpDbFixture.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <optional>
#include <set>

using erpdb::Session;
using erpdb::demo::BoxReading;

namespace {

// Gives each outcome its own text, so that the plan's comparison by EXPECT_STREQ prints readable
// words when it fails. That comparison works on the text alone: a new enumerator needs its own
// case here with a text no other case returns, or two different outcomes would compare as equal.
const char* name(BoxReading r) {
    switch (r) {
        case BoxReading::Accepted:
            return "Accepted";
        case BoxReading::OtherLineOrigin:
            return "OtherLineOrigin";
        case BoxReading::Shipped:
            return "Shipped";
        case BoxReading::Cancelled:
            return "Cancelled";
        case BoxReading::OtherDestination:
            return "OtherDestination";
        case BoxReading::InvalidProduct:
            return "InvalidProduct";
        case BoxReading::OtherSalesOrder:
            return "OtherSalesOrder";
        case BoxReading::PalletFull:
            return "PalletFull";
        case BoxReading::NotReleased:
            return "NotReleased";
    }
    // Reached only by a value that matches no case. The switch has no default, so a compiler that
    // warns about unhandled enumerators can point at a missing one.
    return "?";
}

// What the pallet window does with a box label whose number is `numero` while `pallet` is being
// filled, following its checks in their order with its own statements. Empty when no box has
// the number or the box already lies on a pallet (those readings never reach the checks).
std::optional<BoxReading> readInto(Session& s, qint64 pallet, const QString& numero) {
    // Of boxes sharing a number, the one not tied to a shipment comes first (Oracle sorts nulls
    // first in a descending order; the stand-in needs to be told).
    const db::ResultSet box =
        s.query(QStringLiteral(
                    "select l.id_pallet, nvl(l.cancelado, 0), l.expedido, nvl(ov.id_destino_abate, 0), "
                    "trim(p.codigo_produto), nvl(l.id_ordem_venda, 0), li.origem, l.liberado "
                    "from norda_pcp.lote_entrada l "
                    "join norda_ven.produto p on p.sequencial_produto = l.sequencial_produto "
                    "left join norda_pcp.tabela_pcp t on t.id_tabela_pcp = l.id_tabela_pcp "
                    "left join norda_ven.ordem_venda ov on ov.id_ordem_venda = l.id_ordem_venda "
                    "left join norda_ven.linha li on li.id_linha = p.id_linha "
                    "where l.numero_caixa = :numero_caixa order by l.id_item_pedido_lote desc nulls first"),
                {{QStringLiteral("numero_caixa"), numero}});
    // The row count is tested first because an empty result has no row 0 to look at. Of several
    // boxes with the number, only the first row in the query's order counts: if that one lies on a
    // pallet the answer is empty, whatever the other rows say.
    if (box.rowCount == 0 || !box.at(0, 0).isNull())
        return std::nullopt;
    // Looks for one box on the pallet, neither shipped nor cancelled, whose line has another
    // origin than this box. An empty pallet yields no row, so its first box may have any origin. A
    // box without a line has a null origin, and the SQL comparison with null also yields no row.
    const bool otherOrigin =
        s.query(QStringLiteral("select 1 from norda_pcp.lote_entrada l "
                               "join norda_ven.produto p on p.sequencial_produto = l.sequencial_produto "
                               "join norda_ven.linha li on li.id_linha = p.id_linha "
                               "where l.id_pallet = :id_pallet and l.expedido = 0 "
                               "and l.cancelado = 0 and li.origem <> :origem"),
                {{QStringLiteral("id_pallet"), pallet}, {QStringLiteral("origem"), box.at(0, 6)}})
            .rowCount > 0;
    // The first check that applies decides the outcome, so the order of these returns is part of
    // the result: a shipped box of another origin is reported as OtherLineOrigin, not as Shipped.
    if (otherOrigin)
        return BoxReading::OtherLineOrigin;
    // This column comes without nvl, unlike the cancelled flag beside it; a null converts to 0 and
    // counts as not shipped.
    if (box.at(0, 2).toInt() == 1)
        return BoxReading::Shipped;
    if (box.at(0, 1).toInt() == 1)
        return BoxReading::Cancelled;
    // Everything the remaining checks need about the pallet, in one row. The join to the product
    // is a left join so that a pallet without a product still gives its row. The box count and the
    // product's boxes per pallet are read only for type 'N'; decode turns both into 0 for other
    // types, which keeps those pallets out of the full-pallet check.
    const db::ResultSet p = s.query(
        QStringLiteral("select pa.tipo, trim(pr.codigo_produto), pa.codigo_cliente, pa.id_ordem_venda, "
                       "nvl(pa.id_destino_abate, 0), "
                       "decode(pa.tipo, 'N', (select count(*) from norda_pcp.lote_entrada l "
                       "where l.id_pallet = pa.id_pallet), 0), "
                       "decode(pa.tipo, 'N', nvl(pr.quantidade_caixa_pallet, 0), 0), "
                       "(select bloq.utiliza_bloq_destino_pallet_ov from norda_pcp.parametros bloq "
                       "where bloq.codigo_empresa = 1) "
                       "from norda_pcp.pallet pa left join norda_ven.produto pr "
                       "on pr.sequencial_produto = pa.sequencial_produto where pa.id_pallet = :id_pallet"),
        {{QStringLiteral("id_pallet"), pallet}});
    // An unknown pallet is noticed only here, after the origin, shipped and cancelled checks, so a
    // shipped box read into a pallet that does not exist still comes back as Shipped.
    if (p.rowCount == 0)
        return std::nullopt;
    const int palletDestination = p.at(0, 4).toInt();
    // Three conditions must hold together: the destinations differ, the pallet has one (0 stands
    // for null), and the company's parameter is 1. With the parameter on, a box without a
    // destination is refused by a pallet bound to destination 3, while a box for destination 3
    // passes on a pallet without one.
    if (box.at(0, 3).toInt() != palletDestination && palletDestination != 0 && p.at(0, 7).toInt() == 1)
        return BoxReading::OtherDestination;
    // Only a type 'N' pallet is tied to a product. A box of another product still passes when the
    // similar-products table names the pallet's product as the parent of the box's product. The
    // relation is followed from child to parent only, so a row that lets the child onto the
    // parent's pallet does not let the parent onto the child's.
    if (p.at(0, 0).toString() == u"N" && p.at(0, 1).toString() != box.at(0, 4).toString()) {
        const QVariant parent = s.queryValue(
            QStringLiteral("select trim(pai.codigo_produto) from norda_ven.produto_similar_pallet sp "
                           "join norda_ven.produto pai on pai.sequencial_produto = sp.sequencial_produto "
                           "join norda_ven.produto filho "
                           "on filho.sequencial_produto = sp.sequencial_produto_filho "
                           "where trim(filho.codigo_produto) = :codigo_produto"),
            {{QStringLiteral("codigo_produto"), box.at(0, 4)}});
        if (parent.toString() != p.at(0, 1).toString())
            return BoxReading::InvalidProduct;
    }
    // A pallet without a sales order takes boxes of any order. On a pallet with one, a box without
    // an order arrives here as 0 through nvl and is refused like a box of a different order.
    if (!p.at(0, 3).isNull() && p.at(0, 3).toLongLong() != box.at(0, 5).toLongLong())
        return BoxReading::OtherSalesOrder;
    // The count takes in every box tied to the pallet, whatever its shipped or cancelled flag,
    // since the subquery filters on the pallet alone.
    const int boxes = p.at(0, 5).toInt();
    const int minimum = p.at(0, 6).toInt();
    const int remaining = p.at(0, 2).isNull() ? minimum - boxes : 0;
    // Full means that the count has exactly reached the product's boxes per pallet: with 30 per
    // pallet, 29 boxes let the reading go on and 30 give PalletFull. The test for more than zero
    // boxes matters where both numbers are 0, as for a mixed pallet or an empty one whose product
    // states no quantity; without it these would count as full.
    if (minimum == boxes && boxes > 0 && remaining == 0)
        return BoxReading::PalletFull;
    // The reading adds it; the manual allocation would refuse it.
    if (!box.at(0, 7).isNull() && box.at(0, 7).toInt() == 0)
        return BoxReading::NotReleased;
    // Reached when no check above has returned. A null release flag also ends here, because only
    // an explicit 0 counts as not released, and NotReleased is reported only for a box that passes
    // all the other checks.
    return BoxReading::Accepted;
}

// The box number the pallet window cuts out of a reading, with the layout rows of its length.
QString cutBoxNumber(Session& s, const QString& reading) {
    // The layout is picked by the length of the reading: a reading of 40 characters uses the rows
    // whose key is 40. The result holds the number of digits first and the position second, and it
    // is empty when no layout of that length has the column.
    auto item = [&](const char* column) {
        return s.query(
            QStringLiteral("select i.qtd_digitos, i.posicao from norda_pcp.parametro_codigo_barras p "
                           "join norda_pcp.item_parametro_codigo_barras i "
                           "on i.id_parametro_codigo_barras = p.id_parametro_codigo_barras "
                           "where p.campo_chave = :campo_chave and i.coluna_relacionada = :coluna"),
            {{QStringLiteral("campo_chave"), reading.size()},
             {QStringLiteral("coluna"), QString::fromLatin1(column)}});
    };
    const db::ResultSet number = item("NUMERO_CAIXA");
    const db::ResultSet factory = item("CODIGO_FABRICA");
    // Without a row for the box number there is nothing to cut, and reading row 0 below would have
    // no row to read.
    if (number.rowCount == 0)
        return {};
    // Starts from the digits of the box number alone; the factory code's digits are added only
    // when the company's numbers include it.
    int length = number.at(0, 0).toInt();
    const QVariant printsFactory = s.queryValue(QStringLiteral(
        "select imprime_empresa from norda_pcp.parametro_numero_etiqueta where codigo_empresa = 1"));
    // Only the length grows, not the position, so the factory code must stand directly behind the
    // box number in the barcode. With 8 digits for the number and 3 for the factory the cut
    // becomes 11 long.
    if (printsFactory.toInt() == 1 && factory.rowCount > 0)
        length += factory.at(0, 0).toInt();
    // Layout positions count from 1 and mid() counts from 0. A number at position 21 with length
    // 11 becomes mid(20, 11), which takes 00000123101 out of the barcode spelled out in the
    // BoxBarcode tests.
    return reading.mid(number.at(0, 1).toInt() - 1, length);
}

// Conditions that a consistent plant never meets; each query counts the rows that break one.
const std::pair<const char*, const char*> kBrokenRules[] = {
    {"pallet weight differs from the sum of its boxes",
     "select count(*) from norda_pcp.pallet pa where abs(nvl(pa.peso, 0) - (select nvl(sum(l.peso), 0) "
     "from norda_pcp.lote_entrada l where l.id_pallet = pa.id_pallet)) > 0.0005"},
    {"box on a product pallet of another product",
     "select count(*) from norda_pcp.lote_entrada l join norda_pcp.pallet pa on pa.id_pallet = l.id_pallet "
     "where pa.tipo = 'N' and pa.sequencial_produto <> l.sequencial_produto"},
    {"box on a pallet with a sales order, for another order",
     "select count(*) from norda_pcp.lote_entrada l join norda_pcp.pallet pa on pa.id_pallet = l.id_pallet "
     "where pa.id_ordem_venda is not null and nvl(l.id_ordem_venda, 0) <> pa.id_ordem_venda"},
    {"box on a pallet with a destination, whose order has another",
     "select count(*) from norda_pcp.lote_entrada l join norda_pcp.pallet pa on pa.id_pallet = l.id_pallet "
     "left join norda_ven.ordem_venda ov on ov.id_ordem_venda = l.id_ordem_venda "
     "where pa.id_destino_abate is not null and nvl(ov.id_destino_abate, 0) <> pa.id_destino_abate"},
    {"box in another chamber or address than its pallet",
     "select count(*) from norda_pcp.lote_entrada l join norda_pcp.pallet pa on pa.id_pallet = l.id_pallet "
     "where nvl(l.id_camara, 0) <> nvl(pa.id_camara, 0) "
     "or nvl(l.id_endereco_almoxarifado, 0) <> nvl(pa.id_endereco_almoxarifado, 0)"},
    {"boxes of more than one line origin on a pallet",
     "select count(*) from (select l.id_pallet from norda_pcp.lote_entrada l "
     "join norda_ven.produto p on p.sequencial_produto = l.sequencial_produto "
     "join norda_ven.linha li on li.id_linha = p.id_linha where l.id_pallet is not null "
     "group by l.id_pallet having count(distinct li.origem) > 1)"},
    {"shipped or cancelled box on a pallet",
     "select count(*) from norda_pcp.lote_entrada where id_pallet is not null and (expedido = 1 or cancelado "
     "= 1)"},
    {"closing date that disagrees with the situation",
     "select count(*) from norda_pcp.pallet where (situacao = 'E' and data_encerramento is null) "
     "or (situacao <> 'E' and data_encerramento is not null)"},
    {"stored pallet at a missing, free or other chamber's address",
     "select count(*) from norda_pcp.pallet pa left join norda_mat.endereco_almoxarifado e "
     "on e.id_endereco_almoxarifado = pa.id_endereco_almoxarifado where pa.id_endereco_almoxarifado is not "
     "null "
     "and (e.id_endereco_almoxarifado is null or e.alocado <> 1 or e.id_camara <> pa.id_camara)"},
    {"pallets beyond an address's places",
     "select count(*) from norda_mat.endereco_almoxarifado e where e.tipo_endereco in ('U', 'C') and "
     "(select count(*) from norda_pcp.pallet pa where pa.id_endereco_almoxarifado = "
     "e.id_endereco_almoxarifado) "
     "> nvl(e.numero_posicoes, 1)"},
    {"label number on more than one pallet",
     "select count(*) from (select numero_caixa from norda_pcp.lote_entrada where id_pallet is not null "
     "group by numero_caixa having count(distinct id_pallet) > 1)"},
    {"label number on two boxes that are both not shipped",
     "select count(*) from (select numero_caixa from norda_pcp.lote_entrada where expedido = 0 "
     "group by numero_caixa having count(*) > 1)"},
    {"shipped box without its shipment",
     "select count(*) from norda_pcp.lote_entrada l left join norda_ven.item_pedido_lote i "
     "on i.id_item_pedido_lote = l.id_item_pedido_lote where l.expedido = 1 "
     "and (i.id_lote_entrada is null or i.id_lote_entrada <> l.id_lote_entrada)"},
    {"box whose product, order, production order, item or line is missing (received boxes have no order)",
     "select count(*) from norda_pcp.lote_entrada l "
     "left join norda_ven.produto p on p.sequencial_produto = l.sequencial_produto "
     "left join norda_ven.ordem_venda ov on ov.id_ordem_venda = l.id_ordem_venda "
     "left join norda_pcp.tabela_pcp t on t.id_tabela_pcp = l.id_tabela_pcp "
     "left join norda_pcp.item_tabela_pcp i on i.id_item_tabela_pcp = l.id_item_tabela_pcp "
     "and i.id_tabela_pcp = l.id_tabela_pcp and i.sequencial_produto = l.sequencial_produto "
     "left join norda_pcp.linha_producao lp on lp.id_linha_producao = l.id_linha_producao "
     "where p.sequencial_produto is null or (l.id_ordem_venda is not null and ov.id_ordem_venda is null) "
     "or (l.id_tabela_pcp is not null and t.id_tabela_pcp is null) "
     "or (l.id_item_tabela_pcp is not null and i.id_item_tabela_pcp is null) "
     "or (l.id_tabela_pcp is null and l.id_item_recepcao_produto is null) "
     "or lp.id_linha_producao is null"},
    {"box stored at an address without an open addressing row",
     "select count(*) from norda_pcp.lote_entrada l where l.id_endereco_almoxarifado is not null and not "
     "exists "
     "(select 1 from norda_pcp.enderecamento_caixa ec where ec.id_lote_entrada = l.id_lote_entrada "
     "and ec.id_endereco_almoxarifado = l.id_endereco_almoxarifado and ec.data_saida is null)"},
};

// Runs the rules of kBrokenRules against whichever database the session is on; the demo and the
// generated plant both go through it. A new rule needs only a new entry there, provided its
// statement returns a single count that is 0 for good data.
void expectConsistent(Session& s) {
    // EXPECT rather than ASSERT, so one run reports every broken rule with its description instead
    // of stopping at the first.
    for (const auto& [rule, sql] : kBrokenRules)
        EXPECT_EQ(s.queryValue(QString::fromLatin1(sql)).toLongLong(), 0) << rule;
}

// The next value of each sequence lies past every key and number in use.
void expectSequencesPastKeys(Session& s) {
    // Pairs each sequence with the highest value already used for it. A box number may carry the
    // factory code behind its first 8 digits, so only those 8 are compared with the sequence:
    // 00000123101 counts as 123, not as 123101.
    const std::pair<const char*, const char*> keys[] = {
        {"NORDA_PCP.SQ_PALLET", "select max(id_pallet) from norda_pcp.pallet"},
        {"NORDA_PCP.SQ_LOTE_ENTRADA", "select max(id_lote_entrada) from norda_pcp.lote_entrada"},
        {"NORDA_PCP.SQ_NUMERO_CAIXA",
         "select max(to_number(substr(numero_caixa, 1, 8))) from norda_pcp.lote_entrada"},
        {"NORDA_PCP.SQ_ENDERECAMENTO_CAIXA",
         "select max(id_enderecamento_caixa) from norda_pcp.enderecamento_caixa"},
    };
    // The sequence name is placed into the statement text because a bound parameter can stand for
    // a value but not for a name.
    for (const auto& [sequence, last] : keys) {
        // Asking for nextval uses the value up, so every call moves the sequences of the database
        // on by one. That cannot upset a later call, because the sequence only gets further ahead
        // of the keys.
        const qint64 next =
            s.queryValue(QStringLiteral("select %1.nextval from dual").arg(QString::fromLatin1(sequence)))
                .toLongLong();
        // Strictly greater, since a next value equal to the highest key would collide on the next
        // insert. An empty table has a null maximum, which converts to 0.
        EXPECT_GT(next, s.queryValue(QString::fromLatin1(last)).toLongLong()) << sequence;
    }
}

// A round trip for every box: the barcode is built from the stored values, then cut by the layout
// rows, and the result must be the stored number. An ASSERT in here leaves only this function, so
// the calling test goes on with whatever follows the call.
void expectEveryBarcodeCutsBack(Session& s) {
    const erpdb::demo::BarcodeLayout layout = erpdb::demo::loadBarcodeLayout(s);
    const db::ResultSet boxes =
        s.query(QStringLiteral("select id_lote_entrada, numero_caixa from norda_pcp.lote_entrada"));
    // Without this an empty table would pass, as the loop below would have nothing to compare.
    ASSERT_GT(boxes.rowCount, 0);
    static const QRegularExpression fortyDigits(QStringLiteral("^[0-9]{40}$"));
    for (int row = 0; row < boxes.rowCount; ++row) {
        const QString code =
            erpdb::demo::boxBarcode(layout, erpdb::demo::boxLabelValues(s, boxes.at(row, 0).toLongLong()));
        // The form is tested before the cut because cutBoxNumber picks the layout by length; a
        // code of another length would fail there for a reason that is harder to read.
        ASSERT_TRUE(fortyDigits.match(code).hasMatch()) << code.toStdString();
        ASSERT_EQ(cutBoxNumber(s, code), boxes.at(row, 1).toString()) << code.toStdString();
    }
}

// One demo database and one session serve all tests of this suite, because building the database
// for each test would repeat the same work. A test that changes rows must therefore undo it, as
// the stock transfer does with its rollback, or the exact counts of other tests depend on the
// order of execution.
class DemoDatabaseTest : public ::testing::Test {
protected:
    // The order matters: the directory must exist before the database in it, the demo data must be
    // loaded before the session opens, and the path is kept because the login test opens sessions
    // of its own. release() hands the session to the raw static pointer, which TearDownTestSuite
    // deletes.
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir;
        demo_ = new testsupport::OwnDatabase(*dir_, QStringLiteral("demo"));
        path_ = demo_->path();
        erpdb::demo::createDemoDatabase(path_, QStringLiteral("caixa-01"));
        session_ = Session::openTrusted(path_).release();
    }
    // Undoes the set-up in reverse, so the session is closed before its database and the directory
    // underneath go away.
    static void TearDownTestSuite() {
        delete session_;
        delete demo_;
        delete dir_;
    }
    static Session& s() { return *session_; }
    // Reads the single value of a statement as a 64-bit number. It serves plain columns as well as
    // count(*); a null reads as 0, so an expected 0 does not tell a null from a zero.
    static qint64 count(const char* sql, const Session::Params& params = {}) {
        return s().queryValue(QString::fromLatin1(sql), params).toLongLong();
    }

    // Static because the suite's set-up is a static function and GoogleTest creates a new object
    // of this class for each test; inline so that the members need no definition outside the
    // class.
    static inline QTemporaryDir* dir_ = nullptr;
    static inline testsupport::OwnDatabase* demo_ = nullptr;
    static inline QString path_;
    static inline Session* session_ = nullptr;
};

TEST_F(DemoDatabaseTest, every_box_barcode_cuts_back_to_its_number_through_the_layout_rows) {
    expectEveryBarcodeCutsBack(s());
}

TEST_F(DemoDatabaseTest, free_boxes_pass_or_fail_the_pallet_window_checks_as_planned) {
    const std::vector<erpdb::demo::ShowcaseBox> plan = erpdb::demo::showcaseBoxes();
    std::set<BoxReading> seen;
    QSet<QString> planned;
    for (const erpdb::demo::ShowcaseBox& box : plan) {
        // readInto only queries and never puts the box on the pallet, so each entry of the plan is
        // judged against the same pallet state and the order of the entries does not matter.
        const std::optional<BoxReading> outcome = readInto(s(), box.idPallet, box.numeroCaixa);
        // An empty outcome means that the number is unknown, the box already lies on a pallet or
        // the pallet does not exist. The test has to stop here, as the next line reads the value.
        ASSERT_TRUE(outcome.has_value()) << box.numeroCaixa.toStdString();
        EXPECT_STREQ(name(*outcome), name(box.expected))
            << "box " << box.numeroCaixa.toStdString() << " into pallet " << box.idPallet;
        seen.insert(box.expected);
        planned.insert(box.numeroCaixa);
    }
    // Nine is the number of enumerators in name(). The set is filled from the expected outcomes,
    // so together with the comparison in the loop it shows that each kind really occurs. A new
    // outcome needs a box in the plan and a higher number here.
    EXPECT_EQ(seen.size(), 9u) << "every outcome of the box reading is shown by some box";

    // The plan names every label number of the boxes on no pallet but the chamber stock and the
    // inquiry's box that has moved between addresses, and nothing else.
    const db::ResultSet free = s().query(
        QStringLiteral("select distinct numero_caixa from norda_pcp.lote_entrada l where id_pallet is null "
                       "and nvl(id_endereco_almoxarifado, 0) <> :stock and not exists (select 1 from "
                       "norda_pcp.enderecamento_caixa e where e.id_lote_entrada = l.id_lote_entrada "
                       "and e.data_saida is not null)"),
        {{QStringLiteral("stock"), erpdb::demo::kStockAddress}});
    // Comparing two sets works in both directions: a planned number missing from the free boxes
    // fails, and so does a free box that the plan forgot. A number planned for more than one
    // pallet counts once.
    QSet<QString> inDatabase;
    for (int row = 0; row < free.rowCount; ++row)
        inDatabase.insert(free.at(row, 0).toString());
    EXPECT_EQ(inDatabase, planned);
    EXPECT_GE(plan.size(), 200u);
}

TEST_F(DemoDatabaseTest, pallets_cover_every_situation_and_agree_with_their_boxes) {
    struct Expected {
        const char* what;
        const char* sql;
        qint64 count;
    };
    // The rows overlap and have to be changed together. Of the 4 complete pallets 1 + 2 are not
    // stored, so the single stored pallet is the fourth complete one; of the 7 incomplete pallets
    // 6 have boxes, which leaves one empty. The 7 incomplete and 4 complete ones are also the 11
    // open pallets that the sample readings begin with.
    const Expected expected[] = {
        {"incomplete", "select count(*) from norda_pcp.pallet where situacao = 'I'", 7},
        {"complete", "select count(*) from norda_pcp.pallet where situacao = 'C'", 4},
        {"closed", "select count(*) from norda_pcp.pallet where situacao = 'E'", 2},
        {"mixed", "select count(*) from norda_pcp.pallet where tipo = 'M'", 3},
        {"stored", "select count(*) from norda_pcp.pallet where id_endereco_almoxarifado is not null", 1},
        // What the addressing window may store, with a destination (refused) and without.
        {"complete, not stored, with a destination",
         "select count(*) from norda_pcp.pallet where situacao = 'C' and id_endereco_almoxarifado is null "
         "and id_destino_abate is not null",
         1},
        {"complete, not stored, without a destination",
         "select count(*) from norda_pcp.pallet where situacao = 'C' and id_endereco_almoxarifado is null "
         "and id_destino_abate is null",
         2},
        {"incomplete with a destination",
         "select count(*) from norda_pcp.pallet where situacao = 'I' and id_destino_abate is not null", 3},
        {"from production or reception", "select count(*) from norda_pcp.pallet where origem in ('P', 'R')",
         2},
        {"incomplete with boxes",
         "select count(*) from norda_pcp.pallet pa where situacao = 'I' and exists "
         "(select 1 from norda_pcp.lote_entrada l where l.id_pallet = pa.id_pallet)",
         6},
        {"full but not closed",
         "select count(*) from norda_pcp.pallet pa join norda_ven.produto p "
         "on p.sequencial_produto = pa.sequencial_produto where pa.situacao = 'I' "
         "and pa.codigo_cliente is null and p.quantidade_caixa_pallet = (select count(*) "
         "from norda_pcp.lote_entrada l where l.id_pallet = pa.id_pallet)",
         1},
        {"bound to client, order and destination",
         "select count(*) from norda_pcp.pallet where codigo_cliente "
         "is not null and id_ordem_venda is not null "
         "and id_destino_abate is not null",
         5},
        {"bound to nothing",
         "select count(*) from norda_pcp.pallet where codigo_cliente is null "
         "and id_ordem_venda is null and id_destino_abate is null",
         7},
    };
    for (const Expected& e : expected)
        EXPECT_EQ(count(e.sql), e.count) << e.what;
    // The counts above would not notice a box that contradicts its pallet, so the rules across the
    // tables are applied as well.
    expectConsistent(s());
}

TEST_F(DemoDatabaseTest, one_chamber_holds_a_loose_stock_that_moves_whole_to_the_open_floor_of_another) {
    // The entries are also used by position: stock[1] is the address, passed alone to the
    // statements below that have no chamber parameter. Swapping the two would bind the wrong name
    // there.
    const Session::Params stock{{QStringLiteral("camara"), erpdb::demo::kStockChamber},
                                {QStringLiteral("endereco"), erpdb::demo::kStockAddress}};
    // What the transfer window lists for the chamber, loose and released, each box with one open
    // stay at the address; nothing else lies there.
    EXPECT_EQ(count("select count(*) from norda_pcp.lote_entrada l where l.id_camara = :camara "
                    "and l.id_endereco_almoxarifado = :endereco and l.id_pallet is null "
                    "and l.cancelado = 0 and l.expedido = 0 and l.liberado = 1 "
                    "and (select count(*) from norda_pcp.enderecamento_caixa ec "
                    "where ec.id_lote_entrada = l.id_lote_entrada and ec.data_saida is null "
                    "and ec.id_camara = :camara and ec.id_endereco_almoxarifado = :endereco) = 1",
                    stock),
              erpdb::demo::kStockBoxes);
    // Counts the open stays at the address without looking at the boxes. As the statement above
    // already finds one stay for each box of the stock, an equal total leaves no room for a stay
    // of any other box.
    EXPECT_EQ(count("select count(*) from norda_pcp.enderecamento_caixa where data_saida is null "
                    "and id_endereco_almoxarifado = :endereco",
                    {stock[1]}),
              erpdb::demo::kStockBoxes);
    // The address must belong to the stock's chamber, both must be active, and the address must
    // allow mixed products; a miss in any of these gives 0 instead of 1.
    EXPECT_EQ(count("select count(*) from norda_mat.endereco_almoxarifado e join norda_mat.camara c "
                    "on c.id_camara = e.id_camara where e.id_endereco_almoxarifado = :endereco "
                    "and c.id_camara = :camara and c.ativo = 1 and e.ativo = 1 "
                    "and e.permite_misturar_produtos = 1",
                    stock),
              1);

    // The box transfer package takes every one of them to chamber 1's waiting area (address 106).
    constexpr int kChamber1 = 101;
    constexpr int kWaitingArea = 1016;
    // The list is read before the first transfer, because the statement selects by the very
    // address that the transfers change.
    const db::ResultSet boxes = s().query(QStringLiteral("select id_lote_entrada from norda_pcp.lote_entrada "
                                                         "where id_endereco_almoxarifado = :endereco"),
                                          {stock[1]});
    // Declared outside the try block so that the count taken inside the transaction can be
    // compared after the rollback.
    qint64 moved = 0;
    // Stands before the try block: if begin() itself fails, there is no transaction for the
    // handler to roll back.
    s().begin();  // rolled back: the other tests share the database
    try {
        for (int row = 0; row < boxes.rowCount; ++row)
            s().execute(QStringLiteral("BEGIN norda_pcp.pkg_enderecamento_caixa.transferir_caixa_camara_end("
                                       ":camara, :caixa, :endereco); END;"),
                        {{QStringLiteral("camara"), kChamber1},
                         {QStringLiteral("caixa"), boxes.at(row, 0)},
                         {QStringLiteral("endereco"), kWaitingArea}});
        // Has to run before the rollback, which puts the boxes back. It counts everything at the
        // target, so the later comparison also requires that the target held no boxes beforehand.
        moved = count(
            "select count(*) from norda_pcp.lote_entrada where id_camara = :camara "
            "and id_endereco_almoxarifado = :endereco",
            {{QStringLiteral("camara"), kChamber1}, {QStringLiteral("endereco"), kWaitingArea}});
    } catch (...) {
        // Restores the shared database first and then passes the exception on, so the test still
        // fails with the original error.
        s().rollback();
        throw;
    }
    s().rollback();
    EXPECT_EQ(moved, erpdb::demo::kStockBoxes);
}

TEST_F(DemoDatabaseTest, sequences_continue_past_the_keys_in_use) {
    expectSequencesPastKeys(s());
}

TEST_F(DemoDatabaseTest, demo_users_log_in_with_their_passwords_and_carry_their_rights) {
    for (const erpdb::demo::DemoUser& u : erpdb::demo::demoUsers()) {
        const QString user = QString::fromLatin1(u.name);
        // The session returned is dropped at once; only the login itself is of interest. It is
        // opened by path, beside the suite's own session, which then reads the rights.
        EXPECT_NO_THROW(Session::open(path_, user, QString::fromLatin1(u.password))) << u.name;
        const db::ResultSet rights =
            s().query(QStringLiteral("select permite_montar_pallet_misto, "
                                     "permite_impressao_2_via from norda_rh.funcionario "
                                     "where username = :usuario"),
                      {{QStringLiteral("usuario"), user}});
        // A demo user without an employee row must have none, and one with it exactly one. ASSERT
        // is needed because the lines below read row 0.
        ASSERT_EQ(rights.rowCount, u.employee ? 1 : 0) << u.name;
        if (u.employee) {
            EXPECT_EQ(rights.at(0, 0).toInt() == 1, u.mixedPallets) << u.name;
            EXPECT_EQ(rights.at(0, 1).toInt() == 1, u.secondCopies) << u.name;
        }
    }
    // The counterpart of the loop above: a login with a password that is not the user's must fail
    // with a DatabaseError. Without it the test would also pass if every password were accepted.
    EXPECT_THROW(Session::open(path_, QStringLiteral("SUPERVISOR"), QStringLiteral("demo")),
                 db::DatabaseError);
}

TEST_F(DemoDatabaseTest, label_layouts_run_and_fill_every_marker_and_the_box_label_repeats_the_barcode) {
    const QString box = s().queryValue(QStringLiteral("select numero_caixa from norda_pcp.lote_entrada "
                                                      "where id_lote_entrada = 1"))
                            .toString();
    const db::ResultSet layouts = s().query(QStringLiteral(
        "select id_layout_exp, sql, layout_etiqueta, layout_etiqueta_300dpi, layout_etiqueta_600dpi, ativo "
        "from norda_ven.layout_exp where destino = 'ET' and novo_layout = 1"));
    ASSERT_EQ(layouts.rowCount, 8);
    // Captures the column name of a marker and leaves out the optional prefix, so <<PESO>> and
    // <<UNICODE PESO>> both give PESO. Only capitals, digits and underscores match; a marker
    // written otherwise is not found and so not tested.
    static const QRegularExpression marker(QStringLiteral("<<(?:UNICODE )?([A-Z0-9_]+)>>"));
    int inactive = 0;
    for (int row = 0; row < layouts.rowCount; ++row) {
        const QString sql = layouts.at(row, 1).toString();
        Session::Params params;
        // Each layout has its own SQL, so it is given just the parameters whose names appear in
        // its text. The search is case-sensitive: the names must be in capitals in the stored
        // statement.
        if (sql.contains(u":NUMERO_CAIXA"))
            params.push_back({QStringLiteral("NUMERO_CAIXA"), box});
        if (sql.contains(u":ID_PALLET"))
            params.push_back({QStringLiteral("ID_PALLET"), 3});
        if (sql.contains(u":CODIGO_EMPRESA"))
            params.push_back({QStringLiteral("CODIGO_EMPRESA"), 1});
        const db::ResultSet rows = s().query(sql, params);
        // A label is filled from one row; a layout that returns none or several for box 1 or
        // pallet 3 stops the test here.
        ASSERT_EQ(rows.rowCount, 1) << layouts.at(row, 0).toInt();
        QSet<QString> columns;
        for (const auto& c : rows.columns)
            columns.insert(c.name);
        // Columns 2 to 4 of the layout row are the plain, the 300 dpi and the 600 dpi template.
        // All three are filled from the same statement, so every marker in each needs a column of
        // that name.
        for (int t = 2; t <= 4; ++t)
            for (const auto& m : marker.globalMatch(layouts.at(row, t).toString()))
                EXPECT_TRUE(columns.contains(m.captured(1)))
                    << "layout " << layouts.at(row, 0).toInt() << " marker " << m.captured(1).toStdString();
        inactive += layouts.at(row, 5).toInt() == 0 ? 1 : 0;
        if (layouts.at(row, 0).toInt() == erpdb::demo::kBoxLayout) {
            // The position of the column is looked up by name, so the order of the select list in
            // the stored SQL can change without touching this test.
            const int barcode =
                static_cast<int>(std::find_if(rows.columns.begin(), rows.columns.end(),
                                              [](const auto& c) { return c.name == u"CODIGO_BARRAS"; }) -
                                 rows.columns.begin());
            // The barcode is put together twice, by the SQL stored with the layout and by
            // boxBarcode() from the layout rows. Both must agree for box 1, otherwise printed
            // labels and the generated readings would drift apart.
            EXPECT_EQ(rows.at(0, barcode).toString(),
                      erpdb::demo::boxBarcode(erpdb::demo::loadBarcodeLayout(s()),
                                              erpdb::demo::boxLabelValues(s(), 1)));
        }
    }
    EXPECT_EQ(inactive, 2) << "the old pallet and the old box layout";
    // Joins the three pallet layouts named in the company's parameters to the layout table. The
    // result is 3 only if each exists, is active and differs from the other two; two parameters
    // naming the same layout would give 2.
    EXPECT_EQ(
        count("select count(*) from norda_pcp.parametros p join norda_ven.layout_exp l "
              "on l.id_layout_exp in (p.layout_pallet_ean, p.layout_pallet_homogeneo, p.layout_pallet_peso) "
              "where p.codigo_empresa = 1 and l.ativo = 1"),
        3);
}

TEST_F(DemoDatabaseTest, sample_readings_give_open_pallets_then_free_boxes_of_every_kind) {
    const std::vector<erpdb::demo::SampleReading> readings = erpdb::demo::sampleReadings(s(), 20);
    static const QRegularExpression palletLabel(QStringLiteral("^P[0-9]{12}$"));
    // Declared outside the loop because its final value marks where the pallet labels end, and the
    // rest of the test indexes from there.
    size_t at = 0;
    for (; at < readings.size() && readings[at].barcode.startsWith(u'P'); ++at) {
        // The form is tested before mid(1) drops the letter and converts the rest: P000000000003
        // becomes pallet 3. The pallet must exist and must not be closed.
        ASSERT_TRUE(palletLabel.match(readings[at].barcode).hasMatch());
        EXPECT_EQ(count("select count(*) from norda_pcp.pallet where situacao <> 'E' and id_pallet = :id",
                        {{QStringLiteral("id"), readings[at].barcode.mid(1).toLongLong()}}),
                  1)
            << readings[at].barcode.toStdString();
    }
    EXPECT_EQ(at, 11u) << "the demo's open pallets";
    // Makes the indexes below valid: 11 pallet labels, the 20 boxes asked for and 2 extra readings
    // make 33.
    ASSERT_EQ(readings.size(), at + 20 + 2);
    QString comments;
    QSet<QString> codes;
    for (size_t i = at; i < at + 20; ++i) {
        const QString numero = cutBoxNumber(s(), readings[i].barcode);
        // Exactly one box without a pallet must carry the number cut from the reading; neither an
        // unknown number nor two free boxes sharing one would do.
        EXPECT_EQ(
            count("select count(*) from norda_pcp.lote_entrada where id_pallet is null and numero_caixa = :n",
                  {{QStringLiteral("n"), numero}}),
            1)
            << readings[i].barcode.toStdString();
        codes.insert(readings[i].barcode);
        // The line break keeps two comments apart, so that none of the texts searched for below
        // can be found across the end of one and the start of the next.
        comments += readings[i].comment + u'\n';
    }
    // The set drops repeats, so 20 here means that no barcode was handed out twice.
    EXPECT_EQ(codes.size(), 20);
    // On the demo, each pallet and outcome of the plan comes with what the reading does.
    for (const char* kind :
         {"CANCELADA", "EXPEDIDA", "NÃO LIBERADA", "origem RV", "entra no pallet 1", "produto inválido",
          "outra ordem de venda", "destino de abate diferente", "linha de outra origem", "está cheio"})
        EXPECT_TRUE(comments.contains(QString::fromUtf8(kind))) << kind;
    // The first of the two extra readings. For a box that already lies on a pallet readInto
    // returns before it looks at the target, so the pallet number passed here has no influence.
    EXPECT_FALSE(readInto(s(), 2, cutBoxNumber(s(), readings[at + 20].barcode)).has_value()) << "on a pallet";
    // The last reading carries a number that no box has, whether on a pallet or not.
    EXPECT_EQ(count("select count(*) from norda_pcp.lote_entrada where numero_caixa = :n",
                    {{QStringLiteral("n"), cutBoxNumber(s(), readings[at + 21].barcode)}}),
              0);
}

// A box label of the plant's layout, to see each field land where the layout puts it.
erpdb::demo::BarcodeLayout plantLayout(bool numberIncludesFactory) {
    // Each entry is a column, its position counted from 1 and its number of digits. The fields
    // join without gaps: 1 + 8 = 9, 9 + 6 = 15, and so on to 38 + 3 = 41, one past the 40 digits.
    // The refusal test changes entries 4 and 6 by index, so the order of the list must stay.
    return {40,
            {{"CODIGO_PRODUTO", 1, 8},
             {"DATA_PRODUCAO", 9, 6},
             {"PESO", 15, 6},
             {"NUMERO_CAIXA", 21, 8},
             {"CODIGO_FABRICA", 29, 3},
             {"DATA_VALIDADE", 32, 6},
             {"QUANTIDADE", 38, 3}},
            numberIncludesFactory};
}

// One box with every value fixed except its number, which the tests vary because it contains the
// factory code under one layout and not under the other.
erpdb::demo::BoxLabelValues picanha(const QString& numero) {
    return {numero,
            QStringLiteral("1101"),
            QStringLiteral("101"),
            QDate(2025, 12, 15),
            QDate(2026, 2, 13),
            15.234,
            12};
}

TEST(BoxBarcode, fills_each_field_of_the_layout_with_the_box_number_running_into_the_factory_code) {
    // The number 00000123101 is 11 digits long and fills the 8 of the box number and the 3 of the
    // factory code together. The product 1101 is padded to 8 digits, the dates are written as day,
    // month and two-digit year, and the weight 15.234 appears as 015234, that is, in thousandths.
    EXPECT_EQ(erpdb::demo::boxBarcode(plantLayout(true), picanha(QStringLiteral("00000123101"))),
              QStringLiteral("00001101"
                             "151225"
                             "015234"
                             "00000123"
                             "101"
                             "130226"
                             "012"));
    // The same 40 digits as above, reached the other way: the number has only its own 8 digits and
    // the factory code 101 is filled in from its own value.
    EXPECT_EQ(erpdb::demo::boxBarcode(plantLayout(false), picanha(QStringLiteral("00000123"))),
              QStringLiteral("00001101"
                             "151225"
                             "015234"
                             "00000123"
                             "101"
                             "130226"
                             "012"));
}

TEST(BoxBarcode, refuses_what_the_reading_would_not_give_back) {
    erpdb::demo::BarcodeLayout apart = plantLayout(true);
    // A cut takes one unbroken stretch, so a number that includes the factory code cannot be read
    // back once position 29 lies between the two.
    apart.fields[4].position = 30;  // the factory code no longer follows the box number
    erpdb::demo::BarcodeLayout outside = plantLayout(false);
    // Three digits from position 39 would end at 41, beyond the 40 digits of the layout.
    outside.fields[6].position = 39;  // pieces would run past the end
    erpdb::demo::BoxLabelValues tooManyPieces = picanha(QStringLiteral("00000123"));
    // 1000 needs four digits and the field has three; cutting it down would print a wrong
    // quantity.
    tooManyPieces.quantidade = 1000;
    struct Case {
        const char* what;
        erpdb::demo::BarcodeLayout layout;
        erpdb::demo::BoxLabelValues box;
    };
    // Each case departs from a valid pair in one respect only, so the exception can be traced to
    // that cause. The first two swap the numbers that the filling test accepts: 8 digits where 11
    // are wanted, and 11 where 8 are.
    const Case cases[] = {
        {"number without the factory code", plantLayout(true), picanha(QStringLiteral("00000123"))},
        {"number with a factory code the layout leaves out", plantLayout(false),
         picanha(QStringLiteral("00000123101"))},
        {"factory code apart from the number", apart, picanha(QStringLiteral("00000123101"))},
        {"field past the end", outside, picanha(QStringLiteral("00000123"))},
        {"value wider than its field", plantLayout(false), tooManyPieces},
    };
    for (const Case& c : cases)
        EXPECT_THROW(erpdb::demo::boxBarcode(c.layout, c.box), std::invalid_argument) << c.what;
}

TEST(GeneratedDatabase, has_the_counts_asked_for_and_the_demo_plant_consistent_throughout) {
    QTemporaryDir dir;
    const testsupport::OwnDatabase big(dir, QStringLiteral("big"));
    const QString& path = big.path();
    // Asks for 2000 boxes and 200 pallets; the totals below follow from these two numbers and
    // change with them.
    erpdb::demo::generateDatabase(path, 2000, 200, QStringLiteral("bench-01"));
    auto s = Session::openTrusted(path);
    auto count = [&](const char* sql) { return s->queryValue(QString::fromLatin1(sql)).toLongLong(); };
    EXPECT_EQ(count("select count(*) from norda_pcp.lote_entrada"), 2000);
    EXPECT_EQ(count("select count(*) from norda_pcp.pallet"), 200);
    // 1600 of the 2000 boxes lie on pallets, an average of 8 on each of the 200, and 400 remain
    // free.
    EXPECT_EQ(count("select count(*) from norda_pcp.lote_entrada where id_pallet is not null"), 1600);
    EXPECT_EQ(count("select count(*) from norda_ven.produto"),
              static_cast<qint64>(erpdb::demo::plantProducts().size()));
    // For a generated plant only the presence of each situation is required, not an exact count as
    // for the demo.
    for (const char* situacao : {"I", "C", "E"})
        EXPECT_GT(s->queryValue(QStringLiteral("select count(*) from norda_pcp.pallet where situacao = :s"),
                                {{QStringLiteral("s"), QString::fromLatin1(situacao)}})
                      .toLongLong(),
                  0)
            << situacao;
    EXPECT_GT(count("select count(*) from norda_pcp.pallet where id_endereco_almoxarifado is not null"), 0);
    EXPECT_GT(count("select count(*) from norda_pcp.pallet where tipo = 'M'"), 0);
    // Cancelled and shipped boxes are looked for among the free ones because the consistency rules
    // allow neither on a pallet.
    EXPECT_GT(count("select count(*) from norda_pcp.lote_entrada where id_pallet is null and cancelado = 1"),
              0);
    EXPECT_GT(count("select count(*) from norda_pcp.lote_entrada where id_pallet is null and expedido = 1"),
              0);
    expectConsistent(*s);
    expectSequencesPastKeys(*s);
    expectEveryBarcodeCutsBack(*s);
    // Closes the first session before another one opens the same database. The lambda count refers
    // to s, so it must not be called after this line.
    s.reset();
    EXPECT_NO_THROW(Session::open(path, QStringLiteral("SUPERVISOR"), QStringLiteral("supervisor")));
}

TEST(GeneratedDatabase, refuses_negative_counts_and_leaves_no_file) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.db"));
    // The refusal has to leave nothing behind at the path, which the next line confirms. Only the
    // number of boxes is negative here; the number of pallets is valid.
    EXPECT_THROW(erpdb::demo::generateDatabase(path, -1, 10), std::invalid_argument);
    EXPECT_FALSE(QFile::exists(path));
}

}  // namespace

TEST_F(DemoDatabaseTest, second_copies_have_reasons_a_limit_used_up_once_and_products_of_both_kinds) {
    EXPECT_GT(count("select count(*) from norda_pcp.motivo_segunda_via"), 1);
    EXPECT_EQ(count("select quantidade_segunda_via from norda_pcp.parametros where codigo_empresa = 1"), 2);
    // Box 1 has used its two copies and shows one printed; others have one or none.
    EXPECT_EQ(count("select count(*) from norda_pcp.segunda_via where id_lote_entrada = 1"), 2);
    EXPECT_EQ(count("select segunda_via from norda_pcp.lote_entrada where id_lote_entrada = 1"), 1);
    // Box 1 is one of the two, so exactly one other box has entries for second copies.
    EXPECT_EQ(count("select count(distinct id_lote_entrada) from norda_pcp.segunda_via"), 2);
    // One product leaves the setting null instead of giving a value, so that case is present in
    // the demo beside the products set to 1.
    EXPECT_EQ(count("select count(*) from norda_ven.produto where imprimir_etiqueta_producao is null"), 1);
    EXPECT_GT(count("select count(*) from norda_ven.produto where imprimir_etiqueta_producao = 1"), 1);
    // The inner join drops items without a secondary layout. This statement and the next one
    // together ask for one item whose secondary layout is active and one whose layout is not, so
    // both cases can be tried on the demo.
    EXPECT_EQ(count("select count(*) from norda_pcp.item_tabela_pcp i join norda_ven.layout_exp l "
                    "on l.id_layout_exp = i.id_layout_exp_secundario where l.ativo = 1"),
              1);
    EXPECT_EQ(count("select count(*) from norda_pcp.item_tabela_pcp i join norda_ven.layout_exp l "
                    "on l.id_layout_exp = i.id_layout_exp_secundario where l.ativo = 0"),
              1);
}
