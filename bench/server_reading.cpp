// The server back end under the pallet window's box reading, on the generated plant of 1,000,000
// boxes and 100,000 pallets:
//   1. one reading on PostgreSQL beside the same reading on the SQLite file (medians and 99th
//      percentiles over 1,000 readings each, the window's real path from the packet to the list),
//      the two taking turns in blocks of 50 readings; then the same onto pallets of a plant's size;
//   2. four terminals (processes of this program) reading 2,500 boxes each, at full speed, from one
//      shared pool whose parts overlap, against one server: no box may end on two pallets, no
//      reading may be lost, and each reading's time is counted.
// The server is a private cluster (scripts/pg-cluster) in $NORDA_BENCH_DIR/pg, kept between runs with
// the generated database; every run works on fresh copies.
#include "BenchServer.h"
#include "BenchSetup.h"
#include "Percentiles.h"
#include "db/Database.h"
#include "demo/Barcodes.h"
#include "demo/Generator.h"
#include "erpdb/ErpDatabase.h"
#include "erpdb/Session.h"
#include "pallets/U_Pallet.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace {

constexpr int kWarmUp = 50;
constexpr int kReadings = 1000;
// The single reading's blocks, and the readings that settle each block's new window.
constexpr int kBlock = 50;
constexpr int kSettle = 2;
// The free boxes the single reading takes from each database.
constexpr int kSingleBoxes = kWarmUp + kReadings / kBlock * (kSettle + kBlock);
constexpr int kTerminals = 4;
constexpr int kPerTerminal = 2500;
// Terminal k reads the pool from k * kStride on: neighbours share 1,000 boxes of their 2,500.
constexpr int kStride = 1500;
constexpr int kPool = kTerminals * kStride;

using bench::benchDir;
using bench::Figures;
using bench::figures;

std::unique_ptr<erpdb::Session> openSession(const QString& database) {
    auto session = erpdb::Session::openTrusted(database, QStringLiteral("NORDA"));
    session->execute(QStringLiteral("BEGIN NORDA.SET_NLS_PARAMETERS; NORDA.PKG_NORDA.SET_EMPRESA(1); END;"));
    return session;
}

double newPallet(erpdb::Session& session) {
    const double id =
        session.queryValue(QStringLiteral("select norda_pcp.sq_pallet.nextval from dual")).toDouble();
    session.execute(
        QStringLiteral("insert into norda_pcp.pallet (id_pallet, situacao, tipo, origem, data_abertura) "
                       "values (:id, 'I', 'M', 'E', sysdate)"),
        {{QStringLiteral("id"), id}});
    return id;
}

// Free boxes of one line origin, which a mixed pallet takes.
db::ResultSet freeBoxes(erpdb::Session& session) {
    return session.query(
        QStringLiteral("select l.id_lote_entrada, l.numero_caixa from norda_pcp.lote_entrada l "
                       "join norda_ven.produto p on p.sequencial_produto = l.sequencial_produto "
                       "join norda_ven.linha li on li.id_linha = p.id_linha "
                       "where l.id_pallet is null and nvl(l.cancelado, 0) = 0 and nvl(l.expedido, 0) = 0 "
                       "and l.id_item_pedido_lote is null and li.origem = 'PR' order by l.id_lote_entrada"));
}

// The boxes on these pallets.
int boxesOn(erpdb::Session& session, const std::vector<double>& pallets) {
    int boxes = 0;
    for (double pallet : pallets)
        boxes += session
                     .queryValue(
                         QStringLiteral("select count(*) from norda_pcp.lote_entrada where id_pallet = :p"),
                         {{QStringLiteral("p"), pallet}})
                     .toInt();
    return boxes;
}

// A pallet window on `session`, as the bench drives it.
struct Window {
    explicit Window(erpdb::Session& session) : dataBase(QStringLiteral("Data_Base")) {
        dataBase.bindHandle(&session);
        window = std::make_unique<pallets::TF_Pallet>();
        window->show();
        QApplication::processEvents();
    }
    // Reads the pallet and then the box; returns the box reading's time in ms.
    double read(double pallet, const QString& boxCode) {
        window->ComDataPacketLeitorPacket(erpdb::demo::palletBarcode(static_cast<qint64>(pallet)));
        QElapsedTimer t;
        t.start();
        window->ComDataPacketLeitorPacket(boxCode);
        return static_cast<double>(t.nsecsElapsed()) / 1e6;
    }
    db::Database dataBase;
    std::unique_ptr<pallets::TF_Pallet> window;
};

