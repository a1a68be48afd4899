// cupsd as the machine's notes on a private CUPS server describe it: its own folder (open to the
// "lp" user it runs its backends as), a socket there, and foreground mode so it stays our child.
#include "PrivateCups.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <cups/cups.h>

#include <chrono>

namespace labelstest {
namespace {

// Starts a CUPS server of the test's own in a temporary folder, adds raw queues to it and points
// CUPS clients at it. The constructor writes the configuration, opens the folder to other users,
// starts cupsd and waits for its socket; when a step fails it stores the reason in whyNot_ and
// does not throw. addRawQueue() needs that socket, so it comes after a successful start.
// ScopedCupsServer redirects the CUPS calls of the running program and undoes this when destroyed.
bool writeFile(const QString& path, const QString& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0;
}

// chmod -R a+rwX: cupsd drops to the lp user for its backends.
void openToAll(const QString& root) {
    const auto all = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup |
                     QFile::ReadOther | QFile::WriteOther;
    // On a folder the execute bit is the right to enter it; without it the files inside stay out
    // of reach whatever their own bits say. Plain files do not get it.
    const auto search = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    // The iterator returns what lies below the root but not the root itself, so that is set first.
    QFile::setPermissions(root, all | search);
    // Leaving out the dot entries matters: ".." would open up the parent folder too.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile::setPermissions(path, QFileInfo(path).isDir() ? all | search : all);
    }
}

QString program(const QString& name) {
    // Looks in these folders instead of PATH, which often lacks the sbin folders for an ordinary
    // user. The result is empty when the program is in none of them.
    return QStandardPaths::findExecutable(
        name, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"), QStringLiteral("/usr/bin")});
}

}  // namespace

PrivateCups::PrivateCups() {
    const QString cupsd = program(QStringLiteral("cupsd"));
    // lpadmin is needed only by addRawQueue(), but its absence is reported here, before a server
    // is started.
    if (cupsd.isEmpty() || program(QStringLiteral("lpadmin")).isEmpty()) {
        whyNot_ = QStringLiteral("cupsd or lpadmin is not installed (Debian package cups)");
        return;
    }
    const QDir d(folder_.path());
    // The folders must exist before the files are written, as opening a file does not create its
    // folder.
    for (const char* sub : {"etc", "spool", "cache", "state", "log", "run"})
        d.mkpath(QString::fromLatin1(sub));
    const QString root = folder_.path();
    // The second file is tried only if the first was written. arg() replaces every %1 in the text,
    // so one call places all the paths under the temporary folder.
    const bool written =
        writeFile(
            d.filePath(QStringLiteral("etc/cupsd.conf")),
            QStringLiteral("Listen %1\nLogLevel warn\n<Location />\n  Order allow,deny\n  Allow localhost\n"
                           "</Location>\n")
                .arg(socketPath())) &&
        writeFile(
            d.filePath(QStringLiteral("etc/cups-files.conf")),
            QStringLiteral("ServerRoot %1/etc\nRequestRoot %1/spool\nCacheDir %1/cache\nStateDir %1/state\n"
                           "AccessLog %1/log/access_log\nErrorLog %1/log/error_log\n"
                           "PageLog %1/log/page_log\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n"
                           "User lp\nGroup lp\n")
                .arg(root));
    if (!written) {
        whyNot_ = QStringLiteral("cannot write the configuration of cupsd");
        return;
    }
    // Comes after the writing so that the two configuration files get the permissions as well, and
    // before the start so that cupsd finds them set.
    openToAll(root);
    // Both files are named explicitly, so the system's own CUPS configuration is not used.
    cupsd_.start(cupsd,
                 {QStringLiteral("-c"), d.filePath(QStringLiteral("etc/cupsd.conf")), QStringLiteral("-s"),
                  d.filePath(QStringLiteral("etc/cups-files.conf")), QStringLiteral("-f")});
    if (!cupsd_.waitForStarted()) {
        whyNot_ = QStringLiteral("cupsd does not start: ") + cupsd_.errorString();
        return;
    }
    // cupsd binds its socket once it is ready for clients.
    const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!QFileInfo::exists(socketPath()) && cupsd_.state() == QProcess::Running &&
           std::chrono::steady_clock::now() < guard)
        QThread::msleep(20);
    if (!QFileInfo::exists(socketPath())) {
        // The reason joins the standard error of cupsd with the last 400 bytes of its log. A log
        // that cannot be opened just adds nothing.
        QFile log(d.filePath(QStringLiteral("log/error_log")));
        log.open(QIODevice::ReadOnly);
        whyNot_ = QStringLiteral("cupsd does not run here: ") +
                  QString::fromLocal8Bit(cupsd_.readAllStandardError()) +
                  QString::fromLocal8Bit(log.readAll().right(400));
    }
}

PrivateCups::~PrivateCups() {
    // Nothing runs when the constructor gave up before the start. Otherwise cupsd gets 10 s to end
    // by itself before it is killed, and the last wait makes sure it is gone before the members
    // are destroyed.
    if (cupsd_.state() != QProcess::NotRunning) {
        cupsd_.terminate();
        if (!cupsd_.waitForFinished(10000))
            cupsd_.kill();
        cupsd_.waitForFinished();
    }
}

QString PrivateCups::addRawQueue(const QString& name, quint16 port, bool isDefault) {
    // The server is set for the lpadmin child alone; the environment of this process stays as it
    // is.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CUPS_SERVER"), socketPath());
    // The place of -E counts: after -p it enables the queue and lets it accept jobs, while before
    // it would ask for encryption. The raw model passes the bytes on without filtering.
    QStringList commands = {QStringLiteral("-p"),
                            name,
                            QStringLiteral("-E"),
                            QStringLiteral("-v"),
                            QStringLiteral("socket://127.0.0.1:%1").arg(port),
                            QStringLiteral("-m"),
                            QStringLiteral("raw")};
    // The queue must exist before it can become the default, so -d runs as a second call, and only
    // when the first has succeeded.
    for (int step = 0; step < (isDefault ? 2 : 1); ++step) {
        QProcess lpadmin;
        lpadmin.setProcessEnvironment(environment);
        lpadmin.start(program(QStringLiteral("lpadmin")),
                      step == 0 ? commands : QStringList{QStringLiteral("-d"), name});
        // A timeout and a non-zero exit both return a text starting with "lpadmin: ", so an empty
        // result means success.
        if (!lpadmin.waitForFinished(30000) || lpadmin.exitCode() != 0)
            return QStringLiteral("lpadmin: ") + QString::fromLocal8Bit(lpadmin.readAllStandardError());
    }
    return {};
}

ScopedCupsServer::ScopedCupsServer(const QString& server) {
    // qgetenv() gives an empty value both for an unset variable and for an empty one, so the flag
    // is needed to restore the right state.
    hadPrevious_ = qEnvironmentVariableIsSet("CUPS_SERVER");
    previous_ = qgetenv("CUPS_SERVER");
    // The variable reaches child processes, and cupsSetServer() reaches the CUPS calls of this
    // thread, which may already have settled on another server.
    qputenv("CUPS_SERVER", QFile::encodeName(server));
    cupsSetServer(QFile::encodeName(server).constData());
}

ScopedCupsServer::~ScopedCupsServer() {
    // The environment is restored first, because CUPS consults it again once its own setting is
    // cleared.
    if (hadPrevious_)
        qputenv("CUPS_SERVER", previous_);
    else
        qunsetenv("CUPS_SERVER");
    cupsSetServer(nullptr);  // back to what the environment and the client settings say
}

}  // namespace labelstest
