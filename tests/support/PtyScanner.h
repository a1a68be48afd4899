#pragma once
// A serial barcode reader for tests: a pseudo-terminal whose device a port opens, and whose master
// side the test writes readings to. Also the event-loop helper that waits for what the port does.

#include "platform/PseudoTerminal.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace testsupport {

class PtyScanner {
public:
    // The device to give a port as its name.
    QString device() const { return pty_.deviceName(); }

    // Bytes as the reader sends them; sendLine() adds CR LF.
    void send(const QByteArray& bytes);
    void sendLine(const QString& reading) { send(reading.toLatin1() + "\r\n"); }

    // Bytes that arrived on the device and that no port has read yet.
    qint64 queued() const { return pty_.pendingInput(); }

    // Waits, without running the event loop, until the device holds `bytes` unread bytes: what was
    // sent has arrived but no port event has read it yet.
    bool waitUntilQueued(qint64 bytes);

    // Unplugs the reader: the device hangs up under the port that has it open.
    void unplug() { pty_.closeMaster(); }

private:
    platform::PseudoTerminal pty_;
};

// Runs the event loop until `done` holds; gives up (returning false) after a guard time long enough
// to be a failure and not a slow machine.
bool waitFor(const std::function<bool()>& done, int guardMilliseconds = 10000);

// Runs the event loop until it has nothing left to do now.
void drainEvents();

}  // namespace testsupport
