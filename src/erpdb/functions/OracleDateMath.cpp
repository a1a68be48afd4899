// Date arithmetic on day numbers: TRUNC and ROUND to a unit, ADD_MONTHS, LAST_DAY and
// MONTHS_BETWEEN with Oracle's month-end rules.
#include "erpdb/OraError.h"
#include "erpdb/functions/OracleDateParts.h"
#include "erpdb/functions/OracleFormat.h"
#include "platform/DayNumber.h"

#include <algorithm>
#include <cmath>

namespace erpdb {
namespace detail {
namespace {
constexpr qint64 kMsPerDay = 86'400'000;
// Day number 0 is 30 December 1899; adding this turns a day number into a Julian day.
const qint64 kEpochJulianDay = QDate(1899, 12, 30).toJulianDay();
// Day numbers of 4713 BC and AD 9999 with a margin: far enough for any valid date and small
// enough that the milliseconds fit in 64 bits.
constexpr double kDayNumberLimit = 5'000'000;
}  // namespace

DateParts splitDayNumber(double dayNumber) {
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // refused as well. It also has to come before llround, whose result is unspecified for a value
    // that does not fit.
    if (!(std::fabs(dayNumber) < kDayNumberLimit))
        throw OraError(1841, QStringLiteral("(full) year must be between -4713 and +9999, and not be 0"));
    // Rounding to the nearest millisecond absorbs floating-point error: a third of a day is
    // 08:00:00 and not 07:59:59.999.
    const qint64 total = std::llround(dayNumber * kMsPerDay);
    qint64 day = total / kMsPerDay;
    qint64 ms = total % kMsPerDay;
    // Division truncates towards zero, so a negative time needs a borrow: -0.25 gives day 0 and
    // -21,600,000 ms, which becomes day -1 and 64,800,000 ms, or 18:00 on 29 December 1899.
    if (ms < 0) {
        ms += kMsPerDay;
        --day;
    }
    const QDate date = QDate::fromJulianDay(kEpochJulianDay + day);
    // The limit above is wider than the valid years, so the year itself is checked too.
    if (date.year() < -4713 || date.year() > 9999)
        throw OraError(1841, QStringLiteral("(full) year must be between -4713 and +9999, and not be 0"));
    return {date, static_cast<int>(ms)};
}

// msecs may be a full day: roundDate passes 86,400,000 when 23:45 is rounded to the hour, and the
// sum then falls on the next midnight.
double joinDayNumber(const QDate& date, qint64 msecs) {
    return platform::toDayNumber(date) + static_cast<double>(msecs) / kMsPerDay;
}

}  // namespace detail

namespace {

using detail::DateParts;
using detail::joinDayNumber;
using detail::splitDayNumber;

enum class Unit { Day, Month, Quarter, Year, Hour, Minute };

// Case and surrounding blanks do not matter. A unit that is not listed, including an empty one,
// throws 1821.
Unit parseUnit(const QString& text) {
    const QString u = text.trimmed().toUpper();
    for (const char* name : {"DD", "DDD", "J"})
        if (u == QLatin1String(name))
            return Unit::Day;
    for (const char* name : {"MM", "MON", "MONTH", "RM"})
        if (u == QLatin1String(name))
            return Unit::Month;
    for (const char* name : {"YYYY", "SYYYY", "YEAR", "SYEAR", "YYY", "YY", "Y"})
        if (u == QLatin1String(name))
            return Unit::Year;
    if (u == QLatin1String("Q"))
        return Unit::Quarter;
    for (const char* name : {"HH", "HH12", "HH24"})
        if (u == QLatin1String(name))
            return Unit::Hour;
    if (u == QLatin1String("MI"))
        return Unit::Minute;
    throw OraError(1821, QStringLiteral("date format not recognized"));
}

QDate firstOfQuarter(const QDate& d) {
    // August gives (8 - 1) / 3 * 3 + 1 = 7, so 1 July.
    return QDate(d.year(), (d.month() - 1) / 3 * 3 + 1, 1);
}

}  // namespace

double truncDate(double dayNumber, const QString& unit) {
    const DateParts p = splitDayNumber(dayNumber);
    const QDate& d = p.date;
    switch (parseUnit(unit)) {
        case Unit::Day:
            return joinDayNumber(d, 0);
        case Unit::Month:
            return joinDayNumber(QDate(d.year(), d.month(), 1), 0);
        case Unit::Quarter:
            return joinDayNumber(firstOfQuarter(d), 0);
        case Unit::Year:
            return joinDayNumber(QDate(d.year(), 1, 1), 0);
        case Unit::Hour:
            return joinDayNumber(d, p.msecs - p.msecs % 3'600'000);
        case Unit::Minute:
            return joinDayNumber(d, p.msecs - p.msecs % 60'000);
    }
    return dayNumber;
}

double roundDate(double dayNumber, const QString& unit) {
    const DateParts p = splitDayNumber(dayNumber);
    const QDate& d = p.date;
    switch (parseUnit(unit)) {
        case Unit::Day:
            // Noon itself already rounds up to the next day.
            return joinDayNumber(p.msecs >= 43'200'000 ? d.addDays(1) : d, 0);
        case Unit::Month: {
            const QDate first(d.year(), d.month(), 1);
            // The 16th is the limit whatever the length of the month, and the time of day plays no
            // part. Starting from the 1st, addMonths cannot be cut short by a shorter month.
            return joinDayNumber(d.day() >= 16 ? first.addMonths(1) : first, 0);
        }
        case Unit::Quarter: {
            // Rounds up from the 16th day of the quarter's second month.
            const QDate first = firstOfQuarter(d);
            // In the first quarter, 15 February goes back to 1 January and 16 February goes on to
            // 1 April.
            const bool up = d >= first.addMonths(1).addDays(15);
            return joinDayNumber(up ? first.addMonths(3) : first, 0);
        }
        case Unit::Year:
            return joinDayNumber(QDate(d.month() >= 7 ? d.year() + 1 : d.year(), 1, 1), 0);
        case Unit::Hour: {
            const qint64 start = p.msecs - p.msecs % 3'600'000;
            return joinDayNumber(d, p.msecs % 3'600'000 >= 1'800'000 ? start + 3'600'000 : start);
        }
        case Unit::Minute: {
            const qint64 start = p.msecs - p.msecs % 60'000;
            return joinDayNumber(d, p.msecs % 60'000 >= 30'000 ? start + 60'000 : start);
        }
    }
    return dayNumber;
}

double addMonths(double dayNumber, int months) {
    const DateParts p = splitDayNumber(dayNumber);
    const QDate& d = p.date;
    // Months are counted in one running number, in 64 bits so that a large months argument cannot
    // overflow. January 2024 plus 1 is 24,289, which splits into year 2024 and month 2.
    const qint64 index = static_cast<qint64>(d.year()) * 12 + (d.month() - 1) + months;
    // Rounds down for negative numbers as well, which keeps the month within 1 to 12: index -1
    // gives year -1 and month 12.
    const qint64 year = index >= 0 ? index / 12 : -((-index + 11) / 12);
    const int month = static_cast<int>(index - year * 12) + 1;
    if (year < -4713 || year > 9999 || year == 0)
        throw OraError(1841, QStringLiteral("(full) year must be between -4713 and +9999, and not be 0"));
    const int length = QDate(static_cast<int>(year), month, 1).daysInMonth();
    // The last day of a month maps to the last day of the other month.
    const int day = d.day() == d.daysInMonth() ? length : std::min(d.day(), length);
    return joinDayNumber(QDate(static_cast<int>(year), month, day), p.msecs);
}

double lastDay(double dayNumber) {
    const DateParts p = splitDayNumber(dayNumber);
    return joinDayNumber(QDate(p.date.year(), p.date.month(), p.date.daysInMonth()), p.msecs);
}

double monthsBetween(double later, double earlier) {
    const DateParts a = splitDayNumber(later);
    const DateParts b = splitDayNumber(earlier);
    const int months = (a.date.year() - b.date.year()) * 12 + a.date.month() - b.date.month();
    // 29 February 2024 and 31 January 2024 are both last days, so they are exactly 1 month apart.
    // On this path and for equal days, the time of day is ignored.
    const bool bothLast = a.date.day() == a.date.daysInMonth() && b.date.day() == b.date.daysInMonth();
    if (a.date.day() == b.date.day() || bothLast)
        return months;
    // The rest counts in months of 31 days, time of day included.
    const double days = (a.date.day() - b.date.day()) + static_cast<double>(a.msecs - b.msecs) / 86'400'000;
    // 15 March against 20 January at the same time is 2 - 5 / 31, about 1.84. The result is
    // negative when the first date is the earlier one.
    return months + days / 31;
}

}  // namespace erpdb
