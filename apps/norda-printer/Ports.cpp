// The listener and the device of norda-printer.
#include "Ports.h"

#include "Fatal.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <netdb.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace printer {

// Opens the descriptors that jobs arrive on. listenOn turns an address text into a listening
// socket, and boundAddress turns such a socket back into text. Device sets up either a linked
// pseudo-terminal or a named pipe, with the link winning when both are given, and its destructor
// removes the path it created.
int listenOn(const QString& address) {
    // The last colon separates the port, since an IPv6 host has colons of its own: "[::1]:9100"
    // gives "[::1]" and "9100". A missing host, as in ":9100", is refused below.
    const qsizetype colon = address.lastIndexOf(u':');
    if (colon <= 0)
        fail(QStringLiteral("--listen wants ADDR:PORT, not ") + address);
    QString host = address.left(colon);
    if (host.startsWith(u'[') && host.endsWith(u']'))
        host = host.mid(1, host.size() - 2);
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.toUtf8().constData(), address.mid(colon + 1).toUtf8().constData(), &hints,
                      &found) != 0 ||
        !found)
        fail(QStringLiteral("cannot resolve ") + address);
    // Only the first address found is tried, even when a name resolves to several.
    const int fd = ::socket(found->ai_family, found->ai_socktype | SOCK_CLOEXEC, found->ai_protocol);
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (fd < 0 || ::bind(fd, found->ai_addr, found->ai_addrlen) != 0 || ::listen(fd, 16) != 0)
        fail(QStringLiteral("cannot listen on ") + address + QStringLiteral(": ") + systemError());
    ::freeaddrinfo(found);
    return fd;
}

QString boundAddress(int fd) {
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    char host[NI_MAXHOST] = {};
    char port[NI_MAXSERV] = {};
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    ::getnameinfo(reinterpret_cast<sockaddr*>(&address), size, host, sizeof host, port, sizeof port,
                  NI_NUMERICHOST | NI_NUMERICSERV);
    // Read back from the socket, so a request for port 0 shows the port the system picked.
    const QString name = QString::fromLatin1(host);
    return (name.contains(u':') ? u'[' + name + u']' : name) + u':' + QString::fromLatin1(port);
}

Device::Device(const QString& link, const QString& fifo) {
    if (!link.isEmpty()) {
        terminal_ = std::make_unique<platform::PseudoTerminal>();
        // A link left by an earlier run would make the new one fail. Only a symbolic link is
        // removed; an ordinary file at that path stays and ends the program.
        if (QFileInfo(link).isSymLink())
            QFile::remove(link);
        if (!QFile::link(terminal_->deviceName(), link))
            fail(QStringLiteral("cannot create the link ") + link);
        path_ = link;
        read_ = terminal_->masterHandle();
        // Read what is there and go back to the other sources; never wait on the terminal.
        ::fcntl(read_, F_SETFL, ::fcntl(read_, F_GETFL) | O_NONBLOCK);
    } else if (!fifo.isEmpty()) {
        const QByteArray name = QFile::encodeName(fifo);
        if (::mkfifo(name.constData(), 0600) != 0)
            fail(QStringLiteral("cannot create the named pipe ") + fifo + QStringLiteral(": ") +
                 systemError());
        path_ = fifo;
        // The reading end must come first: a non-blocking open for writing fails while the pipe
        // has no reader, whereas this one succeeds without a writer.
        read_ = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        // Held so that the pipe never reads as ended between two senders.
        keepOpen_ = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (read_ < 0 || keepOpen_ < 0)
            fail(QStringLiteral("cannot open the named pipe ") + fifo);
    }
}

Device::~Device() {
    // The pseudo-terminal's handle came from terminal_ and is left to it; only a pipe descriptor
    // opened here is closed.
    if (!terminal_ && read_ >= 0)
        ::close(read_);
    if (keepOpen_ >= 0)
        ::close(keepOpen_);
    if (!path_.isEmpty())
        QFile::remove(path_);
}

}  // namespace printer
