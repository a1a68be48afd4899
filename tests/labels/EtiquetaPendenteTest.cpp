// The pending mark of a recorded box: a run's own label clears it, and what a dead run left is
// resolved by the next run: the box goes when its label never left, and stays, named, when its label
// was leaving. Live runs, here and on other machines, are left alone.
#include "labels/EtiquetaPendente.h"

#include "platform/System.h"
#include "support/Receivers.h"

#include "RecordingFixture.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using labels::PendenciaResolvida;

// Plants boxes with pending marks as finished, live or remote runs would leave them, then checks
// what labels::ResolvePendentes does to the box, its dependent rows and the mark. One test calls
// it directly over a table of owners; the other reaches it through produz, which must resolve old
// marks before it prints a new label. The planted shelf item points at shelf 1, so a test inserts
// that shelf before it plants a box.
class EtiquetaPendenteTest : public testsupport::RecordingTest {
protected:
    // An identity of this machine whose process has ended.
    static QString processoTerminado() {
        // The child ends at once with _exit, which skips the exit handlers and buffered output it
        // inherited from the test process. The waitpid reaps it, so its number no longer belongs
        // to a process, not even to a zombie.
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(0);
        ::waitpid(child, nullptr, 0);
        // Only the first two parts of the identity are taken from this process, so the mark looks
        // like one from this machine and this boot. For child 4321 the result ends in "/4321/1".
        return platform::System::processIdentity().section(u'/', 0, 1) + QStringLiteral("/%1/1").arg(child);
    }

    // A box as a run left it: recorded with a shelf position and a slaughter lot, and its mark.
    void caixaDeixada(double id, const QString& situacao, const QString& maquina, const QString& processo,
                      int minutos = 0) {
        // A whole id prints without decimals: 900 gives "C-900", the number that the operator's
        // messages repeat.
        const QString numero = QStringLiteral("C-%1").arg(id);
        exec(QStringLiteral("insert into norda_pcp.lote_entrada (id_lote_entrada, numero_caixa, "
                            "sequencial_produto, peso) values (:id, :numero, 7, 10)"),
             {{QStringLiteral("id"), id}, {QStringLiteral("numero"), numero}});
        // The position's key and its box are both the id, so a test can plant several boxes on
        // shelf 1 without key clashes.
        exec(
            QStringLiteral("insert into norda_pcp.item_prateleira (id_item_prateleira, id_prateleira, ordem, "
                           "id_lote_entrada) values (:id, 1, 1, :id)"),
            {{QStringLiteral("id"), id}});
        exec(QStringLiteral("insert into norda_pcp.lote_entrada_lote_abate (id_lote_entrada_lote_abate, "
                            "id_lote_entrada, id_lote_abate, quantidade_peca) values (:id, :id, 1, 3)"),
             {{QStringLiteral("id"), id}});
        // Oracle counts dates in days and a day has 1440 minutes, so minutos = 60 dates the mark
        // one hour back. With the default 0 the mark is as new as can be.
        exec(QStringLiteral(
                 "insert into norda_pcp.etiqueta_pendente (id_lote_entrada, numero_caixa, situacao, "
                 "estacao, maquina, processo, data_criacao) values (:id, :numero, :situacao, "
                 "'BALANCA02', :maquina, :processo, sysdate - :minutos / 1440)"),
             {{QStringLiteral("id"), id},
              {QStringLiteral("numero"), numero},
              {QStringLiteral("situacao"), situacao},
              {QStringLiteral("maquina"), maquina},
              {QStringLiteral("processo"), processo},
              {QStringLiteral("minutos"), minutos}});
    }
    int boxes(double id) {
        return count(
            QStringLiteral("select count(*) from norda_pcp.lote_entrada where id_lote_entrada = :id"),
            {{QStringLiteral("id"), id}});
    }
    int marks(double id) {
        return count(
            QStringLiteral("select count(*) from norda_pcp.etiqueta_pendente where id_lote_entrada = :id"),
            {{QStringLiteral("id"), id}});
    }
};

