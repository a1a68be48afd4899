// Operating-system services on Linux.
#include "platform/System.h"

#include <QDir>
#include <QProcessEnvironment>
#include <QSysInfo>

#include <functional>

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

namespace {
std::function<void()>& beepHandler() {
    static std::function<void()> handler;
    return handler;
}
}  // namespace

void System::setBeepHandler(std::function<void()> handler) { beepHandler() = std::move(handler); }

void System::beep() {
    if (const auto& handler = beepHandler())
        handler();
}

QString System::currentDirectory() {
    return QDir::currentPath();
}

}  // namespace platform
