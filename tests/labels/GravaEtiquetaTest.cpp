// Recording a label as a box: the columns of the lot entry, the box a reprocessing replaces, the
// internal labels packed into it, the automatic production row, the slaughter lots of its pieces,
// and what a failure of any of these leaves behind (nothing but the reason of the cancelled label).
#include "db/Query.h"
#include "support/ErpDbFixture.h"
#include "support/Receivers.h"

#include "RecordingFixture.h"

#include <QDate>
#include <QDateTime>

#include <gtest/gtest.h>

namespace {

using labels::TEtiqueta;
using labels::TLoteAbate;

// Opening of the message shown when recording fails. The database error follows it, so tests match
// this text plus the ORA code with startsWith and leave the rest of the error open. The blank
// before the line break is part of the text.
const QString kProblemas = QStringLiteral("Problemas ao gerar Etiqueta Testeira! \n");

// The tests record labels through produz() and then read the tables back. New boxes get the keys
// 1, 2 and so on, so the older box sits at 500, out of their way.
class GravaEtiquetaTest : public testsupport::RecordingTest {
protected:
    // The columns of a lot entry as text, dates with their time.
    QStringList linha(double id, const QStringList& colunas) {
        QStringList lista;
        for (const QString& coluna : colunas) {
            // A column name cannot be bound, so it is put into the SQL text, and its DATA_ prefix
            // decides the format. Numbers come out as the session writes them: 12.345 gives
            // PESO=12,345 and 0.25 gives TARA_EMBALAGEM=,25 with no leading zero. A null date
            // stays null in the query and is turned into the word null below.
            const bool data = coluna.startsWith(u"DATA_");
            const QString expr = data ? QStringLiteral("to_char(%1, 'DD/MM/YYYY HH24:MI:SS')").arg(coluna)
                                      : QStringLiteral("nvl(to_char(%1), 'null')").arg(coluna);
            const QVariant v = value(
                QStringLiteral("select %1 from norda_pcp.lote_entrada where id_lote_entrada = :id").arg(expr),
                {{QStringLiteral("id"), id}});
            lista << coluna + u'=' + (v.isNull() ? QStringLiteral("null") : v.toString());
        }
        return lista;
    }

    // The box a reprocessing replaces, with an account entry of its own made today.
    void caixaAnterior() {
        // Both marks start at 0, the state an undo has to bring back. Weight and production date
        // differ from those of the new box, so the booked exit shows which box it was copied from.
        exec(QStringLiteral(
            "insert into norda_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, peso, "
            "data_producao, tipo_movimento, especie_movimento, reprocessamento, cancelado) "
            "values (500, 'C-500', 7, 21.5, to_date('03/11/2026', 'DD/MM/YYYY'), 4, 'PRD', 0, 0)"));
        // Key 0 sets this entry apart from the exit a run books. Its date is today's on purpose:
        // an undo that removed the box's entries by date would take this one too.
        exec(QStringLiteral(
            "insert into norda_pcp.conta_corrente_lote (id_conta_corrente_lote, id_lote_entrada, "
            "tipo_lancamento, data_criacao) values (0, 500, 'E', sysdate)"));
    }

    // The two fields work together: one asks for the reprocessing, the other names the replaced
    // box. Box 500 itself is not created here; a test that wants it calls caixaAnterior() first.
    TEtiqueta reprocessando() const {
        TEtiqueta e = etiqueta();
        e.reprocessamento = 1;
        e.idLoteAnteriorRep = 500;
        return e;
    }

