// One box reading in the pallet window on a database of 1,000,000 boxes and 100,000 pallets:
// the window's real path from the packet to the refreshed list and totals (no painting), and
// beside it the same SQL statements run bare on the same SQLite connection. Medians and 99th
// percentiles over 1,000 readings each. The generated database is kept in $NORDA_BENCH_DIR
// (default /tmp/norda-bench); every run works on a fresh copy of it.
#include "BenchSetup.h"
#include "NetworkPrinter.h"
#include "Percentiles.h"
#include "db/Database.h"
#include "demo/Barcodes.h"
#include "demo/Generator.h"
#include "erpdb/ErpDatabase.h"
#include "erpdb/Session.h"
#include "erpdb/front/OracleFrontEnd.h"
#include "erpdb/sqlite/SqliteDialect.h"
#include "erpdb/sqlite/SqliteSession.h"
#include "labels/U_GeraEtiquetaProducao.h"
#include "pallets/U_Pallet.h"

#include <sqlite3.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace {

// These readings run in full and add their boxes, but their times are dropped. Counts of boxes
// therefore expect kWarmUp + kReadings = 1050, while each reading series keeps 1000 times.
constexpr int kWarmUp = 50;
constexpr int kReadings = 1000;

using bench::Figures;
using bench::figures;

