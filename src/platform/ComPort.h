#pragma once
// A serial port on Qt SerialPort with the settings, buffer clearing, null discarding and INI
// storage that the module's reader and scale routines expect of a port component. Everything
// runs on the event loop of the thread that owns the port (the user-interface thread).

#include <QByteArray>
#include <QObject>
#include <QString>

class QSerialPort;

namespace platform {

enum class Parity { None, Odd, Even, Mark, Space };
enum class StopBits { One, OneAndHalf, Two };
enum class FlowControl { None, Hardware, Software };

// What a port is set to. The defaults are those of a new port component.
struct ComPortSettings {
    QString port = QStringLiteral("COM1");
    qint32 baudRate = 9600;
    int dataBits = 8;  // 5 to 8
    StopBits stopBits = StopBits::One;
    Parity parity = Parity::None;
    FlowControl flowControl = FlowControl::None;

    bool operator==(const ComPortSettings&) const = default;
};

class ComPort : public QObject {
    Q_OBJECT
public:
    explicit ComPort(QObject* parent = nullptr);
    ~ComPort() override;

    // The device of a port name: an absolute path as it is, "COMn" (any case) as /dev/ttyS<n-1>,
    // "LPTn" as /dev/usb/lp<n-1> (printers are on USB today), any other name as a file relative
    // to the working directory. Empty for an empty name.
    static QString systemLocation(const QString& portName);
    // Whether the port exists and could be opened for reading and writing now: false for a
    // missing device, a file that is not a terminal, and a port another port object or program
    // holds (serial ports are locked with the usual LCK.. files).
    static bool isAvailable(const QString& portName);

    const ComPortSettings& settings() const { return settings_; }
    // Settings change at once on an open port, except the port name, which the next open() uses.
    // Returns false when an open port refused one of them (it keeps the others).
    bool setSettings(const ComPortSettings& settings);
    const QString& port() const { return settings_.port; }
    void setPort(const QString& port) { settings_.port = port; }
    bool setBaudRate(qint32 baudRate);
    bool setDataBits(int dataBits);
    bool setStopBits(StopBits stopBits);
    bool setParity(Parity parity);
    bool setFlowControl(FlowControl flowControl);

    // While on, NUL bytes are dropped from what the device sends before anyone sees it.
    bool discardNull() const { return discardNull_; }
    void setDiscardNull(bool on) { discardNull_ = on; }

    // Opens the device with the settings. False, with errorString(), when the device is missing,
    // busy or refuses a setting; the port is then closed. Opening an open port reopens it.
    bool open();
    void close();
    bool isOpen() const;
    // Drops what was received and not yet handed out (input) and what was not yet sent (output).
    // False when the port is closed or the device refused.
    bool clearBuffers(bool input, bool output);
    QString errorString() const { return errorString_; }

    // Settings in an INI file, section iniSection(), keys Port, BaudRate (or BaudRate=Custom with
    // CustomBaudRate for rates outside the usual list), StopBits ("1", "1.5", "2"), DataBits
    // ("5".."8"), Parity ("None", "Odd", "Even", "Mark", "Space") and FlowControl ("Hardware",
    // "Software", "None"), as other serial port components write them. Storing throws IoError
    // when the file cannot be written.
    void storeSettings(const QString& iniPath) const;
    // Missing keys and values it does not know keep the current setting. Applied at once when open.
    void loadSettings(const QString& iniPath);
    // The object name, or "ComPort" when it has none.
    QString iniSection() const;

Q_SIGNALS:
    // Bytes from the device, in order, after null discarding; never empty.
    void dataReceived(const QByteArray& data);
    // The input was cleared: partial data kept elsewhere must be dropped too.
    void inputCleared();
    void opened();
    void closed();
    // The device failed while open (unplugged, hung up). Emitted once, after the port closed.
    void deviceError(const QString& message);

private:
    void readAvailable();
    void handleError(int error);
    bool apply(const ComPortSettings& settings);

    QSerialPort* serial_ = nullptr;
    ComPortSettings settings_;
    bool discardNull_ = false;
    bool failing_ = false;  // a device failure is being reported
    QString errorString_;
};

}  // namespace platform