    // The field order must match the braces in anterior(), where the three counts are passed by
    // position.
    struct Anterior {
        int reprocessamento;
        int cancelado;
        int contas;
    };
    // contas covers the box's own entry and any exit booked for it, so it is 2 after a
    // reprocessing that holds and 1 again after one that was undone.
    Anterior anterior() {
        return {
            count(QStringLiteral(
                "select reprocessamento from norda_pcp.lote_entrada where id_lote_entrada = 500")),
            count(QStringLiteral("select cancelado from norda_pcp.lote_entrada where id_lote_entrada = 500")),
            count(QStringLiteral(
                "select count(*) from norda_pcp.conta_corrente_lote where id_lote_entrada = 500"))};
    }
};

TEST_F(GravaEtiquetaTest, every_column_is_written_with_its_type_and_absent_keys_as_null) {
    // The order of this list is the order of the expected values in both cases. A column added
    // here needs a value at the same place in each of them.
    const QStringList colunas{
        QStringLiteral("ID_LOTE_ENTRADA"),
        QStringLiteral("NUMERO_CAIXA"),
        QStringLiteral("DATA_PRODUCAO"),
        QStringLiteral("SEQUENCIAL_PRODUTO"),
        QStringLiteral("PESO"),
        QStringLiteral("TIPO_MOVIMENTO"),
        QStringLiteral("ESPECIE_MOVIMENTO"),
        QStringLiteral("ID_PARAMETRO_LOTE"),
        QStringLiteral("DATA_VALIDADE"),
        QStringLiteral("QUANTIDADE"),
        QStringLiteral("TIPO_EMBALAGEM"),
        QStringLiteral("TARA_TOTAL"),
        QStringLiteral("REIMPRESSAO"),
        QStringLiteral("PRODUCAO"),
        QStringLiteral("REPROCESSAMENTO"),
        QStringLiteral("TARA_EMBALAGEM"),
        QStringLiteral("TARA_CAIXA"),
        QStringLiteral("ID_TABELA_PCP"),
        QStringLiteral("ID_IDIOMA"),
        QStringLiteral("ID_ITEM_TABELA_PCP"),
        QStringLiteral("DATA_IMPRESSA"),
        QStringLiteral("DATA_ABATE"),
        QStringLiteral("ID_LOTE_ANTERIOR"),
        QStringLiteral("DATA_CONGELAMENTO"),
        QStringLiteral("SEXO"),
        QStringLiteral("CODIGO_SIF"),
        QStringLiteral("ID_LOCAL_PRODUCAO"),
        QStringLiteral("ID_LINHA_PRODUCAO"),
        QStringLiteral("ID_ORDEM_VENDA"),
        QStringLiteral("ID_PALLET"),
        QStringLiteral("NOME_TERMINAL"),
        QStringLiteral("PESO_PADRAO_REAL"),
        QStringLiteral("ID_PROCESSO"),
        QStringLiteral("AGRUPARPROCESSO"),
        QStringLiteral("UTILIZA_PROCESSO_PRODUCAO"),
        QStringLiteral("QTDE_VARA"),
        QStringLiteral("ID_RECIPIENTE_INDUSTRIAL"),
        QStringLiteral("TARA_TOTAL_VARA"),
        QStringLiteral("PESO_RECIPIENTE"),
        QStringLiteral("ID_RECEPCAO_ORIGEM"),
        QStringLiteral("ID_RASTREIO_ORIGEM"),
    };
    // Pairs names and values by index without checking the lengths, so a list of values must be at
    // least as long as colunas.
    const auto esperado = [&](const QStringList& valores) {
        QStringList lista;
        for (qsizetype i = 0; i < colunas.size(); ++i)
            lista << colunas[i] + u'=' + valores[i];
        return lista;
    };

    // A box with every value given: the three label dates lose their time, the two variant dates
    // are dates, texts stay texts.
    TEtiqueta cheia = etiqueta(QStringLiteral("C-10"));
    // The times of day are there to be lost: 14:35:10 on the 20th must be read back as 20/11/2026
    // 00:00:00. The same holds for 23:59, which must not slip into the next day.
    cheia.dataProducao = QDateTime(QDate(2026, 11, 20), QTime(14, 35, 10));
    cheia.dataValidade = QDateTime(QDate(2027, 2, 18), QTime(23, 59));
    cheia.dataImpressa = QDateTime(QDate(2026, 11, 21), QTime(0, 0, 1));
    // The slaughter date is given as a plain date and the freezing date with a time, 06:00. Both
    // must end up as midnight of their day.
    cheia.dataAbate = QDate(2026, 11, 18);
    cheia.dataCongelamento = QDateTime(QDate(2026, 11, 22), QTime(6, 0));
    cheia.pesoLiquido = 12.345;
    cheia.tipoMovimento = 4;
    cheia.especieMovimento = QStringLiteral("PRD");
    cheia.idParametroLote = 2;
    cheia.qtdPC = 12;
    cheia.tipoEmbalagem = QStringLiteral("3");
    cheia.tara = 1.5;
    cheia.reimpressao = 1;
    cheia.taraEmbalagem = 0.25;
    cheia.taraCaixa = 1.25;
    cheia.idTabelaPcp = 80;
    cheia.idIdioma = 2;
    cheia.idItemTabelaPcp = 81;
    // Names an earlier box without asking for a reprocessing: the key 77 is written to
    // ID_LOTE_ANTERIOR, REPROCESSAMENTO stays 0, and the missing box 77 causes no message.
    cheia.idLoteAnteriorRep = 77;
    cheia.sexo = QStringLiteral("M");
    cheia.codigoSif = QStringLiteral("1234");
    cheia.idLocalProducao = 5;
    cheia.idLinhaProducao = 6;
    cheia.idOrdemVenda = 90;
    cheia.idPallet = 91;
    cheia.nomeTerminal = QStringLiteral("BALANCA01");
    cheia.pesoPadraoReal = 12;
    cheia.idProcesso = 8;
    cheia.agruparProcesso = QStringLiteral("G1");
    cheia.utilizaProcessoProducao = true;
    cheia.qtdeVara = 3;
    cheia.idRecipienteIndustrial = 9;
    cheia.taraTotalVara = 0.6;
    cheia.pesoRecipiente = 2.5;
    cheia.idRecepcaoOrigem = 70;
    cheia.idRastreioOrigem = 71;

    // A box with nothing but zeros: the keys that hold 0 for "none" are null, the rods and the
    // container weight are written as 0.
    TEtiqueta zerada = etiqueta(QStringLiteral("C-11"));
    zerada.pesoLiquido = 0;
    // This key is set to 0 explicitly, and the expected row has null for it, the last value in the
    // list.
    zerada.idRastreioOrigem = 0;

    struct Case {
        const char* name;
        TEtiqueta etiqueta;
        QStringList valores;
    };
    // The first value of each row is the key of the new box, so the order of the cases is part of
    // the expectation: the full box gets 1, the empty one 2. In the second row not every key turns
    // into null: ID_PARAMETRO_LOTE and ID_LINHA_PRODUCAO are written as 0.
    const Case cases[] = {
        {"every value given",
         cheia,
         {"1",
          "C-10",
          "20/11/2026 00:00:00",
          "7",
          "12,345",
          "4",
          "PRD",
          "2",
          "18/02/2027 00:00:00",
          "12",
          "3",
          "1,5",
          "1",
          "1",
          "0",
          ",25",
          "1,25",
          "80",
          "2",
          "81",
          "21/11/2026 00:00:00",
          "18/11/2026 00:00:00",
          "77",
          "22/11/2026 00:00:00",
          "M",
          "1234",
          "5",
          "6",
          "90",
          "91",
          "BALANCA01",
          "12",
          "8",
          "G1",
          "1",
          "3",
          "9",
          ",6",
          "2,5",
          "70",
          "71"}},
        {"zeros and nulls", zerada, {"2",    "C-11", "null", "7",    "0",    "0",    "null", "0",    "null",
                                     "0",    "null", "0",    "0",    "1",    "0",    "0",    "0",    "null",
                                     "null", "null", "null", "null", "null", "null", "null", "null", "null",
                                     "0",    "null", "null", "null", "null", "null", "null", "0",    "0",
                                     "null", "0",    "0",    "null", "null"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto results = produz(c.etiqueta);
        ASSERT_EQ(results.size(), 1);
        EXPECT_TRUE(results[0].validada);
        // The key is looked up by box number, so a wrong key shows up as a difference in the first
        // column and not as a row that cannot be found.
        const double id = value(QStringLiteral("select id_lote_entrada from norda_pcp.lote_entrada "
                                               "where numero_caixa = :n"),
                                {{QStringLiteral("n"), c.etiqueta.numeroCaixa}})
                              .toDouble();
        EXPECT_EQ(linha(id, colunas), esperado(c.valores));
    }
    // Messages are not cleared between the cases, so this one check covers both.
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

// The exit is a copy of the replaced box: weight 21,5 and date 03/11/2026 are those of box 500.
// Only its warehouse, 40, comes from elsewhere. The quantity is null, which the query shows as -1
// so that it is not lost in the joined text.
TEST_F(GravaEtiquetaTest, a_reprocessing_cancels_the_replaced_box_and_books_its_exit) {
    caixaAnterior();
    const auto results = produz(reprocessando());
    ASSERT_EQ(results.size(), 1);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();

    const Anterior a = anterior();
    EXPECT_EQ(a.reprocessamento, 1);
    EXPECT_EQ(a.cancelado, 1);
    // The exit of the replaced box, its warehouse taken from the product's material.
    EXPECT_EQ(value(QStringLiteral("select id_lote_entrada || '|' || id_lote_entrada_origem || '|' || "
                                   "sequencial_produto || '|' || "
                                   "codigo_almoxarifado || '|' || numero_caixa || '|' || "
                                   "to_char(data_producao, 'DD/MM/YYYY') || "
                                   "'|' || peso || '|' || tipo_movimento || '|' || especie_movimento || '|' "
                                   "|| tipo_lancamento || "
                                   "'|' || usuario_criacao || '|' || nvl(quantidade, -1) "
                                   "from norda_pcp.conta_corrente_lote where id_conta_corrente_lote <> 0"))
                  .toString(),
              QStringLiteral("500|500|7|40|C-500|03/11/2026|21,5|4|PRD|S|NORDA|-1"));
    // The new box points back to the old one and carries the reprocessing mark as well, so after
    // the run the mark stands on both boxes.
    EXPECT_EQ(count(QStringLiteral("select count(*) from norda_pcp.lote_entrada where id_lote_anterior = 500 "
                                   "and reprocessamento = 1")),
              1);
}

// caixaAnterior() is left out on purpose. With no box 500 there is nothing to cancel and no exit
// to book, and the new box must still be recorded without a message.
TEST_F(GravaEtiquetaTest, a_reprocessing_of_a_box_that_no_longer_exists_only_records_the_new_box) {
    const auto results = produz(reprocessando());
    ASSERT_EQ(results.size(), 1);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from norda_pcp.lote_entrada")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from norda_pcp.conta_corrente_lote")), 0);
}

TEST_F(GravaEtiquetaTest, the_internal_labels_of_an_open_list_are_packed_into_the_box_and_the_list_reopened) {
    // Label 3 is kept out of the list by the query below, so it must still be free at the end.
    exec(QStringLiteral("insert into norda_pcp.etiqueta_interna (id_etiqueta_interna) values (1), (2), (3)"));
    db::Query internas(database());
    // Asks only for labels without a box. Once labels 1 and 2 are packed, the same query gives no
    // rows, which is how the test sees that the list was really read again.
    internas.setSql(QStringLiteral(
        "select id_etiqueta_interna id from norda_pcp.etiqueta_interna where id_lote_entrada is null "
        "and id_etiqueta_interna < 3 order by 1"));
    int aberturas = 0;
    internas.afterOpen = [&](db::Query&) { ++aberturas; };
    struct Case {
        const char* name;
        bool aberta;
        // Labels packed in total after the case, not by it. The closed case runs first and leaves
        // both labels free for the open one.
        int packed;
    };
    // A closed list is not the caller's choice of labels: nothing is packed.
    for (const Case& c : {Case{"closed", false, 0}, Case{"open", true, 2}}) {
        SCOPED_TRACE(c.name);
        if (c.aberta)
            internas.open();
        // The hook also counts the opening made just above, so the counter is cleared here and
        // then holds only the openings made by the run.
        aberturas = 0;
        TEtiqueta e = etiqueta();
        e.Q_EtiquetaInterna = &internas;
        ASSERT_EQ(produz(e).size(), 1);
        // The join leaves out labels that point to a box that does not exist, so a label counts
        // only when its box was recorded too.
        EXPECT_EQ(
            count(QStringLiteral("select count(*) from norda_pcp.etiqueta_interna e "
                                 "join norda_pcp.lote_entrada l on l.id_lote_entrada = e.id_lote_entrada")),
            c.packed);
        EXPECT_EQ(aberturas, c.aberta ? 1 : 0);
        // A run leaves the list as it found it: one that was closed is not opened, one that was
        // open is open again.
        EXPECT_EQ(internas.active(), c.aberta);
    }
    // Reopened after the commit: it shows the labels packed.
    EXPECT_TRUE(internas.isEmpty());
    EXPECT_EQ(count(QStringLiteral(
                  "select count(*) from norda_pcp.etiqueta_interna where id_lote_entrada is null")),
              1);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

// Reads the row back as one joined text. It is reached through the box number, which also proves
// that the row holds the key of the recorded box.
TEST_F(GravaEtiquetaTest, an_automatic_production_row_names_the_pre_label_and_the_box) {
    TEtiqueta e = etiqueta();
    e.geraProducaoAutomatica = true;
    e.idLinhaProducao = 6;
    e.PreEtiquetaID = 44;
    e.PreEtiquetaQtdePecas = 7;
    e.PreEtiquetasLeitura = QStringLiteral("PRE44");
    // Four decimals show how the weight enters string_plc: 12.3456 times 1000 is written as
    // 12345,6g with a decimal comma. With the reading PRE44 and the 7 pieces in two digits, the
    // text becomes PRE44%07%12345,6g.
    e.pesoLiquido = 12.3456;
    e.idTabelaPcp = 80;
    // The time does not reach the row: 14:35 is read back as 00:00.
    e.dataProducao = QDateTime(QDate(2026, 11, 20), QTime(14, 35));
    ASSERT_EQ(produz(e).size(), 1);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    // The last part is the difference in days between the creation date and today. It must be 0,
    // which checks the date without knowing the exact time of the run.
    EXPECT_EQ(
        value(
            QStringLiteral(
                "select a.id_linha_producao || '|' || a.id_pre_etiqueta || '|' || a.id_tabela_pcp || '|' || "
                "to_char(a.data_producao, 'DD/MM/YYYY HH24:MI') || '|' || a.string_plc || '|' || "
                "a.mensagem_erro || '|' || a.origem_automatica || '|' || a.usuario_criacao || '|' || "
                "(trunc(a.data_criacao) - trunc(sysdate)) "
                "from norda_pcp.producao_automatica a "
                "join norda_pcp.lote_entrada l on l.id_lote_entrada = a.id_lote_entrada "
                "where l.numero_caixa = 'C-1'"))
            .toString(),
        QStringLiteral("6|44|80|20/11/2026 00:00|PRE44%07%12345,6g|Gerado Lote Entrada (Saída de "
                       "Produção)|0|NORDA|0"));
}

// Every earlier step is made to succeed, with a box replaced and a label packed, so that the
// failure of the last one has work to undo.
TEST_F(GravaEtiquetaTest, a_failure_after_the_box_leaves_only_the_reason_of_its_cancelled_label) {
    caixaAnterior();
    exec(QStringLiteral("insert into norda_pcp.etiqueta_interna (id_etiqueta_interna) values (1)"));
    // The automatic production row, the last step, collides with a row already there.
    exec(QStringLiteral(
        "insert into norda_pcp.producao_automatica (id_producao_automatica, id_lote_entrada, data_criacao) "
        "values (1, 999, sysdate)"));
    db::Query internas(database());
    internas.setSql(QStringLiteral("select id_etiqueta_interna id from norda_pcp.etiqueta_interna"));
    // Opened before the run because a closed list would pack nothing, and the check on the
    // internal label below would then prove nothing.
    internas.open();
    TEtiqueta e = reprocessando();
    e.geraProducaoAutomatica = true;
    e.Q_EtiquetaInterna = &internas;
    // Three labels are asked for so that the single result shows labels 2 and 3 were not started.
    e.qtdEtiquetas = 3;

    const auto results = produz(e);
    // The run ends with the failed label.
    ASSERT_EQ(results.size(), 1);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(kProblemas + QStringLiteral("ORA-00001")))
        << messages[0].toStdString();

    // Box 500 was there before the run and has to stay, so it is left out of the count.
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from norda_pcp.lote_entrada where id_lote_entrada <> 500")), 0);
    // The reason is kept under key 1, the one the removed box had. It is the message the user saw
    // with "05-" in front.
    EXPECT_EQ(motivoCancelamento(1).toString(), QStringLiteral("05-") + messages[0]);
    // Nothing of the later steps stays, and the replaced box keeps its own account entry of today.
    const Anterior a = anterior();
    EXPECT_EQ(a.reprocessamento, 0);
    EXPECT_EQ(a.cancelado, 0);
    // The exit booked for box 500 was taken back while the entry made by caixaAnterior() stays: 1,
    // where a booked exit would make it 2.
    EXPECT_EQ(a.contas, 1);
    EXPECT_EQ(count(QStringLiteral(
                  "select count(*) from norda_pcp.etiqueta_interna where id_lote_entrada is null")),
              1);
    // The one row left is the one inserted above to cause the collision.
    EXPECT_EQ(count(QStringLiteral("select count(*) from norda_pcp.producao_automatica")), 1);
}

// Here the recording succeeds and only the printing fails. An internal label, a production row and
// a slaughter lot are all switched on, so that each kind of dependent row has to be removed or
// released.
TEST_F(GravaEtiquetaTest, a_recorded_label_that_cannot_be_printed_takes_its_box_and_what_it_brought) {
    exec(QStringLiteral(
        "insert into norda_ven.layout_exp (id_layout_exp, descricao, ativo, novo_layout, sql, "
        "layout_etiqueta) "
        "values (20, 'Caixa', 1, 1, 'select :numero_caixa numero from dual', '^XA<<NUMERO>>^XZ')"));
    exec(QStringLiteral("insert into norda_pcp.etiqueta_interna (id_etiqueta_interna) values (1)"));
    db::Query internas(database());
    internas.setSql(QStringLiteral("select id_etiqueta_interna id from norda_pcp.etiqueta_interna"));
    internas.open();
    TEtiqueta e = etiqueta();
    e.geraProducaoAutomatica = true;
    e.Q_EtiquetaInterna = &internas;
    e.atualizaLoteAbate = 1;
    e.listaLoteAbate = {TLoteAbate{10, 3}};
    e.imprimeTesteira = true;
    e.idLayoutImpressao = 20;
    // The printer refuses the connection, so the failure comes after the template has been found
    // and filled in, not from the layout.
    e.portaImpressora = QStringLiteral("127.0.0.1:%1").arg(testsupport::refusedPort());

    const auto results = produz(e);
    ASSERT_EQ(results.size(), 1);
    EXPECT_FALSE(results[0].impressa);
    ASSERT_EQ(messages.size(), 1);
    // No box stays for a label that never came out, nor anything that pointed to it.
    EXPECT_EQ(count(QStringLiteral("select count(*) from norda_pcp.lote_entrada")), 0);
    // For a failed print the reason is a fixed text, whereas a failed recording stores the message
    // itself behind its code.
    EXPECT_EQ(motivoCancelamento(1).toString(), QStringLiteral("04-Falha na impressão"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from norda_pcp.lote_entrada_lote_abate")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from norda_pcp.producao_automatica")), 0);
    // The internal label existed before the box, so undoing means freeing it for another box, not
    // deleting it.
    EXPECT_EQ(count(QStringLiteral(
                  "select count(*) from norda_pcp.etiqueta_interna where id_lote_entrada is null")),
              1);
}

