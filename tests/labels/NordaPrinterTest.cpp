// The virtual label printer as a user runs it: jobs over TCP and on its device become numbered files
// and lines on its standard output; it answers ZPL host status queries and plays printer faults, as
// senders on raw sockets and on its pseudo-terminal see them.
#include "labels/PrinterOutput.h"

#include "support/QtPrinters.h"
#include "support/Receivers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Long enough that an event that has not come by then is a failure.
constexpr int kGuardMs = 10000;
// How long a sender watches for something that must not happen; a printer that does it does it at
// once.
constexpr int kQuietMs = 300;

QByteArray label(const char* barcode) {
    return QByteArray("^XA^FO50,50^BY2^BCN,100,Y,N,N^FD") + barcode + "^FS^FO50,200^FDTexto^FS^XZ";
}

// The host status answer of a printer with these flags set and `held` formats in its buffer.
struct Flags {
    bool paperOut = false;
    bool paused = false;
    bool headOpen = false;
    bool ribbonOut = false;
};

QByteArray framed(const QByteArray& text) {
    return '\x02' + text + "\x03\r\n";
}

QByteArray hostStatus(const Flags& f, int held) {
    const auto bit = [](bool set) { return QByteArray(set ? "1" : "0"); };
    const QByteArray formats = QByteArray::number(held).rightJustified(3, '0');
    return framed("030," + bit(f.paperOut) + ',' + bit(f.paused) + ",1218," + formats + ",0,0,0,000,0,0,0") +
           framed("001,0," + bit(f.headOpen) + ',' + bit(f.ribbonOut) + ",0,0,0,0,00000000,1,000") +
           framed("1234,0");
}

// The sender's end of one TCP connection to the printer.
class Sender {
public:
    explicit Sender(quint16 port) : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    }
    ~Sender() { ::close(fd_); }
    Sender(const Sender&) = delete;
    Sender& operator=(const Sender&) = delete;

    // Sends everything; a failure is kept in error().
    void send(const QByteArray& bytes) {
        if (::send(fd_, bytes.constData(), static_cast<size_t>(bytes.size()), MSG_NOSIGNAL) != bytes.size())
            error_ = errno;
    }
    // The end of the job: the printer then closes its side when it took the job.
    void endJob() { ::shutdown(fd_, SHUT_WR); }

    // What the printer sends until `size` bytes came or it closed its side.
    QByteArray read(qsizetype size = -1) {
        QByteArray data;
        while (size < 0 || data.size() < size) {
            if (!readable(kGuardMs)) {
                ADD_FAILURE() << "the printer neither answered nor closed";
                break;
            }
            char buffer[4096];
            const ssize_t got = ::recv(fd_, buffer, sizeof buffer, 0);
            if (got <= 0) {
                error_ = got < 0 ? errno : 0;
                break;
            }
            data.append(buffer, got);
        }
        return data;
    }
    // True when the printer sent something or closed its side within `ms`.
    bool readable(int ms) {
        pollfd entry{fd_, POLLIN, 0};
        return ::poll(&entry, 1, ms) > 0;
    }
    // Writes until the printer takes no more; true when the connection then stays full.
    bool stalls() {
        ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
        const QByteArray chunk(65536, 'x');
        for (qsizetype sent = 0; sent < 64 * 1024 * 1024; sent += chunk.size()) {
            if (::send(fd_, chunk.constData(), static_cast<size_t>(chunk.size()), MSG_NOSIGNAL) < 0)
                return errno == EAGAIN && !writable(kQuietMs);
        }
        return false;
    }
    int error() const { return error_; }

private:
    bool writable(int ms) {
        pollfd entry{fd_, POLLOUT, 0};
        return ::poll(&entry, 1, ms) > 0;
    }

    int fd_;
    int error_ = 0;
};

