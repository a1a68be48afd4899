// A label on a network printer counts as printed only once the printer took it: printers that reset,
// never read, answer late, or answer a host status query (~HS) with a fault, played by listeners on
// 127.0.0.1 written here; and the [PrinterStatus] settings that say which ports answer ~HS.
#include "labels/PortWriter.h"
#include "labels/PrintError.h"
#include "labels/PrinterOutput.h"
#include "labels/PrinterPort.h"
#include "session/ModuleSettings.h"

#include "support/QtPrinters.h"
#include "support/Receivers.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// A network printer that serves each connection with a script of the test's. A script returns what
// it received; that is kept as the connection's job before the connection is closed (or reset), so
// a sender that waited for the printer's close finds its job already there.
class ScriptedPrinter {
public:
    struct Served {
        QByteArray received;
        bool reset = false;  // drop the connection with a reset instead of closing it
    };
    using Script = std::function<Served(ScriptedPrinter&, int connection)>;

    explicit ScriptedPrinter(Script script) : script_(std::move(script)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0 ||
            ::listen(listener_, 4) != 0 || ::pipe2(stop_, O_CLOEXEC) != 0)
            throw std::runtime_error("no loopback listener");
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { run(); });
    }
    ~ScriptedPrinter() {
        ::close(stop_[1]);
        thread_.join();
        ::close(stop_[0]);
        ::close(listener_);
    }
    ScriptedPrinter(const ScriptedPrinter&) = delete;
    ScriptedPrinter& operator=(const ScriptedPrinter&) = delete;

    QString portName() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }

    // The jobs kept so far, without waiting.
    std::vector<QByteArray> jobs() {
        std::lock_guard lock(mutex_);
        return jobs_;
    }
    // Waits until `count` jobs were kept (or a guard time passed) and returns them.
    std::vector<QByteArray> waitForJobs(std::size_t count) {
        std::unique_lock lock(mutex_);
        kept_.wait_for(lock, 30s, [&] { return jobs_.size() >= count; });
        return jobs_;
    }

    // For the scripts. Each returns early when the test ends.

    // Reads into `received` until it holds `marker`; false at the sender's end or a reset.
    bool readUntil(int connection, QByteArray& received, const QByteArray& marker) {
        while (!received.contains(marker))
            if (!readSome(connection, received))
                return false;
        return true;
    }
    // Reads at most `size` bytes into `received`.
    void readAtMost(int connection, QByteArray& received, qsizetype size) {
        readSome(connection, received, size);
    }
    // Reads into `received` until the sender ends the job.
    void readToEnd(int connection, QByteArray& received) {
        while (readSome(connection, received)) {
        }
    }
    // A printer that takes its time; false when the test ends meanwhile.
    bool pause(std::chrono::milliseconds duration) {
        pollfd stop{stop_[0], POLLIN, 0};
        return ::poll(&stop, 1, static_cast<int>(duration.count())) == 0;
    }
    void send(int connection, const QByteArray& bytes) {
        ::send(connection, bytes.constData(), static_cast<size_t>(bytes.size()), MSG_NOSIGNAL);
    }

