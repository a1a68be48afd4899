/*
 * Accepts connections one after another on its own thread, counts and discards their bytes, and
 * records when each one ended. The port is ready once the constructor returns, so a benchmark can
 * send to portName and then block in waitForJob. The end times are shared between the threads
 * under a mutex.
 */
#pragma once
// A network printer for the benchmarks: listens on 127.0.0.1 and notes when each job's last byte
// arrived (the sender closing the connection).

#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

class Printer {
public:
    Printer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 16);
        socklen_t size = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
        // bind was given port 0, so the system chose a free one.
        port_ = ntohs(address.sin_port);
        // Started last, because run uses the listening socket at once.
        thread_ = std::thread([this] { run(); });
    }
    // The shutdown wakes the thread blocked in accept, which then fails and lets run return; join
    // would otherwise wait forever.
    ~Printer() {
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        thread_.join();
    }
    QString portName() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }
    // Waits for the job number `n` (from 1) and returns when its last byte arrived.
    Clock::time_point waitForJob(std::size_t n) {
        std::unique_lock lock(mutex_);
        arrived_.wait(lock, [&] { return ends_.size() >= n; });
        // Job 2 is ends_[1], so n must be at least 1.
        return ends_[n - 1];
    }
    std::size_t bytes() const { return bytes_; }
    std::size_t jobs() {
        std::lock_guard lock(mutex_);
        return ends_.size();
    }

private:
    void run() {
        for (;;) {
            const int connection = ::accept(listener_, nullptr, nullptr);
            if (connection < 0)
                return;
            char buffer[4096];
            for (;;) {
                const ssize_t got = ::read(connection, buffer, sizeof buffer);
                if (got <= 0)
                    break;
                bytes_ += static_cast<std::size_t>(got);
            }
            // Taken before closing and locking, so neither adds to the measured time.
            const Clock::time_point end = Clock::now();
            ::close(connection);
            {
                std::lock_guard lock(mutex_);
                ends_.push_back(end);
            }
            arrived_.notify_all();
        }
    }

    int listener_ = -1;
    quint16 port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<Clock::time_point> ends_;
    std::atomic<std::size_t> bytes_{0};
};

}  // namespace bench
