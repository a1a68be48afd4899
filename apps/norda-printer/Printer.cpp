// The poll loop of norda-printer.
#include "Printer.h"

#include "Fatal.h"
#include "JobFolder.h"
#include "Ports.h"

#include <QByteArray>

#include <cerrno>
#include <chrono>
#include <vector>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace printer {
namespace {

using Clock = std::chrono::steady_clock;

// A device job ends when the sender pauses this long: a pipe or terminal has no end of job.
constexpr std::chrono::milliseconds kJobPause{300};

struct Connection {
    int fd = -1;
    QByteArray job;
};

// Reads what is there; false at the end of the stream or on an error.
bool readInto(int fd, QByteArray& job) {
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) {
            job.append(buffer, got);
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}

}  // namespace

void serve(int listener, const Device& device, JobFolder& jobs, const volatile std::sig_atomic_t& stop) {
    std::vector<Connection> connections;
    QByteArray deviceJob;
    Clock::time_point lastDeviceByte{};
    while (!stop) {
        std::vector<pollfd> watched{{listener, POLLIN, 0}};
        if (device.handle() >= 0)
            watched.push_back({device.handle(), POLLIN, 0});
        const std::size_t firstConnection = watched.size();
        for (const Connection& c : connections)
            watched.push_back({c.fd, POLLIN, 0});
        if (::poll(watched.data(), watched.size(), 100) < 0 && errno != EINTR)
            fail(QStringLiteral("poll: ") + systemError());

        if (watched[0].revents & POLLIN) {
            const int accepted = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (accepted >= 0)
                connections.push_back({accepted, {}});
        }
        if (device.handle() >= 0 && (watched[1].revents & POLLIN)) {
            readInto(device.handle(), deviceJob);
            lastDeviceByte = Clock::now();
        }
        if (!deviceJob.isEmpty() && Clock::now() - lastDeviceByte >= kJobPause) {
            jobs.store(deviceJob);
            deviceJob.clear();
        }
        // Connections accepted in this round are not in `watched` yet.
        for (std::size_t i = firstConnection, c = 0; i < watched.size(); ++i) {
            Connection& connection = connections[c];
            if (watched[i].revents != 0 && !readInto(connection.fd, connection.job)) {
                ::close(connection.fd);
                jobs.store(connection.job);
                connections.erase(connections.begin() + static_cast<std::ptrdiff_t>(c));
            } else {
                ++c;
            }
        }
    }
    for (Connection& connection : connections) {
        ::close(connection.fd);
        jobs.store(connection.job);
    }
    jobs.store(deviceJob);
}

}  // namespace printer
