// Point lookup of a box by its number among 1,000,000 boxes: through the data layer (db::Query on
// the stand-in) and through a bare SQLite prepared statement on the same file, with the ratio.
// The database is built once and kept in $NORDA_BENCH_DIR (default /tmp/norda-bench).
#include "db/Database.h"
#include "db/Query.h"
#include "erpdb/ErpDatabase.h"
#include "erpdb/Session.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <map>
#include <random>

namespace {

// A kept database is reused whatever its row count, so after a change here the old files must be
// deleted. Otherwise probes() could draw numbers that the file does not hold.
constexpr int kBoxes = 1'000'000;
constexpr int kProbes = 4096;

// Pads to ten digits, so 42 becomes 0000000042. The inserts and the probes both take their keys
// from here, which is what makes every lookup match a row.
QString boxNumber(int i) {
    return QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0'));
}

// Both benchmarks call this during their setup. Whichever comes first pays for the build, outside
// its timed loop, and later calls return at the existence check.
QString benchDatabase() {
    const QString dir = qEnvironmentVariable("NORDA_BENCH_DIR", QStringLiteral("/tmp/norda-bench"));
    QDir().mkpath(dir);
    const QString path = dir + QStringLiteral("/boxes-1m.db");
    // The database is a pair of files. If either is missing, whatever is left is removed and both
    // are built again.
    if (QFileInfo::exists(path) && QFileInfo::exists(path + QStringLiteral("-catalog")))
        return path;
    erpdb::removeDatabase(path);
    erpdb::createDatabase(path);
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    // One transaction spans all the inserts. Without it SQLite would commit each row on its own,
    // which for a million rows is far slower.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    // The file stores the table under this double-underscore name, while db::Query addresses it as
    // NORDA_PCP.LOTE_ENTRADA.
    sqlite3_prepare_v2(
        db,
        "INSERT INTO NORDA_PCP__LOTE_ENTRADA (ID_LOTE_ENTRADA, NUMERO_CAIXA, SEQUENCIAL_PRODUTO, "
        "DATA_PRODUCAO, PESO, QUANTIDADE, ID_PALLET) VALUES (?, ?, ?, ?, ?, ?, ?)",
        -1, &insert, nullptr);
    for (int i = 1; i <= kBoxes; ++i) {
        const QByteArray number = boxNumber(i).toUtf8();
        sqlite3_bind_int64(insert, 1, i);
        sqlite3_bind_text(insert, 2, number.constData(), static_cast<int>(number.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert, 3, 1 + i % 300);
        // Every 5,000 boxes advance the production date by 1, so the last box gets 46500.
        sqlite3_bind_double(insert, 4, 46300 + i / 5000.0);
        // Weights cycle from 10.00 to 29.99: box 1999 gets 29.99 and box 2000 starts again at
        // 10.00.
        sqlite3_bind_double(insert, 5, 10 + (i % 2000) / 100.0);
        sqlite3_bind_int64(insert, 6, 1 + i % 12);
        // Bindings survive sqlite3_reset, so the null must be bound explicitly or the previous
        // box's pallet would stay in place. Integer division gives boxes 1 and 2 pallet 0 and box
        // 41 pallet 1.
        if (i % 3 == 0)
            sqlite3_bind_null(insert, 7);
        else
            sqlite3_bind_int64(insert, 7, i / 40);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    // Moves any write-ahead log content into the main file and empties the log, so the timed
    // lookups do not read through the log of the bulk load.
    sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return path;
}

// The fixed seed gives both benchmarks the same sequence of boxes. Both ends of the distribution
// are inclusive, so each number lies in 1..kBoxes and exists; repeats are possible.
std::vector<QString> probes() {
    std::mt19937 random(42);
    std::uniform_int_distribution<int> pick(1, kBoxes);
    std::vector<QString> numbers;
    for (int i = 0; i < kProbes; ++i)
        numbers.push_back(boxNumber(pick(random)));
    return numbers;
}

void BM_LookupThroughQuery(benchmark::State& state) {
    auto session = erpdb::Session::openTrusted(benchDatabase());
    // Declared after the session and before the query, so destruction runs query, database,
    // session, and the handle outlives its users.
    db::Database database(QStringLiteral("Bench_Base"));
    database.bindHandle(session.get());
    db::Query q(database);
    // The SQL is set once; inside the loop only the parameter changes before each open().
    q.setSql(
        QStringLiteral("SELECT ID_LOTE_ENTRADA, ID_PALLET, SEQUENCIAL_PRODUTO, PESO, DATA_PRODUCAO "
                       "FROM NORDA_PCP.LOTE_ENTRADA WHERE NUMERO_CAIXA = :numero_caixa"));
    const std::vector<QString> numbers = probes();
    size_t i = 0;
    double sum = 0;
    for (auto _ : state) {
        q.paramByName(QStringLiteral("numero_caixa")).setAsString(numbers[i++ % numbers.size()]);
        q.open();
        sum += q.field(0).asFloat() + q.field(1).asFloat() + q.field(2).asFloat() + q.field(3).asFloat();
        benchmark::DoNotOptimize(q.field(4).value());
    }
    benchmark::DoNotOptimize(sum);
}

void BM_LookupBareSqlite(benchmark::State& state) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(benchDatabase().toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // A negative cache_size is in KiB rather than pages, so this is 32,000 KiB.
    sqlite3_exec(db, "PRAGMA cache_size=-32000", nullptr, nullptr, nullptr);  // as the stand-in's sessions
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v3(db,
                       "SELECT ID_LOTE_ENTRADA, ID_PALLET, SEQUENCIAL_PRODUTO, PESO, DATA_PRODUCAO "
                       "FROM NORDA_PCP__LOTE_ENTRADA WHERE NUMERO_CAIXA = ?1",
                       -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
    const std::vector<QString> numbers = probes();
    // Converted before timing, so the loop measures SQLite alone and not the UTF-16 to UTF-8
    // conversion.
    std::vector<QByteArray> utf8;
    for (const QString& n : numbers)
        utf8.push_back(n.toUtf8());
    size_t i = 0;
    double sum = 0;
    for (auto _ : state) {
        const QByteArray& number = utf8[i++ % utf8.size()];
        // SQLITE_STATIC stores only the pointer. That holds because utf8 is not changed during the
        // loop and outlives the statement.
        sqlite3_bind_text(st, 1, number.constData(), static_cast<int>(number.size()), SQLITE_STATIC);
        while (sqlite3_step(st) == SQLITE_ROW) {
            sum += static_cast<double>(sqlite3_column_int64(st, 0)) + sqlite3_column_double(st, 1) +
                   static_cast<double>(sqlite3_column_int64(st, 2)) + sqlite3_column_double(st, 3);
            benchmark::DoNotOptimize(sqlite3_column_double(st, 4));
        }
        // A statement that has been stepped must be reset before the next bind, which would
        // otherwise fail with SQLITE_MISUSE.
        sqlite3_reset(st);
    }
    benchmark::DoNotOptimize(sum);
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// Page reads from the system's cache make single runs noisy: compare medians of several.
BENCHMARK(BM_LookupThroughQuery)->MinTime(1.0)->Repetitions(5)->ReportAggregatesOnly(true);
// Keep these settings equal to those above, so that the two medians are comparable. The
// repetitions are also what makes the library produce a median for RatioReporter.
BENCHMARK(BM_LookupBareSqlite)->MinTime(1.0)->Repetitions(5)->ReportAggregatesOnly(true);

// Prints each benchmark as usual and, at the end, the data layer's cost relative to bare SQLite.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Picks the median out of the aggregate runs, then lets the console reporter print as usual.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.aggregate_name == "median")
                times_[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    // Run names carry suffixes for the settings and the aggregate, hence the match by prefix. If a
    // filter leaves out one benchmark, its time stays 0 and no ratio is printed.
    void Finalize() override {
        ConsoleReporter::Finalize();
        double query = 0, bare = 0;
        for (const auto& [name, time] : times_) {
            if (name.rfind("BM_LookupThroughQuery", 0) == 0)
                query = time;
            if (name.rfind("BM_LookupBareSqlite", 0) == 0)
                bare = time;
        }
        if (query > 0 && bare > 0)
            std::printf("\ndata layer / bare SQLite (medians) = %.2f (target <= 1.30)\n", query / bare);
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
