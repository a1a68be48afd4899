// The serial port over QSerialPort: port names, settings, reading with null discarding, clearing,
// device failures and the INI storage of the settings.
#include "platform/ComPort.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QSerialPort>

#include <algorithm>
#include <array>

#include "platform/IniFile.h"

namespace platform {
namespace {

QSerialPort::Parity toQt(Parity parity) {
    switch (parity) {
        case Parity::None:
            return QSerialPort::NoParity;
        case Parity::Odd:
            return QSerialPort::OddParity;
        case Parity::Even:
            return QSerialPort::EvenParity;
        case Parity::Mark:
            return QSerialPort::MarkParity;
        case Parity::Space:
            return QSerialPort::SpaceParity;
    }
    return QSerialPort::NoParity;
}

// Terminals know one or two stop bits; a UART set to two sends one and a half with five data
// bits, which is the only word length where one and a half exists.
QSerialPort::StopBits toQt(StopBits stopBits) {
    return stopBits == StopBits::One ? QSerialPort::OneStop : QSerialPort::TwoStop;
}

QSerialPort::FlowControl toQt(FlowControl flowControl) {
    switch (flowControl) {
        case FlowControl::None:
            return QSerialPort::NoFlowControl;
        case FlowControl::Hardware:
            return QSerialPort::HardwareControl;
        case FlowControl::Software:
            return QSerialPort::SoftwareControl;
    }
    return QSerialPort::NoFlowControl;
}

// The rates other serial port components write by number; any other rate is written as Custom.
constexpr std::array kListedRates{110,   300,   600,   1200,  2400,   4800,   9600,  14400,
                                  19200, 38400, 56000, 57600, 115200, 128000, 256000};

const QString kCustom = QStringLiteral("Custom");

struct Named {
    const char* text;
    int value;
};
constexpr std::array kParityNames{Named{"None", int(Parity::None)}, Named{"Odd", int(Parity::Odd)},
                                  Named{"Even", int(Parity::Even)}, Named{"Mark", int(Parity::Mark)},
                                  Named{"Space", int(Parity::Space)}};
constexpr std::array kStopBitNames{Named{"1", int(StopBits::One)}, Named{"1.5", int(StopBits::OneAndHalf)},
                                   Named{"2", int(StopBits::Two)}};
constexpr std::array kFlowNames{Named{"Hardware", int(FlowControl::Hardware)},
                                Named{"Software", int(FlowControl::Software)},
                                Named{"None", int(FlowControl::None)}};

template <std::size_t N>
QString nameOf(const std::array<Named, N>& names, int value) {
    for (const Named& n : names) {
        if (n.value == value)
            return QString::fromLatin1(n.text);
    }
    return {};
}

template <std::size_t N>
int valueOf(const std::array<Named, N>& names, const QString& text, int fallback) {
    for (const Named& n : names) {
        if (text.compare(QLatin1String(n.text), Qt::CaseInsensitive) == 0)
            return n.value;
    }
    return fallback;
}

// The device behind a location: links such as /dev/serial/by-id/... are followed, so that a port
// opened through a link and through the device itself takes the same lock.
QString deviceFile(const QString& location) {
    const QString target = QFileInfo(location).canonicalFilePath();
    return target.isEmpty() ? location : target;
}

// Errors after which the device cannot be used any more.
bool isDeviceFailure(QSerialPort::SerialPortError error) {
    return error == QSerialPort::ResourceError || error == QSerialPort::ReadError ||
           error == QSerialPort::WriteError || error == QSerialPort::UnknownError;
}

}  // namespace

ComPort::ComPort(QObject* parent) : QObject(parent), serial_(new QSerialPort(this)) {
    connect(serial_, &QSerialPort::readyRead, this, &ComPort::readAvailable);
    connect(serial_, &QSerialPort::errorOccurred, this,
            [this](QSerialPort::SerialPortError error) { handleError(error); });
}

ComPort::~ComPort() = default;

QString ComPort::systemLocation(const QString& portName) {
    const QString name = portName.trimmed();
    if (name.isEmpty())
        return {};
    if (QDir::isAbsolutePath(name))
        return name;
    static const QRegularExpression device(QStringLiteral("^(COM|LPT)([1-9][0-9]{0,3})$"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = device.match(name);
    if (match.hasMatch()) {
        const bool serial = match.captured(1).compare(u"COM", Qt::CaseInsensitive) == 0;
        return (serial ? QStringLiteral("/dev/ttyS") : QStringLiteral("/dev/usb/lp")) +
               QString::number(match.captured(2).toInt() - 1);
    }
    return QDir::current().absoluteFilePath(name);
}

bool ComPort::isAvailable(const QString& portName) {
    const QString location = systemLocation(portName);
    if (location.isEmpty() || !QFileInfo::exists(location))
        return false;
    // Opening it the way open() does is the only test that also sees the port's lock.
    QSerialPort probe;
    probe.setPortName(deviceFile(location));
    if (!probe.open(QIODevice::ReadWrite))
        return false;
    probe.close();
    return true;
}

bool ComPort::setSettings(const ComPortSettings& settings) {
    settings_ = settings;
    return !isOpen() || apply(settings_);
}

bool ComPort::setBaudRate(qint32 baudRate) {
    ComPortSettings s = settings_;
    s.baudRate = baudRate;
    return setSettings(s);
}

bool ComPort::setDataBits(int dataBits) {
    ComPortSettings s = settings_;
    s.dataBits = dataBits;
    return setSettings(s);
}

bool ComPort::setStopBits(StopBits stopBits) {
    ComPortSettings s = settings_;
    s.stopBits = stopBits;
    return setSettings(s);
}

bool ComPort::setParity(Parity parity) {
    ComPortSettings s = settings_;
    s.parity = parity;
    return setSettings(s);
}

bool ComPort::setFlowControl(FlowControl flowControl) {
    ComPortSettings s = settings_;
    s.flowControl = flowControl;
    return setSettings(s);
}

bool ComPort::apply(const ComPortSettings& s) {
    bool ok = serial_->setBaudRate(s.baudRate);
    ok = serial_->setDataBits(static_cast<QSerialPort::DataBits>(s.dataBits)) && ok;
    ok = serial_->setStopBits(toQt(s.stopBits)) && ok;
    ok = serial_->setParity(toQt(s.parity)) && ok;
    ok = serial_->setFlowControl(toQt(s.flowControl)) && ok;
    if (!ok)
        errorString_ = serial_->errorString();
    return ok;
}

bool ComPort::open() {
    close();
    errorString_.clear();
    failing_ = false;
    const QString location = systemLocation(settings_.port);
    if (location.isEmpty()) {
        errorString_ = QStringLiteral("No port name");
        return false;
    }
    if (settings_.dataBits < 5 || settings_.dataBits > 8 || settings_.baudRate <= 0) {
        errorString_ = QStringLiteral("Invalid settings for ") + settings_.port;
        return false;
    }
    serial_->setPortName(deviceFile(location));
    // Set before opening: QSerialPort applies them as it opens and gives up (closed) when the
    // device refuses one.
    apply(settings_);
    if (!serial_->open(QIODevice::ReadWrite)) {
        errorString_ = serial_->errorString();
        return false;
    }
    Q_EMIT opened();
    return true;
}

void ComPort::close() {
    if (!serial_->isOpen())
        return;
    serial_->close();
    Q_EMIT closed();
}

bool ComPort::isOpen() const {
    return serial_->isOpen();
}

bool ComPort::clearBuffers(bool input, bool output) {
    if (!isOpen())
        return false;
    QSerialPort::Directions directions;
    if (input)
        directions |= QSerialPort::Input;
    if (output)
        directions |= QSerialPort::Output;
    bool ok = true;
    if (directions)
        ok = serial_->clear(directions);
    if (input)
        Q_EMIT inputCleared();
    return ok;
}

void ComPort::readAvailable() {
    // QSerialPort does not signal again for data that arrived while a slot of this signal ran
    // (a packet handler that showed a message); so read until nothing is left.
    const QPointer<ComPort> self(this);
    while (self && serial_->isOpen() && serial_->bytesAvailable() > 0) {
        QByteArray data = serial_->readAll();
        if (discardNull_)
            data.removeIf([](char c) { return c == '\0'; });
        if (!data.isEmpty())
            Q_EMIT dataReceived(data);
    }
}

void ComPort::handleError(int error) {
    const auto kind = static_cast<QSerialPort::SerialPortError>(error);
    if (!isDeviceFailure(kind) || !serial_->isOpen() || failing_)
        return;
    // A device that is gone keeps its descriptor readable, and QSerialPort reports the failed read
    // again on every pass of the event loop; so it is reported once and closed. Closing waits for
    // the next pass: QSerialPort is still inside its read notification here.
    failing_ = true;
    const QString message = serial_->errorString();
    QMetaObject::invokeMethod(
        this,
        [this, message] {
            if (!failing_)
                return;  // reopened meanwhile
            close();
            failing_ = false;
            errorString_ = message;
            Q_EMIT deviceError(message);
        },
        Qt::QueuedConnection);
}

QString ComPort::iniSection() const {
    return objectName().isEmpty() ? QStringLiteral("ComPort") : objectName();
}

void ComPort::storeSettings(const QString& iniPath) const {
    IniFile ini(iniPath);
    const QString section = iniSection();
    ini.writeString(section, QStringLiteral("Port"), settings_.port);
    if (std::find(kListedRates.begin(), kListedRates.end(), settings_.baudRate) != kListedRates.end()) {
        ini.writeString(section, QStringLiteral("BaudRate"), QString::number(settings_.baudRate));
    } else {
        ini.writeString(section, QStringLiteral("BaudRate"), kCustom);
        ini.writeInteger(section, QStringLiteral("CustomBaudRate"), settings_.baudRate);
    }
    ini.writeString(section, QStringLiteral("StopBits"), nameOf(kStopBitNames, int(settings_.stopBits)));
    ini.writeString(section, QStringLiteral("DataBits"), QString::number(settings_.dataBits));
    ini.writeString(section, QStringLiteral("Parity"), nameOf(kParityNames, int(settings_.parity)));
    ini.writeString(section, QStringLiteral("FlowControl"), nameOf(kFlowNames, int(settings_.flowControl)));
}

void ComPort::loadSettings(const QString& iniPath) {
    const IniFile ini(iniPath);
    const QString section = iniSection();
    ComPortSettings s = settings_;
    s.port = ini.readString(section, QStringLiteral("Port"), s.port);

    const QString rate = ini.readString(section, QStringLiteral("BaudRate"), QString());
    bool isNumber = false;
    const int listed = rate.toInt(&isNumber);
    if (rate.compare(kCustom, Qt::CaseInsensitive) == 0)
        s.baudRate = ini.readInteger(section, QStringLiteral("CustomBaudRate"), s.baudRate);
    else if (isNumber && listed > 0)
        s.baudRate = listed;
    if (s.baudRate <= 0)
        s.baudRate = settings_.baudRate;

    const int dataBits = ini.readInteger(section, QStringLiteral("DataBits"), s.dataBits);
    if (dataBits >= 5 && dataBits <= 8)
        s.dataBits = dataBits;
    s.stopBits = static_cast<StopBits>(valueOf(
        kStopBitNames, ini.readString(section, QStringLiteral("StopBits"), QString()), int(s.stopBits)));
    s.parity = static_cast<Parity>(
        valueOf(kParityNames, ini.readString(section, QStringLiteral("Parity"), QString()), int(s.parity)));
    s.flowControl = static_cast<FlowControl>(valueOf(
        kFlowNames, ini.readString(section, QStringLiteral("FlowControl"), QString()), int(s.flowControl)));
    setSettings(s);
}

}  // namespace platform
