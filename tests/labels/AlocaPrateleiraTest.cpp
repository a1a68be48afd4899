// Shelf positions for recorded boxes: the layer rules on product and loose shelves, kinds without
// shelves, a box number that is not unique (the label is refused and not printed, the run goes on),
// boxes recorded by their own labels, a failing allocation undone with its reason, and two terminals
// allocating at once.
#include "erpdb/postgres/PgSession.h"
#include "erpdb/sqlite/SqliteSession.h"
#include "support/ErpDbFixture.h"
#include "support/Receivers.h"

#include "RecordingFixture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>

namespace {

using labels::TEtiqueta;

struct ShelfCase {
    const char* name;
    const char* tipo;
    std::vector<int> ocupadas;  // positions holding other boxes
    int esperada;               // the position the box gets, 0 = none
};

void PrintTo(const ShelfCase& c, std::ostream* os) {
    *os << c.name;
}

class AlocaPrateleiraTest : public testsupport::RecordingTest {
protected:
    void SetUp() override {
        RecordingTest::SetUp();
        prateleiras();
    }

    // Shelves 1 and 2 hold product 7, shelf 3 another product, shelf 4 is loose. Shelf 2 is on the
    // first corridor, so it comes before shelf 1. Positions are numbered shelf * 10 + layer.
    void prateleiras() {
        exec(
            QStringLiteral("insert into norda_pcp.prateleira (id_prateleira, numero_prateleira, corredor, "
                           "sequencial_produto) "
                           "values (1, 1, 2, 7), (2, 2, 1, 7), (3, 3, 1, 8), (4, 4, 1, null)"));
        for (int prateleira = 1; prateleira <= 4; ++prateleira)
            for (int ordem = 1; ordem <= 3; ++ordem)
                exec(QStringLiteral(
                         "insert into norda_pcp.item_prateleira (id_item_prateleira, id_prateleira, ordem) "
                         "values (:id, :p, :o)"),
                     {{QStringLiteral("id"), prateleira * 10 + ordem},
                      {QStringLiteral("p"), prateleira},
                      {QStringLiteral("o"), ordem}});
    }

