#pragma once
// A window's serial barcode reader with the rules every reading window keeps around messages and
// errors: while one is up the readings that arrive are dropped (and the port discards null
// characters), and when it closes the port's buffers are emptied, so that a box read while the
// operator could not see the screen is never taken afterwards. Readings reach the window through
// the reading() signal.

#include <QObject>
#include <QString>

#include <functional>

namespace db {
class Query;
}

namespace platform {
class ComDataPacket;
class ComPort;
}  // namespace platform

namespace peripherals {

class ReaderPort : public QObject {
    Q_OBJECT
public:
    // The port and its packet framer belong to the window; `audit` takes the diagnosis lines.
    ReaderPort(platform::ComPort& port, platform::ComDataPacket& packets,
               std::function<void(const QString&)> audit, QObject* parent = nullptr);

    // Whether the workstation reads through this serial port (its reader type "S"); otherwise a
    // keyboard reader types into the window and the port stays closed.
    bool serial = false;

    // Sets the port up from the workstation's reader row (port name, rate, data bits, stop bits,
    // parity, flow control), frames readings by CR LF, opens it and empties its buffers. False
    // when the row names no port. A port that fails to open leaves the window without the serial
    // reader, silently.
    bool open(const db::Query& readerRow);
    void close();
    bool isOpen() const;
    // The port's name as set up.
    QString portName() const;

    // Before a message: audit line "DiscardP: ..." and, for a serial reader, null characters are
    // discarded. Starts a new reading: messageSincePrepare() is false again.
    void prepareMessage();
    // After a message: audit line "DiscardR: ...", the port's buffers are emptied and null
    // characters accepted again.
    void restart() { restart(true); }
    // After a reading: as restart(), but the buffers are emptied only when a message was shown
    // since prepareMessage() (a reading that simply came right after the previous one waits its
    // turn).
    void restartAfterReading() { restart(messageSincePrepare_); }

    // A message of the window is up from shown until closed: readings are dropped meanwhile.
    void messageShown();
    void messageClosed() { messageShowing_ = false; }
    bool messageSincePrepare() const { return messageSincePrepare_; }
    // Whether readings are being dropped now (a message or an error is up).
    bool suspended() const { return messageShowing_ || errorShowing_; }

Q_SIGNALS:
    // One reading that arrived while nothing was up.
    void reading(const QString& text);

private:
    void restart(bool discard);
    void errorShown();
    void errorClosed();

    platform::ComPort& port_;
    platform::ComDataPacket& packets_;
    std::function<void(const QString&)> audit_;
    bool messageShowing_ = false;
    bool errorShowing_ = false;
    bool messageSincePrepare_ = false;
};

}  // namespace peripherals
