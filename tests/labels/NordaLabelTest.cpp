// norda-label end to end on the demo plant, on either back end: a validated and recorded run reaches
// the printer and the database, a refused label reaches neither and says why, and a bad request
// prints nothing.
#include "demo/Demo.h"
#include "erpdb/Session.h"

#include "support/DemoDatabase.h"
#include "support/Receivers.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Runs norda-label as a child process against a demo database in a temporary folder and a TCP
// receiver that stands in for the printer. run() returns the exit status, the box numbers from
// standard output and the error text; value() then looks in the database and the receiver shows
// which jobs arrived. A test compares these views with one another, mostly against a row count
// taken before the run. Database and receiver last for one test, so runs within a test add to the
// same rows and jobs.
class NordaLabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal check, so that no database is set up in a folder that could not be created.
        ASSERT_TRUE(dir.isValid());
        demo = std::make_unique<testsupport::DemoDatabase>(dir);
        path = demo->path();
    }

    // What one run left behind. An exit status of 0 means the run succeeded, 1 that a label was
    // refused or failed, and 2 that the request itself was rejected.
    struct Outcome {
        int exitCode = -1;
        QStringList boxes;
        QString errors;
    };
    // Puts the common options first and the test's own after them. A repeated option takes its
    // later value, so a test can replace the layout or the port by naming it again: --layout
    // 999999 in args wins over the demo's box layout.
    Outcome run(const QStringList& args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("NORDA_PASSWORD"), QString::fromLatin1(erpdb::demo::kDemoPassword));
        // A settings file named in the developer's environment could change limits such as
        // MaxCount, and the messages expected here depend on those limits.
        env.remove(QStringLiteral("NORDA_PALLET_CONFIG"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(NORDA_LABEL_PATH),
                QStringList{QStringLiteral("--database"), path, QStringLiteral("--user"),
                            QString::fromLatin1(erpdb::demo::kDemoUser), QStringLiteral("--layout"),
                            QString::number(erpdb::demo::kBoxLayout), QStringLiteral("--port"),
                            printer.portName()} +
                    args);
        // A timeout is reported but does not stop the function, so the caller still gets an
        // Outcome and its own checks run as well.
        EXPECT_TRUE(p.waitForFinished(60000));
        Outcome o;
        o.exitCode = p.exitCode();
        // Skipping empty parts matters twice: the newline after the last box would otherwise count
        // as one more box, and a run that prints nothing would give a list of one empty string
        // instead of an empty list.
        o.boxes = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        o.errors = QString::fromUtf8(p.readAllStandardError());
        return o;
    }
    // Opens a new session for each query, so it reads what the tool's own process has committed
    // and holds no session open while the tool runs.
    QVariant value(const QString& sql, const erpdb::Session::Params& params = {}) {
        auto session = erpdb::Session::openTrusted(path);
        return session->queryValue(sql, params);
    }

    // Declared before demo because members are destroyed in reverse order: the database object
    // goes first, then the folder it was made in.
    QTemporaryDir dir;
    std::unique_ptr<testsupport::DemoDatabase> demo;
    QString path;
    testsupport::TcpReceiver printer;
};

TEST_F(NordaLabelTest, ValidatedRecordedRunPrintsRecordsAndShelvesEveryBox) {
    const Outcome o = run({QStringLiteral("--order-item"), QString::number(erpdb::demo::kProductionItem),
                           QStringLiteral("--net"), QStringLiteral("15.250"), QStringLiteral("--tare"),
                           QStringLiteral("0.8"), QStringLiteral("--pieces"), QStringLiteral("12"),
                           QStringLiteral("--count"), QStringLiteral("3"), QStringLiteral("--validate"),
                           QStringLiteral("--record"), QStringLiteral("--shelf"), QStringLiteral("P")});
    ASSERT_EQ(o.exitCode, 0) << o.errors.toStdString();
    ASSERT_EQ(o.boxes.size(), 3);
    // Three boxes must give three jobs, one for each label.
    EXPECT_EQ(printer.waitForJobs(3).size(), 3u);
    for (const QString& box : o.boxes) {
        SCOPED_TRACE(box.toStdString());
        const erpdb::Session::Params number{{QStringLiteral("numero"), box}};
        // Exactly one row must match number, item and amounts together. The net weight is stored
        // as given, 15.25, with the tare of 0.8 kept beside it and not subtracted.
        EXPECT_EQ(
            value(QStringLiteral("select count(*) from norda_pcp.lote_entrada where numero_caixa = :numero "
                                 "and id_item_tabela_pcp = :item and peso = 15.25 and quantidade = 12 "
                                 "and tara_total = 0.8"),
                  {{QStringLiteral("numero"), box}, {QStringLiteral("item"), erpdb::demo::kProductionItem}})
                .toInt(),
            1);
        // A shelf row refers to the box by the key of its record, not by its number, hence the
        // join. A count of 1 also rules out a box shelved twice.
        EXPECT_EQ(
            value(QStringLiteral("select count(*) from norda_pcp.item_prateleira ip "
                                 "join norda_pcp.lote_entrada l on l.id_lote_entrada = ip.id_lote_entrada "
                                 "where l.numero_caixa = :numero"),
                  number)
                .toInt(),
            1);
    }
    // removeDuplicates() changes the list it works on, so it gets a copy. It returns how many
    // entries it removed, and 0 means that the three numbers differ.
    QStringList distinct = o.boxes;
    EXPECT_EQ(distinct.removeDuplicates(), 0);
}