    int posicaoDaCaixa(const QString& numero) {
        return count(QStringLiteral("select i.id_item_prateleira from norda_pcp.item_prateleira i "
                                    "join norda_pcp.lote_entrada l on l.id_lote_entrada = i.id_lote_entrada "
                                    "where l.numero_caixa = :n"),
                     {{QStringLiteral("n"), numero}});
    }
};

class AlocaPrateleiraRuleTest : public AlocaPrateleiraTest,
                                public ::testing::WithParamInterface<ShelfCase> {};

TEST_P(AlocaPrateleiraRuleTest, the_box_gets_the_position_of_the_layer_rules) {
    const ShelfCase& c = GetParam();
    for (int posicao : c.ocupadas)
        exec(QStringLiteral("update norda_pcp.item_prateleira set id_lote_entrada = 1000 + :p "
                            "where id_item_prateleira = :p"),
             {{QStringLiteral("p"), posicao}});
    TEtiqueta e = etiqueta(QStringLiteral("C-1"));
    e.atualizaPrateleira = true;
    e.tipoPrateleira = QString::fromUtf8(c.tipo);
    const auto results = produz(e);
    ASSERT_EQ(results.size(), 1);
    EXPECT_TRUE(results[0].validada);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_EQ(posicaoDaCaixa(QStringLiteral("C-1")), c.esperada);
    EXPECT_EQ(count(QStringLiteral(
                  "select count(*) from norda_pcp.item_prateleira where id_lote_entrada is not null")),
              int(c.ocupadas.size()) + (c.esperada ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(Rules, AlocaPrateleiraRuleTest,
                         ::testing::Values(
                             // Empty product shelves: the first layer, first corridor first.
                             ShelfCase{"product_empty", "P", {}, 21},
                             // Not full: the layer after the highest in use, although a lower one has a gap.
                             ShelfCase{"product_next_layer", "P", {11}, 22},
                             ShelfCase{"product_next_layer_other_shelf", "P", {11, 22}, 23},
                             // Full (the last position of shelf 1 is taken): the gaps, from the lowest free
                             // layer of each shelf number, first corridor first.
                             ShelfCase{"product_full_fills_gaps", "P", {13, 12}, 21},
                             ShelfCase{"product_full_lowest_layer_of_each_shelf", "P", {13, 11, 21, 22}, 23},
                             // No free position: nothing.
                             ShelfCase{"product_all_taken", "P", {11, 12, 13, 21, 22, 23}, 0},
                             // Loose shelves are those without a product.
                             ShelfCase{"loose", "A", {}, 41}, ShelfCase{"loose_next_layer", "A", {41}, 42},
                             // Kinds without shelves allocate nothing and do not fail.
                             ShelfCase{"other_kind", "X", {}, 0}, ShelfCase{"blank_kind", "", {}, 0}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(AlocaPrateleiraTest, a_box_number_held_by_two_boxes_refuses_the_label_and_the_run_goes_on) {
    const double kLayout = 20;
    testsupport::TcpReceiver printer;
    exec(QStringLiteral(
             "insert into norda_ven.layout_exp (id_layout_exp, descricao, ativo, novo_layout, sql, "
             "layout_etiqueta) "
             "values (:id, 'Caixa', 1, 1, 'select :numero_caixa numero from dual', '^XA<<NUMERO>>^XZ')"),
         {{QStringLiteral("id"), kLayout}});
    // Boxes recorded earlier: the labels only put them on the shelves, by their numbers.
    exec(QStringLiteral(
        "insert into norda_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto) "
        "values (98, 'C-7', 7), (99, 'C-7', 7)"));
    TEtiqueta e = etiqueta(QStringLiteral("C-7"), 2);
    e.geraLoteEntrada = false;
    e.atualizaPrateleira = true;
    e.tipoPrateleira = QStringLiteral("P");
    e.imprimeTesteira = true;
    e.idLayoutImpressao = kLayout;
    e.portaImpressora = printer.portName();

    const auto results = produz(e);
    ASSERT_EQ(results.size(), 2);
    // Which of the two boxes the label stands for is unknown: it is not printed.
    EXPECT_FALSE(results[0].validada);
    EXPECT_FALSE(results[0].impressa);
    EXPECT_TRUE(results[1].impressa);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Problemas ao gerar Etiqueta Testeira! \n"
                                                   "Existe mais de uma caixa com o número C-7; a prateleira "
                                                   "não foi alocada.")});
    EXPECT_EQ(count(QStringLiteral(
                  "select count(*) from norda_pcp.item_prateleira where id_lote_entrada in (98, 99)")),
              0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from norda_pcp.lote_entrada where numero_caixa = 'C-7'")),
              2);

    const auto jobs = printer.waitForJobs(1);
    ASSERT_FALSE(jobs.empty());
    EXPECT_EQ(jobs[0], "^XA" + results[1].numeroCaixa.toUtf8() + "^XZ\r\n");
}

TEST_F(AlocaPrateleiraTest, boxes_recorded_by_their_labels_get_positions_even_when_numbers_repeat) {
    // Labels numbered "ISENTO" share their number; each box is the one its label recorded.
    TEtiqueta e = etiqueta(QStringLiteral("ISENTO"), 2);
    e.atualizaPrateleira = true;
    e.tipoPrateleira = QStringLiteral("P");
    const auto results = produz(e);
    ASSERT_EQ(results.size(), 2);
    EXPECT_TRUE(results[0].validada);
    EXPECT_TRUE(results[1].validada);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_EQ(
        count(QStringLiteral("select count(distinct i.id_lote_entrada) from norda_pcp.item_prateleira i "
                             "join norda_pcp.lote_entrada l on l.id_lote_entrada = i.id_lote_entrada "
                             "where l.numero_caixa = 'ISENTO'")),
        2);
}

TEST_F(AlocaPrateleiraTest, a_shelf_that_cannot_be_written_undoes_each_box_with_its_reason) {
    if (onServer())
        dynamic_cast<erpdb::postgres::PgSession&>(session()).execServer(QStringLiteral(
            "CREATE FUNCTION norda_pcp.teste_bloqueia() RETURNS trigger LANGUAGE plpgsql AS "
            "$$ BEGIN RAISE EXCEPTION 'prateleira bloqueada'; END $$; "
            "CREATE TRIGGER teste_prateleira_bloqueada BEFORE UPDATE ON norda_pcp.item_prateleira "
            "FOR EACH ROW EXECUTE FUNCTION norda_pcp.teste_bloqueia()"));
    else
        erpdb::sqlite::sqliteSession(session()).execRaw(
            QStringLiteral("CREATE TRIGGER TESTE_PRATELEIRA_BLOQUEADA BEFORE UPDATE ON "
                           "NORDA_PCP__ITEM_PRATELEIRA BEGIN SELECT RAISE(ABORT, 'prateleira "
                           "bloqueada'); END"));
    TEtiqueta e = etiqueta(QString(), 2);
    e.atualizaPrateleira = true;
    e.tipoPrateleira = QStringLiteral("P");
    const auto results = produz(e);
    ASSERT_EQ(results.size(), 2);
    EXPECT_FALSE(results[0].validada);
    EXPECT_FALSE(results[1].validada);
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("prateleira bloqueada"))) << messages[0].toStdString();
    // No box stays for a label that did not come out, and each one's reason is kept.
    EXPECT_EQ(count(QStringLiteral("select count(*) from norda_pcp.lote_entrada")), 0);
    for (double id : {1.0, 2.0}) {
        const QString motivo = motivoCancelamento(id).toString();
        EXPECT_TRUE(motivo.startsWith(QStringLiteral("01-")) &&
                    motivo.contains(QStringLiteral("prateleira bloqueada")))
            << motivo.toStdString();
    }
}

TEST_F(AlocaPrateleiraTest, two_terminals_allocating_at_once_never_share_a_position) {
    // Both terminals fill the six positions of the product shelves and find no seventh.
    TEtiqueta e = etiqueta(QString(), 4);
    e.atualizaPrateleira = true;
    e.tipoPrateleira = QStringLiteral("P");
    e.usaSpoolImpressora = true;  // no process-wide lock: the two runs go at once
    const auto a = labels::TGeraEtiquetaTesteira::CriarEtq(e);
    const auto b = labels::TGeraEtiquetaTesteira::CriarEtq(e);
    ASSERT_TRUE(a.WaitFor(20000));
    ASSERT_TRUE(b.WaitFor(20000));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from norda_pcp.lote_entrada")), 8);

    const db::ResultSet ocupadas = session().query(
        QStringLiteral("select id_item_prateleira, id_lote_entrada from norda_pcp.item_prateleira "
                       "where id_lote_entrada is not null"));
    std::set<int> caixas;
    for (int r = 0; r < ocupadas.rowCount; ++r)
        caixas.insert(ocupadas.at(r, 1).toInt());
    EXPECT_EQ(ocupadas.rowCount, 6);
    EXPECT_EQ(caixas.size(), 6u);
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from norda_pcp.item_prateleira i join norda_pcp.prateleira p "
                             "on p.id_prateleira = i.id_prateleira "
                             "where i.id_lote_entrada is not null and p.sequencial_produto = 7")),
        6);
}

}  // namespace
