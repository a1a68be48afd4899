// Conversions between QDateTime and day numbers (days since 1899-12-30).
#include "platform/DayNumber.h"

#include <cmath>

namespace platform {
namespace {
constexpr qint64 kMsPerDay = 86'400'000;
const qint64 kEpochJulianDay = QDate(1899, 12, 30).toJulianDay();

// Every local date-time conversion asks the C library for the time zone, and without TZ it
// re-reads the status of /etc/localtime each time: a file system call per date read from the
// database. Naming the same file in TZ once, at load, lets it keep what it read.
const bool kTimeZoneNamed = [] {
    if (!qEnvironmentVariableIsSet("TZ"))
        qputenv("TZ", ":/etc/localtime");
    return true;
}();
}  // namespace

double toDayNumber(const QDate& value) {
    if (!value.isValid())
        return 0;
    return static_cast<double>(value.toJulianDay() - kEpochJulianDay);
}

double toDayNumber(const QDateTime& value) {
    if (!value.isValid())
        return 0;
    const double ms = value.time().msecsSinceStartOfDay();
    return toDayNumber(value.date()) + ms / kMsPerDay;
}

QDateTime fromDayNumber(double days) {
    const qint64 totalMs = std::llround(days * kMsPerDay);
    qint64 day = totalMs / kMsPerDay;
    qint64 ms = totalMs % kMsPerDay;
    if (ms < 0) {
        ms += kMsPerDay;
        --day;
    }
    const QDate date = QDate::fromJulianDay(kEpochJulianDay + day);
    const QTime time = QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms));
    QDateTime result(date, time);
    // A wall-clock time skipped by a daylight-saving change (midnight of the change day in
    // Brazil until 2019) does not exist locally: take the same time an hour later, as clocks did.
    if (!result.isValid())
        result = QDateTime(date, time.addSecs(3600));
    return result;
}

double nowDayNumber() {
    return toDayNumber(QDateTime::currentDateTime());
}

}  // namespace platform