// A statement prepared once on the session's own SQLite connection, run with values by name.
class Bare {
public:
    // Parsing and translating the Oracle text happen here, once, so run() pays only for SQLite's
    // own work. The handle is borrowed from the session, which must outlive this object; in main
    // the session is declared first and so is destroyed last.
    Bare(erpdb::Session& session, const QString& oracleSql)
        : db_(erpdb::sqlite::sqliteSession(session).handle()) {
        const erpdb::front::OracleStatement statement =
            erpdb::front::parse(oracleSql, session.frontEndContext());
        // The position in this list is the binding order: run() gives entry i to SQLite's
        // parameter i + 1, since SQLite counts from 1.
        parameters_ = statement.parameters;
        const QByteArray text = erpdb::sqlite::render(statement).toUtf8();
        // The persistent flag tells SQLite that the statement will be kept and reused many times.
        // Text that does not compile stops the bench with SQLite's message.
        if (sqlite3_prepare_v3(db_, text.constData(), -1, SQLITE_PREPARE_PERSISTENT, &st_, nullptr) !=
            SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
    }
    ~Bare() { sqlite3_finalize(st_); }
    // Binds every parameter anew, steps through all rows and resets. The map must hold each name
    // in parameters_, in the same upper case, because at() throws on a missing key; extra keys are
    // ignored. A null QVariant becomes SQL NULL, a string becomes text, and anything else is bound
    // as a double.
    void run(const std::map<QString, QVariant>& values) {
        for (int i = 0; i < parameters_.size(); ++i) {
            const QVariant v = values.at(parameters_[i]);
            if (v.isNull())
                sqlite3_bind_null(st_, i + 1);
            else if (v.typeId() == QMetaType::QString)
                sqlite3_bind_text(st_, i + 1, v.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
            else
                sqlite3_bind_double(st_, i + 1, v.toDouble());
        }
        // Each column of each row is fetched, text by its byte length and the rest as a number, so
        // the bare run also pays for reading its results and not just for finding the rows.
        double sink = 0;
        while (sqlite3_step(st_) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(st_); ++c)
                sink += sqlite3_column_type(st_, c) == SQLITE_TEXT ? sqlite3_column_bytes(st_, c)
                                                                   : sqlite3_column_double(st_, c);
        // SQLite refuses new bindings on a statement that has been stepped and not reset, so the
        // next run() depends on this call.
        sqlite3_reset(st_);
        sink_ += sink;
    }

private:
    sqlite3* db_;
    sqlite3_stmt* st_ = nullptr;
    QStringList parameters_;
    double sink_ = 0;
};

// Runs SQL written for SQLite itself on the connection the Bare statements use, so a BEGIN and
// COMMIT sent this way enclose them.
void exec(erpdb::Session& s, const char* sql) {
    erpdb::sqlite::sqliteSession(s).execRaw(QString::fromLatin1(sql));
}

}  // namespace

int main(int argc, char** argv) {
    bench::Application app(argc, argv);
    const QString source = bench::generatedPlant();
    QTemporaryDir dir(bench::benchDir() + QStringLiteral("/run-XXXXXX"));
    const QString path = dir.filePath(QStringLiteral("erp.db"));
    erpdb::copyDatabase(source, path);

    auto session = erpdb::Session::openTrusted(path, QStringLiteral("NORDA"));
    session->execute(QStringLiteral("BEGIN NORDA.SET_NLS_PARAMETERS; NORDA.PKG_NORDA.SET_EMPRESA(1); END;"));
    db::Database dataBase(QStringLiteral("Data_Base"));
    dataBase.bindHandle(session.get());
    // Two fresh mixed pallets (no product limit, no order, no destination), one per path, and
    // the free boxes of one line origin to read into them.
    const auto newPallet = [&] {
        const double id =
            session->queryValue(QStringLiteral("select norda_pcp.sq_pallet.nextval from dual")).toDouble();
        session->execute(
            QStringLiteral("insert into norda_pcp.pallet (id_pallet, situacao, tipo, origem, data_abertura) "
                           "values (:id, 'I', 'M', 'E', sysdate)"),
            {{QStringLiteral("id"), id}});
        return id;
    };
    const double windowPallet = newPallet();
    const double barePallet = newPallet();
    const db::ResultSet free = session->query(
        QStringLiteral("select l.id_lote_entrada, l.numero_caixa from norda_pcp.lote_entrada l "
                       "join norda_ven.produto p on p.sequencial_produto = l.sequencial_produto "
                       "join norda_ven.linha li on li.id_linha = p.id_linha "
                       "where l.id_pallet is null and nvl(l.cancelado, 0) = 0 and nvl(l.expedido, 0) = 0 "
                       "and l.id_item_pedido_lote is null and li.origem = 'PR' order by l.id_lote_entrada"));
    const int needed = 4 * (kWarmUp + kReadings);
    if (free.rowCount < needed) {
        std::fprintf(stderr, "only %d free boxes\n", free.rowCount);
        return 1;
    }
    const erpdb::demo::BarcodeLayout layout = erpdb::demo::loadBarcodeLayout(*session);

    // ---- the window's path ---------------------------------------------------------------------
    pallets::TF_Pallet window;
    window.show();
    QApplication::processEvents();
    window.ComDataPacketLeitorPacket(erpdb::demo::palletBarcode(static_cast<qint64>(windowPallet)));
    std::vector<double> module;
    for (int i = 0; i < kWarmUp + kReadings; ++i) {
        const qint64 id = static_cast<qint64>(free.at(i, 0).toDouble());
        const QString code = erpdb::demo::boxBarcode(layout, erpdb::demo::boxLabelValues(*session, id));
        QElapsedTimer t;
        t.start();
        window.ComDataPacketLeitorPacket(code);
        if (i >= kWarmUp)
            module.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    // ---- the window's path with a box label per reading -------------------------------------------
    // The label engine prints each box's label to a network printer while the window goes on. Between
    // readings (outside the timing) the bench waits for the label run to end, as an operator's pace
    // would: a run still writing would make the next reading wait for the database file's lock.
    const double labelPallet = newPallet();
    bench::Printer printer;
    window.ComboBox1->addItem(printer.portName());
    window.ComboBox1->setCurrentText(printer.portName());
    // The label pallet as an assembly that asked for a box label at each reading leaves it.
    pallets::AssemblyLabels choices;
    choices.idPallet = labelPallet;
    choices.imprimeEtiquetaCaixaMontagem = true;
    choices.layoutCaixaMontagem = erpdb::demo::kBoxLayout;
    window.reading().assembly = choices;
    // Readings alternate between a pallet without labels and one with a box label per reading, so
    // both see the same machine and the same window (its list grows as pallets are filled). With
    // labels, the bench waits (untimed) for each run to end before the next reading, as an
    // operator's pace would: a run still writing would make the next reading wait for the file lock.
    const double plainPallet = newPallet();
    std::size_t printed = 0;
    std::vector<double> withLabels;
    std::vector<double> withoutLabels;
    const auto readInto = [&](double pallet, int box, bool withLabel, std::vector<double>& ms, bool timed) {
        window.ComDataPacketLeitorPacket(erpdb::demo::palletBarcode(static_cast<qint64>(pallet)));
        const qint64 id = static_cast<qint64>(free.at(box, 0).toDouble());
        const QString code = erpdb::demo::boxBarcode(layout, erpdb::demo::boxLabelValues(*session, id));
        QElapsedTimer t;
        t.start();
        window.ComDataPacketLeitorPacket(code);
        if (timed)
            ms.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
        if (withLabel) {
            printer.waitForJob(++printed);
            labels::AguardaEtiquetas();
        }
    };
    const int first = 2 * (kWarmUp + kReadings);
    for (int i = 0; i < kWarmUp + kReadings; ++i) {
        readInto(labelPallet, first + 2 * i, true, withLabels, i >= kWarmUp);
        readInto(plainPallet, first + 2 * i + 1, false, withoutLabels, i >= kWarmUp);
    }
    // The part of it spent on the user-interface thread: starting the label run alone, for a box
    // of the label pallet.
    window.ComDataPacketLeitorPacket(erpdb::demo::palletBarcode(static_cast<qint64>(labelPallet)));
    std::vector<double> starts;
    for (int i = 0; i < 200; ++i) {
        QElapsedTimer t;
        t.start();
        window.ImprimeEtiquetaCaixa(free.at(first, 1).toString());
        starts.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
        labels::AguardaEtiquetas();
    }
    const int labelled = session
                             ->queryValue(QStringLiteral("select count(*) from norda_pcp.lote_entrada "
                                                         "where id_pallet = :p"),
                                          {{QStringLiteral("p"), labelPallet}})
                             .toInt();

    const int added = session
                          ->queryValue(QStringLiteral("select count(*) from norda_pcp.lote_entrada "
                                                      "where id_pallet = :p"),
                                       {{QStringLiteral("p"), windowPallet}})
                          .toInt();

    // ---- the same statements, bare ----------------------------------------------------------------
    Bare layoutRows(*session, window.barcodeLayouts().Q_ParametoCodigoBarras.sqlText());
    Bare company(*session, QStringLiteral("select NORDA.PKG_NORDA.Get_Empresa EMPRESA from dual"));
    Bare factory(*session, QStringLiteral("SELECT IMPRIME_EMPRESA FROM NORDA_PCP.PARAMETRO_NUMERO_ETIQUETA "
                                          "WHERE CODIGO_EMPRESA = :1"));
    Bare box(*session, window.Q_LoteEntrada.sqlText());
    Bare origin(*session, window.Q_ValidaOrigemLinha.sqlText());
    Bare pallet(*session, window.Q_BuscaPallet.sqlText());
    Bare packagePallet(
        *session,
        QStringLiteral(
            "select p.situacao, p.tipo, nvl(decode(p.tipo, 'N', pr.quantidade_caixa_pallet), "
            "nvl(p.quantidade_minima, 0)) "
            "capacidade from norda_pcp.pallet p left join norda_ven.produto pr on pr.sequencial_produto = "
            "p.sequencial_produto where p.id_pallet = :id"));
    Bare packageBox(
        *session,
        QStringLiteral("select numero_caixa, id_pallet, nvl(cancelado, 0), nvl(expedido, 0), "
                       "id_item_pedido_lote from norda_pcp.lote_entrada where id_lote_entrada = :id"));
    Bare packageCount(*session,
                      QStringLiteral("select count(*) from norda_pcp.lote_entrada where id_pallet = :id "
                                     "and nvl(cancelado, 0) = 0 and nvl(expedido, 0) = 0 "
                                     "and id_item_pedido_lote is null"));
    Bare packageUpdateBox(*session,
                          QStringLiteral("update norda_pcp.lote_entrada set id_pallet = :pallet, "
                                         "id_camara = nvl(:camara, id_camara) where id_lote_entrada = :id "
                                         "and id_pallet is null"));
    Bare packageUpdatePallet(*session,
                             QStringLiteral("update norda_pcp.pallet set peso = (select nvl(sum(l.peso), 0) "
                                            "from norda_pcp.lote_entrada l where "
                                            "l.id_pallet = :id and nvl(l.cancelado, 0) = 0), situacao = "
                                            "decode(situacao, 'E', 'E', :situacao) "
                                            "where id_pallet = :id"));
    Bare list(*session, window.Q_Pallet.sqlText());
    Bare totals(*session, window.Q_Totais.sqlText());
    session->execute(QStringLiteral("insert into norda.clausula_in (chave, numero) values (0, :p)"),
                     {{QStringLiteral("p"), barePallet}});
    std::vector<double> bare;
    for (int i = kWarmUp + kReadings; i < 2 * (kWarmUp + kReadings); ++i) {
        const QVariant id = free.at(i, 0).toDouble();
        const QVariant numero = free.at(i, 1);
        QElapsedTimer t;
        t.start();
        for (const QVariant& column : {QVariant(), QVariant(QStringLiteral("NUMERO_CAIXA")),
                                       QVariant(QStringLiteral("CODIGO_FABRICA"))})
            layoutRows.run(
                {{QStringLiteral("CAMPO_CHAVE"), 40.0}, {QStringLiteral("COLUNA_RELACIONADA"), column}});
        company.run({});
        factory.run({{QStringLiteral("1"), QStringLiteral("1")}});
        box.run({{QStringLiteral("NUMERO_CAIXA"), numero}});
        origin.run(
            {{QStringLiteral("ID_PALLET"), barePallet}, {QStringLiteral("ORIGEM"), QStringLiteral("PR")}});
        pallet.run({{QStringLiteral("ID_PALLET"), barePallet}});
        exec(*session, "BEGIN IMMEDIATE");
        packagePallet.run({{QStringLiteral("ID"), barePallet}});
        packageBox.run({{QStringLiteral("ID"), id}});
        packageCount.run({{QStringLiteral("ID"), barePallet}});
        packageUpdateBox.run({{QStringLiteral("PALLET"), barePallet},
                              {QStringLiteral("CAMARA"), QVariant()},
                              {QStringLiteral("ID"), id}});
        packageUpdatePallet.run(
            {{QStringLiteral("ID"), barePallet}, {QStringLiteral("SITUACAO"), QStringLiteral("I")}});
        exec(*session, "COMMIT");
        list.run({{QStringLiteral("ID_PALLET_MONTANDO"), barePallet}});
        totals.run({{QStringLiteral("ID_PALLET"), barePallet}});
        if (i >= kWarmUp * 2 + kReadings)
            bare.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    }

    const Figures m = figures(module);
    const Figures b = figures(bare);
    std::printf("box reading on 1,000,000 boxes / 100,000 pallets, %d readings each (%d boxes added)\n",
                kReadings, added - kWarmUp);
    std::printf("  pallet window (packet to list and totals): median %.2f ms, p99 %.2f ms\n", m.median,
                m.p99);
    std::printf("  same statements bare:                     median %.2f ms, p99 %.2f ms\n", b.median, b.p99);
    std::printf("  window / bare (medians): %.2f   targets: median <= 5 ms, p99 <= 15 ms, ratio <= 1.5\n",
                m.median / b.median);
    const Figures l = figures(withLabels);
    const Figures w = figures(withoutLabels);
    std::printf(
        "  alternating readings, with a box label per reading: median %.2f ms, p99 %.2f ms (%zu labels)\n",
        l.median, l.p99, printed);
    std::printf("  alternating readings, without labels:               median %.2f ms, p99 %.2f ms\n",
                w.median, w.p99);
    std::printf("  with labels / without (medians): %.2f   target: <= 1.1\n", l.median / w.median);
    const Figures st = figures(starts);
    std::printf("  starting a label run on the window's thread: median %.2f ms, p99 %.2f ms\n", st.median,
                st.p99);
    return added == kWarmUp + kReadings && labelled == kWarmUp + kReadings ? 0 : 1;
}
