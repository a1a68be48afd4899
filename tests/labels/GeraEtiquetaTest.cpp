// The label thread: box numbering over a run, the count rules, stopping between labels, the
// process-wide lock, messages, the second-copy bookkeeping, and a caller that goes away while its
// run is in progress. Labels are received by a TCP listener standing for a network printer.
#include "labels/U_GeraEtiquetaProducao.h"

#include "db/Query.h"
#include "support/ErpDbFixture.h"
#include "ui/Modal.h"
#include "ui/U_MensagemPadrao.h"

#include "support/Receivers.h"

#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>

#include <gtest/gtest.h>

#include <memory>

namespace {

using labels::TEtiqueta;
using labels::TGeraEtiquetaTesteira;

// Key of the layout row that SetUp inserts and etiqueta() picks. Tests that need another layout
// add it under a key of their own (21, 22, 30), so the inserts do not collide with this one.
constexpr double kLayout = 20;

// Remembers that a widget was shown even when it is hidden again before the test can look. The
// filter returns false, so the watched widget still handles its events as usual.
struct ShowCounter : QObject {
    int shown = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        shown += event->type() == QEvent::Show;
        return false;
    }
};

// Each test builds a label with etiqueta(), starts a run and waits for it, then compares what the
// listener received, what the run recorded and which messages came up.
class GeraEtiquetaTest : public testsupport::ErpDbTest {
protected:
    void SetUp() override {
        ErpDbTest::SetUp();
        database();
        ui::Modal::setTestMode(true);
        // Stands in for the user: the text of a message box is stored and its button pressed, so
        // the dialog closes without anyone there. The lambda holds this, which is why TearDown has
        // to reset it before the fixture goes away.
        ui::Modal::setDefaultAction([this](QDialog& dialog) {
            if (auto* m = qobject_cast<ui::TF_MensagemPadrao*>(&dialog)) {
                messages << m->lblMsg->text();
                m->btnOk->click();
            }
        });
        // Prints the box number and the weight of the box of that number, if any.
        layout(kLayout,
               QStringLiteral("select :numero_caixa numero, (select max(peso) from "
                              "norda_pcp.lote_entrada where numero_caixa = :numero_caixa) peso from dual"),
               QStringLiteral("^XA^FD<<NUMERO>>^FS<<PESO>>^XZ"));
    }
    // The order matters. Runs are waited for while the message handler and the base fixture still
    // stand; only then are those two taken down.
    void TearDown() override {
        labels::AguardaEtiquetas();
        ui::Modal::resetTestState();
        ui::Modal::setTestMode(false);
        ErpDbTest::TearDown();
    }

    // The query and the template are bound as parameters, so quotes inside them need no escaping.
    // A template column such as NUMERO must be returned by the query under that name.
    void layout(double id, const QString& sql, const QString& zpl) {
        exec(QStringLiteral(
                 "insert into norda_ven.layout_exp (id_layout_exp, descricao, ativo, novo_layout, sql, "
                 "layout_etiqueta) values (:id, 'Caixa', 1, 1, :sql, :zpl)"),
             {{QStringLiteral("id"), id}, {QStringLiteral("sql"), sql}, {QStringLiteral("zpl"), zpl}});
    }

    // The least a label needs to reach the listener; tests switch on the rest field by field. An
    // empty number makes the run number the box itself, and "ISENTO" keeps it out of the
    // numbering.
    TEtiqueta etiqueta(const QString& numero, int quantidade = 1) const {
        TEtiqueta e;
        e.dataBaseName = QStringLiteral("Test_Base");
        e.imprimeTesteira = true;
        e.portaImpressora = printer.portName();
        e.idLayoutImpressao = kLayout;
        e.numeroCaixa = numero;
        e.qtdEtiquetas = quantidade;
        return e;
    }

    // Cuts the last two bytes without looking at them, so expected texts are written without their
    // line end. The result is a QList, which compares directly with a braced list.
    static QList<QByteArray> bodies(const std::vector<QByteArray>& jobs) {
        QList<QByteArray> list;
        for (const QByteArray& job : jobs)
            list << job.chopped(2);  // the CR LF every text ends with
        return list;
    }

    // Filled by the action set in SetUp, in the order the boxes appear. Tests that loop over cases
    // clear it at the start of each one.
    QStringList messages;
    // Keeps the jobs of the whole test: waitForJobs takes the total since the start, not the
    // number of new jobs.
    testsupport::TcpReceiver printer;
};

