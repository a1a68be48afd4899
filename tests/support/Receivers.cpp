// The receivers on plain POSIX descriptors, so that they work without an event loop while the code
// under test blocks the test's thread.
#include "support/Receivers.h"

#include <QFile>

#include <chrono>
#include <stdexcept>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {
namespace {

// Bounds waitForJobs() and readMaster(); when it runs out, both return what they have instead of
// throwing.
constexpr auto kGuard = std::chrono::seconds(30);

// The address keeps port 0, so the kernel picks a free port, and getsockname reads it back into
// `port`. The socket is bound but not yet listening, and the caller owns the descriptor.
int loopbackListener(quint16& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        throw std::runtime_error("no loopback socket");
    port = ntohs(address.sin_port);
    return fd;
}

}  // namespace

TcpReceiver::TcpReceiver() {
    listener_ = loopbackListener(port_);
    if (::listen(listener_, 8) != 0 || ::pipe2(stop_, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot listen");
    // Started last, because run() uses the listener and the stop pipe without a lock.
    thread_ = std::thread([this] { run(); });
}

// No byte ever goes through the stop pipe: closing its write end hangs up the read end, which
// wakes either poll in run(). The other descriptors close only after the join, since the thread
// polls them until then.
TcpReceiver::~TcpReceiver() {
    ::close(stop_[1]);
    thread_.join();
    ::close(stop_[0]);
    ::close(listener_);
}

QString TcpReceiver::portName() const {
    return QStringLiteral("127.0.0.1:") + QString::number(port_);
}

void TcpReceiver::run() {
    for (;;) {
        pollfd waiting[2] = {{listener_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
        ::poll(waiting, 2, -1);
        // Tests for any event, since a hang-up is reported as POLLHUP and not as the POLLIN asked
        // for.
        if (waiting[1].revents != 0)
            return;
        const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        QByteArray job;
        bool stopped = false;
        for (;;) {
            pollfd reading[2] = {{connection, POLLIN, 0}, {stop_[0], POLLIN, 0}};
            ::poll(reading, 2, -1);
            if (reading[1].revents != 0) {
                stopped = true;
                break;
            }
            char buffer[4096];
            const ssize_t got = ::read(connection, buffer, sizeof buffer);
            if (got <= 0)
                break;
            job.append(buffer, got);
        }
        // The job is stored only after this delay and the close, so waitForJobs() also waits for
        // them.
        if (!stopped && closeDelay_.load().count() > 0)
            std::this_thread::sleep_for(closeDelay_.load());
        ::close(connection);
        // A job cut short by the destructor is dropped.
        if (stopped)
            return;
        std::lock_guard lock(mutex_);
        jobs_.push_back(job);
        arrived_.notify_all();
    }
}

std::vector<QByteArray> TcpReceiver::waitForJobs(std::size_t count) {
    std::unique_lock lock(mutex_);
    // Counts jobs since construction, as none are removed: with 3 stored, a wait for 2 returns all
    // 3 at once.
    arrived_.wait_for(lock, kGuard, [&] { return jobs_.size() >= count; });
    return jobs_;
}

quint16 refusedPort() {
    quint16 port = 0;
    ::close(loopbackListener(port));
    return port;
}

// Opening a pipe for reading blocks until a writer opens it, hence the thread.
FifoReader::FifoReader(const QString& path) : path_(path) {
    thread_ = std::thread([this] {
        const int fd = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return;
        char buffer[4096];
        ssize_t got = 0;
        while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
            data_.append(buffer, got);
        ::close(fd);
    });
}

FifoReader::~FifoReader() {
    if (thread_.joinable()) {
        // Nobody wrote: a writer that opens and closes at once lets the reader end.
        const int fd = ::open(QFile::encodeName(path_).constData(), O_WRONLY | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
        thread_.join();
    }
}

// Call it once: a second join would throw. The join also makes reading data_ safe without a lock.
QByteArray FifoReader::received() {
    thread_.join();
    return data_;
}

QByteArray readMaster(int masterHandle, qsizetype size) {
    QByteArray data;
    const auto deadline = std::chrono::steady_clock::now() + kGuard;
    while (data.size() < size && std::chrono::steady_clock::now() < deadline) {
        pollfd reading{masterHandle, POLLIN, 0};
        // Short waits let the loop check the deadline while nothing arrives.
        if (::poll(&reading, 1, 100) <= 0)
            continue;
        char buffer[4096];
        const ssize_t got = ::read(masterHandle, buffer, sizeof buffer);
        if (got > 0)
            data.append(buffer, got);
    }
    // Can exceed `size`, as each read takes up to 4096 bytes: asked for 10, it may return 50.
    return data;
}

}  // namespace testsupport