TEST_F(NordaLabelTest, RefusedLabelIsNeitherPrintedNorRecorded) {
    const QVariant boxes = value(QStringLiteral("select count(*) from norda_pcp.lote_entrada"));
    // The demo's third item of today's order is paused.
    const Outcome o = run({QStringLiteral("--order-item"), QString::number(erpdb::demo::kProductionItem + 2),
                           QStringLiteral("--net"), QStringLiteral("20"), QStringLiteral("--pieces"),
                           QStringLiteral("8"), QStringLiteral("--validate"), QStringLiteral("--record")});
    // The request is well formed and it is the plant's rules that refuse the label, so the status
    // is 1 and not the 2 of a bad request.
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_TRUE(o.boxes.isEmpty());
    EXPECT_TRUE(o.errors.contains(QStringLiteral("Item em Pausa!"))) << o.errors.toStdString();
    EXPECT_TRUE(o.errors.contains(QStringLiteral("was refused"))) << o.errors.toStdString();
    // Taken together with the count before the run, this shows that --record left no row behind
    // for the refused label.
    EXPECT_EQ(value(QStringLiteral("select count(*) from norda_pcp.lote_entrada")), boxes);
    EXPECT_TRUE(printer.waitForJobs(0).empty());  // the tool has ended: its jobs are in
}

// Shortens the option lists below. The texts are read as UTF-8, and the result can be joined with
// + to other lists, including those with values built at run time.
QStringList args(std::initializer_list<const char*> texts) {
    QStringList list;
    for (const char* text : texts)
        list.append(QString::fromUtf8(text));
    return list;
}

