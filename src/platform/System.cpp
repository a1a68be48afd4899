// Operating-system services on Linux.
#include "platform/System.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>

#include <atomic>
#include <functional>
#include <mutex>

#include <csignal>

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

// Answers questions about the process's surroundings from the environment, the host and the file
// system, asking afresh at each call. The one thing kept between calls is the beep handler, which
// beep() runs if setBeepHandler() has installed one. Folder results end with '/', so callers can
// append a file name directly.
QString System::environmentVariable(const QString& name) {
    if (name.isEmpty())
        return {};
    // An exact match wins, even when its value is empty; the scan below runs only without one.
    if (qEnvironmentVariableIsSet(name.toLocal8Bit().constData()))
        return qEnvironmentVariable(name.toLocal8Bit().constData());
    // Read in place: labels ask for the workstation's name at every label, and a copy of the whole
    // environment each time showed in their cost.
    const QByteArray wanted = name.toLocal8Bit();
    for (char** entry = environ; *entry; ++entry) {
        const char* equals = std::strchr(*entry, '=');
        // Comparing lengths first stops a prefix from matching: "ClientName" has 10 characters, so
        // an entry "CLIENTNAME2=x" is passed over.
        if (!equals || equals - *entry != wanted.size())
            continue;
        if (strncasecmp(*entry, wanted.constData(), static_cast<std::size_t>(wanted.size())) == 0)
            return QString::fromLocal8Bit(equals + 1);
    }
    return {};
}

QString System::computerName() {
    QString name = QSysInfo::machineHostName();
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    // "station-warehouse-01.local" loses its domain above and becomes "station-warehou" here.
    name.truncate(15);
    return name;
}

QString System::temporaryFolder() {
    QString folder = qEnvironmentVariable("TMPDIR");
    if (folder.isEmpty())
        folder = QStringLiteral("/tmp");
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

QString System::privateFolder(const QString& name) {
    QString base = qEnvironmentVariable("XDG_CACHE_HOME");
    if (base.isEmpty() && !qEnvironmentVariable("HOME").isEmpty())
        base = qEnvironmentVariable("HOME") + QStringLiteral("/.cache");
    if (base.isEmpty())
        base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (base.isEmpty())
        throw IoError(
            QStringLiteral("Não foi possível determinar a pasta de trabalho do usuário "
                           "(HOME não definido)."));
    if (!QDir().mkpath(base))
        throw IoError(QStringLiteral("Não foi possível criar a pasta \"%1\".").arg(base));
    const QString folder = QDir(base).filePath(name);
    const QByteArray path = QFile::encodeName(folder);
    // mkdir sets the mode at creation, so a new folder is never open to others, even briefly.
    // EEXIST is accepted because the checks below decide whether the existing entry can be used.
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        throw IoError(QStringLiteral("Não foi possível criar a pasta \"%1\".").arg(folder));
    struct stat info {};
    // lstat: a link planted in place of the folder would lead the files elsewhere.
    if (::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        throw IoError(QStringLiteral("A pasta de trabalho \"%1\" não é uma pasta.").arg(folder));
    // The effective user is compared because file access is decided by it. This comes before chmod
    // so that another user's folder is refused and not altered.
    if (info.st_uid != ::geteuid())
        throw IoError(QStringLiteral("A pasta de trabalho \"%1\" pertence a outro usuário do computador; "
                                     "apague-a ou corrija o dono antes de continuar.")
                          .arg(folder));
    // The mask 077 picks out the group and other bits: 0755 leaves 055 and is narrowed, while 0700
    // leaves 0 and is not touched.
    if ((info.st_mode & 077) != 0 && ::chmod(path.constData(), 0700) != 0)
        throw IoError(QStringLiteral("Não foi possível proteger a pasta \"%1\".").arg(folder));
    return folder + u'/';
}

namespace {
// The local static is built on first use, so a handler can be installed however early the call
// comes.
std::function<void()>& beepHandler() {
    static std::function<void()> handler;
    return handler;
}
}  // namespace

void System::setBeepHandler(std::function<void()> handler) {
    beepHandler() = std::move(handler);
}

void System::beep() {
    // An empty std::function tests false; calling it would throw.
    if (const auto& handler = beepHandler())
        handler();
}

QString System::currentDirectory() {
    return QDir::currentPath();
}

namespace {

QByteArray firstLine(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readLine().trimmed();
}

QByteArray bootId() {
    static const QByteArray id = firstLine(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    return id;
}

// The machine's own id, kept across boots; the host name where a system has none.
QByteArray machineId() {
    static const QByteArray id = [] {
        for (const char* file : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
            const QByteArray read = firstLine(QString::fromLatin1(file));
            if (!read.isEmpty())
                return read;
        }
        return QSysInfo::machineHostName().toUtf8().replace('/', '_');
    }();
    return id;
}

// The start of process `pid` in clock ticks since boot (field 22 of /proc/PID/stat), empty when there
// is no such process. The command name in field 2 may hold blanks and parentheses: fields are counted
// after its last ')'.
QByteArray startOf(qint64 pid) {
    const QByteArray stat = firstLine(QStringLiteral("/proc/%1/stat").arg(pid));
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return {};
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    // Field 3 (state) is the first after the name, so field 22 is at index 19.
    return fields.size() > 19 ? fields[19] : QByteArray();
}

}  // namespace

QString System::hostName() {
    return QSysInfo::machineHostName();
}

QString System::processIdentity() {
    // Read once per process id: a forked child is a process of its own.
    static std::atomic<qint64> cachedPid{0};
    static QString cached;
    static std::mutex mutex;
    const qint64 pid = ::getpid();
    std::lock_guard lock(mutex);
    if (cachedPid.load() != pid) {
        cached = QStringLiteral("%1/%2/%3/%4")
                     .arg(QString::fromLatin1(machineId()), QString::fromLatin1(bootId()))
                     .arg(pid)
                     .arg(QString::fromLatin1(startOf(pid)));
        cachedPid = pid;
    }
    return cached;
}

std::optional<bool> System::processRunning(const QString& identity) {
    const QStringList parts = identity.split(u'/');
    bool ok = false;
    const qint64 pid = parts.value(2).toLongLong(&ok);
    if (parts.size() != 4 || !ok || pid <= 0 || parts[1].isEmpty() || bootId().isEmpty())
        return true;
    if (parts[0].toUtf8() != machineId())
        return std::nullopt;
    if (parts[1].toLatin1() != bootId())
        return false;
    // No such process at all; EPERM means one of another user's.
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
        return false;
    // The id may have been handed to a newer process; one whose start cannot be read counts as it.
    const QByteArray start = startOf(pid);
    return start.isEmpty() || start == parts[3].toLatin1();
}

}  // namespace platform
