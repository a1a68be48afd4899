// Packet framing over a serial port's data and the one-at-a-time delivery of packets.
#include "platform/ComDataPacket.h"

#include "platform/ComPort.h"

namespace platform {

// Bytes from the bound port arrive in receive(), collect in buffer_, are cut by frame() into the
// ready_ queue and leave through deliver(), which emits them as text. Framing is finished before
// the first packet is emitted, so a handler that brings in more data or resets the object cannot
// disturb a half-done cut. A change of port or strings, and the port's open, close and clear
// signals, all go through reset().
ComDataPacket::ComDataPacket(QObject* parent) : QObject(parent) {}

void ComDataPacket::setComPort(ComPort* port) {
    // The old connections go first, otherwise the former port would keep feeding this buffer
    // beside the new one.
    for (const QMetaObject::Connection& c : connections_)
        disconnect(c);
    connections_.clear();
    port_ = port;
    reset();
    if (!port)
        return;
    connections_ << connect(port, &ComPort::dataReceived, this, &ComDataPacket::receive)
                 << connect(port, &ComPort::inputCleared, this, &ComDataPacket::reset)
                 << connect(port, &ComPort::opened, this, &ComDataPacket::reset)
                 << connect(port, &ComPort::closed, this, &ComDataPacket::reset);
}

void ComDataPacket::setStartString(const QString& start) {
    start_ = start;
    startBytes_ = start.toLatin1();
    reset();
}

void ComDataPacket::setStopString(const QString& stop) {
    stop_ = stop;
    stopBytes_ = stop.toLatin1();
    reset();
}

void ComDataPacket::reset() {
    buffer_.clear();
    inPacket_ = false;
    ready_.clear();
}

void ComDataPacket::receive(const QByteArray& data) {
    buffer_.append(data);
    frame();
    deliver();
}

void ComDataPacket::frame() {
    for (;;) {
        if (!inPacket_) {
            if (startBytes_.isEmpty()) {
                if (buffer_.isEmpty())
                    break;
            } else {
                const qsizetype at = buffer_.indexOf(startBytes_);
                if (at < 0) {
                    // Keep what may be the beginning of a start string cut by the read.
                    const qsizetype keep = startBytes_.size() - 1;
                    // With the start string "<<", the buffer "xy<" shrinks to "<", and a next read
                    // of "<12" completes the match.
                    if (buffer_.size() > keep)
                        buffer_.remove(0, buffer_.size() - keep);
                    break;
                }
                buffer_.remove(0, at + startBytes_.size());
            }
            inPacket_ = true;
        }
        // With start "#" and no stop, "#12#34" yields "12"; "#34" then opens the next packet,
        // which waits for another "#".
        const QByteArray& end = stopBytes_.isEmpty() ? startBytes_ : stopBytes_;
        if (end.isEmpty()) {
            ready_.append(buffer_);
            buffer_.clear();
            inPacket_ = false;
            break;
        }
        const qsizetype at = buffer_.indexOf(end);
        if (at < 0)
            break;
        ready_.append(buffer_.left(at));
        // A stop string is consumed; a start string that ends a packet begins the next one.
        buffer_.remove(0, stopBytes_.isEmpty() ? at : at + end.size());
        inPacket_ = false;
    }
    // Checked after the cutting, so a long read of complete packets loses nothing; only the
    // unfinished rest counts. Zero or less turns the limit off.
    if (maxBufferSize_ > 0 && buffer_.size() > maxBufferSize_) {
        buffer_.clear();
        inPacket_ = false;
    }
}

void ComDataPacket::deliver() {
    if (delivering_)
        return;  // the running handler's caller hands out the rest when it returns
    const QPointer<ComDataPacket> self(this);
    struct Delivering {
        const QPointer<ComDataPacket>& packet;
        explicit Delivering(const QPointer<ComDataPacket>& p) : packet(p) { packet->delivering_ = true; }
        ~Delivering() {
            if (packet)
                packet->delivering_ = false;
        }
    } guard(self);
    // A handler may delete this object, so self is tested before the queue is touched. A reset()
    // inside a handler empties the queue and thereby ends this loop.
    while (self && !ready_.isEmpty()) {
        const QByteArray data = ready_.takeFirst();
        Q_EMIT packet(QString::fromLatin1(data));
    }
}

}  // namespace platform