TEST_F(NordaLabelTest, BadRequestsPrintNothingAndRecordNothing) {
    const QVariant boxes = value(QStringLiteral("select count(*) from norda_pcp.lote_entrada"));
    // A request that would be printed and recorded but for the one value each case spoils.
    const QStringList good = args({"--order-item", "9001", "--net", "10", "--pieces", "12", "--record"});
    // Several values sit just past a limit: 100001 pieces against 100000, 1001 labels against
    // 1000, an 11-digit company against 10 digits, a terminal name of 62 characters against 60. A
    // few cases leave out the good request and bring their own options, because what they test is
    // the product or a missing --record.
    const struct {
        QStringList args;
        // Text to be found in the error output. A value quoted there is cut after 40 characters
        // and followed by three dots, so the box of 100000 digits comes back as 40 of them, and
        // the escape character in another box number is shown as a question mark.
        QString said;
    } cases[] = {
        {args({"--net", "abc", "--product", "1101"}), QStringLiteral("--net takes a number, not \"abc\"")},
        {good + args({"--net", "nan"}), QStringLiteral("--net takes a number, not \"nan\"")},
        {good + args({"--tare", "inf"}), QStringLiteral("--tare takes a number, not \"inf\"")},
        {good + args({"--gross", "1e20"}),
         QStringLiteral("--gross takes a weight from 0 to 999999999999.999 kg, not \"1e20\"")},
        {good + args({"--tare", "-0.5"}),
         QStringLiteral("--tare takes a weight from 0 to 999999999999.999 kg, not \"-0.5\"")},
        {good + args({"--pieces", "-3"}),
         QStringLiteral("--pieces takes a whole number of pieces from 0 to 100000, not \"-3\"")},
        {good + args({"--validate", "--max-pieces", "100001"}),
         QStringLiteral("--max-pieces takes a whole number of pieces from 0 to 100000, not \"100001\"")},
        {good + args({"--layout", "1.5"}),
         QStringLiteral("--layout takes a positive whole number of at most 10 digits, not \"1.5\"")},
        {good + args({"--order-item", "-9001"}),
         QStringLiteral("--order-item takes a positive whole number of at most 10 digits, not \"-9001\"")},
        {good + args({"--company", "10000000000"}),
         QStringLiteral("--company takes a positive whole number of at most 10 digits, not \"10000000000\"")},
        {good + args({"--second-layout", "-1"}),
         QStringLiteral("--second-layout takes 0 (none) or a positive whole number of at most 10 digits, "
                        "not \"-1\"")},
        {good + QStringList{QStringLiteral("--box"), QString(100000, u'1')},
         QStringLiteral("--box takes ISENTO or a box number of at most 30 digits, not \"") +
             QString(40, u'1') + QStringLiteral("...\"")},
        {good + args({"--box", "' OR '1'='1"}),
         QStringLiteral("--box takes ISENTO or a box number of at most 30 digits, not \"' OR '1'='1\"")},
        {good + args({"--box", "../../etc/passwd"}),
         QStringLiteral("--box takes ISENTO or a box number of at most 30 digits, not \"../../etc/passwd\"")},
        {good + args({"--box", "0000\x1b[2J"}),
         QStringLiteral("--box takes ISENTO or a box number of at most 30 digits, not \"0000?[2J\"")},
        // The demo numbers boxes with eight digits and the line's factory code.
        {good + args({"--box", "00012345"}),
         QStringLiteral("--box takes a box number of 11 digits here (00000000 and the 3-digit factory code), "
                        "not \"00012345\"")},
        {good + args({"--count", "-1"}), QStringLiteral("--count takes 0 (one label) or more, not \"-1\"")},
        {good + args({"--count", "1001"}),
         QStringLiteral(
             "--count takes at most 1000 labels; a plant that prints more in one run raises "
             "MaxCount in the [Labels] section of the settings file (--config or NORDA_PALLET_CONFIG)")},
        {good + args({"--terminal", "caixa-01-da-sala-de-cortes-do-frigorifico-vale-do-taquari-ltda"}),
         QStringLiteral("--terminal takes a name of at most 60 characters, not "
                        "\"caixa-01-da-sala-de-cortes-do-frigorific...\"")},
        {good + args({"--production-date", "31/12/1999"}),
         QStringLiteral(
             "--production-date takes a date from 2000 to 2099 such as 31/12/2026, not \"31/12/1999\"")},
        {good + args({"--expiry", "2100-01-01"}),
         QStringLiteral("--expiry takes a date from 2000 to 2099 such as 31/12/2026, not \"2100-01-01\"")},
        {good + args({"--slaughter-lot", "1:nan"}),
         QStringLiteral("--slaughter-lot takes LOT:PIECES, a lot key and 1 to 100000 pieces, not \"1:nan\"")},
        {good + args({"--slaughter-lot", "-1:4"}),
         QStringLiteral("--slaughter-lot takes LOT:PIECES, a lot key and 1 to 100000 pieces, not \"-1:4\"")},
        {good + args({"--frobnicate"}), QStringLiteral("unknown option \"--frobnicate\"")},
        {good + args({"9001"}), QStringLiteral("unexpected argument \"9001\"")},
        {args({"--net", "10", "--product", "nada"}), QStringLiteral("product nada does not exist")},
        {args({"--net", "10", "--product", "1101", "--shelf", "P"}), QStringLiteral("need --record")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said.toStdString());
        const Outcome o = run(c.args);
        // Status 2 tells a rejected request from a label that failed, which gives 1.
        EXPECT_EQ(o.exitCode, 2);
        EXPECT_TRUE(o.boxes.isEmpty());
        EXPECT_TRUE(o.errors.contains(c.said)) << o.errors.toStdString();
    }
    EXPECT_TRUE(printer.waitForJobs(0).empty());  // the tool has ended: its jobs are in
    // Checked once after the loop: the cases share one database, so a row added by any of them
    // would raise the count.
    EXPECT_EQ(value(QStringLiteral("select count(*) from norda_pcp.lote_entrada")), boxes);
}

// A count of 0 is valid and stands for one label, unlike -1, which is rejected. The run must
// therefore give one box, one job and one new row.
TEST_F(NordaLabelTest, CountZeroPrintsAndRecordsOneLabel) {
    const QVariant boxes = value(QStringLiteral("select count(*) from norda_pcp.lote_entrada"));
    const Outcome o =
        run(args({"--order-item", "9001", "--net", "15", "--pieces", "12", "--record", "--count", "0"}));
    ASSERT_EQ(o.exitCode, 0) << o.errors.toStdString();
    EXPECT_EQ(o.boxes.size(), 1);
    EXPECT_EQ(printer.waitForJobs(1).size(), 1u);
    EXPECT_EQ(value(QStringLiteral("select count(*) from norda_pcp.lote_entrada")).toInt(),
              boxes.toInt() + 1);
}

