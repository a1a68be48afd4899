// Texts and label files sent to real receivers standing for printers: a network printer (TCP), a
// device behind a named pipe or a pseudo-terminal, a file; and each failure's text for the operator.
#include "labels/PrintError.h"
#include "labels/PrinterOutput.h"
#include "labels/PrinterPort.h"
#include "platform/PseudoTerminal.h"

#include "support/QtPrinters.h"
#include "support/Receivers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

using testsupport::TcpReceiver;

// Sends through two entry points, EnviaImpressora for a text and ImprimeArquivoPorta for a label
// file, and compares the exact bytes that arrive or the failure reported. The first throws
// PrintError; the second returns true on failure and hands a text and a font size to a callback.
// The fixture turns both into plain values: thrownBy() returns the error's text, and sendFile()
// collects the callback's calls as Message objects in `messages`. Comparing that whole list also
// catches a message too many.
struct Message {
    QString text;
    int fontSize = 0;
    bool operator==(const Message&) const = default;
};

// GoogleTest finds this by the type of its argument, so it must stay in the namespace of Message;
// without it a failed comparison would show raw bytes.
void PrintTo(const Message& m, std::ostream* os) {
    *os << '(' << m.text.toStdString() << ", " << m.fontSize << ')';
}

class PrinterOutputTest : public ::testing::Test {
protected:
    // A label file with these bytes.
    QString labelFile(const QByteArray& bytes) {
        // The counter is shared with fifo(), so no two paths made in one test are equal.
        const QString path = dir_.filePath(QStringLiteral("etiqueta_%1").arg(++files_));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The file is closed when `file` goes out of scope, so the bytes are on disk before the
        // caller hands the path on.
        file.write(bytes);
        return path;
    }
    QString fifo() {
        const QString path = dir_.filePath(QStringLiteral("fifo_%1").arg(++files_));
        EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        return path;
    }
    // Sends a file through ImprimeArquivoPorta; true when it failed, with the messages in `messages`.
    bool sendFile(const QString& file, const QString& port) {
        return labels::ImprimeArquivoPorta(file, port, [this](const QString& text, int size) {
            messages.push_back({text, size});
        });
    }
    static QString thrownBy(const QString& text, const QString& port) {
        // Only PrintError is turned into a text; another exception leaves the function and fails
        // the test. An empty result means that nothing was thrown.
        try {
            labels::EnviaImpressora(text, port);
        } catch (const labels::PrintError& error) {
            return error.message();
        }
        return {};
    }

    QTemporaryDir dir_;
    int files_ = 0;
    // sendFile() only appends, so a test that checks several sends clears this between them.
    std::vector<Message> messages;
};

TEST_F(PrinterOutputTest, text_goes_to_a_network_printer_in_utf8_with_crlf) {
    TcpReceiver printer;
    labels::EnviaImpressora(QStringLiteral("^XA^FDAção €^FS^XZ"), printer.portName());
    labels::EnviaImpressora(QStringLiteral(" \r\n\t"), printer.portName());  // blank: nothing
    // Sent after the blank text to prove that it made no job: had it made one, that would stand at
    // jobs[1] in place of this label.
    labels::EnviaImpressora(QStringLiteral("^XA^XZ"), printer.portName());

    const auto jobs = printer.waitForJobs(2);
    ASSERT_EQ(jobs.size(), 2u);
    // In UTF-8, ç is C3 A7, ã is C3 A3 and the euro sign is E2 82 AC.
    EXPECT_EQ(jobs[0], QByteArray("^XA^FDA\xC3\xA7\xC3\xA3o \xE2\x82\xAC^FS^XZ\r\n"));
    EXPECT_EQ(jobs[1], QByteArray("^XA^XZ\r\n"));
}

TEST_F(PrinterOutputTest, label_file_goes_as_its_windows1252_lines_joined_with_crlf_after) {
    TcpReceiver printer;
    // In Windows-1252, E7 is ç, E3 is ã and 80 is the euro sign. They must arrive as these single
    // bytes, not as UTF-8. The three line breaks of the file go away and one CRLF ends the job.
    const QString file = labelFile("^XA\r\n^FO10,10^FDA\xE7\xE3o \x80^FS\r\n^XZ\r\n");

    EXPECT_FALSE(sendFile(file, printer.portName()));
    EXPECT_TRUE(messages.empty());
    const auto jobs = printer.waitForJobs(1);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0], QByteArray("^XA^FO10,10^FDA\xE7\xE3o \x80^FS^XZ\r\n"));
}

TEST_F(PrinterOutputTest, devices_behind_a_named_pipe_and_a_pseudo_terminal_receive_the_label) {
    // Larger than a pipe's buffer: the writer must wait for the reader, not fail or spin.
    const QString big = QStringLiteral("^XA") + QString(200000, u'x') + QStringLiteral("^XZ");
    const QString pipe = fifo();
    // The reader exists before the send, because a named pipe without one counts as a port that
    // cannot be opened.
    testsupport::FifoReader reader(pipe);
    labels::EnviaImpressora(big, pipe);
    EXPECT_EQ(reader.received(), big.toUtf8() + "\r\n");

    platform::PseudoTerminal terminal;
    // The last line has no line break here, and the job still ends in exactly one CRLF.
    const QString file = labelFile("^XA\r\n^FDpty^FS\r\n^XZ");
    EXPECT_FALSE(sendFile(file, terminal.deviceName()));
    const QByteArray expected = "^XA^FDpty^FS^XZ\r\n";
    // A terminal has no end of file to wait for, so the read is given the expected length. One
    // that still expanded line feeds would deliver CR CR LF and fail the comparison.
    EXPECT_EQ(testsupport::readMaster(terminal.masterHandle(), expected.size()), expected);
    EXPECT_TRUE(messages.empty());
}