// The generated numbers start at 1, not at the label's place in the run: label 2 gets 00000001 and
// label 3 gets 00000002, eight digits wide as no format is set up here. Only C-1 exists as a box,
// so the other two print an empty weight.
TEST_F(GeraEtiquetaTest, a_run_keeps_the_given_number_for_its_first_label_and_numbers_the_others) {
    exec(QStringLiteral(
        "insert into norda_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, peso) "
        "values (1, 'C-1', 1, 12.5)"));
    const auto run = TGeraEtiquetaTesteira::CriarEtq(etiqueta(QStringLiteral("C-1"), 3));
    ASSERT_TRUE(run.WaitFor(10000));
    EXPECT_TRUE(run.FprocessoTerminado());

    const auto jobs = bodies(printer.waitForJobs(3));
    ASSERT_EQ(jobs.size(), 3);
    // The caller's committed box is seen by the run's own connection.
    EXPECT_EQ(jobs[0], "^XA^FDC-1^FS12,5^XZ");
    EXPECT_EQ(jobs[1], "^XA^FD00000001^FS^XZ");
    EXPECT_EQ(jobs[2], "^XA^FD00000002^FS^XZ");
    // Results are in label order, so index 2 is the third label and must carry the number that its
    // printed text shows.
    const auto results = run.Resultados();
    ASSERT_EQ(results.size(), 3);
    EXPECT_EQ(results[2].numeroCaixa, QStringLiteral("00000002"));
    EXPECT_TRUE(results[2].impressa);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

TEST_F(GeraEtiquetaTest, box_numbers_follow_the_company_of_the_production_line) {
    // Both lines belong to the same company and so share its number format; they differ only in
    // the factory code, which is what the first two cases compare.
    exec(QStringLiteral(
        "insert into norda_pcp.linha_producao (id_linha_producao, codigo_empresa, codigo_fabrica) "
        "values (1, 1, '7'), (2, 1, null)"));
    // With this format the first number is 000001, and factory code '7' adds 007, which gives
    // 000001007.
    exec(QStringLiteral(
        "insert into norda_pcp.parametro_numero_etiqueta (codigo_empresa, formato_numero_caixa, "
        "imprime_empresa) values (1, '000000', 1)"));
    struct Case {
        const char* numero;
        double linha;
        QList<QByteArray> expected;
    };
    const Case cases[] = {
        // The factory code, read as a number, is appended in three digits.
        {"", 1, {"^XA^FD000001007^FS^XZ", "^XA^FD000002007^FS^XZ"}},
        // Without a factory code no number can be made: the label goes out without one.
        {"", 2, {"^XA^FD^FS^XZ", "^XA^FD^FS^XZ"}},
        // Exempt labels are never numbered, whatever the case.
        {"isento", 1, {"^XA^FDisento^FS^XZ", "^XA^FDisento^FS^XZ"}},
    };
    // Running total of jobs over the cases: 2, 4, then 6. The last two jobs in the list are those
    // of the current case.
    std::size_t received = 0;
    for (const Case& c : cases) {
        TEtiqueta e = etiqueta(QString::fromUtf8(c.numero), 2);
        e.idLinhaProducao = c.linha;
        ASSERT_TRUE(TGeraEtiquetaTesteira::CriarEtq(e).WaitFor(10000));
        received += 2;
        const auto jobs = bodies(printer.waitForJobs(received));
        ASSERT_EQ(jobs.size(), qsizetype(received));
        EXPECT_EQ(jobs.mid(jobs.size() - 2), c.expected) << c.numero << " line " << c.linha;
    }
}

TEST_F(GeraEtiquetaTest, a_count_of_zero_prints_one_label_and_the_status_shows_the_count_as_passed) {
    QStatusBar status;
    QProgressBar progress;
    QStringList texts;
    // The bar holds just its latest text, so the texts are gathered from the signal. Qt also sends
    // it with an empty text when a message is cleared, and those are skipped.
    QObject::connect(&status, &QStatusBar::messageChanged, [&](const QString& t) {
        if (!t.isEmpty())
            texts << t;
    });
    QLabel panel;
    // isVisible() after the run cannot tell a panel that flashed from one that was not shown at
    // all, hence the counter.
    ShowCounter flashes;
    panel.installEventFilter(&flashes);
    TEtiqueta e = etiqueta(QStringLiteral("ISENTO"), 0);
    e.BarraStatus = &status;
    e.BarraProgressao = &progress;
    e.pnlConfirmaPesagem = &panel;
    ASSERT_TRUE(TGeraEtiquetaTesteira::CriarEtq(e).WaitFor(10000));
    // The good label flashed the confirmation panel, which is hidden again.
    EXPECT_EQ(flashes.shown, 1);
    EXPECT_FALSE(panel.isVisible());

    EXPECT_EQ(printer.waitForJobs(1).size(), 1u);
    // The text during printing keeps the 0 the caller passed, while the closing text and the
    // progress bar use the corrected count of 1. The list is compared whole, so an extra text
    // fails too.
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Etiquetas : 1 de 0"),
                                  QStringLiteral("Etiquetas Impressas: 1 de 1")}));
    EXPECT_EQ(progress.maximum(), 1);
    EXPECT_EQ(progress.value(), 1);
}

