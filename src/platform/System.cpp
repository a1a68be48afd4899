// Operating-system services on Linux.
#include "platform/System.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QSysInfo>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

QString System::environmentVariable(const QString& name) {
    if (name.isEmpty())
        return {};
    if (qEnvironmentVariableIsSet(name.toLocal8Bit().constData()))
        return qEnvironmentVariable(name.toLocal8Bit().constData());
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& key : environment.keys()) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return environment.value(key);
    }
    return {};
}

QString System::computerName() {
    QString name = QSysInfo::machineHostName();
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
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
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        throw IoError(QStringLiteral("Não foi possível criar a pasta \"%1\".").arg(folder));
    struct stat info {};
    // lstat: a link planted in place of the folder would lead the files elsewhere.
    if (::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        throw IoError(QStringLiteral("A pasta de trabalho \"%1\" não é uma pasta.").arg(folder));
    if (info.st_uid != ::geteuid())
        throw IoError(QStringLiteral("A pasta de trabalho \"%1\" pertence a outro usuário do computador; "
                                     "apague-a ou corrija o dono antes de continuar.")
                          .arg(folder));
    if ((info.st_mode & 077) != 0 && ::chmod(path.constData(), 0700) != 0)
        throw IoError(QStringLiteral("Não foi possível proteger a pasta \"%1\".").arg(folder));
    return folder + u'/';
}

namespace {
std::function<void()>& beepHandler() {
    static std::function<void()> handler;
    return handler;
}
}  // namespace

void System::setBeepHandler(std::function<void()> handler) {
    beepHandler() = std::move(handler);
}

void System::beep() {
    if (const auto& handler = beepHandler())
        handler();
}

QString System::currentDirectory() {
    return QDir::currentPath();
}

}  // namespace platform
