// Label runs seen from the threads' side: runs of their own connection, one at a time on a port,
// calling the user-interface thread for progress while it waits for them, stopped and forgotten
// by a caller that goes away. Built under ThreadSanitizer with the other thread tests.
#include "db/Query.h"
#include "labels/U_GeraEtiquetaProducao.h"
#include "support/ErpDbFixture.h"

#include <QFile>
#include <QProgressBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class LabelRunThreadsTest : public testsupport::ErpDbTest {
protected:
    void SetUp() override {
        ErpDbTest::SetUp();
        database();
        exec(QStringLiteral(
            "insert into norda_ven.layout_exp (id_layout_exp, descricao, ativo, novo_layout, sql, "
            "layout_etiqueta) values (1, 'Caixa', 1, 1, 'select :numero_caixa n from dual', "
            "'<<N>>')"));
    }
    void TearDown() override {
        labels::AguardaEtiquetas();
        ErpDbTest::TearDown();
    }
    labels::TEtiqueta etiqueta(int quantidade) const {
        labels::TEtiqueta e;
        e.dataBaseName = QStringLiteral("Test_Base");
        e.imprimeTesteira = true;
        e.portaImpressora = dir.filePath(QStringLiteral("porta"));
        e.idLayoutImpressao = 1;
        e.qtdEtiquetas = quantidade;
        return e;
    }
    QTemporaryDir dir;
};

TEST_F(LabelRunThreadsTest, concurrent_runs_number_their_boxes_apart_and_report_through_the_ui_thread) {
    QProgressBar progress;
    std::vector<labels::TEtiquetaRun> runs;
    for (int i = 0; i < 4; ++i) {
        labels::TEtiqueta e = etiqueta(3);
        e.BarraProgressao = &progress;
        e.usaSpoolImpressora = i % 2 == 0;  // half of them take the lock
        runs.push_back(labels::TGeraEtiquetaTesteira::CriarEtq(e));
    }
    // The user-interface thread goes on with its own connection meanwhile.
    db::Query q(database());
    q.setSql(QStringLiteral("select count(*) n from norda_ven.layout_exp"));
    q.open();
    EXPECT_EQ(q.value(QStringLiteral("N")).toInt(), 1);
    QStringList numbers;
    for (const auto& run : runs) {
        ASSERT_TRUE(run.WaitFor(20000));
        for (const auto& r : run.Resultados()) {
            EXPECT_TRUE(r.impressa);
            numbers << r.numeroCaixa;
        }
    }
    numbers.removeDuplicates();
    EXPECT_EQ(numbers.size(), 12);
}

TEST_F(LabelRunThreadsTest, a_caller_that_goes_away_stops_its_run_without_being_touched) {
    auto progress = std::make_unique<QProgressBar>();
    labels::TEtiqueta e = etiqueta(50);
    e.BarraProgressao = progress.get();
    const auto run = labels::TGeraEtiquetaTesteira::CriarEtq(e);
    run.Desliga();
    progress.reset();
    ASSERT_TRUE(run.WaitFor(20000));
    EXPECT_LT(run.Resultados().size(), 50);
    // Asking a finished run that the engine has freed is still safe.
    labels::AguardaEtiquetas();
    run.Terminate();
    EXPECT_TRUE(run.FprocessoTerminado());
}

}  // namespace
