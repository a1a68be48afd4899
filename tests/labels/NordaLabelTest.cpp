// norda-label end to end on the demo plant: a validated and recorded run reaches the printer and the
// database, a refused label reaches neither and says why, and a bad request prints nothing.
#include "demo/Demo.h"
#include "erpdb/Session.h"

#include "support/Receivers.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class NordaLabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = dir.filePath(QStringLiteral("demo.db"));
        erpdb::demo::createDemoDatabase(path, QStringLiteral("caixa-01"));
    }

    struct Outcome {
        int exitCode = -1;
        QStringList boxes;
        QString errors;
    };
    Outcome run(const QStringList& args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("NORDA_PASSWORD"), QString::fromLatin1(erpdb::demo::kDemoPassword));
        env.remove(QStringLiteral("NORDA_PALLET_CONFIG"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(NORDA_LABEL_PATH),
                QStringList{QStringLiteral("--database"), path, QStringLiteral("--user"),
                            QString::fromLatin1(erpdb::demo::kDemoUser), QStringLiteral("--layout"),
                            QString::number(erpdb::demo::kBoxLayout), QStringLiteral("--port"),
                            printer.portName()} +
                    args);
        EXPECT_TRUE(p.waitForFinished(60000));
        Outcome o;
        o.exitCode = p.exitCode();
        o.boxes = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        o.errors = QString::fromUtf8(p.readAllStandardError());
        return o;
    }
    QVariant value(const QString& sql, const erpdb::Session::Params& params = {}) {
        auto session = erpdb::Session::openTrusted(path);
        return session->queryValue(sql, params);
    }

    QTemporaryDir dir;
    QString path;
    testsupport::TcpReceiver printer;
};

QStringList args(std::initializer_list<const char*> texts) {
    QStringList list;
    for (const char* text : texts)
        list.append(QString::fromUtf8(text));
    return list;
}

TEST_F(NordaLabelTest, ValidatedRecordedRunPrintsRecordsAndShelvesEveryBox) {
    const Outcome o = run({QStringLiteral("--order-item"), QString::number(erpdb::demo::kProductionItem),
                           QStringLiteral("--net"), QStringLiteral("15.250"), QStringLiteral("--tare"),
                           QStringLiteral("0.8"), QStringLiteral("--pieces"), QStringLiteral("12"),
                           QStringLiteral("--count"), QStringLiteral("3"), QStringLiteral("--validate"),
                           QStringLiteral("--record"), QStringLiteral("--shelf"), QStringLiteral("P")});
    ASSERT_EQ(o.exitCode, 0) << o.errors.toStdString();
    ASSERT_EQ(o.boxes.size(), 3);
    EXPECT_EQ(printer.waitForJobs(3).size(), 3u);
    for (const QString& box : o.boxes) {
        SCOPED_TRACE(box.toStdString());
        const erpdb::Session::Params number{{QStringLiteral("numero"), box}};
        EXPECT_EQ(
            value(QStringLiteral("select count(*) from norda_pcp.lote_entrada where numero_caixa = :numero "
                                 "and id_item_tabela_pcp = :item and peso = 15.25 and quantidade = 12 "
                                 "and tara_total = 0.8"),
                  {{QStringLiteral("numero"), box}, {QStringLiteral("item"), erpdb::demo::kProductionItem}})
                .toInt(),
            1);
        EXPECT_EQ(
            value(QStringLiteral("select count(*) from norda_pcp.item_prateleira ip "
                                 "join norda_pcp.lote_entrada l on l.id_lote_entrada = ip.id_lote_entrada "
                                 "where l.numero_caixa = :numero"),
                  number)
                .toInt(),
            1);
    }
    QStringList distinct = o.boxes;
    EXPECT_EQ(distinct.removeDuplicates(), 0);
}

TEST_F(NordaLabelTest, RefusedLabelIsNeitherPrintedNorRecorded) {
    const QVariant boxes = value(QStringLiteral("select count(*) from norda_pcp.lote_entrada"));
    // The demo's third item of today's order is paused.
    const Outcome o = run({QStringLiteral("--order-item"), QString::number(erpdb::demo::kProductionItem + 2),
                           QStringLiteral("--net"), QStringLiteral("20"), QStringLiteral("--pieces"),
                           QStringLiteral("8"), QStringLiteral("--validate"), QStringLiteral("--record")});
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_TRUE(o.boxes.isEmpty());
    EXPECT_TRUE(o.errors.contains(QStringLiteral("Item em Pausa!"))) << o.errors.toStdString();
    EXPECT_TRUE(o.errors.contains(QStringLiteral("was refused"))) << o.errors.toStdString();
    EXPECT_EQ(value(QStringLiteral("select count(*) from norda_pcp.lote_entrada")), boxes);
    EXPECT_TRUE(printer.waitForJobs(0).empty());  // the tool has ended: its jobs are in
}

TEST_F(NordaLabelTest, BadRequestsPrintNothing) {
    const struct {
        QStringList args;
        const char* said;
    } cases[] = {
        {{QStringLiteral("--net"), QStringLiteral("abc"), QStringLiteral("--product"),
          QStringLiteral("1101")},
         "--net takes a number"},
        {{QStringLiteral("--net"), QStringLiteral("10"), QStringLiteral("--product"), QStringLiteral("nada")},
         "product nada does not exist"},
        {{QStringLiteral("--net"), QStringLiteral("10"), QStringLiteral("--product"), QStringLiteral("1101"),
          QStringLiteral("--shelf"), QStringLiteral("P")},
         "need --record"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        const Outcome o = run(c.args);
        EXPECT_EQ(o.exitCode, 2);
        EXPECT_TRUE(o.boxes.isEmpty());
        EXPECT_TRUE(o.errors.contains(QString::fromLatin1(c.said))) << o.errors.toStdString();
    }
    EXPECT_TRUE(printer.waitForJobs(0).empty());  // the tool has ended: its jobs are in
}

TEST_F(NordaLabelTest, RecordedBoxAndItsLabelCarryTheCompanysSifCode) {
    const struct {
        const char* how;
        QStringList args;
    } cases[] = {
        {"the order item's line's company", args({"--order-item", "9001"})},
        {"without a line, the company asked for", args({"--product", "1101", "--company", "1"})},
    };
    std::size_t jobs = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        const Outcome o = run(c.args + args({"--net", "15", "--pieces", "12", "--record"}));
        ASSERT_EQ(o.exitCode, 0) << o.errors.toStdString();
        ASSERT_EQ(o.boxes.size(), 1);
        EXPECT_EQ(value(QStringLiteral(
                            "select codigo_sif from norda_pcp.lote_entrada where numero_caixa = :numero"),
                        {{QStringLiteral("numero"), o.boxes.constFirst()}}),
                  QVariant(QStringLiteral("2911")));
        const std::vector<QByteArray> printed = printer.waitForJobs(++jobs);
        ASSERT_EQ(printed.size(), jobs);
        EXPECT_TRUE(printed.back().contains(QStringLiteral("SIF 2911 - INDÚSTRIA BRASILEIRA").toUtf8()))
            << printed.back().toStdString();
    }
}

}  // namespace