// The summary query is reopened once per label, which makes its afterOpen hook a fixed point
// inside a chosen label. Asking for the stop there avoids any dependence on timing.
TEST_F(GeraEtiquetaTest, a_stop_asked_during_label_2_of_5_lets_it_finish_and_starts_no_other) {
    db::Query resumo(database());
    resumo.setSql(QStringLiteral("select 1 x from dual"));
    // Declared before the hook that captures it by reference and filled only when CriarEtq
    // returns. The stop reaches the run because the second refresh comes after that assignment.
    labels::TEtiquetaRun run;
    int refreshed = 0;
    resumo.afterOpen = [&](db::Query&) {
        if (++refreshed == 2)
            run.Terminate();
    };
    TEtiqueta e = etiqueta(QStringLiteral("ISENTO"), 5);
    e.Q_Resumo = &resumo;
    run = TGeraEtiquetaTesteira::CriarEtq(e);
    ASSERT_TRUE(run.WaitFor(10000));

    EXPECT_EQ(refreshed, 2);
    EXPECT_EQ(run.Resultados().size(), 2);
    EXPECT_EQ(printer.waitForJobs(2).size(), 2u);
}

// The templates differ in their first byte, '^' or 'B', which is enough to tell whose label a job
// is. Which run prints first is not fixed, so both block orders pass, while a mix such as AABBAABB
// fails.
TEST_F(GeraEtiquetaTest, runs_that_print_to_a_port_never_interleave_their_labels) {
    layout(21, QStringLiteral("select :numero_caixa numero from dual"), QStringLiteral("B<<NUMERO>>"));
    TEtiqueta a = etiqueta(QStringLiteral("ISENTO"), 4);
    TEtiqueta b = etiqueta(QStringLiteral("ISENTO"), 4);
    b.idLayoutImpressao = 21;
    const auto runA = TGeraEtiquetaTesteira::CriarEtq(a);
    const auto runB = TGeraEtiquetaTesteira::CriarEtq(b);
    ASSERT_TRUE(runA.WaitFor(10000));
    ASSERT_TRUE(runB.WaitFor(10000));

    const auto jobs = bodies(printer.waitForJobs(8));
    ASSERT_EQ(jobs.size(), 8);
    QByteArray order;
    for (const QByteArray& job : jobs)
        order += job.startsWith("B") ? 'B' : 'A';
    EXPECT_TRUE(order == "AAAABBBB" || order == "BBBBAAAA") << order.constData();
}