TEST_F(PrinterOutputTest, lpt_port_reaches_the_device_the_settings_name) {
    platform::PseudoTerminal terminal;
    // The settings are not passed to EnviaImpressora but kept for later calls, so they outlive
    // this test unless reset. The name is stored as LPT1 and used as lpt1, which must match.
    labels::usePortSettings({{QStringLiteral("LPT1"), terminal.deviceName()}});
    const QString error = thrownBy(QStringLiteral("^XA^XZ"), QStringLiteral("lpt1"));
    // Reset before the checks, so that a failure below cannot leave the setting to other tests.
    labels::usePortSettings({});
    EXPECT_EQ(error, QString());
    // Six characters of label and CRLF make the 8 bytes to read.
    EXPECT_EQ(testsupport::readMaster(terminal.masterHandle(), 8), QByteArray("^XA^XZ\r\n"));
}

TEST_F(PrinterOutputTest, file_port_is_created_or_replaced) {
    const QString absolute = dir_.filePath(QStringLiteral("saida.prn"));
    labels::EnviaImpressora(QStringLiteral("primeira"), absolute);
    // The second text is one byte shorter than the first, so writing over the old file without
    // emptying it would leave a stray byte at the end.
    labels::EnviaImpressora(QStringLiteral("segunda"), absolute);
    QFile file(absolute);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("segunda\r\n"));

    // A plain name is a file in the working directory.
    const QString previous = QDir::currentPath();
    // The working directory belongs to the whole process, so it is put back right after the send
    // and before the checks. labelFile() is not affected, as it works in the fixture's own folder.
    ASSERT_TRUE(QDir::setCurrent(dir_.path()));
    // In lower case this is a plain file name; TSPRN in capitals names the spooler.
    const bool failed = sendFile(labelFile("A\r\nB\r\n"), QStringLiteral("tsprn"));
    QDir::setCurrent(previous);
    EXPECT_FALSE(failed);
    QFile relative(dir_.filePath(QStringLiteral("tsprn")));
    ASSERT_TRUE(relative.open(QIODevice::ReadOnly));
    EXPECT_EQ(relative.readAll(), QByteArray("AB\r\n"));
}

TEST_F(PrinterOutputTest, each_failure_gives_the_operators_text_without_waiting_forever) {
    const QString refused = QStringLiteral("127.0.0.1:%1").arg(testsupport::refusedPort());
    // Nobody reads this pipe, so an ordinary blocking open for writing would wait forever.
    const QString noReader = fifo();
    const QString missingFolder = dir_.filePath(QStringLiteral("nao-existe/saida.prn"));
    // The first four ports fail on opening: /dev/null/x, for one, treats a device as a folder.
    // /dev/full opens normally and then refuses each write for lack of space, so it alone reaches
    // the text about sending.
    const struct {
        QString port;
        QString text;
    } cases[] = {
        {refused, "Problemas ao abrir a porta " + refused + " da impressora !"},
        {noReader, "Problemas ao abrir a porta " + noReader + " da impressora !"},
        {missingFolder, "Problemas ao abrir a porta " + missingFolder + " da impressora !"},
        {QStringLiteral("/dev/null/x"),
         QStringLiteral("Problemas ao abrir a porta /dev/null/x da impressora !")},
        {QStringLiteral("/dev/full"), QStringLiteral("Problemas ao enviar dados para a impressora !")},
    };
    const QString file = labelFile("^XA\r\n^XZ\r\n");
    for (const auto& c : cases) {
        // Each port goes through both entry points, which must report the same text: one in the
        // exception, the other in a single message of size 20.
        EXPECT_EQ(thrownBy(QStringLiteral("^XA^XZ"), c.port), c.text) << c.port.toStdString();
        messages.clear();
        EXPECT_TRUE(sendFile(file, c.port)) << c.port.toStdString();
        EXPECT_EQ(messages, (std::vector<Message>{{c.text, 20}})) << c.port.toStdString();
    }
    // The failed sends must not have created the missing folder on the way.
    EXPECT_FALSE(QFile::exists(missingFolder));
}

TEST_F(PrinterOutputTest, label_file_that_cannot_be_read_fails_before_the_port_is_opened) {
    // One receiver serves the whole test, so a job from any of the sends that should stay silent
    // would arrive ahead of the final text.
    TcpReceiver printer;
    EXPECT_TRUE(sendFile(dir_.filePath(QStringLiteral("nao-existe")), printer.portName()));
    EXPECT_TRUE(messages.empty()) << "a missing file fails without a message";

    const QString folder = dir_.filePath(QStringLiteral("pasta"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // A folder exists but cannot be read as a file, and unlike the missing file it does give a
    // message.
    EXPECT_TRUE(sendFile(folder, printer.portName()));
    EXPECT_EQ(
        messages,
        (std::vector<Message>{{"Problemas ao acessar o arquivo de impressão \"" + folder + "\"!", 20}}));

    messages.clear();
    // Two empty lines join to nothing, which counts as success and not as a failure.
    EXPECT_FALSE(sendFile(labelFile("\r\n\r\n"), printer.portName())) << "no lines: nothing to send";
    EXPECT_TRUE(messages.empty());
    labels::EnviaImpressora(QStringLiteral("fim"), printer.portName());
    const auto jobs = printer.waitForJobs(1);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0], QByteArray("fim\r\n")) << "the printer saw only the last text";
}

}  // namespace
