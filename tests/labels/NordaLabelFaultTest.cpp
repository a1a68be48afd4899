// norda-label recording boxes on the demo plant while norda-printer plays each printer fault: the
// boxes left in the production record are exactly the boxes whose label the printer printed.
#include "DemoPlantFixture.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

// Runs the virtual printer and norda-label as two processes, one pair for each case.
// startPrinter() comes first, because it raises the counter that names the job folder, the
// settings file and the terminal, so one case's files and rows stay apart from the next one's.
// label() then runs the tool to its end, recordedBoxes() reads the rows under that terminal, and
// printedBoxes() stops the printer and reads its job files. One QProcess serves every case, so
// that stop has to come before the next startPrinter().
class NordaLabelFaultTest : public labelstest::DemoPlantTest {
protected:
    // A failed ASSERT leaves the test before printedBoxes() has stopped the printer, so a process
    // still running is ended here.
    void TearDown() override {
        if (printer.state() != QProcess::NotRunning) {
            printer.terminate();
            printer.waitForFinished(10000);
        }
    }

    // Starts the virtual printer; its address.
    QString startPrinter(const QStringList& fault) {
        folder = dir.filePath(QStringLiteral("jobs-%1").arg(++printers));
        // Port 0 lets the system pick a free port, so the real address is known only from what the
        // printer writes once it listens.
        printer.start(QStringLiteral(NORDA_PRINTER_PATH),
                      QStringList{QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"),
                                  QStringLiteral("--folder"), folder} +
                          fault);
        EXPECT_TRUE(printer.waitForStarted());
        EXPECT_TRUE(printer.waitForReadyRead(10000));
        // The capture ends at the first white space. A first line of another form gives an empty
        // address.
        static const QRegularExpression address(QStringLiteral("^Network printer: (\\S+)"));
        return address.match(QString::fromUtf8(printer.readLine())).captured(1);
    }
    // The boxes whose labels the printer printed, stopping it first.
    QSet<QString> printedBoxes() {
        // Once the process has ended, no job file can appear or grow while the folder is being
        // read.
        printer.terminate();
        printer.waitForFinished(10000);
        QSet<QString> boxes;
        static const QRegularExpression caixa(QStringLiteral("\\^FDCAIXA (\\d+)\\^FS"));
        // A fault that lets no label through leaves nothing to list, and the empty set then equals
        // an empty record.
        for (const QString& name : QDir(folder).entryList(QDir::Files)) {
            QFile job(QDir(folder).filePath(name));
            if (job.open(QIODevice::ReadOnly))
                boxes.insert(caixa.match(QString::fromUtf8(job.readAll())).captured(1));
        }
        return boxes;
    }

    struct Outcome {
        int exitCode = -1;
        QString errors;
    };
    // Needs startPrinter() to have run for the case, since terminal() takes its number from there.
    // The tool has ended when this returns, so the record can be read at once.
    Outcome label(const QString& port, const QString& settings, int count) {
        const std::unique_ptr<QProcess> p = startLabel(
            {QStringLiteral("--layout"), QString::number(erpdb::demo::kBoxLayout), QStringLiteral("--port"),
             port, QStringLiteral("--order-item"), QString::number(erpdb::demo::kProductionItem),
             QStringLiteral("--net"), QStringLiteral("15.25"), QStringLiteral("--pieces"),
             QStringLiteral("12"), QStringLiteral("--count"), QString::number(count),
             QStringLiteral("--record"), QStringLiteral("--terminal"), terminal()},
            settings);
        EXPECT_TRUE(p->waitForFinished(120000));
        return {p->exitCode(), QString::fromUtf8(p->readAllStandardError())};
    }
    // The first case records as FAULT-1, the second as FAULT-2, and so on, which lets
    // recordedBoxes() pick one case's rows out of the shared database.
    QString terminal() const { return QStringLiteral("FAULT-%1").arg(printers); }
    QSet<QString> recordedBoxes() {
        return column(
            QStringLiteral("select numero_caixa from norda_pcp.lote_entrada where nome_terminal = :t"),
            {{QStringLiteral("t"), terminal()}});
    }

    QProcess printer;
    QString folder;
    int printers = 0;
};

TEST_F(NordaLabelFaultTest, the_boxes_recorded_are_the_boxes_whose_label_the_printer_printed) {
    const struct {
        const char* name;
        QStringList fault;
        bool status;  // the settings say the port's printer answers ~HS
        int printed;  // of the labels asked for
        // Text expected somewhere in the error output; nullptr where no message is looked for.
        const char* said;
        int count = 3;  // one only where each label waits for the printer's bounds
    } cases[] = {
        {"a printer without fault", {}, true, 3, nullptr},
        {"paper out, asked before the run", {"--fault", "paper-out"}, true, 0, "Impressora sem papel"},
        {"paused after the first label",
         {"--fault", "paused", "--fault-after", "1"},
         true,
         1,
         "Impressora em pausa"},
        {"the head opened after the first label",
         {"--fault", "head-open", "--fault-after", "1"},
         true,
         1,
         "Cabeça de impressão aberta"},
        {"out of ribbon", {"--fault", "ribbon-out"}, true, 0, "Impressora sem ribbon"},
        {"a printer that resets the connection",
         {"--fault", "reset"},
         false,
         0,
         "Problemas ao enviar dados para a impressora !"},
        {"a printer that answers slowly", {"--fault", "slow", "--delay", "300"}, true, 3, nullptr},
        {"a printer that takes the connection and never reads",
         {"--fault", "no-read"},
         false,
         0,
         "Problemas ao enviar dados para a impressora !",
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString port = startPrinter(c.fault);
        const QString settings = dir.filePath(QStringLiteral("norda_pallet-%1.ini").arg(printers));
        QFile ini(settings);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // Without status the file stays empty, so the tool gets a settings file that says nothing
        // about the port.
        ini.write(c.status ? "[PrinterStatus]\n" + port.toUtf8() + "=1\n" : QByteArray());
        ini.close();

        const Outcome o = label(port, settings, c.count);
        // A run that falls short of its count must exit with 1 even if some labels came out:
        // paused after the first label gives 1 of 3, hence 1, while the slow printer gives 3 of 3,
        // hence 0.
        EXPECT_EQ(o.exitCode, c.printed == c.count ? 0 : 1) << o.errors.toStdString();
        if (c.said) {
            EXPECT_TRUE(o.errors.contains(QString::fromUtf8(c.said))) << o.errors.toStdString();
        }
        const QSet<QString> recorded = recordedBoxes();
        EXPECT_EQ(recorded.size(), c.printed);
        // Comparing the sets also catches a right number of wrong boxes, which the size check
        // alone would let pass.
        EXPECT_EQ(printedBoxes(), recorded);
    }
    auto session = erpdb::Session::openTrusted(path);
    // Counted over the whole table, not by terminal, so a row left pending by any of the cases
    // fails here.
    EXPECT_EQ(session->queryValue(QStringLiteral("select count(*) from norda_pcp.etiqueta_pendente")).toInt(),
              0);
}

}  // namespace
