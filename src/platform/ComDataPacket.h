#pragma once
// Cuts the byte stream of a serial port into packets between a start string and a stop string, as
// a barcode reader sends them, and hands each complete packet out once, in order.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

namespace platform {

class ComPort;

// Framing rules:
// - with a start string, bytes before it are dropped and the packet begins after it; without one,
//   the packet begins with the first byte received;
// - with a stop string, the packet ends before it; without one, it ends before the next start
//   string; with neither, whatever one read brings is a packet;
// - a packet split across reads waits until its end arrives; several packets in one read come out
//   one by one, in order;
// - partial data longer than maxBufferSize() is dropped (a reader that lost its stop string must not
//   glue its readings together for ever).
// Partial data and packets not yet handed out are dropped when the port's input is cleared, when
// the port opens or closes, when the strings change and on reset().
//
// A packet is never handed out while a handler of the previous one is still running (for instance
// showing a message in a nested event loop): it waits and follows when that handler returns, unless
// the handler cleared the port's input meanwhile, which drops it.
class ComDataPacket : public QObject {
    Q_OBJECT
public:
    explicit ComDataPacket(QObject* parent = nullptr);

    ComPort* comPort() const { return port_; }
    // Binds to the port's data (nullptr unbinds).
    void setComPort(ComPort* port);

    // Texts are sent as Latin-1 bytes; packets are read the same way.
    const QString& startString() const { return start_; }
    void setStartString(const QString& start);
    const QString& stopString() const { return stop_; }
    void setStopString(const QString& stop);

    int maxBufferSize() const { return maxBufferSize_; }
    void setMaxBufferSize(int bytes) { maxBufferSize_ = bytes; }

    // Drops partial data and the packets not yet handed out.
    void reset();

Q_SIGNALS:
    // One complete packet, without its start and stop strings.
    void packet(const QString& data);

private:
    void receive(const QByteArray& data);
    void frame();
    void deliver();

    QPointer<ComPort> port_;
    QList<QMetaObject::Connection> connections_;
    QString start_;
    QString stop_;
    QByteArray startBytes_;
    QByteArray stopBytes_;
    int maxBufferSize_ = 1024;

    QByteArray buffer_;  // after the start string of the packet in progress, or before any start
    bool inPacket_ = false;
    QList<QByteArray> ready_;  // complete packets not yet handed out
    bool delivering_ = false;
};

}  // namespace platform
