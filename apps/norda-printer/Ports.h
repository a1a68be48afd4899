#pragma once
// The places norda-printer takes jobs from: a TCP listener, as a network label printer has, and a
// device a port name can point to (a pseudo-terminal behind a link, or a named pipe).

#include "platform/PseudoTerminal.h"

#include <QString>

#include <memory>

namespace printer {

// A listening socket on ADDR:PORT ("[::1]:9100" for IPv6; port 0 picks one). Ends the program
// when it cannot listen.
int listenOn(const QString& address);
// "ADDR:PORT" of a listening socket, as a port name writes it.
QString boundAddress(int fd);

// The device side; none when both paths are empty. Its handle is non-blocking for reading and, on a
// pseudo-terminal, for writing answers back to whoever opened the device.
class Device {
public:
    Device(const QString& link, const QString& fifo);
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    const QString& path() const { return path_; }
    int handle() const { return read_; }
    // A pseudo-terminal can answer its sender; a named pipe only carries bytes one way.
    bool answers() const { return terminal_ != nullptr; }

private:
    std::unique_ptr<platform::PseudoTerminal> terminal_;
    QString path_;
    int read_ = -1;
    int keepOpen_ = -1;
};

}  // namespace printer
