// The test reader on a pseudo-terminal and the event-loop waits.
#include "support/PtyScanner.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QTimer>

#include <stdexcept>

namespace testsupport {

void PtyScanner::send(const QByteArray& bytes) {
    if (!pty_.write(bytes))
        throw std::runtime_error("the test scanner could not write to its pseudo-terminal");
}

bool PtyScanner::waitUntilQueued(qint64 bytes) {
    // The kernel hands written bytes to the device side a moment later, on a worker of its own.
    const QDeadlineTimer guard(10000);
    while (pty_.pendingInput() < bytes) {
        if (guard.hasExpired())
            return false;
        QThread::usleep(200);
    }
    return true;
}

bool waitFor(const std::function<bool()>& done, int guardMilliseconds) {
    const QDeadlineTimer guard(guardMilliseconds);
    // Wakes the blocking wait below now and then, so the guard is checked when nothing happens.
    QTimer ticker;
    ticker.start(10);
    while (!done()) {
        if (guard.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void drainEvents() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

}  // namespace testsupport
