// The chamber transfer on the SQLite file and on a PostgreSQL server, and the server / file ratio:
//   1. a chamber of 10,000 loose boxes moved to another chamber on a database of 1,000,000 boxes and
//      100,000 pallets: the chamber transfer window's run ("Transferir" after "Localizar", the
//      question answered "Sim"), offscreen, with the longest wait between two repaints of its
//      progress and the cost per box in the first and in the last fifth of the run (a run is one
//      transaction, whose own rows the server's statistics never see, so a statement planned on them
//      may read more with every box moved); beside it the same package block run bare, box by box in
//      one transaction. Five runs of each on each back end;
//   2. the demo plant's chamber 2 (3,060 boxes) moved to chamber 1's waiting area through the window,
//      three runs on each back end.
// Every run works on a fresh copy of the same database; medians, the cost per box, the ratios window /
// bare and server / file (also of the fastest runs, steadier on a busy machine).
// The generated databases are those pallet_reading and server_reading keep in $NORDA_BENCH_DIR
// (default /tmp/norda-bench): the file, and the database pallets_1m on the bench's cluster
// (scripts/pg-cluster in $NORDA_BENCH_DIR/pg), each made once; remove them to make them again after a
// change of the schema. The bench adds the stocked chamber to a copy of each.
#include "BenchServer.h"
#include "BenchSetup.h"
#include "db/Database.h"
#include "db/Statement.h"
#include "demo/Demo.h"
#include "demo/Generator.h"
#include "erpdb/ErpDatabase.h"
#include "erpdb/Session.h"
#include "pallets/U_EnderecamentoCaixaTransferencia.h"
#include "ui/NumEdit.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

constexpr int kStockBoxes = 10'000;
// The chamber the bench adds, with its open floor; the destination is the plant's chamber 1 and its
// waiting area (search code 106), which takes any product.
constexpr int kOrigemId = 108;
constexpr int kOrigemCodigo = 8;
constexpr int kOrigemEndereco = 1081;
constexpr int kDestinoCodigo = 1;
constexpr int kDestinoEnderecoBusca = 106;
constexpr double kDestinoId = 101;
constexpr double kDestinoEnderecoId = 1016;
// The demo's chamber 2 holds its stock of boxes.
constexpr int kDemoOrigemCodigo = 2;
constexpr int kDemoOrigemId = 102;

// ---- the databases -----------------------------------------------------------------------------------

// The generated plant with one more chamber whose open floor holds 10,000 of its loose boxes, each
// with its open stay there (the stay it had elsewhere ended). The statistics are then gathered again,
// as a plant's server keeps them current between runs.
void addStockedChamber(const QString& path) {
    auto s = erpdb::Session::openTrusted(path, QStringLiteral("NORDA"));
    s->begin();
    s->execute(QStringLiteral("insert into norda_mat.camara (id_camara, codigo_camara, numero_camara, "
                              "descricao, ativo) values (:id, :codigo, :codigo, :descricao, 1)"),
               {{QStringLiteral("id"), kOrigemId},
                {QStringLiteral("codigo"), kOrigemCodigo},
                {QStringLiteral("descricao"), QStringLiteral("Câmara 08 - Estoque de caixas")}});
    s->execute(QStringLiteral(
                   "insert into norda_mat.endereco_almoxarifado (id_endereco_almoxarifado, "
                   "codigo_almoxarifado, id_camara, busca, descricao, tipo_endereco, alocado, ativo, "
                   "situacao, permite_misturar_produtos) values (:id, 10, :camara, 801, 'Piso', 'L', 0, 1, "
                   "'A', 1)"),
               {{QStringLiteral("id"), kOrigemEndereco}, {QStringLiteral("camara"), kOrigemId}});
    const db::ResultSet loose =
        s->query(QStringLiteral("select id_lote_entrada from norda_pcp.lote_entrada where id_pallet is null "
                                "and cancelado = 0 and expedido = 0 order by id_lote_entrada"));
    if (loose.rowCount < kStockBoxes)
        throw std::runtime_error("too few loose boxes in the generated database");
    const erpdb::Session::Params::value_type camara{QStringLiteral("camara"), kOrigemId};
    const erpdb::Session::Params::value_type endereco{QStringLiteral("endereco"), kOrigemEndereco};
    for (int row = 0; row < kStockBoxes; ++row) {
        const erpdb::Session::Params::value_type id{QStringLiteral("id"), loose.at(row, 0)};
        s->execute(QStringLiteral("update norda_pcp.enderecamento_caixa set data_saida = sysdate "
                                  "where id_lote_entrada = :id and data_saida is null"),
                   {id});
        s->execute(QStringLiteral("update norda_pcp.lote_entrada set id_camara = :camara, "
                                  "id_endereco_almoxarifado = :endereco where id_lote_entrada = :id"),
                   {id, camara, endereco});
        s->execute(QStringLiteral("insert into norda_pcp.enderecamento_caixa (id_enderecamento_caixa, "
                                  "id_lote_entrada, id_camara, id_endereco_almoxarifado, data_entrada, "
                                  "usuario) values (norda_pcp.sq_enderecamento_caixa.nextval, :id, :camara, "
                                  ":endereco, sysdate - 1, user)"),
                   {id, camara, endereco});
    }
    s->commit();
    s.reset();
    erpdb::analyzeDatabase(path);
}