// The insert fails on a key that is already taken. An undo that went by that key would delete
// C-OUTRA, a box this run did not write.
TEST_F(GravaEtiquetaTest, a_box_that_cannot_be_written_never_takes_another_box_with_it) {
    // The key the new box would get belongs to a box already there.
    exec(QStringLiteral(
        "insert into norda_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto) "
        "values (1, 'C-OUTRA', 7)"));
    const auto results = produz(etiqueta());
    ASSERT_EQ(results.size(), 1);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(kProblemas + QStringLiteral("ORA-00001")))
        << messages[0].toStdString();
    // Reads without a condition, which works because a single box is expected in the table.
    EXPECT_EQ(value(QStringLiteral("select numero_caixa from norda_pcp.lote_entrada")).toString(),
              QStringLiteral("C-OUTRA"));
    // No box of this run was recorded, so there is no cancelled label to give a reason for, unlike
    // in the tests where a later step fails.
    EXPECT_EQ(count(QStringLiteral("select count(*) from norda_pcp.etiqueta_cancelada")), 0);
}

TEST_F(GravaEtiquetaTest, slaughter_lots_of_one_lot_add_up_and_only_the_first_box_of_a_run_is_linked) {
    // An empty number lets the run number its three boxes itself; the numbers are then taken from
    // the results.
    TEtiqueta e = etiqueta(QString(), 3);
    e.atualizaLoteAbate = 1;
    // Lot 10 comes twice with another lot in between, so adding up cannot rely on equal lots being
    // neighbours: 3 + 4 gives 7 for lot 10, and lot 11 keeps its 2.
    e.listaLoteAbate = {TLoteAbate{10, 3}, TLoteAbate{11, 2}, TLoteAbate{10, 4}};
    const auto results = produz(e);
    ASSERT_EQ(results.size(), 3);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from norda_pcp.lote_entrada")), 3);
    // Sorted by the lot key, so row 0 is lot 10 and row 1 is lot 11 whatever order they were
    // written in.
    const db::ResultSet links = session().query(QStringLiteral(
        "select l.numero_caixa, a.id_lote_abate, a.quantidade_peca from norda_pcp.lote_entrada_lote_abate a "
        "join norda_pcp.lote_entrada l on l.id_lote_entrada = a.id_lote_entrada order by 2"));
    // Two rows for three boxes: one per lot, and both must belong to the first box.
    ASSERT_EQ(links.rowCount, 2);
    EXPECT_EQ(links.at(0, 0).toString(), results[0].numeroCaixa);
    EXPECT_EQ(links.at(0, 2).toInt(), 7);
    EXPECT_EQ(links.at(1, 0).toString(), results[0].numeroCaixa);
    EXPECT_EQ(links.at(1, 2).toInt(), 2);
}