TEST_F(NordaLabelTest, TheSettingsFileSetsTheMostLabelsARunMayAskFor) {
    const QString settings = dir.filePath(QStringLiteral("norda_pallet.ini"));
    // A layout that does not exist ends the run at its first label: a count let through costs
    // one message, not a thousand labels.
    const QStringList request =
        args({"--product", "1101", "--net", "10", "--layout", "999999", "--count", "1001"}) +
        QStringList{QStringLiteral("--config"), settings};
    // With MaxCount=5000 the count passes and the run gets as far as the missing layout. A value
    // that is not a number leaves the limit at 1000, and the message names the settings file in
    // use. With 1000 written out, 1001 is still one too many.
    const struct {
        const char* file;
        QString said;
    } cases[] = {
        {"[Labels]\nMaxCount=5000\n", QStringLiteral("Verifique a existência do Layout Informado(999999)!")},
        {"[Labels]\nMaxCount=many\n",
         QStringLiteral(
             "--count takes at most 1000 labels; a plant that prints more in one run raises MaxCount "
             "in the [Labels] section of ") +
             settings},
        {"[Labels]\nMaxCount=1000\n", QStringLiteral("--count takes at most 1000 labels")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        QFile file(settings);
        // The cases write to the same path, so the old text has to go before the new one is
        // written.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.file);
        // Closing flushes the text to disk before the tool, a separate process, opens the file.
        file.close();
        const Outcome o = run(request);
        EXPECT_TRUE(o.boxes.isEmpty());
        EXPECT_TRUE(o.errors.contains(c.said)) << o.errors.toStdString();
    }
    EXPECT_TRUE(printer.waitForJobs(0).empty());  // the tool has ended: its jobs are in
}

TEST_F(NordaLabelTest, RecordedBoxAndItsLabelCarryTheCompanysSifCode) {
    // The company is found in two ways, through the order item or from --company, and both must
    // lead to the same code.
    const struct {
        const char* how;
        QStringList args;
    } cases[] = {
        {"the order item's line's company", args({"--order-item", "9001"})},
        {"without a line, the company asked for", args({"--product", "1101", "--company", "1"})},
    };
    // The receiver keeps the jobs of earlier runs, so the number to wait for grows with each case:
    // 1 after the first run, 2 after the second. The last job is then the one just printed.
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
        // The job holds bytes, so the expected text is turned into UTF-8 before the search; its
        // accented letter takes two bytes there.
        EXPECT_TRUE(printed.back().contains(QStringLiteral("SIF 2911 - INDÚSTRIA BRASILEIRA").toUtf8()))
            << printed.back().toStdString();
    }
}

TEST_F(NordaLabelTest, TheExitStatusAndTheLinesSayWhichBoxesCameOut) {
    // Passed as a second --port, which replaces the receiver's address that run() puts in.
    const QString dead = QStringLiteral("127.0.0.1:%1").arg(testsupport::refusedPort());
    const struct {
        const char* name;
        QStringList args;
        // Also the number of rows a case may add. The missing second layout gives 1: the first box
        // came out with its first layout and stays recorded although the run failed, and the
        // second of the two labels does not come out.
        int lines;  // boxes said to be out (and still recorded)
        const char* said;
    } cases[] = {
        {"a second layout that does not exist", args({"--second-layout", "999", "--count", "2"}), 1,
         "came out, but a later layout of it failed"},
        {"a first layout that does not exist", args({"--layout", "999999"}), 0,
         "Verifique a existência do Layout Informado(999999)!"},
        {"a dead port stops the run after three alike",
         QStringList{QStringLiteral("--port"), dead} + args({"--count", "10"}), 0,
         "the run stopped after 3 of 10 labels"},
    };
    const QString count = QStringLiteral("select count(*) from norda_pcp.lote_entrada");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Read anew for each case, since the first one leaves a row behind that the later ones
        // must not count as theirs.
        const int before = value(count).toInt();
        const Outcome o =
            run(args({"--order-item", "9001", "--net", "15", "--pieces", "12", "--record"}) + c.args);
        // One box that came out does not make the run a success: the status is 1 in each of these
        // cases, and the lines on standard output say what did come out.
        EXPECT_EQ(o.exitCode, 1);
        EXPECT_EQ(o.boxes.size(), c.lines);
        EXPECT_TRUE(o.errors.contains(QString::fromUtf8(c.said))) << o.errors.toStdString();
        // Boxes whose label failed must be gone from the record. The dead port is tried for three
        // labels before the run gives up, and still the count stays where it was.
        EXPECT_EQ(value(count).toInt(), before + c.lines);
    }
    // A failed run must also leave no label marked as pending, whichever way it failed.
    EXPECT_EQ(value(QStringLiteral("select count(*) from norda_pcp.etiqueta_pendente")).toInt(), 0);
}

}  // namespace
