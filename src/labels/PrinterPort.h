#pragma once
// What a printer port name stands for on this machine. The layouts and the workstations' settings
// name ports as the plant's Windows terminals did ("LPT1", "COM2", "GENERIC", "PRN", a shared
// printer); every output routine resolves them here, so a name always leads to the same place.

#include <QMap>
#include <QSet>
#include <QString>

namespace labels {

struct PrinterPort {
    enum class Kind {
        Spooler,  // a raw job through CUPS
        Device,   // an existing device, never created
        File,     // a file, created or emptied
        Network,  // raw TCP, as to port 9100 of a network label printer
    };
    Kind kind = Kind::File;
    // Spooler: the fragment of the destination's name to look for (empty: the default one).
    // Device and File: the path. Network: the host name or address.
    QString target;
    quint16 tcpPort = 0;  // Network only
    // Network only: the printer answers a host status query (~HS), so each label is checked with one
    // and the run can ask whether the printer is ready. Other kinds never set it: a device or a
    // spooler queue gives no answer back on the way the label went.
    bool answersStatus = false;

    bool operator==(const PrinterPort&) const = default;
};

// Upper-cased "GENERIC": the CUPS destination whose name contains "generic", else the default one.
// Exactly "PRN" or "TSPRN": the default destination, raw (printing the label as a text page would
// print its printer commands). Any other name listed in `devices` (the [Ports] settings, upper-case
// keys) stands for its entry, resolved as below. "host:port" or "[address]:port": Network. "LPTn"
// and "COMn" (any case): /dev/usb/lp<n-1> and /dev/ttyS<n-1>. An absolute path: Device under /dev,
// else File. Anything else: a File relative to the working directory. Surrounding blanks are ignored.
PrinterPort resolvePrinterPort(const QString& porta, const QMap<QString, QString>& devices);
// The same, and `answersStatus` set when the port resolves to Network and `statusPorts` (upper-case
// names, the [PrinterStatus] settings) holds the name as given (trimmed, any case).
PrinterPort resolvePrinterPort(const QString& porta, const QMap<QString, QString>& devices,
                               const QSet<QString>& statusPorts);
// The same with the settings given to usePortSettings() and usePrinterStatusSettings().
PrinterPort resolvePrinterPort(const QString& porta);

// The [Ports] settings of the installation (session::ModuleSettings::ports), given once at start-up;
// safe to call while labels print.
void usePortSettings(const QMap<QString, QString>& devices);
// The [PrinterStatus] settings (session::ModuleSettings::loadPrinterStatus): the port names whose
// printer answers ~HS. Given once at start-up beside usePortSettings(); safe while labels print.
void usePrinterStatusSettings(const QSet<QString>& statusPorts);

}  // namespace labels
