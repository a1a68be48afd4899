#pragma once
// Writing one job to a device, a file or a network printer, bounded in time: a printer that does
// not answer fails the label instead of holding the label thread.

#include "labels/PrinterPort.h"

#include <QByteArray>
#include <QString>

#include <chrono>

namespace labels {

// How long a network printer may take to accept the connection.
inline constexpr std::chrono::milliseconds kConnectTimeout{3000};
// How long a device or network printer may stop taking data before the job fails.
inline constexpr std::chrono::milliseconds kWriteTimeout{5000};
// How long a device with nobody at its other end (a pipe without reader) may take to appear.
inline constexpr std::chrono::milliseconds kDeviceAnswerWait{1000};
// How long a network printer may take, after the end of a job, to close its side: the proof that it
// took the whole job (a printer that resets or never reads would otherwise count as printed).
inline constexpr std::chrono::milliseconds kDeliveryTimeout{5000};
// How long a network printer may take to answer a host status query (~HS).
inline constexpr std::chrono::milliseconds kStatusTimeout{5000};

// The bounds of one job on a network printer; the defaults are the ones above. Tests shorten them.
struct PortWaits {
    std::chrono::milliseconds connect = kConnectTimeout;
    std::chrono::milliseconds write = kWriteTimeout;
    std::chrono::milliseconds delivery = kDeliveryTimeout;
    std::chrono::milliseconds status = kStatusTimeout;
};

// The operator's texts; `porta` is the port name as the caller gave it.
QString sendFailedText();
QString closeFailedText();
QString openFailedText(const QString& porta);
QString connectionFailedText(const QString& porta);

// Writes all of `bytes` to a Device, File or Network port. Throws PrintError with the text of the
// step that failed (open, write, close). On a Network port the job has arrived only when the printer
// closed its side after our end of the job (as CUPS's socket backend ends a job): a reset, or no
// close within the delivery bound, fails the write ("Problemas ao enviar dados para a impressora !").
void writeToPlace(const PrinterPort& port, const QByteArray& bytes, const QString& porta);
void writeToPlace(const PrinterPort& port, const QByteArray& bytes, const QString& porta,
                  const PortWaits& waits);

// Writes one label as writeToPlace() does. When the port answersStatus, the label is followed by
// "~HS" on the same connection and the answer is the proof instead: a printer without paper or
// ribbon, paused or with its head open gets "~JA" (its buffered formats dropped, so the label does
// not come out later) and the label fails with printerNotReadyText(); no answer, or a garbled one,
// fails with noStatusAnswerText(). A full receive buffer after the label does not fail it.
void writeLabelToPlace(const PrinterPort& port, const QByteArray& bytes, const QString& porta,
                       const PortWaits& waits = {});

// When the port answersStatus: asks the printer for its status on a connection of its own and throws
// PrintError with printerNotReadyText() (a full receive buffer counts) or noStatusAnswerText(). Does
// nothing for other ports.
void checkPrinterReady(const PrinterPort& port, const QString& porta, const PortWaits& waits = {});

}  // namespace labels
