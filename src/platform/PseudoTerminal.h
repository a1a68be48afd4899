#pragma once
// A pseudo-terminal pair that stands in for a serial device: what is written to its master side
// arrives on its device (/dev/pts/N) as from a barcode reader on a serial cable. The scanner tool
// and the tests use it to read labels without hardware.

#include <QByteArray>
#include <QString>

namespace platform {

class PseudoTerminal {
public:
    // Opens the pair; the device side is raw (no echo, no line editing, no CR/LF translation), so
    // bytes arrive as they were written even before a port opens it. Throws IoError on failure.
    PseudoTerminal();
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // The device to configure as the reader port, such as "/dev/pts/3".
    const QString& deviceName() const { return deviceName_; }

    // Writes all bytes to the master side; false when it is closed or the write failed. Blocks
    // while the device's input queue is full.
    bool write(const QByteArray& data);

    // Bytes written and not yet read by whoever opened the device.
    qint64 pendingInput() const;

    // Closes the master side, as unplugging the device does: the device hangs up. The device
    // side stays held until destruction, so its name is not reused meanwhile.
    void closeMaster();
    bool masterOpen() const { return master_ >= 0; }
    // The master side, for polling and reading what a program writes to the device (a printer
    // played on the pseudo-terminal reads its jobs there). -1 once closed.
    int masterHandle() const { return master_; }

private:
    int master_ = -1;
    int device_ = -1;  // held so that the device stays configured between opens
    QString deviceName_;
};

}  // namespace platform