TEST_F(GeraEtiquetaTest, failures_show_their_message_and_end_the_label_or_the_run_as_they_should) {
    // The run provides no value for lote_x. The message quotes the parameter in upper case
    // although the query has it in lower case.
    layout(22, QStringLiteral("select :lote_x x from dual"), QStringLiteral("^XA<<X>>^XZ"));
    struct Case {
        const char* name;
        double layout;
        bool valida;
        // A failed label still gives a result. A run that ends at the first failure therefore has
        // 1, and one that only skips the label goes on to the second and has 2.
        int results;  // labels done out of 2
        QString message;
    };
    const Case cases[] = {
        {"missing layout ends the run", 99, false, 1,
         QStringLiteral("Verifique a existência do Layout Informado(99)!")},
        {"a template that cannot print skips the label", 22, false, 2,
         QStringLiteral(
             "Parâmetro (LOTE_X) informado no SQL do Layout de Etiqueta (22) não previsto na Rotina de "
             "Impressão")},
        {"a refused validation skips the label", kLayout, true, 2,
         QStringLiteral("Ordem de Produção não informada!\nÉ necessário Informar!")},
    };
    for (const Case& c : cases) {
        messages.clear();
        TEtiqueta e = etiqueta(QStringLiteral("ISENTO"), 2);
        e.idLayoutImpressao = c.layout;
        // etiqueta() names no production order, so switching the validation on is enough to have
        // the label refused.
        e.validaTesteira = c.valida;
        const auto run = TGeraEtiquetaTesteira::CriarEtq(e);
        ASSERT_TRUE(run.WaitFor(10000)) << c.name;
        const auto results = run.Resultados();
        EXPECT_EQ(results.size(), c.results) << c.name;
        ASSERT_FALSE(messages.isEmpty()) << c.name;
        EXPECT_EQ(messages.first(), c.message) << c.name;
        // Each label tried shows one message, so the number of results is also the number of
        // messages.
        EXPECT_EQ(messages.size(), c.results) << c.name;
        for (const auto& r : results)
            EXPECT_FALSE(r.impressa) << c.name;
    }
}

// The query is refreshed after printing, so its failure must not change the label's result: the
// job arrives and impressa stays true.
TEST_F(GeraEtiquetaTest, a_pallet_query_that_cannot_reopen_is_reported_once_the_label_is_out) {
    db::Query pallet(database());
    // A parameter nobody sets: the query refuses to open.
    pallet.setSql(QStringLiteral("select id_pallet from norda_pcp.pallet where id_pallet = :id_pallet"));
    TEtiqueta e = etiqueta(QStringLiteral("ISENTO"));
    e.Q_BuscaPallet = &pallet;
    const auto run = TGeraEtiquetaTesteira::CriarEtq(e);
    ASSERT_TRUE(run.WaitFor(10000));

    EXPECT_EQ(printer.waitForJobs(1).size(), 1u);
    // Comparing the whole list proves that the fixed text is the only message and that the
    // database error is not shown next to it.
    EXPECT_EQ(messages, QStringList{QStringLiteral("Problemas com a impressão da Etiqueta Pallet!")});
    ASSERT_EQ(run.Resultados().size(), 1);
    EXPECT_TRUE(run.Resultados()[0].impressa);
}

// Two things are kept about a copy: the flag on the box and a row with its reason and terminal. A
// failed print takes back the flag but leaves the row.
TEST_F(GeraEtiquetaTest, a_second_copy_is_counted_and_its_flag_reset_when_it_does_not_print) {
    exec(QStringLiteral(
        "insert into norda_pcp.motivo_segunda_via (id_motivo_segunda_via, descricao) values (3, 'Rasgada')"));
    exec(
        QStringLiteral("insert into norda_pcp.lote_entrada (id_lote_entrada, numero_caixa, "
                       "sequencial_produto, peso, segunda_via) "
                       "values (5, 'C-5', 1, 10, 0)"));
    // The same number once went out with an order: that entry printed no copy here.
    exec(
        QStringLiteral("insert into norda_pcp.lote_entrada (id_lote_entrada, numero_caixa, "
                       "sequencial_produto, peso, segunda_via, expedido) values (6, 'C-5', 1, 10, 0, 1)"));
    struct Case {
        const char* name;
        bool printerUp;
        int flag;
    };
    // The order counts. The first case leaves the flag at 1, so the second shows it going back to
    // 0 and not merely staying there.
    const Case cases[] = {{"printed", true, 1}, {"printer refused", false, 0}};
    int copies = 0;
    for (const Case& c : cases) {
        messages.clear();
        TEtiqueta e = etiqueta(QStringLiteral("C-5"));
        e.seta2ViaImpressa = true;
        e.idLoteEntrada = 5;
        e.idMotivoSegundaVia = 3;
        e.nomeTerminal = QStringLiteral("BALANCA01");
        // A port that refuses connections makes the printing fail while the rest of the label
        // stays the same as in the printed case.
        if (!c.printerUp)
            e.portaImpressora = QStringLiteral("127.0.0.1:") + QString::number(testsupport::refusedPort());
        ASSERT_TRUE(TGeraEtiquetaTesteira::CriarEtq(e).WaitFor(10000));
        // Raised in both cases, because the row is written even when the printer refuses: 1 after
        // the first case, 2 after the second.
        ++copies;
        EXPECT_EQ(
            value(QStringLiteral("select segunda_via from norda_pcp.lote_entrada where id_lote_entrada = 5"))
                .toInt(),
            c.flag)
            << c.name;
        EXPECT_EQ(
            value(QStringLiteral("select count(*) from norda_pcp.segunda_via where id_lote_entrada = 5 and "
                                 "id_motivo_segunda_via = 3 and estacao = 'BALANCA01'"))
                .toInt(),
            copies)
            << c.name;
        EXPECT_EQ(messages.size(), c.printerUp ? 0 : 1) << c.name;
        // Entry 6 has the same number but is marked expedido, so this fails if the flag were set
        // by box number alone.
        EXPECT_EQ(
            value(QStringLiteral("select segunda_via from norda_pcp.lote_entrada where id_lote_entrada = 6"))
                .toInt(),
            0)
            << c.name;
    }
}

