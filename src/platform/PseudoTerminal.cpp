// The pseudo-terminal pair on POSIX openpty().
#include "platform/PseudoTerminal.h"

#include "platform/System.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace platform {
namespace {

// Opens a master and device descriptor pair in raw mode and passes bytes written to the master on
// to whoever reads the device by its name. Both descriptors stay open between calls. closeMaster()
// sets master_ to -1, which write() and a second close test before touching the descriptor.
void closeOnExec(int descriptor) {
    ::fcntl(descriptor, F_SETFD, ::fcntl(descriptor, F_GETFD) | FD_CLOEXEC);
}

}  // namespace

PseudoTerminal::PseudoTerminal() {
    termios raw{};
    ::cfmakeraw(&raw);
    ::cfsetspeed(&raw, B9600);
    // CLOCAL ignores the modem lines, so opening the device does not wait for a carrier; CREAD
    // enables its input.
    raw.c_cflag |= CLOCAL | CREAD;
    if (::openpty(&master_, &device_, nullptr, &raw, nullptr) != 0)
        throw IoError(QStringLiteral("Unable to open a pseudo-terminal: ") +
                      QString::fromLocal8Bit(std::strerror(errno)));
    closeOnExec(master_);
    closeOnExec(device_);
    char name[128] = {};
    // The destructor does not run when a constructor throws, so both descriptors are closed by
    // hand here.
    if (::ttyname_r(device_, name, sizeof name) != 0) {
        ::close(master_);
        ::close(device_);
        throw IoError(QStringLiteral("Unable to name the pseudo-terminal"));
    }
    deviceName_ = QString::fromLocal8Bit(name);
}

PseudoTerminal::~PseudoTerminal() {
    closeMaster();
    if (device_ >= 0)
        ::close(device_);
}

bool PseudoTerminal::write(const QByteArray& data) {
    const char* at = data.constData();
    qsizetype left = data.size();
    while (left > 0 && master_ >= 0) {
        const ssize_t written = ::write(master_, at, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // A write may take only part of the data: 4 of 10 bytes accepted leaves 6 for the next
        // pass.
        at += written;
        left -= written;
    }
    // Empty data skips the loop and counts as success.
    return left == 0;
}

qint64 PseudoTerminal::pendingInput() const {
    int queued = 0;
    if (device_ < 0 || ::ioctl(device_, TIOCINQ, &queued) != 0)
        return 0;
    return queued;
}

void PseudoTerminal::closeMaster() {
    if (master_ < 0)
        return;
    ::close(master_);
    master_ = -1;
}

}  // namespace platform