// On this machine the process identity decides and age does not: the live run's mark is 60 minutes
// old and stays, while dead ones of 0 minutes are resolved. For another machine, whose processes
// can't be checked from here, age decides: 2 minutes is left alone and five past the limit is
// resolved. Once a mark is resolved, "G" removes the box and "E" keeps it.
TEST_F(EtiquetaPendenteTest, marks_of_runs_that_are_gone_are_resolved_and_live_ones_left_alone) {
    const QString aqui = platform::System::hostName();
    // The two flags are separate because a resolved mark does not imply a removed box: case 2 is
    // resolved and stays. A box with resolved false must have stays true, as a run that may be
    // alive still owns it.
    const struct {
        const char* name;
        double id;
        const char* situacao;
        QString maquina;
        QString processo;
        int minutos;
        bool resolved;
        bool stays;  // the box is still recorded afterwards
    } cases[] = {
        {"a dead run of this machine that sent nothing", 1, "G", aqui, processoTerminado(), 0, true, false},
        {"a dead run of this machine whose label was leaving", 2, "E", aqui, processoTerminado(), 0, true,
         true},
        {"a run of this machine's last boot", 3, "G", aqui,
         platform::System::processIdentity().section(u'/', 0, 0) + QStringLiteral("/boot-anterior/10/20"), 0,
         true, false},
        {"a live run of this process", 4, "G", aqui, platform::System::processIdentity(), 60, false, true},
        {"a run of another machine, minutes ago", 5, "G", QStringLiteral("outra-balanca"),
         QStringLiteral("outra/b/1/1"), 2, false, true},
        {"a run of another machine, long ago", 6, "G", QStringLiteral("outra-balanca"),
         QStringLiteral("outra/b/1/1"), labels::kMinutosPendenciaOutraMaquina + 5, true, false},
    };
    exec(QStringLiteral("insert into norda_pcp.prateleira (id_prateleira, numero_prateleira) values (1, 1)"));
    for (const auto& c : cases)
        caixaDeixada(c.id, QString::fromLatin1(c.situacao), c.maquina, c.processo, c.minutos);

    // One call handles the six marks together, so a wrong decision about one owner can't be hidden
    // by the state another call left.
    const QList<PendenciaResolvida> resolvidas = labels::ResolvePendentes(database());
    QList<double> ids;
    for (const PendenciaResolvida& p : resolvidas)
        ids << p.idLoteEntrada;
    QList<double> esperadas;
    for (const auto& c : cases)
        if (c.resolved)
            esperadas << c.id;
    // The lists are compared in order and in full: 1, 2, 3, 6. An extra, missing or repeated
    // resolution fails here, and so does a change in the order of the results.
    EXPECT_EQ(ids, esperadas);

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(boxes(c.id), c.stays ? 1 : 0);
        // The mark goes whenever the case is resolved, also for box 2, which is kept. Otherwise
        // the next run would report it again.
        EXPECT_EQ(marks(c.id), c.resolved ? 0 : 1);
        const erpdb::Session::Params id{{QStringLiteral("id"), c.id}};
        // What the box held goes with it.
        EXPECT_EQ(count(QStringLiteral("select count(*) from norda_pcp.item_prateleira "
                                       "where id_lote_entrada = :id"),
                        id),
                  c.stays ? 1 : 0);
        EXPECT_EQ(count(QStringLiteral("select count(*) from norda_pcp.lote_entrada_lote_abate "
                                       "where id_lote_entrada = :id"),
                        id),
                  c.stays ? 1 : 0);
        // A removed box leaves its reason behind, naming the station and machine from the mark
        // rather than those of the run that resolved it. Case 6 therefore ends in "máquina
        // outra-balanca)".
        if (!c.stays) {
            EXPECT_EQ(
                motivoCancelamento(c.id).toString(),
                QStringLiteral("07-Execução interrompida antes da impressão da etiqueta (estação BALANCA02, "
                               "máquina ") +
                    c.maquina + u')');
        }
    }
    // The size is asserted, not just expected, because the lines below index the list. Positions 0
    // and 1 are boxes 1 and 2, the removed and the kept one.
    ASSERT_EQ(resolvidas.size(), 4);
    EXPECT_FALSE(resolvidas[0].mantida);
    EXPECT_TRUE(resolvidas[1].mantida);
    EXPECT_EQ(
        labels::TextoResolucao(resolvidas[0]),
        QStringLiteral("A caixa C-1 foi retirada da produção: a execução (estação BALANCA02) terminou antes "
                       "de imprimir a sua etiqueta."));
    EXPECT_EQ(labels::TextoResolucao(resolvidas[1]),
              QStringLiteral("A impressão da etiqueta da caixa C-2 foi interrompida (estação BALANCA02) e a "
                             "etiqueta pode não ter saído. A caixa foi mantida: confira a impressora e, se "
                             "faltar, imprima a segunda via."));
    // A second terminal resolving afterwards finds nothing more to do.
    EXPECT_TRUE(labels::ResolvePendentes(database()).isEmpty());
}

TEST_F(EtiquetaPendenteTest, a_run_resolves_what_a_dead_run_left_before_its_own_label_and_clears_its_mark) {
    exec(QStringLiteral("insert into norda_pcp.prateleira (id_prateleira, numero_prateleira) values (1, 1)"));
    // Mark "G" of an ended process on this machine: the new run may remove this box without
    // waiting for an age limit.
    caixaDeixada(900, QStringLiteral("G"), platform::System::hostName(), processoTerminado());
    exec(
        QStringLiteral("insert into norda_ven.layout_exp (id_layout_exp, descricao, ativo, novo_layout, sql, "
                       "layout_etiqueta) values (20, 'Caixa', 1, 1, 'select :numero_caixa numero from dual', "
                       "'^XA<<NUMERO>>^XZ')"));
    testsupport::TcpReceiver printer;
    labels::TEtiqueta e = etiqueta(QStringLiteral("C-NOVA"));
    e.imprimeTesteira = true;
    e.idLayoutImpressao = 20;
    // The label goes to a local receiver, so the run really completes its printing, which is the
    // condition for clearing its own mark.
    e.portaImpressora = printer.portName();

    const auto results = produz(e);
    ASSERT_EQ(results.size(), 1);
    EXPECT_TRUE(results[0].impressa);
    // Exact equality also proves that the new box C-NOVA produced no message of its own.
    EXPECT_EQ(messages,
              QStringList{QStringLiteral("A caixa C-900 foi retirada da produção: a execução (estação "
                                         "BALANCA02) terminou antes de imprimir a sua etiqueta.")});
    EXPECT_EQ(boxes(900), 0);
    // The new box is looked up by number because its id is assigned during the run.
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from norda_pcp.lote_entrada where numero_caixa = 'C-NOVA'")),
        1);
    // The run's own box lost its mark once its label was out.
    EXPECT_EQ(count(QStringLiteral("select count(*) from norda_pcp.etiqueta_pendente")), 0);
    EXPECT_EQ(printer.waitForJobs(1).size(), 1u);
}

}  // namespace
