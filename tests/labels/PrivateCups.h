#pragma once
// A CUPS server of the test's own: cupsd in a temporary folder, reached through a socket there, with
// raw queues whose devices are local listeners. libcups is pointed at it while an object of
// ScopedCupsServer lives.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace labelstest {

class PrivateCups {
public:
    // Starts cupsd; when it cannot run on this machine, running() is false and whyNot() says why.
    PrivateCups();
    ~PrivateCups();
    PrivateCups(const PrivateCups&) = delete;
    PrivateCups& operator=(const PrivateCups&) = delete;

    bool running() const { return whyNot_.isEmpty(); }
    const QString& whyNot() const { return whyNot_; }
    QString socketPath() const { return folder_.filePath(QStringLiteral("run/cups.sock")); }

    // A raw queue (enabled, accepting) whose device is socket://127.0.0.1:port; empty, or lpadmin's
    // complaint.
    QString addRawQueue(const QString& name, quint16 port, bool isDefault);

private:
    QTemporaryDir folder_;
    QProcess cupsd_;
    QString whyNot_;
};

// Points libcups at a server (a socket path) for this thread and threads started meanwhile; the
// previous server is back afterwards.
class ScopedCupsServer {
public:
    explicit ScopedCupsServer(const QString& server);
    ~ScopedCupsServer();
    ScopedCupsServer(const ScopedCupsServer&) = delete;
    ScopedCupsServer& operator=(const ScopedCupsServer&) = delete;

private:
    QByteArray previous_;
    bool hadPrevious_ = false;
};

}  // namespace labelstest
