// Label runs seen from the threads' side: runs of their own connection, one at a time on a port,
// calling the user-interface thread for progress while it waits for them, stopped and forgotten
// by a caller that goes away. Built under ThreadSanitizer with the other thread tests.
#include "db/Query.h"
#include "labels/U_GeraEtiquetaProducao.h"
#include "platform/FormatSettings.h"
#include "platform/NumberFormat.h"
#include "support/ErpDbFixture.h"
#include "support/Receivers.h"

#include <QFile>
#include <QProgressBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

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

TEST_F(LabelRunThreadsTest, runs_sharing_the_lock_print_in_the_order_they_were_asked_for) {
    // Box labels of readings one after the other must come out in that order, however the
    // runs' threads are scheduled.
    testsupport::TcpReceiver printer;
    std::vector<labels::TEtiquetaRun> runs;
    QStringList asked;
    for (int i = 0; i < 8; ++i) {
        labels::TEtiqueta e = etiqueta(1);
        e.portaImpressora = printer.portName();
        e.numeroCaixa = QStringLiteral("CX%1").arg(i);
        asked << e.numeroCaixa;
        runs.push_back(labels::TGeraEtiquetaTesteira::CriarEtq(e));
    }
    for (const auto& run : runs)
        ASSERT_TRUE(run.WaitFor(20000));
    QStringList printed;
    for (const QByteArray& job : printer.waitForJobs(8))
        printed << QString::fromUtf8(job).trimmed();
    EXPECT_EQ(printed, asked);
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

// The station object switches the process-wide number format on the user-interface thread while a
// label run it started may still be converting: the run keeps the formats it was started with.
TEST(ThreadFormatSettingsTest, a_worker_keeps_its_copy_while_the_process_switches_formats) {
    platform::FormatSettings& processo = platform::FormatSettings::process();
    const platform::FormatSettings antes = processo;
    processo.decimalSeparator = u'.';
    processo.thousandSeparator = u',';
    std::atomic<bool> pronto = false;
    std::atomic<bool> fim = false;
    QStringList vistos;
    std::thread worker([&, copia = processo] {
        const platform::ThreadFormatSettings propria(copia);
        pronto = true;
        while (!fim)
            vistos << platform::formatFloat(QStringLiteral("#,##0.00"), 1234.5);
        vistos << platform::formatFloat(QStringLiteral("#,##0.00"), 1234.5);
    });
    while (!pronto)
        std::this_thread::yield();
    // Ends on the comma.
    for (int i = 0; i <= 200; ++i) {
        processo.decimalSeparator = i % 2 ? u'.' : u',';
        processo.thousandSeparator = i % 2 ? u',' : u'.';
    }
    fim = true;
    worker.join();
    EXPECT_EQ(platform::formatFloat(QStringLiteral("#,##0.00"), 1234.5), QStringLiteral("1.234,50"));
    vistos.removeDuplicates();
    EXPECT_EQ(vistos, QStringList{QStringLiteral("1,234.50")});
    processo = antes;
}
