#pragma once
// The installation's settings of the module, from "norda_pallet.ini" next to the module (or the
// file named by NORDA_PALLET_CONFIG): where the ERP database is and with which credentials the
// module connects when the host did not hand over its connection, and where the sounds are.
//
//   [Database]
//   Server=/var/lib/norda/erp.db
//   User=NORDA_MODULO
//   Password=...            ; the file must then be readable by its owner only (chmod 600)
//   RolePassword=...        ; password of the role NORDA_USER
//   [Sounds]
//   Error=/usr/share/norda/Erro.wav
//   Ok=/usr/share/norda/Ok.wav

#include <QString>

#include <stdexcept>

namespace session {

class SettingsError : public std::runtime_error {
public:
    explicit SettingsError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

struct ModuleSettings {
    QString file;
    QString server;
    QString user;
    QString password;
    QString rolePassword;
    QString errorSound;
    QString okSound;

    // The settings file in use: NORDA_PALLET_CONFIG when set, else "norda_pallet.ini" in `moduleFolder`.
    static QString defaultFile(const QString& moduleFolder);
    // Reads the file. Throws SettingsError (never quoting a password) when it is missing or holds a
    // password while other users may read it.
    static ModuleSettings load(const QString& file);
    // Sound files only; never fails (a missing file leaves them empty).
    static ModuleSettings loadSounds(const QString& file);
};

}  // namespace session