enum BackEnd { kFile, kServer };
const char* const kBackEndNames[] = {"file", "server"};

// One back end's databases: the one every run starts from and the copy a run works on.
struct Databases {
    QString stocked, run;
    QString demo, demoRun;
};
Databases g_databases[2];

// A fresh copy of `from` with a session on it, as the module's database.
struct Run {
    std::unique_ptr<erpdb::Session> session;
    std::unique_ptr<db::Database> dataBase;

    Run(const QString& from, const QString& to) {
        erpdb::removeDatabase(to);
        erpdb::copyDatabase(from, to);
        session = erpdb::Session::openTrusted(to, QStringLiteral("NORDA"));
        session->execute(
            QStringLiteral("BEGIN NORDA.SET_NLS_PARAMETERS; NORDA.PKG_NORDA.SET_EMPRESA(1); END;"));
        dataBase = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        dataBase->bindHandle(session.get());
    }
    int atDestination() {
        return session
            ->queryValue(QStringLiteral("select count(*) from norda_pcp.lote_entrada where id_camara = :c "
                                        "and id_endereco_almoxarifado = :e"),
                         {{QStringLiteral("c"), kDestinoId}, {QStringLiteral("e"), kDestinoEnderecoId}})
            .toInt();
    }
};

// The times of the repaints of the progress bar and its label, and the position the label showed.
class Repaints : public QObject {
public:
    Repaints(const QElapsedTimer& clock, const QLabel& label) : clock_(clock), label_(label) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            stamps.push_back(clock_.nsecsElapsed());
            static const QRegularExpression position(QStringLiteral("^Transferindo (\\d+) de"));
            const auto m = position.match(label_.text());
            if (watched == &label_ && m.hasMatch())
                positions.push_back({clock_.nsecsElapsed(), m.captured(1).toInt()});
        }
        return QObject::eventFilter(watched, event);
    }
    std::vector<qint64> stamps;
    std::vector<std::pair<qint64, int>> positions;  // (time, box being moved)

private:
    const QElapsedTimer& clock_;
    const QLabel& label_;
};