// One back end's side of the single reading: its session, its free boxes and its pallets.
struct Side {
    explicit Side(const QString& database)
        : session(openSession(database))
        , free(freeBoxes(*session))
        , layout(erpdb::demo::loadBarcodeLayout(*session)) {
        startPallet();
    }
    // The boxes read next go to a new pallet.
    void startPallet() { pallets.push_back(newPallet(*session)); }
    // Reads the next `count` free boxes in a pallet window of its own; keeps the times of the last
    // `timed` of them.
    void readBlock(int count, int timed) {
        Window w(*session);
        for (int i = 0; i < count; ++i) {
            const qint64 id = static_cast<qint64>(free.at(next++, 0).toDouble());
            const QString code = erpdb::demo::boxBarcode(layout, erpdb::demo::boxLabelValues(*session, id));
            const double t = w.read(pallets.back(), code);
            if (i >= count - timed)
                ms.push_back(t);
        }
    }
    // Complains when a box read is not on its pallet.
    void checkAdded(const QString& database) const {
        const int added = boxesOn(*session, pallets);
        if (added != next)
            std::fprintf(stderr, "%s: %d of %d boxes added\n", qPrintable(database), added, next);
    }
    std::unique_ptr<erpdb::Session> session;
    db::ResultSet free;
    erpdb::demo::BarcodeLayout layout;
    std::vector<double> pallets;
    int next = 0;
    std::vector<double> ms;
};

// The single reading on each database given (one or two), in blocks that take turns, so that both
// meet the same moments of a machine whose speed drifts from one minute to the next. Each block
// opens its own window; its first readings, which prepare the window's statements, are not timed.
// All blocks fill one pallet, or each block a new one (a pallet of a plant's size).
std::vector<Figures> oneReading(const QStringList& databases, bool palletPerBlock) {
    std::vector<std::unique_ptr<Side>> sides;
    for (const QString& database : databases)
        sides.push_back(std::make_unique<Side>(database));
    for (auto& side : sides)
        side->readBlock(kWarmUp, 0);
    for (int block = 0; block < kReadings / kBlock; ++block)
        for (size_t k = 0; k < sides.size(); ++k) {
            Side& side = *sides[(k + static_cast<size_t>(block)) % sides.size()];
            if (palletPerBlock)
                side.startPallet();
            side.readBlock(kSettle + kBlock, kBlock);
        }
    std::vector<Figures> result;
    for (size_t k = 0; k < sides.size(); ++k) {
        sides[k]->checkAdded(databases[static_cast<qsizetype>(k)]);
        result.push_back(figures(sides[k]->ms));
    }
    return result;
}

// One terminal: reads its part of the pool onto a pallet of its own and writes, per reading, the box,
// the time and where the box was right after ("mine", "other", "none").
int terminal(const QString& url, int index, const QString& poolFile, const QString& outFile) {
    auto session = openSession(url);
    QFile pool(poolFile);
    if (!pool.open(QIODevice::ReadOnly))
        return 1;
    QStringList ids, codes;
    QTextStream in(&pool);
    while (!in.atEnd()) {
        const QStringList parts = in.readLine().split(u'\t');
        if (parts.size() == 2) {
            ids << parts[0];
            codes << parts[1];
        }
    }
    Window w(*session);
    const double pallet = newPallet(*session);
    QFile out(outFile);
    if (!out.open(QIODevice::WriteOnly))
        return 1;
    QTextStream o(&out);
    o << "pallet\t" << static_cast<qint64>(pallet) << "\n";
    for (int j = 0; j < kPerTerminal; ++j) {
        const int k = (index * kStride + j) % static_cast<int>(ids.size());
        const double ms = w.read(pallet, codes[k]);
        const QVariant where = session->queryValue(
            QStringLiteral("select id_pallet from norda_pcp.lote_entrada where id_lote_entrada = :id"),
            {{QStringLiteral("id"), ids[k]}});
        const QString outcome = where.isNull()               ? QStringLiteral("none")
                                : where.toDouble() == pallet ? QStringLiteral("mine")
                                                             : QStringLiteral("other");
        o << ids[k] << '\t' << ms << '\t' << outcome << '\n';
    }
    return 0;
}

// The server's figures, and the file's and the ratio when both were measured.
void printFigures(const std::vector<Figures>& figures, const char* target) {
    std::printf("  PostgreSQL server: median %.2f ms, p99 %.2f ms\n", figures.back().median,
                figures.back().p99);
    if (figures.size() < 2)
        return;
    std::printf("  SQLite file:       median %.2f ms, p99 %.2f ms\n", figures.front().median,
                figures.front().p99);
    std::printf("  server / file (medians): %.2f%s\n", figures.back().median / figures.front().median,
                target);
}

}  // namespace

