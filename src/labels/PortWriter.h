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

// The operator's texts; `porta` is the port name as the caller gave it.
QString sendFailedText();
QString closeFailedText();
QString openFailedText(const QString& porta);
QString connectionFailedText(const QString& porta);

// Writes all of `bytes` to a Device, File or Network port. Throws PrintError with the text of the
// step that failed (open, write, close).
void writeToPlace(const PrinterPort& port, const QByteArray& bytes, const QString& porta);

}  // namespace labels
