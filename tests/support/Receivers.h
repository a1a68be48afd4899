#pragma once
// Real receivers standing for label printers in the tests: a TCP listener for a network printer (or
// for the device of a CUPS queue), and readers of a named pipe and of a pseudo-terminal for devices.

#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace testsupport {

// A network printer on 127.0.0.1: takes one connection at a time and keeps each connection's bytes
// as one job when the sender closes it.
class TcpReceiver {
public:
    TcpReceiver();
    ~TcpReceiver();
    TcpReceiver(const TcpReceiver&) = delete;
    TcpReceiver& operator=(const TcpReceiver&) = delete;

    quint16 port() const { return port_; }
    // The port name that leads here, "127.0.0.1:PORT".
    QString portName() const;
    // Waits until `count` jobs have ended and returns all jobs so far; fewer after a guard time long
    // enough to be a failure.
    std::vector<QByteArray> waitForJobs(std::size_t count);
    // A printer that takes its time: it closes its side this long after the sender's end.
    void setCloseDelay(std::chrono::milliseconds delay) { closeDelay_ = delay; }

private:
    void run();

    int listener_ = -1;
    int stop_[2] = {-1, -1};
    quint16 port_ = 0;
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<QByteArray> jobs_;
    std::atomic<std::chrono::milliseconds> closeDelay_{std::chrono::milliseconds(0)};
    std::thread thread_;
};

// A TCP port on 127.0.0.1 that nothing listens on.
quint16 refusedPort();

// A named pipe with a reader thread that opens it (blocking, as a device driver would) and reads
// until the writer closes it.
class FifoReader {
public:
    explicit FifoReader(const QString& path);
    ~FifoReader();
    FifoReader(const FifoReader&) = delete;
    FifoReader& operator=(const FifoReader&) = delete;

    // What arrived until the writer closed the pipe; joins the reader.
    QByteArray received();

private:
    QString path_;
    QByteArray data_;
    std::thread thread_;
};

// Reads the master side of a pseudo-terminal until `size` bytes arrived (or a guard time passed).
QByteArray readMaster(int masterHandle, qsizetype size);

}  // namespace testsupport