class NordaPrinterTest : public ::testing::Test {
protected:
    void TearDown() override {
        if (printer_.state() != QProcess::NotRunning) {
            printer_.terminate();
            printer_.waitForFinished(kGuardMs);
        }
    }
    // Starts the printer on a free port with its jobs in folder() and these options.
    void start(const QStringList& options) {
        printer_.start(QStringLiteral(NORDA_PRINTER_PATH),
                       QStringList{QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"),
                                   QStringLiteral("--folder"), folder()} +
                           options);
        ASSERT_TRUE(printer_.waitForStarted());
        const QRegularExpressionMatch address =
            QRegularExpression(QStringLiteral("^Network printer: 127\\.0\\.0\\.1:([0-9]+)$"))
                .match(nextLine());
        ASSERT_TRUE(address.hasMatch()) << printer_.readAllStandardError().toStdString();
        port_ = address.captured(1).toUShort();
        for (int line = 0; line < 3; ++line) {
            const QString text = nextLine();
            if (text.startsWith(u"Device port: "))
                device_ = text.mid(13);
            if (text.startsWith(u"Jobs go to"))
                break;
        }
    }
    // The next line of its standard output; empty when none comes within a guard time.
    QString nextLine() {
        for (int tries = 0; tries < kGuardMs / 100 && !printer_.canReadLine(); ++tries)
            if (!printer_.waitForReadyRead(100) && printer_.state() == QProcess::NotRunning)
                break;
        return QString::fromUtf8(printer_.readLine()).trimmed();
    }
    // Ends the printer as Ctrl-C does; returns the lines of its standard output not read yet.
    QStringList finish() {
        printer_.terminate();
        EXPECT_TRUE(printer_.waitForFinished(kGuardMs));
        EXPECT_EQ(printer_.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(printer_.exitCode(), 0);
        errors_ = QString::fromUtf8(printer_.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
        return QString::fromUtf8(printer_.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    }
    QString folder() const { return dir_.filePath(QStringLiteral("impressas")); }
    QString file(int number) const {
        return folder() + QStringLiteral("/%1.prn").arg(number, 4, 10, QLatin1Char('0'));
    }
    QStringList files() const { return QDir(folder()).entryList(QDir::Files); }
    QString jobLine(int number, const QByteArray& job, const char* barcode) const {
        return QStringLiteral("%1 %2 %3 %4").arg(number).arg(job.size()).arg(file(number), barcode);
    }
    static QByteArray contents(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir dir_;
    QProcess printer_;
    quint16 port_ = 0;
    QString device_;
    QStringList errors_;  // its standard error, once finished
};

TEST_F(NordaPrinterTest, two_tcp_jobs_become_two_numbered_files_and_two_lines) {
    ASSERT_NO_FATAL_FAILURE(start({}));
    const QString port = QStringLiteral("127.0.0.1:%1").arg(port_);

    const QString zpl = QString::fromLatin1(label("789123456"));
    labels::EnviaImpressora(zpl, port);
    EXPECT_EQ(nextLine(), QStringLiteral("1 %1 %2 789123456").arg(zpl.size() + 2).arg(file(1)));
    labels::EnviaImpressora(QStringLiteral("texto simples"), port);
    EXPECT_EQ(nextLine(), QStringLiteral("2 15 %1 -").arg(file(2)));

    EXPECT_EQ(contents(file(1)), zpl.toUtf8() + "\r\n");
    EXPECT_EQ(contents(file(2)), QByteArray("texto simples\r\n"));
    EXPECT_EQ(QFile::permissions(folder()) & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
}

struct StatusCase {
    const char* fault;
    Flags flags;
    bool holds;  // keeps labels instead of printing them
};

void PrintTo(const StatusCase& c, std::ostream* os) {
    *os << c.fault;
}

class NordaPrinterStatusTest : public NordaPrinterTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(NordaPrinterStatusTest, answers_host_status_with_its_flag_and_holds_labels_until_cancelled) {
    const StatusCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(start({QStringLiteral("--fault"), QString::fromLatin1(c.fault)}));
    const QByteArray first = label("111");
    const QByteArray second = label("222");

    {
        Sender sender(port_);
        sender.send(first + "\r\n~HS");
        sender.endJob();
        EXPECT_EQ(sender.read(), hostStatus(c.flags, c.holds ? 1 : 0));  // then it closed its side
    }
    {
        // As a label engine does on a fault: reads the answer, then cancels all.
        Sender sender(port_);
        sender.send(second + "\r\n~HS");
        const QByteArray expected = hostStatus(c.flags, c.holds ? 2 : 0);
        EXPECT_EQ(sender.read(expected.size()), expected);
        sender.send("~JA");
        sender.endJob();
        EXPECT_EQ(sender.read(), QByteArray());
    }
    {
        Sender sender(port_);  // a question alone, before a run: no job
        sender.send("~HS");
        sender.endJob();
        EXPECT_EQ(sender.read(), hostStatus(c.flags, 0));
    }

    const QStringList lines = finish();
    if (c.holds) {
        EXPECT_EQ(lines, QStringList());
        EXPECT_EQ(files(), QStringList());
        const QString fault = QString::fromLatin1(c.fault);
        EXPECT_EQ(errors_,
                  QStringList({QStringLiteral("norda-printer: fault %1 begins").arg(fault),
                               QStringLiteral("norda-printer: %1: held a job of %2 bytes (barcode 111); "
                                              "1 held job")
                                   .arg(fault)
                                   .arg(first.size() + 2),
                               QStringLiteral("norda-printer: ~JA: discarded 2 held jobs")}));
    } else {
        // The label before a cancel was printed already; the commands are not part of the jobs.
        EXPECT_EQ(lines,
                  QStringList({jobLine(1, first + "\r\n", "111"), jobLine(2, second + "\r\n", "222")}));
        EXPECT_EQ(contents(file(1)), first + "\r\n");
        EXPECT_EQ(contents(file(2)), second + "\r\n");
        EXPECT_EQ(files().size(), 2);
        EXPECT_EQ(errors_, QStringList({QStringLiteral("norda-printer: ~JA: discarded 0 held jobs")}));
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, NordaPrinterStatusTest,
                         ::testing::Values(StatusCase{"none", {}, false},
                                           StatusCase{"paper-out", {.paperOut = true}, true},
                                           StatusCase{"paused", {.paused = true}, true},
                                           StatusCase{"head-open", {.headOpen = true}, true},
                                           StatusCase{"ribbon-out", {.ribbonOut = true}, true}),
                         [](const auto& param) {
                             std::string name = param.param.fault;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

TEST_F(NordaPrinterTest, fault_after_prints_the_first_jobs_and_then_holds) {
    ASSERT_NO_FATAL_FAILURE(start({QStringLiteral("--fault"), QStringLiteral("paper-out"),
                                   QStringLiteral("--fault-after"), QStringLiteral("1")}));
    const QByteArray first = label("111");
    {
        Sender sender(port_);
        sender.send(first + "~HS");
        sender.endJob();
        EXPECT_EQ(sender.read(), hostStatus({}, 0));
    }
    EXPECT_EQ(nextLine(), jobLine(1, first, "111"));
    {
        Sender sender(port_);
        sender.send(label("222") + "~HS");
        sender.endJob();
        EXPECT_EQ(sender.read(), hostStatus({.paperOut = true}, 1));
    }
    EXPECT_EQ(finish(), QStringList());
    EXPECT_EQ(files(), QStringList({QStringLiteral("0001.prn")}));
}

TEST_F(NordaPrinterTest, reset_fault_resets_the_connection_and_stores_nothing) {
    ASSERT_NO_FATAL_FAILURE(start({QStringLiteral("--fault"), QStringLiteral("reset")}));
    Sender sender(port_);
    sender.send(label("111") + "~HS");
    EXPECT_EQ(sender.read(), QByteArray());
    EXPECT_EQ(sender.error(), ECONNRESET);

    EXPECT_EQ(finish(), QStringList());
    EXPECT_EQ(files(), QStringList());
    ASSERT_EQ(errors_.size(), 2);
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^norda-printer: reset: a connection was reset after \\d+ bytes$"))
            .match(errors_[1])
            .hasMatch())
        << errors_[1].toStdString();
}

TEST_F(NordaPrinterTest, no_read_fault_keeps_the_connection_open_and_takes_nothing) {
    ASSERT_NO_FATAL_FAILURE(start({QStringLiteral("--fault"), QStringLiteral("no-read")}));
    Sender sender(port_);
    sender.send(label("111") + "~HS");
    EXPECT_FALSE(sender.readable(kQuietMs));  // no answer, no close
    EXPECT_TRUE(sender.stalls());

    EXPECT_EQ(finish(), QStringList());
    EXPECT_EQ(files(), QStringList());
    EXPECT_EQ(errors_, QStringList({QStringLiteral("norda-printer: fault no-read begins"),
                                    QStringLiteral("norda-printer: no-read: a connection is left unread")}));
}

TEST_F(NordaPrinterTest, slow_fault_closes_and_answers_after_a_job_that_came_later) {
    // The device's job ends at its pause of 300 ms and is not delayed: it overtakes both.
    ASSERT_NO_FATAL_FAILURE(
        start({QStringLiteral("--fault"), QStringLiteral("slow"), QStringLiteral("--delay"),
               QStringLiteral("1500"), QStringLiteral("--link"), dir_.filePath(QStringLiteral("zebra"))}));
    const QByteArray network = label("111");
    const QByteArray device = label("222");
    Sender job(port_);
    job.send(network);
    job.endJob();
    Sender question(port_);
    question.send("~HS");
    const int terminal = ::open(QFile::encodeName(device_).constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(terminal, 0);
    EXPECT_EQ(::write(terminal, device.constData(), static_cast<size_t>(device.size())), device.size());
    ::close(terminal);

    EXPECT_EQ(nextLine(), jobLine(1, device, "222"));
    EXPECT_FALSE(job.readable(0));       // not closed yet
    EXPECT_FALSE(question.readable(0));  // not answered yet
    EXPECT_EQ(job.read(), QByteArray());
    EXPECT_EQ(nextLine(), jobLine(2, network, "111"));
    const QByteArray expected = hostStatus({}, 0);
    EXPECT_EQ(question.read(expected.size()), expected);
}

TEST_F(NordaPrinterTest, device_answers_host_status_and_stores_the_job_without_it) {
    ASSERT_NO_FATAL_FAILURE(start({QStringLiteral("--link"), dir_.filePath(QStringLiteral("zebra"))}));
    const int terminal = ::open(QFile::encodeName(device_).constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(terminal, 0);
    const QByteArray job = label("333") + "\r\n";
    const QByteArray sent = job + "~HS\r\n";
    EXPECT_EQ(::write(terminal, sent.constData(), static_cast<size_t>(sent.size())), sent.size());

    const QByteArray expected = hostStatus({}, 0);
    EXPECT_EQ(testsupport::readMaster(terminal, expected.size()), expected);
    EXPECT_EQ(nextLine(), jobLine(1, job, "333"));
    EXPECT_EQ(contents(file(1)), job);
    ::close(terminal);
}

}  // namespace
