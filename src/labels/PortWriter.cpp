// Devices and files through non-blocking descriptors and poll(); network printers over raw TCP.
#include "labels/PortWriter.h"

#include "labels/PrintError.h"
#include "labels/PrinterStatus.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

namespace labels {
namespace {

using Clock = std::chrono::steady_clock;

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    // Closes it now; false when closing reported an error (the data may not have reached the device).
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0 || errno == EINTR;  // after EINTR Linux has closed it already
    }

private:
    int fd_;
};

// A device whose reader went away raises SIGPIPE on write. The module lives in the host's
// process, so the signal is held back on this thread for the write, not ignored process-wide.
class SigpipeHeld {
public:
    SigpipeHeld() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
        sigset_t pending;
        sigpending(&pending);
        wasPending_ = sigismember(&pending, SIGPIPE) == 1;
    }
    ~SigpipeHeld() {
        sigset_t pending;
        sigpending(&pending);
        if (!wasPending_ && sigismember(&pending, SIGPIPE) == 1) {
            const timespec now{};
            sigtimedwait(&pipe_, nullptr, &now);
        }
        pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }
    SigpipeHeld(const SigpipeHeld&) = delete;
    SigpipeHeld& operator=(const SigpipeHeld&) = delete;

private:
    sigset_t pipe_{};
    sigset_t previous_{};
    bool wasPending_ = false;
};

int millisecondsUntil(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Waits for `events` on fd until the deadline. An error or hang-up counts as ready: the next call
// on the descriptor reports it.
bool waitFor(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        const int left = millisecondsUntil(deadline);
        if (left == 0)
            return false;
        pollfd entry{fd, events, 0};
        const int ready = ::poll(&entry, 1, left);
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

// Writes everything; fails when the other end refuses it or takes nothing for `stall`.
bool writeAll(int fd, const QByteArray& bytes, bool socket, std::chrono::milliseconds stall) {
    const char* at = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = socket ? ::send(fd, at, static_cast<size_t>(left), MSG_NOSIGNAL)
                                       : ::write(fd, at, static_cast<size_t>(left));
        if (written > 0) {
            at += written;
            left -= written;
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!waitFor(fd, POLLOUT, Clock::now() + stall))
                return false;
        } else {
            return false;
        }
    }
    return true;
}

// Non-blocking, so that a pipe without reader or a busy device fails instead of waiting forever;
// a pipe's reader that is only starting gets kDeviceAnswerWait to appear.
int openPlace(const PrinterPort& port) {
    int flags = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    if (port.kind == PrinterPort::Kind::File)
        flags |= O_CREAT | O_TRUNC;
    const QByteArray path = QFile::encodeName(port.target);
    const Clock::time_point deadline = Clock::now() + kDeviceAnswerWait;
    for (;;) {
        const int fd = ::open(path.constData(), flags, 0666);
        if (fd >= 0 || (errno != EINTR && errno != ENXIO))
            return fd;
        if (errno == ENXIO) {
            if (Clock::now() >= deadline)
                return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
}

void writeToDevice(const PrinterPort& port, const QByteArray& bytes, const QString& porta) {
    Descriptor fd(openPlace(port));
    if (fd.get() < 0)
        throw PrintError(openFailedText(porta));
    bool written = false;
    {
        const SigpipeHeld held;
        written = writeAll(fd.get(), bytes, false, kWriteTimeout);
    }
    if (!written)
        throw PrintError(sendFailedText());
    if (!fd.close())
        throw PrintError(closeFailedText());
}

// Connects to the first address that answers within `bound` (all addresses together).
int connectNetwork(const PrinterPort& port, const QString& porta, std::chrono::milliseconds bound) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const QByteArray service = QByteArray::number(port.tcpPort);
    if (::getaddrinfo(port.target.toUtf8().constData(), service.constData(), &hints, &found) != 0)
        throw PrintError(openFailedText(porta));
    const Clock::time_point deadline = Clock::now() + bound;
    bool anySocket = false;
    int connected = -1;
    for (const addrinfo* at = found; at && connected < 0; at = at->ai_next) {
        Descriptor fd(
            ::socket(at->ai_family, at->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, at->ai_protocol));
        if (fd.get() < 0)
            continue;
        anySocket = true;
        int result = ::connect(fd.get(), at->ai_addr, at->ai_addrlen);
        if (result != 0 && errno == EINPROGRESS && waitFor(fd.get(), POLLOUT, deadline)) {
            int error = 0;
            socklen_t size = sizeof error;
            result = ::getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0 ? 0 : -1;
        }
        if (result == 0)
            connected = fd.release();
    }
    ::freeaddrinfo(found);
    if (connected < 0)
        throw PrintError(anySocket ? openFailedText(porta) : connectionFailedText(porta));
    return connected;
}

enum class Arrival { Data, End, Failed, Timeout };

// Appends what the printer sends next to `into`, waiting for it until the deadline.
Arrival receive(int fd, Clock::time_point deadline, QByteArray& into) {
    for (;;) {
        char buffer[4096];
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got > 0) {
            into.append(buffer, got);
            return Arrival::Data;
        }
        if (got == 0)
            return Arrival::End;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return Arrival::Failed;  // ECONNRESET: the printer dropped the job
        if (!waitFor(fd, POLLIN, deadline))
            return Arrival::Timeout;
    }
}

// Our end of the job, then the printer's: it closes its side once it has read everything. What it
// sends before is dropped. False on a reset or when the printer did not close within `bound`.
bool printerClosedAfterEnd(int fd, std::chrono::milliseconds bound) {
    if (::shutdown(fd, SHUT_WR) != 0)
        return false;  // the connection is gone already
    const Clock::time_point deadline = Clock::now() + bound;
    QByteArray dropped;
    for (;;) {
        dropped.clear();
        switch (receive(fd, deadline, dropped)) {
            case Arrival::Data:
                if (Clock::now() >= deadline)
                    return false;
                continue;
            case Arrival::End:
                return true;
            case Arrival::Failed:
            case Arrival::Timeout:
                return false;
        }
    }
}

