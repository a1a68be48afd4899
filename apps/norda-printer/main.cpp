// norda-printer: a label printer without hardware. It takes raw print jobs as a network label
// printer does (TCP, one job per connection) and, optionally, on a pseudo-terminal or a named pipe
// that a port name can point to, stores each job as a numbered file and prints one line per job:
// number, size in bytes, file, and the data of the first barcode of a ZPL label ("-" when none).
#include "platform/PseudoTerminal.h"
#include "platform/System.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// A device job ends when the sender pauses this long: a pipe or terminal has no end of job.
constexpr std::chrono::milliseconds kJobPause{300};

// Set by the signal handler and read by the loop in serve. volatile sig_atomic_t is the plain type
// a handler may write to.
volatile std::sig_atomic_t stopRequested = 0;

// Does nothing but set the flag, because very little is allowed inside a signal handler. serve
// tests it at the start of each round, and jobs still open are stored there, not here.
void requestStop(int) {
    stopRequested = 1;
}

void usage() {
    std::fputs(
        "usage: norda-printer [--listen ADDR:PORT] [--link PATH | --fifo PATH] [--folder DIR]\n"
        "  Takes raw label jobs and stores each as a numbered file; prints one line per job:\n"
        "  number, bytes, file, first barcode data of a ZPL label (\"-\" when none). Ctrl-C ends.\n"
        "  --listen ADDR:PORT  network printer address (default 127.0.0.1:9100; port 0 picks one)\n"
        "  --link PATH         also play a device: PATH becomes a link to a pseudo-terminal\n"
        "  --fifo PATH         also play a device: a named pipe at PATH\n"
        "                      (a job on a device ends after a pause of 300 ms)\n"
        "  --folder DIR        where jobs are stored (default ./printed-labels, created 0700)\n",
        stderr);
}

[[noreturn]] void fail(const QString& text) {
    std::fprintf(stderr, "norda-printer: %s\n", qPrintable(text));
    std::exit(1);
}

// Reads errno, so it has to run before another call can change it.
QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// The data of the first barcode of a ZPL job: the ^FD ... ^FS field after a barcode command (^B0 to
// ^BZ, except ^BY, which only sets the defaults of the following barcodes).
QByteArray firstBarcode(const QByteArray& job) {
    // The class [0-9A-XZ] leaves out Y, which is how ^BY is passed over. Both .*? stop at the
    // nearest match, and the dot also matches line breaks because a label may span lines.
    // "^XA^BY2^BCN,80^FD12345^FS^XZ" gives 12345: ^BY2 does not match, ^BC does, and the capture
    // runs from ^FD to the next ^FS.
    static const QRegularExpression barcode(QStringLiteral(R"(\^B[0-9A-XZ].*?\^FD(.*?)\^FS)"),
                                            QRegularExpression::DotMatchesEverythingOption);
    if (!job.contains("^XA"))
        return "-";
    // Latin-1 turns each byte into one character and back, so the captured data keeps its bytes
    // whatever encoding the job uses.
    const QRegularExpressionMatch match = barcode.match(QString::fromLatin1(job));
    return match.hasMatch() ? match.captured(1).toLatin1() : QByteArray("-");
}

class JobFolder {
public:
    explicit JobFolder(const QString& folder) : folder_(folder) {
        // Permissions are narrowed only on a folder made here; one that exists keeps its own.
        if (!QFileInfo::exists(folder)) {
            if (!QDir().mkpath(folder))
                fail(QStringLiteral("cannot create the folder ") + folder);
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // Numbers go on from the jobs of earlier runs, which stay.
        static const QRegularExpression numbered(QStringLiteral(R"(^(\d+)\.prn$)"));
        // With 0007.prn and 0012.prn present, last_ becomes 12 and the next job is 0013.prn. Names
        // that are not digits plus .prn are ignored, and a number too large for int converts to 0,
        // which leaves the maximum as it was.
        for (const QString& name : QDir(folder).entryList(QDir::Files)) {
            const QRegularExpressionMatch match = numbered.match(name);
            if (match.hasMatch())
                last_ = std::max(last_, match.captured(1).toInt());
        }
    }

    // An empty job uses no number and prints nothing, so callers may pass whatever they have
    // gathered, such as a connection closed without sending. A job that cannot be written in full
    // ends the program.
    void store(const QByteArray& job) {
        if (job.isEmpty())
            return;
        const int number = ++last_;
        // Four digits are a minimum width: 7 becomes 0007.prn and 12345 becomes 12345.prn, which
        // the constructor's pattern still recognises.
        const QString path =
            QDir(folder_).filePath(QStringLiteral("%1.prn").arg(number, 4, 10, QLatin1Char('0')));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(job) != job.size())
            fail(QStringLiteral("cannot write ") + path);
        file.close();
        std::printf("%d %lld %s %s\n", number, static_cast<long long>(job.size()), qPrintable(path),
                    firstBarcode(job).constData());
        // Standard output is buffered when it goes to a file or pipe; the flush lets a reader see
        // each job as it is stored.
        std::fflush(stdout);
    }

private:
    QString folder_;
    int last_ = 0;
};

