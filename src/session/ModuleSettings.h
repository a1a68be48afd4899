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
//   [Ports]                 ; optional: where a printer port name leads on this machine
//   LPT1=/dev/usb/lp0       ; a device, a file or a network printer such as 10.1.2.3:9100
//   [Labels]                ; optional: norda-label
//   MaxCount=5000           ; the most labels one run may ask for (default 1000)
//   [PrinterStatus]         ; optional: ports whose printer answers a host status query (~HS)
//   LPT1=1                  ; 1, yes, true, sim or on; network printers only, ignored for others
//   127.0.0.1:9100=yes      ; a port name as the workstation gives it ("[::1]:9100" cannot be a key:
//                           ; a line that starts with '[' is a section)

#include <QMap>
#include <QSet>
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
    // Printer port names (upper case) to what they stand for; names not listed keep their defaults.
    QMap<QString, QString> ports;

    // The settings file in use: NORDA_PALLET_CONFIG when set, else "norda_pallet.ini" in `moduleFolder`.
    static QString defaultFile(const QString& moduleFolder);
    // Reads the file. Throws SettingsError (never quoting a password) when it is missing or holds a
    // password while other users may read it.
    static ModuleSettings load(const QString& file);
    // Sound files only; never fails (a missing file leaves them empty).
    static ModuleSettings loadSounds(const QString& file);
    // The [Ports] section only; never fails (a missing file or section gives no entries).
    static QMap<QString, QString> loadPorts(const QString& file);

    // The most labels one norda-label run may ask for: a slip of the keyboard ("--count 10000")
    // must not print a roll of labels, while a plant that does print that many can say so.
    static constexpr int kDefaultMaxLabelCount = 1000;
    // [Labels] MaxCount; never fails (a missing file or key, or a value that is not a positive
    // whole number, gives kDefaultMaxLabelCount).
    static int loadMaxLabelCount(const QString& file);
    // The [PrinterStatus] section only: the port names (upper case) switched on; never fails (a
    // missing file or section gives none).
    static QSet<QString> loadPrinterStatus(const QString& file);
};

}  // namespace session