struct Figures {
    std::vector<double> windowMs, bareMs, listMs, gapMs, firstFifthUs, lastFifthUs, demoMs;
    std::vector<int> repaints;
};
Figures g_figures[2];

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double fastest(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

// What one run of the window gave: its time, the list's time before it, the times of the repaints
// of its progress (from the click, with the click and the end) and the box each repaint showed.
struct WindowRun {
    double ms = -1;  // negative: the run did not happen, `state` says why
    double listMs = 0;
    std::vector<qint64> stamps;
    std::vector<std::pair<qint64, int>> positions;
};

// The window's run: the origin chamber's boxes listed and moved to the destination's waiting area.
WindowRun transferThroughWindow(benchmark::State& state, int origemCodigo, int boxes) {
    WindowRun result;
    pallets::TF_EnderecamentoCaixaTransferencia w;
    w.show();
    QApplication::setActiveWindow(&w);
    QApplication::processEvents();
    // The operator's choices, each edit left so that its exit runs.
    const auto type = [](ui::TNumEdit* edit, double value, QWidget* next) {
        edit->setFocus();
        edit->setValue(value);
        next->setFocus();
    };
    type(w.EditOrigem, origemCodigo, w.EditDestino);
    type(w.EditDestino, kDestinoCodigo, w.edtEnderecoDestino);
    type(w.edtEnderecoDestino, kDestinoEnderecoBusca, w.EditOrigem);
    if (w.v_IdCamaraDestino != kDestinoId || w.v_IdEnderecoDestino != kDestinoEnderecoId) {
        state.SkipWithError("the destination was not taken");
        return result;
    }
    QElapsedTimer list;
    list.start();
    w.btnLocalizarClick();
    result.listMs = static_cast<double>(list.nsecsElapsed()) / 1e6;
    if (w.Q_Caixas.recordCount() != boxes) {
        state.SkipWithError("the chamber does not list its boxes");
        return result;
    }
    QApplication::processEvents();

    QElapsedTimer clock;
    Repaints watch(clock, *w.lblCamara);
    w.pgrTranferencia->installEventFilter(&watch);
    w.lblCamara->installEventFilter(&watch);
    ui::Dialogs::setNextAnswer(ui::Answer::Yes);
    clock.start();
    w.SpeedButton1Click();
    const qint64 ran = clock.nsecsElapsed();
    QApplication::processEvents();  // the progress put back to rest
    w.pgrTranferencia->removeEventFilter(&watch);
    w.lblCamara->removeEventFilter(&watch);
    result.ms = static_cast<double>(ran) / 1e6;
    result.stamps = std::move(watch.stamps);
    result.stamps.insert(result.stamps.begin(), 0);
    result.stamps.push_back(std::max(result.stamps.back(), ran));
    result.positions = std::move(watch.positions);
    result.positions.push_back({ran, boxes + 1});
    return result;
}

// The cost per box (us) between the repaints nearest to two positions of the run.
double usPerBox(const std::vector<std::pair<qint64, int>>& positions, int from, int to) {
    const auto at = [&](int box) {
        auto it = std::lower_bound(positions.begin(), positions.end(), box,
                                   [](const std::pair<qint64, int>& p, int b) { return p.second < b; });
        return it == positions.end() ? positions.back() : *it;
    };
    const auto a = at(from);
    const auto b = at(to);
    return b.second > a.second ? static_cast<double>(b.first - a.first) / 1e3 / (b.second - a.second) : 0;
}

void BM_TransferThroughWindow(benchmark::State& state, BackEnd backEnd) {
    Figures& f = g_figures[backEnd];
    for (auto _ : state) {
        Run run(g_databases[backEnd].stocked, g_databases[backEnd].run);
        const int before = run.atDestination();
        const WindowRun r = transferThroughWindow(state, kOrigemCodigo, kStockBoxes);
        if (r.ms < 0)
            return;
        qint64 gap = 0;
        for (size_t i = 1; i < r.stamps.size(); ++i)
            gap = std::max(gap, r.stamps[i] - r.stamps[i - 1]);
        state.SetIterationTime(r.ms / 1e3);
        f.windowMs.push_back(r.ms);
        f.listMs.push_back(r.listMs);
        f.gapMs.push_back(static_cast<double>(gap) / 1e6);
        f.repaints.push_back(static_cast<int>(r.stamps.size()) - 2);
        f.firstFifthUs.push_back(usPerBox(r.positions, 1, kStockBoxes / 5));
        f.lastFifthUs.push_back(usPerBox(r.positions, kStockBoxes * 4 / 5, kStockBoxes + 1));
        if (run.atDestination() - before != kStockBoxes)
            state.SkipWithError("the window did not move every box");
    }
}

void BM_TransferBare(benchmark::State& state, BackEnd backEnd) {
    for (auto _ : state) {
        Run run(g_databases[backEnd].stocked, g_databases[backEnd].run);
        const int before = run.atDestination();
        // The boxes in the window's order: by product, then production day.
        const db::ResultSet boxes = run.session->query(
            QStringLiteral("select l.id_lote_entrada from norda_pcp.lote_entrada l "
                           "join norda_ven.produto p on p.sequencial_produto = l.sequencial_produto "
                           "where l.id_camara = :c order by p.codigo_produto, l.data_producao"),
            {{QStringLiteral("c"), kOrigemId}});
        std::unique_ptr<db::Statement> block = run.session->prepare(
            QStringLiteral(" BEGIN             \n"
                           "   norda_pcp.pkg_enderecamento_caixa.transferir_caixa_camara_end( "
                           ":p_id_camara_destino, :id_lote_entrada, :id_endereco ); \n"
                           " END;              "));
        QElapsedTimer clock;
        clock.start();
        run.session->begin();
        for (int row = 0; row < boxes.rowCount; ++row) {
            std::vector<db::BoundValue> values{{kDestinoId, db::ftFloat, false},
                                               {boxes.at(row, 0).toDouble(), db::ftFloat, false},
                                               {kDestinoEnderecoId, db::ftFloat, false}};
            block->execute(values, nullptr);
        }
        run.session->commit();
        const qint64 ran = clock.nsecsElapsed();
        state.SetIterationTime(static_cast<double>(ran) / 1e9);
        g_figures[backEnd].bareMs.push_back(static_cast<double>(ran) / 1e6);
        if (run.atDestination() - before != kStockBoxes)
            state.SkipWithError("the package did not move every box");
    }
}

void BM_TransferDemo(benchmark::State& state, BackEnd backEnd) {
    for (auto _ : state) {
        Run run(g_databases[backEnd].demo, g_databases[backEnd].demoRun);
        const int boxes =
            run.session
                ->queryValue(
                    QStringLiteral("select count(*) from norda_pcp.lote_entrada where id_camara = :c "
                                   "and nvl(cancelado, 0) = 0 and nvl(expedido, 0) = 0"),
                    {{QStringLiteral("c"), kDemoOrigemId}})
                .toInt();
        const int before = run.atDestination();
        const WindowRun r = transferThroughWindow(state, kDemoOrigemCodigo, boxes);
        if (r.ms < 0)
            return;
        state.SetIterationTime(r.ms / 1e3);
        state.counters["boxes"] = boxes;
        g_figures[backEnd].demoMs.push_back(r.ms);
        if (run.atDestination() - before != boxes)
            state.SkipWithError("the window did not move every box of the demo");
    }
}

void registerBenchmarks() {
    for (BackEnd backEnd : {kFile, kServer}) {
        const std::string name = kBackEndNames[backEnd];
        // Each run copies the database first (a few seconds on this one), so five runs of each.
        for (auto* b :
             {benchmark::RegisterBenchmark(("TransferThroughWindow/" + name).c_str(),
                                           BM_TransferThroughWindow, backEnd),
              benchmark::RegisterBenchmark(("TransferBare/" + name).c_str(), BM_TransferBare, backEnd)})
            b->Iterations(1)
                ->Repetitions(5)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->DisplayAggregatesOnly(true);
        benchmark::RegisterBenchmark(("TransferDemo/" + name).c_str(), BM_TransferDemo, backEnd)
            ->Iterations(1)
            ->Repetitions(3)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->DisplayAggregatesOnly(true);
    }
}

void printBackEnd(BackEnd backEnd) {
    const Figures& f = g_figures[backEnd];
    const double window = median(f.windowMs);
    const double bare = median(f.bareMs);
    std::vector<int> repaints = f.repaints;
    std::sort(repaints.begin(), repaints.end());
    std::printf("%s\n", backEnd == kFile ? "SQLite file" : "PostgreSQL server");
    std::printf(
        "  transfer window (\"Transferir\"): median %.0f ms, %.1f us per box; fastest %.0f ms "
        "(\"Localizar\" before it: %.0f ms)\n",
        window, window * 1000 / kStockBoxes, fastest(f.windowMs), median(f.listMs));
    std::printf("    per box in the first fifth of the run %.1f us, in the last fifth %.1f us (medians)\n",
                median(f.firstFifthUs), median(f.lastFifthUs));
    std::printf("  package block bare:             median %.0f ms, %.1f us per box; fastest %.0f ms\n", bare,
                bare * 1000 / kStockBoxes, fastest(f.bareMs));
    std::printf("  window / bare: %.2f (medians), %.2f (fastest runs)   target <= 1.5\n", window / bare,
                fastest(f.windowMs) / fastest(f.bareMs));
    std::printf(
        "  longest wait between repaints of the progress, from the click to the repaint after it: "
        "median %.1f ms, worst %.1f ms; %d repaints in a run (median)   target <= 100 ms\n",
        median(f.gapMs), *std::max_element(f.gapMs.begin(), f.gapMs.end()), repaints[repaints.size() / 2]);
}

}  // namespace

