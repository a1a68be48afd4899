// Moving a chamber of 10,000 loose boxes to another chamber on a database of 1,000,000 boxes and
// 100,000 pallets: the chamber transfer window's run ("Transferir" after "Localizar", the question
// answered "Sim"), offscreen, with the longest wait between two repaints of its progress; and beside
// it the same package block run bare, box by box in one transaction. Five runs each, every one on a
// fresh copy of the same database; medians, the cost per box and the ratio window / bare (also of the
// fastest runs, steadier on a busy machine).
// The generated database is the one pallet_reading keeps in $NORDA_BENCH_DIR (default
// /tmp/norda-bench); the bench adds the stocked chamber to a copy of it for each of its runs.
#include "BenchSetup.h"
#include "db/Database.h"
#include "db/Statement.h"
#include "erpdb/ErpDatabase.h"
#include "erpdb/Session.h"
#include "pallets/U_EnderecamentoCaixaTransferencia.h"
#include "ui/NumEdit.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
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

// The generated plant with one more chamber whose open floor holds 10,000 of its loose boxes, each
// with its open stay there (the stay it had elsewhere ended).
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
}

QString g_stocked;  // the database every run starts from
QString g_run;      // the copy a run works on

// A fresh copy of the stocked database with a session on it, as the module's database.
struct Run {
    std::unique_ptr<erpdb::Session> session;
    std::unique_ptr<db::Database> dataBase;

    Run() {
        erpdb::removeDatabase(g_run);
        erpdb::copyDatabase(g_stocked, g_run);
        session = erpdb::Session::openTrusted(g_run, QStringLiteral("NORDA"));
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

// The times of the repaints of the progress bar and its label.
class Repaints : public QObject {
public:
    explicit Repaints(const QElapsedTimer& clock) : clock_(clock) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            stamps.push_back(clock_.nsecsElapsed());
        return QObject::eventFilter(watched, event);
    }
    std::vector<qint64> stamps;

private:
    const QElapsedTimer& clock_;
};

struct Figures {
    std::vector<double> windowMs, bareMs, listMs, gapMs;
    std::vector<int> repaints;
};
Figures g_figures;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_TransferThroughWindow(benchmark::State& state) {
    for (auto _ : state) {
        Run run;
        const int before = run.atDestination();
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
        type(w.EditOrigem, kOrigemCodigo, w.EditDestino);
        type(w.EditDestino, kDestinoCodigo, w.edtEnderecoDestino);
        type(w.edtEnderecoDestino, kDestinoEnderecoBusca, w.EditOrigem);
        if (w.v_IdCamaraDestino != kDestinoId || w.v_IdEnderecoDestino != kDestinoEnderecoId) {
            state.SkipWithError("the destination was not taken");
            return;
        }
        QElapsedTimer list;
        list.start();
        w.btnLocalizarClick();
        g_figures.listMs.push_back(static_cast<double>(list.nsecsElapsed()) / 1e6);
        if (w.Q_Caixas.recordCount() != kStockBoxes) {
            state.SkipWithError("the chamber does not list its boxes");
            return;
        }
        QApplication::processEvents();

        QElapsedTimer clock;
        Repaints repaints(clock);
        w.pgrTranferencia->installEventFilter(&repaints);
        w.lblCamara->installEventFilter(&repaints);
        ui::Dialogs::setNextAnswer(ui::Answer::Yes);
        clock.start();
        w.SpeedButton1Click();
        const qint64 ran = clock.nsecsElapsed();
        QApplication::processEvents();  // the progress put back to rest
        std::vector<qint64> stamps = repaints.stamps;
        stamps.insert(stamps.begin(), 0);
        stamps.push_back(std::max(stamps.back(), ran));
        qint64 gap = 0;
        for (size_t i = 1; i < stamps.size(); ++i)
            gap = std::max(gap, stamps[i] - stamps[i - 1]);
        w.pgrTranferencia->removeEventFilter(&repaints);
        w.lblCamara->removeEventFilter(&repaints);

        state.SetIterationTime(static_cast<double>(ran) / 1e9);
        g_figures.windowMs.push_back(static_cast<double>(ran) / 1e6);
        g_figures.gapMs.push_back(static_cast<double>(gap) / 1e6);
        g_figures.repaints.push_back(static_cast<int>(repaints.stamps.size()));
        if (run.atDestination() - before != kStockBoxes)
            state.SkipWithError("the window did not move every box");
    }
}

void BM_TransferBare(benchmark::State& state) {
    for (auto _ : state) {
        Run run;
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
        g_figures.bareMs.push_back(static_cast<double>(ran) / 1e6);
        if (run.atDestination() - before != kStockBoxes)
            state.SkipWithError("the package did not move every box");
    }
}

// Each run copies the database first (a few seconds on this one), so five runs of each.
BENCHMARK(BM_TransferThroughWindow)
    ->Iterations(1)
    ->Repetitions(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->DisplayAggregatesOnly(true);
BENCHMARK(BM_TransferBare)
    ->Iterations(1)
    ->Repetitions(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->DisplayAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    bench::Application app(argc, argv);
    benchmark::Initialize(&argc, argv);

    QTemporaryDir dir(bench::benchDir() + QStringLiteral("/transfer-XXXXXX"));
    g_stocked = dir.filePath(QStringLiteral("stocked.db"));
    g_run = dir.filePath(QStringLiteral("run.db"));
    std::fprintf(stderr, "adding a chamber of %d loose boxes to a copy of the generated database...\n",
                 kStockBoxes);
    erpdb::copyDatabase(bench::generatedPlant(), g_stocked);
    addStockedChamber(g_stocked);

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const Figures& f = g_figures;
    if (f.windowMs.empty() || f.bareMs.empty())
        return 1;
    const double window = median(f.windowMs);
    const double bare = median(f.bareMs);
    const double fastestWindow = *std::min_element(f.windowMs.begin(), f.windowMs.end());
    const double fastestBare = *std::min_element(f.bareMs.begin(), f.bareMs.end());
    std::printf("\nchamber transfer of %d boxes on 1,000,000 boxes / 100,000 pallets (%zu runs each)\n",
                kStockBoxes, f.windowMs.size());
    std::printf(
        "  transfer window (\"Transferir\"): median %.0f ms, %.1f us per box; fastest %.0f ms "
        "(\"Localizar\" before it: %.0f ms)\n",
        window, window * 1000 / kStockBoxes, fastestWindow, median(f.listMs));
    std::printf("  package block bare:             median %.0f ms, %.1f us per box; fastest %.0f ms\n", bare,
                bare * 1000 / kStockBoxes, fastestBare);
    std::printf("  window / bare: %.2f (medians), %.2f (fastest runs)   target <= 1.5\n", window / bare,
                fastestWindow / fastestBare);
    std::vector<int> repaints = f.repaints;
    std::sort(repaints.begin(), repaints.end());
    std::printf(
        "  longest wait between repaints of the progress, from the click to the repaint after it: "
        "median %.1f ms, worst %.1f ms; %d repaints in a run (median)   target <= 100 ms\n",
        median(f.gapMs), *std::max_element(f.gapMs.begin(), f.gapMs.end()), repaints[repaints.size() / 2]);
    return 0;
}
