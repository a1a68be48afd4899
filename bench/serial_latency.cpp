// Latency of a barcode reading through the serial layer: from the moment the last byte of a
// reading is written to a pseudo-terminal's master side until the packet signal reaches its slot,
// with the port and the packet component on the event loop as in the windows. Prints the median,
// the 99th percentile and the worst of 1,000 readings.
#include "platform/ComDataPacket.h"
#include "platform/ComPort.h"
#include "platform/PseudoTerminal.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    constexpr int kWarmUp = 50;
    constexpr int kReadings = 1000;

    platform::PseudoTerminal scanner;
    platform::ComPort port;
    port.setPort(scanner.deviceName());
    platform::ComDataPacket packet;
    packet.setComPort(&port);
    packet.setStopString(QStringLiteral("\r\n"));
    if (!port.open()) {
        std::fprintf(stderr, "serial_latency: cannot open %s: %s\n", qPrintable(scanner.deviceName()),
                     qPrintable(port.errorString()));
        return 1;
    }

    QElapsedTimer clock;
    clock.start();
    qint64 writtenAt = 0;
    qint64 latency = -1;
    QEventLoop loop;
    QObject::connect(&packet, &platform::ComDataPacket::packet, [&](const QString&) {
        latency = clock.nsecsElapsed() - writtenAt;
        loop.quit();
    });
    // A reading that never arrives ends the run instead of hanging it.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, [&] { loop.exit(1); });

    std::vector<double> micros;
    micros.reserve(kReadings);
    for (int i = 0; i < kWarmUp + kReadings; ++i) {
        // A 40-character box label, as the pallet window reads them.
        const QByteArray reading =
            QByteArray::number(4000000000000000000LL + i).rightJustified(40, '0') + "\r\n";
        latency = -1;
        guard.start(5000);
        if (!scanner.write(reading)) {
            std::fprintf(stderr, "serial_latency: write failed\n");
            return 1;
        }
        writtenAt = clock.nsecsElapsed();
        if (loop.exec() != 0 || latency < 0) {
            std::fprintf(stderr, "serial_latency: reading %d never arrived\n", i);
            return 1;
        }
        if (i >= kWarmUp)
            micros.push_back(static_cast<double>(latency) / 1000.0);
    }
    std::sort(micros.begin(), micros.end());
    const auto at = [&](double fraction) {
        return micros[static_cast<std::size_t>(fraction * static_cast<double>(micros.size() - 1))];
    };
    std::printf("serial_latency: %d readings of 42 bytes through %s\n", kReadings,
                qPrintable(scanner.deviceName()));
    std::printf("  median %.1f us   p99 %.1f us   worst %.1f us\n", at(0.5), at(0.99), micros.back());
    return 0;
}