// The links are written after the box and after the reprocessing, so a failure here has to undo
// both, as well as the link of lot 10, which on its own was valid.
TEST_F(GravaEtiquetaTest, a_slaughter_lot_that_cannot_be_linked_undoes_the_box_and_its_reprocessing) {
    caixaAnterior();
    TEtiqueta e = reprocessando();
    // The second label must not be started after the failure, which is why one result is expected
    // below.
    e.qtdEtiquetas = 2;
    e.atualizaLoteAbate = 1;
    // The second lot has no key: its link cannot be written.
    e.listaLoteAbate = {TLoteAbate{10, 3}, TLoteAbate{QVariant(), 2}};
    const auto results = produz(e);
    ASSERT_EQ(results.size(), 1);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(kProblemas + QStringLiteral("ORA-01400")))
        << messages[0].toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from norda_pcp.lote_entrada_lote_abate")), 0);
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from norda_pcp.lote_entrada where id_lote_entrada <> 500")), 0);
    // The code is "06-" for a failed link, where a failure of the production row gives "05-". In
    // both the rest is the message shown.
    EXPECT_EQ(motivoCancelamento(1).toString(), QStringLiteral("06-") + messages[0]);
    // The replaced box counts again and only the exit its replacement booked is gone.
    const Anterior a = anterior();
    EXPECT_EQ(a.reprocessamento, 0);
    EXPECT_EQ(a.cancelado, 0);
    // Key 0 is the entry made by caixaAnterior(). Together with the total of 1 below, it proves
    // that the entry left is the old one and not the booked exit.
    EXPECT_EQ(count(QStringLiteral(
                  "select count(*) from norda_pcp.conta_corrente_lote where id_conta_corrente_lote = 0")),
              1);
    EXPECT_EQ(a.contas, 1);
}