private:
    bool readSome(int connection, QByteArray& received, qsizetype size = 4096) {
        pollfd waiting[2] = {{connection, POLLIN, 0}, {stop_[0], POLLIN, 0}};
        ::poll(waiting, 2, -1);
        if (waiting[1].revents != 0)
            return false;
        char buffer[4096];
        const ssize_t got = ::recv(connection, buffer, static_cast<size_t>(qMin<qsizetype>(size, 4096)), 0);
        if (got <= 0)
            return false;
        received.append(buffer, got);
        return true;
    }
    void run() {
        for (;;) {
            pollfd waiting[2] = {{listener_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
            ::poll(waiting, 2, -1);
            if (waiting[1].revents != 0)
                return;
            const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0)
                continue;
            const Served served = script_(*this, connection);
            {
                std::lock_guard lock(mutex_);
                jobs_.push_back(served.received);
            }
            kept_.notify_all();
            if (served.reset) {
                const linger abort{1, 0};
                ::setsockopt(connection, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
            }
            ::close(connection);
        }
    }

    Script script_;
    int listener_ = -1;
    int stop_[2] = {-1, -1};
    quint16 port_ = 0;
    std::mutex mutex_;
    std::condition_variable kept_;
    std::vector<QByteArray> jobs_;
    std::thread thread_;
};

const QString kLabel = QStringLiteral("^XA^FO20,20^FDcaixa 00003682101^FS^XZ");
const QByteArray kLabelBytes = kLabel.toUtf8() + "\r\n";
// The port the workstation names; the settings lead it to the printer of the test.
const QString kPort = QStringLiteral("LPT7");

// The flags of a host status answer that the label engine reads.
struct Flags {
    bool paperOut = false;
    bool paused = false;
    bool headOpen = false;
    bool ribbonOut = false;
    bool bufferFull = false;
};

// The three strings a printer answers to ~HS, as a ZT410 sends them.
QByteArray statusAnswer(const Flags& f) {
    const auto bit = [](bool on) { return on ? QByteArray("1") : QByteArray("0"); };
    return "\x02"
           "030," +
           bit(f.paperOut) + "," + bit(f.paused) + ",1218,000," + bit(f.bufferFull) +
           ",0,0,000,0,0,0\x03\r\n"
           "\x02"
           "000,0," +
           bit(f.headOpen) + "," + bit(f.ribbonOut) +
           ",1,2,6,0,00000000,1,000\x03\r\n"
           "\x02"
           "1234,0\x03\r\n";
}

// Reads the label up to "~HS", waits `delay`, answers in pieces of `piece` bytes (a pause between
// them), then reads what follows until the sender's end.
ScriptedPrinter::Script answering(QByteArray answer, std::chrono::milliseconds delay = 0ms,
                                  qsizetype piece = 0) {
    return [answer, delay, piece](ScriptedPrinter& printer, int connection) {
        ScriptedPrinter::Served served;
        if (!printer.readUntil(connection, served.received, "~HS") || !printer.pause(delay))
            return served;
        const qsizetype step = piece > 0 ? piece : answer.size();
        for (qsizetype at = 0; at < answer.size(); at += step) {
            if (at > 0 && !printer.pause(delay / 10))
                return served;
            printer.send(connection, answer.mid(at, step));
        }
        printer.readToEnd(connection, served.received);
        return served;
    };
}

class PrinterDeliveryTest : public ::testing::Test {
protected:
    void TearDown() override {
        labels::usePortSettings({});
        labels::usePrinterStatusSettings({});
    }
    // kPort leads to `printer`; `answersStatus`: its printer answers ~HS.
    static void useThePrinter(const ScriptedPrinter& printer, bool answersStatus) {
        labels::usePortSettings({{kPort, printer.portName()}});
        labels::usePrinterStatusSettings(answersStatus ? QSet<QString>{kPort} : QSet<QString>{});
    }
    // The text EnviaImpressora threw, empty when it printed.
    static QString sendLabel() {
        try {
            labels::EnviaImpressora(kLabel, kPort);
        } catch (const labels::PrintError& error) {
            return error.message();
        }
        return {};
    }
    // The same through the port writer with shorter bounds, for printers that make it wait them out.
    static QString sendLabelWaiting(const labels::PortWaits& waits) {
        try {
            labels::writeLabelToPlace(labels::resolvePrinterPort(kPort), kLabelBytes, kPort, waits);
        } catch (const labels::PrintError& error) {
            return error.message();
        }
        return {};
    }
    static QString verify(const QString& port) {
        try {
            labels::VerificaImpressora(port);
        } catch (const labels::PrintError& error) {
            return error.message();
        }
        return {};
    }
};

const labels::PortWaits kShortWaits{.delivery = 300ms, .status = 300ms};

TEST_F(PrinterDeliveryTest, label_fails_when_the_network_printer_does_not_take_it) {
    const struct {
        const char* printer;
        ScriptedPrinter::Script script;
    } cases[] = {
        {"resets after the first bytes",
         [](ScriptedPrinter& printer, int connection) {
             ScriptedPrinter::Served served{{}, true};
             printer.readAtMost(connection, served.received, 3);
             return served;
         }},
        {"resets after reading the label",
         [](ScriptedPrinter& printer, int connection) {
             ScriptedPrinter::Served served{{}, true};
             printer.readUntil(connection, served.received, "^XZ\r\n");
             return served;
         }},
        {"closes with part of the label unread",
         [](ScriptedPrinter& printer, int connection) {
             ScriptedPrinter::Served served;
             printer.readAtMost(connection, served.received, 3);
             return served;
         }},
        {"accepts and never reads",
         [](ScriptedPrinter& printer, int) {
             while (printer.pause(1000ms)) {
             }
             return ScriptedPrinter::Served{};
         }},
    };
    for (const auto& c : cases) {
        ScriptedPrinter printer(c.script);
        useThePrinter(printer, false);
        EXPECT_EQ(sendLabelWaiting(kShortWaits),
                  QStringLiteral("Problemas ao enviar dados para a impressora !"))
            << c.printer;
    }
}

TEST_F(PrinterDeliveryTest, label_is_printed_once_a_slow_printer_has_closed_its_side) {
    // It reads the label and our end of it, takes its time, and says something before it closes.
    ScriptedPrinter printer([](ScriptedPrinter& p, int connection) {
        ScriptedPrinter::Served served;
        p.readToEnd(connection, served.received);
        if (p.pause(300ms))
            p.send(connection, "PRINTER READY\r\n");
        return served;
    });
    useThePrinter(printer, false);

    EXPECT_EQ(sendLabel(), QString());
    EXPECT_EQ(printer.jobs(), std::vector<QByteArray>{kLabelBytes})
        << "the label counts as printed only after the printer kept it";
}

TEST_F(PrinterDeliveryTest, printer_that_cannot_print_gets_the_label_cancelled_and_the_label_fails) {
    const struct {
        Flags flags;
        QString text;
    } cases[] = {
        {{.paperOut = true}, "Impressora sem papel (porta LPT7) !"},
        {{.paused = true}, "Impressora em pausa (porta LPT7) !"},
        {{.headOpen = true}, "Cabeça de impressão aberta (porta LPT7) !"},
        {{.ribbonOut = true}, "Impressora sem ribbon (porta LPT7) !"},
        {{.paperOut = true, .paused = true, .bufferFull = true},
         "Impressora sem papel, Impressora em pausa (porta LPT7) !"},
        {{.paperOut = true, .paused = true, .headOpen = true, .ribbonOut = true},
         "Impressora sem papel, Impressora em pausa, Cabeça de impressão aberta, Impressora sem ribbon "
         "(porta LPT7) !"},
    };
    for (const auto& c : cases) {
        ScriptedPrinter printer(answering(statusAnswer(c.flags)));
        useThePrinter(printer, true);
        EXPECT_EQ(sendLabel(), c.text);
        EXPECT_EQ(printer.waitForJobs(1), std::vector<QByteArray>{kLabelBytes + "~HS~JA"})
            << c.text.toStdString() << ": the label, the query, then the cancel on the same connection";
    }
}

TEST_F(PrinterDeliveryTest, printer_that_answers_it_can_print_took_the_label) {
    const struct {
        const char* answer;
        Flags flags;
        std::chrono::milliseconds delay;
        qsizetype piece;
    } cases[] = {
        {"ready, at once", {}, 0ms, 0},
        {"ready, slowly and in pieces", {}, 300ms, 7},
        {"buffer full after our label", {.bufferFull = true}, 0ms, 0},
    };
    for (const auto& c : cases) {
        ScriptedPrinter printer(answering(statusAnswer(c.flags), c.delay, c.piece));
        useThePrinter(printer, true);
        EXPECT_EQ(sendLabel(), QString()) << c.answer;
        EXPECT_EQ(printer.waitForJobs(1), std::vector<QByteArray>{kLabelBytes + "~HS"}) << c.answer;
    }
}

TEST_F(PrinterDeliveryTest, label_fails_when_the_printer_does_not_answer_the_status_query) {
    const QByteArray good = statusAnswer({});
    // A printer in trouble may keep quiet: what it holds is cancelled, unless it is gone.
    const struct {
        const char* printer;
        ScriptedPrinter::Script script;
        bool cancelled = true;
    } cases[] = {
        {"never answers",
         [](ScriptedPrinter& printer, int connection) {
             ScriptedPrinter::Served served;
             printer.readToEnd(connection, served.received);
             return served;
         }},
        {"answers two strings of three", answering(good.left(good.lastIndexOf('\x02')))},
        {"answers something else", answering("?\r\n")},
        {"answers strings too short", answering("\x02"
                                                "1,2\x03\r\n\x02"
                                                "3,4\x03\r\n\x02"
                                                "5,6\x03\r\n")},
        {"answers a flag that is no flag", answering(QByteArray(good).replace("030,0,0", "030,X,0"))},
        {"closes without answering",
         [](ScriptedPrinter& printer, int connection) {
             ScriptedPrinter::Served served;
             printer.readUntil(connection, served.received, "~HS");
             return served;
         },
         false},
    };
    for (const auto& c : cases) {
        ScriptedPrinter printer(c.script);
        useThePrinter(printer, true);
        EXPECT_EQ(sendLabelWaiting(kShortWaits),
                  QStringLiteral("A impressora da porta LPT7 não respondeu à consulta de estado !"))
            << c.printer;
        EXPECT_EQ(printer.waitForJobs(1),
                  std::vector<QByteArray>{kLabelBytes + (c.cancelled ? "~HS~JA" : "~HS")})
            << c.printer;
    }
}

TEST_F(PrinterDeliveryTest, printer_check_before_a_run_asks_only_the_ports_that_answer_status) {
    const struct {
        const char* printer;
        Flags flags;
        QString text;
    } answered[] = {
        {"ready", {}, QString()},
        {"paused", {.paused = true}, "Impressora em pausa (porta LPT7) !"},
        {"buffer full", {.bufferFull = true}, "Buffer de recepção da impressora cheio (porta LPT7) !"},
        {"paused, buffer full",
         {.paused = true, .bufferFull = true},
         "Impressora em pausa, Buffer de recepção da impressora cheio (porta LPT7) !"},
    };
    for (const auto& c : answered) {
        ScriptedPrinter printer(answering(statusAnswer(c.flags)));
        useThePrinter(printer, true);
        EXPECT_EQ(verify(kPort), c.text) << c.printer;
        EXPECT_EQ(printer.waitForJobs(1), std::vector<QByteArray>{"~HS"}) << c.printer;
    }

    ScriptedPrinter silent([](ScriptedPrinter& printer, int connection) {
        ScriptedPrinter::Served served;
        printer.readUntil(connection, served.received, "~HS");
        return served;
    });
    useThePrinter(silent, true);
    EXPECT_EQ(verify(kPort),
              QStringLiteral("A impressora da porta LPT7 não respondeu à consulta de estado !"));

    // Nothing listens there: a check that connected would fail.
    const QString nobody = QStringLiteral("127.0.0.1:%1").arg(testsupport::refusedPort());
    labels::usePrinterStatusSettings({QStringLiteral("/DEV/NULL"), QStringLiteral("LPT7")});
    labels::usePortSettings({{kPort, nobody}});
    EXPECT_EQ(verify(nobody), QString()) << "a port without the setting is not asked";
    EXPECT_EQ(verify(QStringLiteral("/dev/null")), QString()) << "the setting is ignored for a device";
    EXPECT_EQ(verify(kPort), "Problemas ao abrir a porta LPT7 da impressora !")
        << "a port with the setting is asked";
}

TEST_F(PrinterDeliveryTest, printer_status_settings_name_the_ports_whose_printer_answers) {
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("norda_pallet.ini"));
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "[Ports]\r\nLPT1=10.1.2.3:9100\r\nLPT2=/dev/usb/lp1\r\n"
        "[PrinterStatus]          ; ports whose printer answers ~HS\r\n"
        "lpt1=1\r\nLPT2=Sim\r\n127.0.0.1:9100=YES\r\ncom3=On\r\nCOM4=true\r\n"
        "COM5=0\r\nCOM6=no\r\nCOM7=\r\nCOM8=x\r\nCOM9=sim     ; the label printer\r\n"
        "[Sounds]\r\nLPT9=1\r\n");
    file.close();

    const QSet<QString> status = session::ModuleSettings::loadPrinterStatus(ini);
    EXPECT_EQ(status, (QSet<QString>{"LPT1", "LPT2", "127.0.0.1:9100", "COM3", "COM4", "COM9"}));
    EXPECT_TRUE(
        session::ModuleSettings::loadPrinterStatus(dir.filePath(QStringLiteral("missing.ini"))).isEmpty());

    const QMap<QString, QString> ports = session::ModuleSettings::loadPorts(ini);
    const struct {
        const char* port;
        bool answersStatus;
    } cases[] = {
        {"lpt1", true},              // a name the [Ports] section leads to a network printer
        {" 127.0.0.1:9100 ", true},  // a raw network name as its own key
        {"LPT2", false},             // a device: no answer comes back on that way
        {"10.1.2.3:9100", false},    // LPT1's printer under another name
        {"127.0.0.1:9101", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(labels::resolvePrinterPort(QString::fromUtf8(c.port), ports, status).answersStatus,
                  c.answersStatus)
            << c.port;
}

}  // namespace
