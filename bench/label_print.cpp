// One box label through the label engine on the demo database: from CriarEtq to the last byte
// received by a network printer on 127.0.0.1 (a listener of this program), for the demo's
// template box layout. Median and 99th percentile over 1,000 labels, one run after another.
#include "BenchSetup.h"
#include "NetworkPrinter.h"
#include "db/Database.h"
#include "demo/Demo.h"
#include "erpdb/Session.h"
#include "labels/U_GeraEtiquetaProducao.h"

#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using bench::Clock;

// These labels are printed and checked like the others, but their times are dropped, so first-use
// costs stay out of the figures.
constexpr int kWarmUp = 50;
constexpr int kLabels = 1000;

// Sorts its own copy, so the caller's order is kept. The index is truncated: with 1,000 values,
// 0.5 reads index 500 and 0.99 reads index 990. The values must not be empty, since size() - 1
// would wrap around.
double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(values.size() * p))];
}

}  // namespace

int main(int argc, char** argv) {
    bench::Application app(argc, argv);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("demo.db"));
    erpdb::demo::createDemoDatabase(path, QStringLiteral("caixa-01"));
    auto session = erpdb::Session::openTrusted(path, QStringLiteral("NORDA"));
    session->execute(QStringLiteral("BEGIN NORDA.SET_NLS_PARAMETERS; NORDA.PKG_NORDA.SET_EMPRESA(1); END;"));
    db::Database dataBase(QStringLiteral("Data_Base"));
    dataBase.bindHandle(session.get());
    const QString numero =
        session->queryValue(QStringLiteral("select min(numero_caixa) from norda_pcp.lote_entrada"))
            .toString();

    bench::Printer printer;
    labels::TEtiqueta etiqueta;
    etiqueta.imprimeTesteira = true;
    etiqueta.qtdEtiquetas = 1;
    etiqueta.portaImpressora = printer.portName();
    etiqueta.idLayoutImpressao = erpdb::demo::kBoxLayout;
    etiqueta.codigoEmpresa = erpdb::demo::kCompany;
    etiqueta.numeroCaixa = numero;

    std::vector<double> ms;
    bool printed = true;
    for (int i = 0; i < kWarmUp + kLabels; ++i) {
        const Clock::time_point start = Clock::now();
        const labels::TEtiquetaRun run = labels::TGeraEtiquetaTesteira::CriarEtq(etiqueta);
        // The job number counts from the printer's start, warm-up included, so label i waits for
        // job i + 1. The end time comes from the printer, not from a clock read after the wait.
        const Clock::time_point end = printer.waitForJob(static_cast<std::size_t>(i) + 1);
        // Waits for the run only after the end time is taken, so finishing the run and collecting
        // its results are not measured.
        run.WaitFor();
        const auto results = run.Resultados();
        // A single label that fails, even during warm-up, turns the exit code to 1.
        printed = printed && results.size() == 1 && results[0].impressa;
        if (i >= kWarmUp)
            ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    // Lets the label engine finish before the handle is detached below.
    labels::AguardaEtiquetas();
    std::printf(
        "template box label on the demo database, CriarEtq to the last byte at 127.0.0.1, %d labels "
        "(%zu bytes in all)\n",
        kLabels, printer.bytes());
    std::printf("  median %.2f ms, p99 %.2f ms   targets: median <= 10 ms, p99 <= 30 ms\n",
                percentile(ms, 0.5), percentile(ms, 0.99));
    dataBase.detachHandle();
    return printed ? 0 : 1;
}