// Returns a listening socket that the caller must close; every failure ends the program. The split
// is at the last colon because an IPv6 host contains colons itself: "[::1]:9100" gives host
// "[::1]" and port "9100". A missing colon or an empty host, as in ":9100", is refused.
int listenOn(const QString& address) {
    const qsizetype colon = address.lastIndexOf(u':');
    if (colon <= 0)
        fail(QStringLiteral("--listen wants ADDR:PORT, not ") + address);
    QString host = address.left(colon);
    // The brackets only separate an IPv6 address from its port; getaddrinfo wants the address
    // without them.
    if (host.startsWith(u'[') && host.endsWith(u']'))
        host = host.mid(1, host.size() - 2);
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    // AI_NUMERICSERV accepts the port as a number only, so no service name is looked up.
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.toUtf8().constData(), address.mid(colon + 1).toUtf8().constData(), &hints,
                      &found) != 0 ||
        !found)
        fail(QStringLiteral("cannot resolve ") + address);
    // Only the first address found is tried, even when a host name has several.
    const int fd = ::socket(found->ai_family, found->ai_socktype | SOCK_CLOEXEC, found->ai_protocol);
    // Lets a new run take the port while connections of the previous run still linger in
    // TIME_WAIT.
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (fd < 0 || ::bind(fd, found->ai_addr, found->ai_addrlen) != 0 || ::listen(fd, 16) != 0)
        fail(QStringLiteral("cannot listen on ") + address + QStringLiteral(": ") + systemError());
    ::freeaddrinfo(found);
    return fd;
}

// Asks the socket instead of repeating the option, since with port 0 the system has picked the
// real number. An IPv6 host gets its brackets back, as in [::1]:9100.
QString boundAddress(int fd) {
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    char host[NI_MAXHOST] = {};
    char port[NI_MAXSERV] = {};
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    ::getnameinfo(reinterpret_cast<sockaddr*>(&address), size, host, sizeof host, port, sizeof port,
                  NI_NUMERICHOST | NI_NUMERICSERV);
    const QString name = QString::fromLatin1(host);
    return (name.contains(u':') ? u'[' + name + u']' : name) + u':' + QString::fromLatin1(port);
}

// The device side a port name can point to: a pseudo-terminal behind a link, or a named pipe.
class Device {
public:
    // With both arguments empty, read_ stays -1 and path_ stays empty, which serve and main take
    // as "no device".
    Device(const QString& link, const QString& fifo) {
        if (!link.isEmpty()) {
            terminal_ = std::make_unique<platform::PseudoTerminal>();
            // Only a symbolic link is replaced, including one whose target is gone. Any other file
            // at that path stays, and creating the link then fails.
            if (QFileInfo(link).isSymLink())
                QFile::remove(link);
            if (!QFile::link(terminal_->deviceName(), link))
                fail(QStringLiteral("cannot create the link ") + link);
            path_ = link;
            // Borrowed: the handle belongs to terminal_, so the destructor must not close it.
            read_ = terminal_->masterHandle();
            // Read what is there and go back to the other sources; never wait on the terminal.
            ::fcntl(read_, F_SETFL, ::fcntl(read_, F_GETFL) | O_NONBLOCK);
        } else if (!fifo.isEmpty()) {
            const QByteArray name = QFile::encodeName(fifo);
            // mkfifo fails when the name is already taken, so an existing file is never used as
            // the pipe.
            if (::mkfifo(name.constData(), 0600) != 0)
                fail(QStringLiteral("cannot create the named pipe ") + fifo + QStringLiteral(": ") +
                     systemError());
            path_ = fifo;
            // The read end has to come first: a non-blocking open for writing fails with ENXIO
            // while the pipe has no reader, whereas this one succeeds without a writer.
            read_ = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            // Held so that the pipe never reads as ended between two senders.
            keepOpen_ = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (read_ < 0 || keepOpen_ < 0)
                fail(QStringLiteral("cannot open the named pipe ") + fifo);
        }
    }
    // Closes read_ only for a named pipe. path_ is filled in after the link or pipe has been
    // created, so what is removed is the constructor's own.
    ~Device() {
        if (!terminal_ && read_ >= 0)
            ::close(read_);
        if (keepOpen_ >= 0)
            ::close(keepOpen_);
        if (!path_.isEmpty())
            QFile::remove(path_);
    }
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    const QString& path() const { return path_; }
    int handle() const { return read_; }

private:
    std::unique_ptr<platform::PseudoTerminal> terminal_;
    QString path_;
    int read_ = -1;
    int keepOpen_ = -1;
};

// One network sender and the bytes received so far; serve closes fd and stores job when the stream
// ends.
struct Connection {
    int fd = -1;
    QByteArray job;
};