// Layout 30 has no template text; its output is put together from field rows. The 'C' row gives
// the fixed text "CX " with its trailing space kept, and the 'V' row gives the value of column
// NUMERO, which makes "CX ISENTO".
TEST_F(GeraEtiquetaTest, fixed_layouts_print_through_the_run_and_a_second_layout_follows_the_first) {
    exec(
        QStringLiteral("insert into norda_ven.layout_exp (id_layout_exp, descricao, ativo, novo_layout, sql) "
                       "values (30, 'Fixo', 1, 0, 'select :numero_caixa numero from dual')"));
    exec(QStringLiteral(
        "insert into norda_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, "
        "fixo) values (1, 30, 1, 0)"));
    exec(QStringLiteral(
        "insert into norda_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, "
        "tipo, conteudo, elimina_espaco_vazio) values (1, 1, 1, 'C', 'CX ', 0), "
        "(2, 1, 2, 'V', 'NUMERO', 0)"));
    // Two labels: each layout keeps its own header for the whole run.
    TEtiqueta e = etiqueta(QStringLiteral("ISENTO"), 2);
    e.idLayoutImpressaoSecundaria = 30;
    const auto run = TGeraEtiquetaTesteira::CriarEtq(e);
    ASSERT_TRUE(run.WaitFor(10000));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_EQ(bodies(printer.waitForJobs(4)),
              (QList<QByteArray>{"^XA^FDISENTO^FS^XZ", "CX ISENTO", "^XA^FDISENTO^FS^XZ", "CX ISENTO"}));
    // Two labels on two layouts make four jobs but two results: a result stands for a label, not
    // for a job.
    ASSERT_EQ(run.Resultados().size(), 2);
    EXPECT_TRUE(run.Resultados()[0].impressa);
    EXPECT_TRUE(run.Resultados()[1].impressa);
}

// Desliga, unlike Terminate, cuts the run off from the caller's objects. The query and the panel
// are held by pointers so that the test can destroy them while the handle lives on.
TEST_F(GeraEtiquetaTest, a_caller_that_goes_away_is_never_touched_again) {
    auto resumo = std::make_unique<db::Query>(database());
    resumo->setSql(QStringLiteral("select 1 x from dual"));
    auto panel = std::make_unique<QLabel>();
    labels::TEtiquetaRun run;
    int refreshed = 0;
    resumo->afterOpen = [&](db::Query&) {
        // The window closes while its first label is being refreshed.
        if (++refreshed == 1)
            run.Desliga();
    };
    TEtiqueta e = etiqueta(QStringLiteral("ISENTO"), 5);
    e.Q_Resumo = resumo.get();
    e.pnlConfirmaPesagem = panel.get();
    run = TGeraEtiquetaTesteira::CriarEtq(e);
    ASSERT_TRUE(run.WaitFor(10000));
    resumo.reset();
    panel.reset();

    // One refresh and one result out of five labels: after Desliga the query is not reopened and
    // no further label is started.
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(run.Resultados().size(), 1);
    // The handle outlives the run's thread, which the engine has freed.
    labels::AguardaEtiquetas();
    EXPECT_TRUE(run.FprocessoTerminado());
    // On a finished run the stop has nothing to do and must still be allowed, and a wait of 0
    // succeeds because the end was already reached.
    run.Terminate();
    EXPECT_TRUE(run.WaitFor(0));
}

}  // namespace