// Each case records a box, then tries one or two layouts. A single label that came out is enough
// to keep the box, because a printed label must have a box behind it; with none, the box goes and
// the reason stays.
TEST_F(GravaEtiquetaTest, a_box_stays_recorded_exactly_when_one_of_its_labels_came_out) {
    testsupport::TcpReceiver printer;
    // The template is passed as a QVariant so that it can also be null, which layout 21 needs.
    const auto template_ = [&](double id, const QString& sql, const QVariant& zpl) {
        exec(QStringLiteral("insert into norda_ven.layout_exp (id_layout_exp, descricao, ativo, novo_layout, "
                            "sql, layout_etiqueta) values (:id, 'Caixa', 1, 1, :sql, :zpl)"),
             {{QStringLiteral("id"), id}, {QStringLiteral("sql"), sql}, {QStringLiteral("zpl"), zpl}});
    };
    // Layout 20 prints. The next three fail in different ways: 21 has no template, 22 finds no
    // row, and 23 has a good first row, '1', and a second one, 'um', that to_number rejects.
    template_(20, QStringLiteral("select :numero_caixa numero from dual"),
              QStringLiteral("^XA<<NUMERO>>^XZ"));
    template_(21, QStringLiteral("select :numero_caixa numero from dual"), QVariant());
    template_(22, QStringLiteral("select :numero_caixa numero from dual where 1 = 0"),
              QStringLiteral("^XA<<NUMERO>>^XZ"));
    template_(23,
              QStringLiteral("select to_number(t) x from (select '1' t from dual union all "
                             "select 'um' t from dual)"),
              QStringLiteral("^XA<<X>>^XZ"));
    // A second layout of 0 means that there is none. The motivo and message fields hold only what
    // is to be checked: a null motivo demands that no reason exists, while a null message just
    // skips the check of the text.
    const struct {
        const char* name;
        double layout;
        double second;
        int jobs;            // labels that came out
        bool stays;          // the box is still recorded
        const char* motivo;  // the start of the reason of its undo, when it went
        const char* message;
    } cases[] = {
        {"both layouts print", 20, 20, 2, true, nullptr, nullptr},
        {"a second layout without its template", 20, 21, 1, true, nullptr,
         "O campo Código ZPL 203 dpi do Layout Etiqueta (21) está vazio. Por favor verifique."},
        {"a second layout that does not exist", 20, 999, 1, true, nullptr,
         "Verifique a existência do Layout Informado(999)!"},
        {"a first layout that does not exist", 999999, 0, 0, false,
         "03-Verifique a existência do Layout Informado(999999)!",
         "Verifique a existência do Layout Informado(999999)!"},
        {"a template query without rows", 22, 0, 0, false,
         "02-Etiqueta não impressa, faça a pesagem novamente.Layout (22) ! Parametros: NUMERO_CAIXA = ",
         nullptr},
        {"a template query whose second row fails", 23, 0, 0, false, "03-ORA-01722", nullptr},
    };
    // The listener keeps the jobs of earlier cases, so the total grows over them: 2, 3, 4, and
    // then stays at 4 for the three cases that print nothing.
    std::size_t jobs = 0;
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        // A new number for each case, C-1 to C-6, lets the box and its reason be found by number
        // without emptying the tables in between.
        const QString numero = QStringLiteral("C-%1").arg(++n);
        TEtiqueta e = etiqueta(numero);
        e.imprimeTesteira = true;
        e.portaImpressora = printer.portName();
        e.idLayoutImpressao = c.layout;
        e.idLayoutImpressaoSecundaria = c.second;
        const auto results = produz(e);
        ASSERT_EQ(results.size(), 1);
        EXPECT_EQ(results[0].impressa, c.stays);
        // A label is partial when its first layout printed and its second did not: with 20 and
        // then 21, both impressa and parcial are true. When nothing came out, both are false.
        EXPECT_EQ(results[0].parcial, c.stays && c.message != nullptr);
        jobs += static_cast<std::size_t>(c.jobs);
        EXPECT_EQ(printer.waitForJobs(jobs).size(), jobs);
        const erpdb::Session::Params box{{QStringLiteral("n"), numero}};
        EXPECT_EQ(
            count(QStringLiteral("select count(*) from norda_pcp.lote_entrada where numero_caixa = :n"), box),
            c.stays ? 1 : 0);
        // When there is no cancelled label the value is null and becomes an empty text, which is
        // what the branch for a box that stays relies on.
        const QString motivo =
            value(QStringLiteral("select motivo from norda_pcp.etiqueta_cancelada where numero_caixa = :n"),
                  box)
                .toString();
        if (c.motivo) {
            EXPECT_TRUE(motivo.startsWith(QString::fromUtf8(c.motivo))) << motivo.toStdString();
        } else {
            EXPECT_TRUE(motivo.isEmpty()) << motivo.toStdString();
        }
        if (c.message) {
            // value(0) gives an empty text when there was no message, so the check fails with a
            // readable difference and does not read past the end of the list.
            EXPECT_EQ(messages.value(0), QString::fromUtf8(c.message));
        }
        // Checked after every case: whether the box stays or goes, its pending entry must be
        // settled by the end of the run.
        EXPECT_EQ(count(QStringLiteral("select count(*) from norda_pcp.etiqueta_pendente")), 0);
    }
}

}  // namespace
