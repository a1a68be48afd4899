// The virtual label printer as a user runs it: two jobs over TCP become two numbered files and two
// lines on its standard output.
#include "labels/PrinterOutput.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Runs the printer program as a child process, sends it text through labels::EnviaImpressora and
// checks its output lines and the files it writes. The child reports its address on standard
// output, so the test must read that line before it can send. nextLine() consumes the output in
// order, so each line has to be read once and in sequence.
class NordaPrinterTest : public ::testing::Test {
protected:
    // A failed ASSERT leaves the test body early, so the child is stopped here and not at the end
    // of the test.
    void TearDown() override {
        if (printer_.state() != QProcess::NotRunning) {
            printer_.terminate();
            printer_.waitForFinished(10000);
        }
    }
    // The next line of its standard output; empty when none comes within a guard time.
    QString nextLine() {
        // At most 300 waits of 100 ms, about 30 s, cut short when the process has ended.
        // canReadLine() comes first because a line already buffered brings no new data to wait
        // for.
        for (int tries = 0; tries < 300 && !printer_.canReadLine(); ++tries)
            if (!printer_.waitForReadyRead(100) && printer_.state() == QProcess::NotRunning)
                break;
        return QString::fromUtf8(printer_.readLine()).trimmed();
    }
    static QByteArray contents(const QString& path) {
        QFile file(path);
        // The marker tells a file that cannot be opened from one that is empty.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir dir_;
    QProcess printer_;
};

TEST_F(NordaPrinterTest, two_tcp_jobs_become_two_numbered_files_and_two_lines) {
    const QString folder = dir_.filePath(QStringLiteral("impressas"));
    // Port 0 lets the system pick a free port, so parallel runs do not collide.
    printer_.start(
        QStringLiteral(NORDA_PRINTER_PATH),
        {QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--folder"), folder});
    ASSERT_TRUE(printer_.waitForStarted());
    const QRegularExpressionMatch address =
        QRegularExpression(QStringLiteral("^Network printer: (127\\.0\\.0\\.1:[0-9]+)$")).match(nextLine());
    ASSERT_TRUE(address.hasMatch()) << printer_.readAllStandardError().toStdString();
    const QString port = address.captured(1);
    // Drops the remaining start lines up to "Jobs go to", three at most, so the next line read is
    // that of the first job.
    for (int line = 0; line < 3 && !nextLine().startsWith(u"Jobs go to"); ++line) {
    }

    const QString zpl = QStringLiteral("^XA^FO50,50^BY2^BCN,100,Y,N,N^FD789123456^FS^FO50,200^FDTexto^FS^XZ");
    labels::EnviaImpressora(zpl, port);
    // The line gives job number, bytes, file and barcode data. The label is plain ASCII, so its
    // characters count as bytes, plus 2 for the CRLF added on sending.
    EXPECT_EQ(nextLine(), QStringLiteral("1 %1 %2 789123456").arg(zpl.size() + 2).arg(folder + "/0001.prn"));
    labels::EnviaImpressora(QStringLiteral("texto simples"), port);
    // 13 characters and CRLF make 15; a dash stands where the job has no barcode.
    EXPECT_EQ(nextLine(), QStringLiteral("2 15 %1 -").arg(folder + "/0002.prn"));

    EXPECT_EQ(contents(folder + "/0001.prn"), zpl.toUtf8() + "\r\n");
    EXPECT_EQ(contents(folder + "/0002.prn"), QByteArray("texto simples\r\n"));
    // Neither the group nor others may read the folder: the mask must leave no bit set.
    EXPECT_EQ(QFile::permissions(folder) & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
}

}  // namespace