int main(int argc, char** argv) {
    bench::Application app(argc, argv);
    benchmark::Initialize(&argc, argv);

    const QString server = bench::startServer();
    QTemporaryDir dir(bench::benchDir() + QStringLiteral("/transfer-XXXXXX"));
    g_databases[kFile] = {dir.filePath(QStringLiteral("stocked.db")), dir.filePath(QStringLiteral("run.db")),
                          dir.filePath(QStringLiteral("demo.db")),
                          dir.filePath(QStringLiteral("demo-run.db"))};
    g_databases[kServer] = {server + QStringLiteral("transfer_stocked"),
                            server + QStringLiteral("transfer_run"), server + QStringLiteral("transfer_demo"),
                            server + QStringLiteral("transfer_demo_run")};
    const QString sources[] = {bench::generatedPlant(), bench::generatedPlantOnServer(server)};
    for (BackEnd backEnd : {kFile, kServer}) {
        const Databases& d = g_databases[backEnd];
        std::fprintf(stderr,
                     "%s: adding a chamber of %d loose boxes to a copy of the generated database...\n",
                     kBackEndNames[backEnd], kStockBoxes);
        erpdb::removeDatabase(d.stocked);
        erpdb::copyDatabase(sources[backEnd], d.stocked);
        addStockedChamber(d.stocked);
        erpdb::removeDatabase(d.demo);
        erpdb::demo::createDemoDatabase(d.demo, QStringLiteral("caixa-01"));
    }

    registerBenchmarks();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const Databases& d : g_databases)
        for (const QString& database : {d.stocked, d.run, d.demo, d.demoRun})
            erpdb::removeDatabase(database);

    const Figures& file = g_figures[kFile];
    const Figures& onServer = g_figures[kServer];
    if (file.windowMs.empty() || file.bareMs.empty() || onServer.windowMs.empty() || onServer.bareMs.empty())
        return 1;
    std::printf("\nchamber transfer of %d boxes on 1,000,000 boxes / 100,000 pallets (%zu runs each)\n",
                kStockBoxes, file.windowMs.size());
    printBackEnd(kFile);
    printBackEnd(kServer);
    std::printf(
        "  server / file, transfer window: %.2f (medians), %.2f (fastest runs)   target <= 3\n"
        "  server / file, package block bare: %.2f (medians)\n",
        median(onServer.windowMs) / median(file.windowMs),
        fastest(onServer.windowMs) / fastest(file.windowMs), median(onServer.bareMs) / median(file.bareMs));
    if (!file.demoMs.empty() && !onServer.demoMs.empty())
        std::printf(
            "the demo's chamber 2 moved to chamber 1's waiting area through the window (%zu runs each)\n"
            "  SQLite file: median %.0f ms; PostgreSQL server: median %.0f ms; server / file %.2f   "
            "target <= 3\n",
            file.demoMs.size(), median(file.demoMs), median(onServer.demoMs),
            median(onServer.demoMs) / median(file.demoMs));
    return 0;
}
