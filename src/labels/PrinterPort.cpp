// Resolving printer port names, and the installation's port settings behind them.
#include "labels/PrinterPort.h"

#include "platform/ComPort.h"

#include <QRegularExpression>

#include <mutex>

namespace labels {
namespace {

// Turns a port name into a PrinterPort. Fixed spooler names are decided first, then a configured
// replacement, and last the form of the name itself: network, path under /dev or file. The
// one-argument overload copies both settings under the mutex and resolves from the copies, so a
// change made meanwhile reaches only later calls.
struct Settings {
    std::mutex mutex;
    QMap<QString, QString> devices;
    QSet<QString> statusPorts;
};

Settings& settings() {
    static Settings s;
    return s;
}

// "printer.plant:9100", "10.1.2.3:9100", "[::1]:9100". A Windows path such as "C:\x" has no
// digits-only port, so it never matches.
bool parseNetwork(const QString& name, PrinterPort& port) {
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(?:\[([0-9A-Fa-f:.]+)\]|([A-Za-z0-9][A-Za-z0-9.\-]*)):([0-9]{1,5})$)"));
    const QRegularExpressionMatch match = pattern.match(name);
    if (!match.hasMatch())
        return false;
    // At most five digits, so toInt() cannot overflow. "host:99999" matches the pattern but is
    // refused here, and resolvePlace() then treats it as a path.
    const int number = match.captured(3).toInt();
    if (number < 1 || number > 65535)
        return false;
    port.kind = PrinterPort::Kind::Network;
    // "[::1]:9100" fills group 1 and gives target "::1" without brackets; "printer.plant:9100"
    // fills group 2.
    port.target =
        match.hasCaptured(1) && !match.captured(1).isEmpty() ? match.captured(1) : match.captured(2);
    port.tcpPort = static_cast<quint16>(number);
    return true;
}

PrinterPort resolvePlace(const QString& name) {
    PrinterPort port;
    if (parseNetwork(name, port))
        return port;
    port.target = platform::ComPort::systemLocation(name);
    // LPTn and COMn map under /dev. A missing device must fail to open, not become a file there.
    port.kind = port.target.startsWith(u"/dev/") ? PrinterPort::Kind::Device : PrinterPort::Kind::File;
    return port;
}

}  // namespace

PrinterPort resolvePrinterPort(const QString& porta, const QMap<QString, QString>& devices) {
    const QString name = porta.trimmed();
    if (name.toUpper() == u"GENERIC")
        return {PrinterPort::Kind::Spooler, QStringLiteral("Generic"), 0};
    if (name == u"PRN" || name == u"TSPRN")
        return {PrinterPort::Kind::Spooler, QString(), 0};
    // The entry goes straight to resolvePlace(), so it is not looked up again: an entry "GENERIC"
    // does not lead to the spooler, and two names pointing at each other cannot loop. A blank
    // entry falls back to the name itself.
    const auto configured = devices.constFind(name.toUpper());
    if (configured != devices.constEnd() && !configured.value().trimmed().isEmpty())
        return resolvePlace(configured.value().trimmed());
    return resolvePlace(name);
}

PrinterPort resolvePrinterPort(const QString& porta, const QMap<QString, QString>& devices,
                               const QSet<QString>& statusPorts) {
    PrinterPort port = resolvePrinterPort(porta, devices);
    port.answersStatus =
        port.kind == PrinterPort::Kind::Network && statusPorts.contains(porta.trimmed().toUpper());
    return port;
}

PrinterPort resolvePrinterPort(const QString& porta) {
    QMap<QString, QString> devices;
    QSet<QString> statusPorts;
    {
        std::lock_guard lock(settings().mutex);
        devices = settings().devices;
        statusPorts = settings().statusPorts;
    }
    return resolvePrinterPort(porta, devices, statusPorts);
}

void usePortSettings(const QMap<QString, QString>& devices) {
    std::lock_guard lock(settings().mutex);
    settings().devices = devices;
}

void usePrinterStatusSettings(const QSet<QString>& statusPorts) {
    std::lock_guard lock(settings().mutex);
    settings().statusPorts = statusPorts;
}

}  // namespace labels
