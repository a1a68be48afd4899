// The pallet windows' serial barcode reader and its suspension around messages and errors.
#include "peripherals/ReaderPort.h"

#include "db/Query.h"
#include "peripherals/U_RotinaBalanca.h"
#include "platform/ComDataPacket.h"
#include "platform/ComPort.h"
#include "ui/Exceptions.h"

namespace peripherals {

ReaderPort::ReaderPort(platform::ComPort& port, platform::ComDataPacket& packets,
                       std::function<void(const QString&)> audit, QObject* parent)
    : QObject(parent), port_(port), packets_(packets), audit_(std::move(audit)) {
    connect(&packets_, &platform::ComDataPacket::packet, this, [this](const QString& text) {
        if (!suspended())
            Q_EMIT reading(text);
    });
    // The slots must not throw: they run while the exception handler reports an error.
    connect(&ui::ErrorDisplay::instance(), &ui::ErrorDisplay::shown, this, [this] { errorShown(); });
    connect(&ui::ErrorDisplay::instance(), &ui::ErrorDisplay::closed, this, [this] { errorClosed(); });
}

bool ReaderPort::open(const db::Query& row) {
    if (!row.active() || row.isEmpty() || row.fieldByName(QStringLiteral("porta_leitor")).isNull())
        return false;
    try {
        AplicaConfiguracaoLeitor(
            port_, row.fieldByName(QStringLiteral("porta_leitor")).asString(),
            static_cast<int>(row.fieldByName(QStringLiteral("bits_segundos_leitor")).asInteger()),
            static_cast<int>(row.fieldByName(QStringLiteral("bits_dados_leitor")).asInteger()),
            row.fieldByName(QStringLiteral("Bits_Parada_leitor")).asFloat(),
            row.fieldByName(QStringLiteral("Paridade_leitor")).asString(),
            row.fieldByName(QStringLiteral("Controle_Fluxo_leitor")).asString());
        packets_.setStartString(QString());
        packets_.setStopString(QStringLiteral("\r\n"));
        if (port_.open())
            port_.clearBuffers(true, true);
    } catch (const std::exception&) {
        // The window works on without the serial reader.
    }
    return true;
}

void ReaderPort::close() {
    port_.close();
}

bool ReaderPort::isOpen() const {
    return port_.isOpen();
}

QString ReaderPort::portName() const {
    return port_.port();
}

void ReaderPort::prepareMessage() {
    messageSincePrepare_ = false;
    audit_(port_.discardNull() ? QStringLiteral("DiscardP: True") : QStringLiteral("DiscardP: False"));
    if (serial)
        port_.setDiscardNull(true);
}

void ReaderPort::restart(bool discard) {
    audit_(port_.discardNull() ? QStringLiteral("DiscardR: True") : QStringLiteral("DiscardR: False"));
    if (discard && port_.isOpen())
        port_.clearBuffers(true, true);
    port_.setDiscardNull(false);
}

void ReaderPort::messageShown() {
    messageShowing_ = true;
    messageSincePrepare_ = true;
}

void ReaderPort::errorShown() {
    errorShowing_ = true;
    try {
        prepareMessage();
    } catch (...) {
        // The readings are dropped by the flag alone.
    }
    messageSincePrepare_ = true;
}

void ReaderPort::errorClosed() {
    errorShowing_ = false;
    try {
        restart();
    } catch (...) {
        // As after a message: a port that cannot be reset is left as it is.
    }
}

}  // namespace peripherals
