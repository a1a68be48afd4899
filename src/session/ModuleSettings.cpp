// Reading the installation's settings file.
#include "session/ModuleSettings.h"

#include "platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sys/stat.h>

namespace session {

// An empty NORDA_PALLET_CONFIG counts as unset. A non-empty value is returned as it stands,
// without checking that the file exists; the loaders deal with a missing one.
QString ModuleSettings::defaultFile(const QString& moduleFolder) {
    const QString configured = qEnvironmentVariable("NORDA_PALLET_CONFIG");
    if (!configured.isEmpty())
        return configured;
    return QDir(moduleFolder).filePath(QStringLiteral("norda_pallet.ini"));
}

// Also the first step of load, which fills the remaining fields of the struct returned here.
// `file` is set even when nothing can be read.
ModuleSettings ModuleSettings::loadSounds(const QString& file) {
    ModuleSettings s;
    s.file = file;
    if (!QFileInfo::exists(file))
        return s;
    const platform::IniFile ini(file);
    s.errorSound = ini.readString(QStringLiteral("Sounds"), QStringLiteral("Error"), QString());
    s.okSound = ini.readString(QStringLiteral("Sounds"), QStringLiteral("Ok"), QString());
    return s;
}

QMap<QString, QString> ModuleSettings::loadPorts(const QString& file) {
    QMap<QString, QString> ports;
    if (!QFileInfo::exists(file))
        return ports;
    const platform::IniFile ini(file);
    const QString section = QStringLiteral("Ports");
    for (const QString& key : ini.readSection(section)) {
        const QString target = ini.readString(section, key, QString());
        // An empty target is skipped, so the name keeps its default. Keys are stored trimmed and
        // in upper case: "lpt1" is found only as "LPT1", and of two keys differing only in case
        // the later insert replaces the earlier.
        if (!target.isEmpty())
            ports.insert(key.trimmed().toUpper(), target);
    }
    return ports;
}

int ModuleSettings::loadMaxLabelCount(const QString& file) {
    if (!QFileInfo::exists(file))
        return kDefaultMaxLabelCount;
    const int value = platform::IniFile(file).readInteger(QStringLiteral("Labels"),
                                                          QStringLiteral("MaxCount"), kDefaultMaxLabelCount);
    // Zero and negative counts give the default too: MaxCount=0 yields 1000, while 5000 stays
    // 5000.
    return value > 0 ? value : kDefaultMaxLabelCount;
}

QSet<QString> ModuleSettings::loadPrinterStatus(const QString& file) {
    QSet<QString> ports;
    if (!QFileInfo::exists(file))
        return ports;
    const platform::IniFile ini(file);
    const QString section = QStringLiteral("PrinterStatus");
    static const QStringList switchedOn = {QStringLiteral("1"), QStringLiteral("yes"), QStringLiteral("true"),
                                           QStringLiteral("sim"), QStringLiteral("on")};
    for (const QString& key : ini.readSection(section)) {
        // A "; why" after the value, as in the settings' examples, is not part of it.
        const QString value = ini.readString(section, key, QString()).section(u';', 0, 0).trimmed();
        // "Yes ; lab" has been cut to "Yes" and matches whatever its case; any value outside the
        // list, an empty one included, leaves the port out.
        if (switchedOn.contains(value, Qt::CaseInsensitive))
            ports.insert(key.trimmed().toUpper());
    }
    return ports;
}

ModuleSettings ModuleSettings::load(const QString& file) {
    // Checked before the other loaders run, because they take a missing file as empty settings and
    // would not report it.
    if (!QFileInfo::exists(file))
        throw SettingsError(
            QStringLiteral("Configuração do módulo não encontrada: %1. Informe nela o banco de "
                           "dados (seção [Database]) ou abra o módulo pelo ERP.")
                .arg(file));
    ModuleSettings s = loadSounds(file);
    s.ports = loadPorts(file);
    const platform::IniFile ini(file);
    const QString section = QStringLiteral("Database");
    s.server = ini.readString(section, QStringLiteral("Server"), QString());
    s.user = ini.readString(section, QStringLiteral("User"), QString());
    s.password = ini.readString(section, QStringLiteral("Password"), QString());
    s.rolePassword = ini.readString(section, QStringLiteral("RolePassword"), QString());
    // Only a file that holds a password must be private; without one, any mode is accepted.
    if (!s.password.isEmpty() || !s.rolePassword.isEmpty()) {
        struct stat info {};
        // Any permission bit for group or others refuses the file: 0640 leaves 040 under the mask,
        // 0600 leaves 0. A failed stat refuses it as well, since the mode is then unknown.
        if (::stat(QFile::encodeName(file).constData(), &info) != 0 ||
            (info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
            throw SettingsError(
                QStringLiteral("O arquivo de configuração %1 contém senhas e pode ser lido por outros "
                               "usuários. Restrinja-o ao seu dono (chmod 600).")
                    .arg(file));
    }
    // Server is the only mandatory key; an empty user or password is returned to the caller as it
    // is.
    if (s.server.isEmpty())
        throw SettingsError(QStringLiteral("O arquivo de configuração %1 não informa o banco de dados "
                                           "(chave Server da seção [Database]).")
                                .arg(file));
    return s;
}

}  // namespace session