int main(int argc, char** argv) {
    bench::Application app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() == 6 && args[1] == u"--terminal")
        return terminal(args[2], args[3].toInt(), args[4], args[5]);

    const QString server = bench::startServer();
    const QString fileSource = bench::generatedPlant();
    const QString serverSource = bench::generatedPlantOnServer(server);

    QTemporaryDir dir(benchDir() + QStringLiteral("/run-XXXXXX"));
    const QString file = dir.filePath(QStringLiteral("erp.db"));
    const QString onServer = server + QStringLiteral("pallets_run");
    erpdb::copyDatabase(fileSource, file);
    erpdb::copyDatabase(serverSource, onServer);

    // `server_reading server` measures only the reading on the server (for a profiler).
    const bool serverOnly = args.size() == 2 && args[1] == u"server";
    const QStringList databases = serverOnly ? QStringList{onServer} : QStringList{file, onServer};
    const std::vector<Figures> full = oneReading(databases, false);
    // The same reading on pallets of a plant's size, for comparison: a full pallet makes every
    // statement that reads a pallet's boxes read a thousand of them.
    const std::vector<Figures> plant = oneReading(databases, true);
    std::printf(
        "box reading on 1,000,000 boxes / 100,000 pallets, %d readings each in turns of %d (pallet "
        "window, packet to list), onto one pallet of up to %d boxes\n",
        kReadings, kBlock, kSingleBoxes);
    printFigures(full, "   target: <= 2");
    std::printf("the same onto a new pallet every %d boxes\n", kSettle + kBlock);
    printFigures(plant, "");
    erpdb::removeDatabase(onServer);
    if (serverOnly)
        return 0;

    // ---- four terminals on one server ------------------------------------------------------------------
    const QString terminals = server + QStringLiteral("pallets_terminals");
    erpdb::copyDatabase(serverSource, terminals);
    {
        auto session = openSession(terminals);
        const db::ResultSet free = freeBoxes(*session);
        if (free.rowCount < 2 * kSingleBoxes + kPool) {
            std::fprintf(stderr, "only %d free boxes\n", free.rowCount);
            return 1;
        }
        const erpdb::demo::BarcodeLayout layout = erpdb::demo::loadBarcodeLayout(*session);
        QFile pool(dir.filePath(QStringLiteral("pool.txt")));
        if (!pool.open(QIODevice::WriteOnly))
            return 1;
        QTextStream o(&pool);
        // Past the boxes the first part used on its own copies (twice: one pallet, then many).
        for (int i = 2 * kSingleBoxes; i < 2 * kSingleBoxes + kPool; ++i) {
            const qint64 id = static_cast<qint64>(free.at(i, 0).toDouble());
            o << id << '\t' << erpdb::demo::boxBarcode(layout, erpdb::demo::boxLabelValues(*session, id))
              << '\n';
        }
    }
    std::vector<std::unique_ptr<QProcess>> processes;
    QElapsedTimer wall;
    wall.start();
    for (int k = 0; k < kTerminals; ++k) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedChannels);
        p->start(QApplication::applicationFilePath(),
                 {QStringLiteral("--terminal"), terminals, QString::number(k),
                  dir.filePath(QStringLiteral("pool.txt")),
                  dir.filePath(QStringLiteral("terminal-%1.txt").arg(k))});
        processes.push_back(std::move(p));
    }
    bool ran = true;
    for (auto& p : processes)
        ran = p->waitForFinished(-1) && p->exitCode() == 0 && ran;
    const double seconds = static_cast<double>(wall.elapsed()) / 1000;

    std::vector<double> ms;
    std::map<QString, int> mine;  // box -> terminals that saw it on their pallet right after reading it
    std::set<QString> read;
    int none = 0;
    std::vector<double> pallets;
    for (int k = 0; k < kTerminals; ++k) {
        QFile results(dir.filePath(QStringLiteral("terminal-%1.txt").arg(k)));
        if (!results.open(QIODevice::ReadOnly))
            return 1;
        QTextStream in(&results);
        pallets.push_back(in.readLine().section(u'\t', 1).toDouble());
        while (!in.atEnd()) {
            const QStringList parts = in.readLine().split(u'\t');
            if (parts.size() != 3)
                continue;
            read.insert(parts[0]);
            ms.push_back(parts[1].toDouble());
            if (parts[2] == u"mine")
                ++mine[parts[0]];
            else if (parts[2] == u"none")
                ++none;
        }
    }
    auto session = openSession(terminals);
    const int onPallets = boxesOn(*session, pallets);
    int doubles = 0;
    for (const auto& [box, count] : mine)
        doubles += count > 1 ? 1 : 0;
    // A reading is lost when its box, read by some terminal, is on none of the terminals' pallets.
    const int lost = static_cast<int>(read.size()) - onPallets;
    const Figures t = figures(ms);
    std::printf("%d terminals x %d readings from a pool of %d boxes (overlapping), one server: %.1f s\n",
                kTerminals, kPerTerminal, kPool, seconds);
    std::printf(
        "  boxes read %zu, on the terminals' pallets %d, claimed by two terminals %d, lost %d, "
        "readings that left the box on no pallet %d\n",
        read.size(), onPallets, doubles, lost, none);
    std::printf(
        "  per reading: median %.2f ms, p99 %.2f ms   targets: 0 on two pallets, 0 lost, p99 <= 25 ms\n",
        t.median, t.p99);
    erpdb::removeDatabase(terminals);
    return ran && doubles == 0 && lost == 0 ? 0 : 1;
}