// Reads what is there; false at the end of the stream or on an error.
bool readInto(int fd, QByteArray& job) {
    char buffer[65536];
    // Loops until the descriptor has nothing left, so fd must be non-blocking or the last read
    // would hold up every other source.
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) {
            job.append(buffer, got);
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        // True means "empty for now, more may come". A read of 0 bytes, the end of the stream,
        // gives false, as does any other error.
        return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}

void serve(int listener, const Device& device, JobFolder& jobs) {
    std::vector<Connection> connections;
    QByteArray deviceJob;
    // This starting value is never compared, because the pause is checked only once deviceJob has
    // bytes.
    Clock::time_point lastDeviceByte{};
    while (!stopRequested) {
        // Rebuilt each round in a fixed order: listener at 0, the device at 1 if there is one,
        // then the connections in the order of their vector. The indexes below depend on it.
        std::vector<pollfd> watched{{listener, POLLIN, 0}};
        if (device.handle() >= 0)
            watched.push_back({device.handle(), POLLIN, 0});
        const std::size_t firstConnection = watched.size();
        for (const Connection& c : connections)
            watched.push_back({c.fd, POLLIN, 0});
        // The 100 ms limit lets the loop notice a stop request or a finished pause when nothing
        // arrives, so a device job is normally stored 300 to 400 ms after its last byte. An
        // interrupting signal is no failure; the loop condition deals with it.
        if (::poll(watched.data(), watched.size(), 100) < 0 && errno != EINTR)
            fail(QStringLiteral("poll: ") + systemError());

        if (watched[0].revents & POLLIN) {
            // Non-blocking, so that readInto returns to the other senders. One connection is taken
            // per round; others wait in the listen queue.
            const int accepted = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (accepted >= 0)
                connections.push_back({accepted, {}});
        }
        if (device.handle() >= 0 && (watched[1].revents & POLLIN)) {
            // The result is not needed, since the pause and not the end of the stream closes a
            // device job.
            readInto(device.handle(), deviceJob);
            lastDeviceByte = Clock::now();
        }
        if (!deviceJob.isEmpty() && Clock::now() - lastDeviceByte >= kJobPause) {
            jobs.store(deviceJob);
            deviceJob.clear();
        }
        // Connections accepted in this round are not in `watched` yet.
        for (std::size_t i = firstConnection, c = 0; i < watched.size(); ++i) {
            // c moves on only when a connection is kept. If the second of three ends, erasing it
            // shifts the third to index 1, where c still points, while i goes on to the third's
            // poll entry.
            Connection& connection = connections[c];
            // Tests for any event, not just POLLIN, so that a hang-up or error also reaches
            // readInto and ends the connection.
            if (watched[i].revents != 0 && !readInto(connection.fd, connection.job)) {
                ::close(connection.fd);
                // A connection that broke off is stored too, with the bytes that arrived.
                jobs.store(connection.job);
                connections.erase(connections.begin() + static_cast<std::ptrdiff_t>(c));
            } else {
                ++c;
            }
        }
    }
    // After a stop request, jobs still being received are kept as far as they came.
    for (Connection& connection : connections) {
        ::close(connection.fd);
        jobs.store(connection.job);
    }
    jobs.store(deviceJob);
}

}  // namespace

int main(int argc, char** argv) {
    QString listen = QStringLiteral("127.0.0.1:9100");
    QString link;
    QString fifo;
    QString folder = QStringLiteral("printed-labels");
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        QString* value = arg == u"--listen"   ? &listen
                         : arg == u"--link"   ? &link
                         : arg == u"--fifo"   ? &fifo
                         : arg == u"--folder" ? &folder
                                              : nullptr;
        // Refuses an unknown option, an option without its value, and --link together with --fifo
        // in either order. Help takes this way too, but exits with 0 instead of 2.
        if (!value || i + 1 >= argc || (arg == u"--fifo" && !link.isEmpty()) ||
            (arg == u"--link" && !fifo.isEmpty())) {
            usage();
            return arg == u"--help" || arg == u"-h" ? 0 : 2;
        }
        *value = QString::fromLocal8Bit(argv[++i]);
    }
    // Installed before the link or pipe exists, so that Ctrl-C ends serve normally and the
    // destructor of Device can remove it.
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    try {
        JobFolder jobs(folder);
        // Comes before the device, so a port that is in use ends the program before a link or pipe
        // has been created.
        const int listener = listenOn(listen);
        const Device device(link, fifo);
        std::printf("Network printer: %s\n", qPrintable(boundAddress(listener)));
        if (!device.path().isEmpty())
            std::printf("Device port: %s\n", qPrintable(device.path()));
        std::printf("Jobs go to %s; Ctrl-C ends.\n", qPrintable(QDir(folder).absolutePath()));
        // Whoever started the program through a pipe can read the address and port before the
        // first job.
        std::fflush(stdout);
        serve(listener, device, jobs);
        ::close(listener);
        return 0;
    } catch (const platform::IoError& error) {
        fail(error.message());
    }
}