// The end of a job the printer has already answered for: no wait for its close. What it still sent
// is read first, as closing with unread data would reset the connection.
void endAnsweredJob(Descriptor& fd) {
    ::shutdown(fd.get(), SHUT_WR);
    QByteArray dropped;
    while (receive(fd.get(), Clock::now(), dropped) == Arrival::Data)
        dropped.clear();
    if (!fd.close())
        throw PrintError(closeFailedText());
}

const QByteArray kHostStatusQuery = QByteArrayLiteral("~HS");
const QByteArray kCancelAll = QByteArrayLiteral("~JA");
// Far more than three status strings; a printer that sends more is not answering the query.
constexpr qsizetype kLongestStatusAnswer = 1024;

// The printer's answer to kHostStatusQuery. Throws PrintError: sendFailedText() on a reset,
// noStatusAnswerText() when no complete, well-formed answer came within `bound`.
HostStatus awaitStatus(int fd, const QString& porta, std::chrono::milliseconds bound) {
    const Clock::time_point deadline = Clock::now() + bound;
    QByteArray answer;
    for (;;) {
        const HostStatusAnswer read = parseHostStatus(answer);
        if (read.state == HostStatusAnswer::State::Complete)
            return read.status;
        if (read.state == HostStatusAnswer::State::Garbled || answer.size() > kLongestStatusAnswer ||
            Clock::now() >= deadline)
            throw PrintError(noStatusAnswerText(porta));
        switch (receive(fd, deadline, answer)) {
            case Arrival::Data:
                break;
            case Arrival::Failed:
                throw PrintError(sendFailedText());
            case Arrival::End:
            case Arrival::Timeout:
                throw PrintError(noStatusAnswerText(porta));
        }
    }
}

void writeToNetwork(const PrinterPort& port, const QByteArray& bytes, const QString& porta,
                    const PortWaits& waits) {
    Descriptor fd(connectNetwork(port, porta, waits.connect));
    if (!writeAll(fd.get(), bytes, true, waits.write) || !printerClosedAfterEnd(fd.get(), waits.delivery))
        throw PrintError(sendFailedText());
    if (!fd.close())
        throw PrintError(closeFailedText());
}

bool queriesStatus(const PrinterPort& port) {
    return port.kind == PrinterPort::Kind::Network && port.answersStatus;
}

}  // namespace

QString sendFailedText() {
    return QStringLiteral("Problemas ao enviar dados para a impressora !");
}

QString closeFailedText() {
    return QStringLiteral("Problemas ao fechar a conexão com a impressora !");
}

QString openFailedText(const QString& porta) {
    return QStringLiteral("Problemas ao abrir a porta ") + porta + QStringLiteral(" da impressora !");
}

QString connectionFailedText(const QString& porta) {
    return QStringLiteral("Problemas ao abrir conexão com a porta ") + porta +
           QStringLiteral(" da impressora !");
}

void writeToPlace(const PrinterPort& port, const QByteArray& bytes, const QString& porta) {
    writeToPlace(port, bytes, porta, PortWaits{});
}

void writeToPlace(const PrinterPort& port, const QByteArray& bytes, const QString& porta,
                  const PortWaits& waits) {
    switch (port.kind) {
        case PrinterPort::Kind::Network:
            writeToNetwork(port, bytes, porta, waits);
            return;
        case PrinterPort::Kind::Device:
        case PrinterPort::Kind::File:
            writeToDevice(port, bytes, porta);
            return;
        case PrinterPort::Kind::Spooler:
            break;
    }
    throw PrintError(connectionFailedText(porta));
}

void writeLabelToPlace(const PrinterPort& port, const QByteArray& bytes, const QString& porta,
                       const PortWaits& waits) {
    if (!queriesStatus(port)) {
        writeToPlace(port, bytes, porta, waits);
        return;
    }
    Descriptor fd(connectNetwork(port, porta, waits.connect));
    if (!writeAll(fd.get(), bytes + kHostStatusQuery, true, waits.write))
        throw PrintError(sendFailedText());
    // A label not known to be printed waits in the printer and would come out once somebody resumes
    // it, for a box that is by then out of the record: it is cancelled. A printer in trouble may not
    // answer at all, so silence cancels too. The close is awaited so that the cancel is not lost.
    auto cancel = [&] {
        if (writeAll(fd.get(), kCancelAll, true, waits.write))
            printerClosedAfterEnd(fd.get(), waits.delivery);
    };
    HostStatus status;
    try {
        status = awaitStatus(fd.get(), porta, waits.status);
    } catch (const PrintError&) {
        cancel();
        throw;
    }
    const QString notReady = printerNotReadyText(status, false, porta);
    if (!notReady.isEmpty()) {
        cancel();
        throw PrintError(notReady);
    }
    endAnsweredJob(fd);
}

void checkPrinterReady(const PrinterPort& port, const QString& porta, const PortWaits& waits) {
    if (!queriesStatus(port))
        return;
    Descriptor fd(connectNetwork(port, porta, waits.connect));
    if (!writeAll(fd.get(), kHostStatusQuery, true, waits.write))
        throw PrintError(sendFailedText());
    const HostStatus status = awaitStatus(fd.get(), porta, waits.status);
    endAnsweredJob(fd);
    const QString notReady = printerNotReadyText(status, true, porta);
    if (!notReady.isEmpty())
        throw PrintError(notReady);
}

}  // namespace labels
