#pragma once
// A day number taken apart into its calendar date and milliseconds of the day, and put back.
// This works on the wall-clock value alone, without QDateTime's time zone, so that a midnight
// that a daylight-saving change skipped in the local zone still formats as that day.

#include <QDate>

namespace erpdb::detail {

struct DateParts {
    QDate date;
    int msecs = 0;  // 0 .. 86'399'999
};

// The parts of a day number, rounded to the millisecond. ORA-01841 outside the years
// -4713 .. 9999.
DateParts splitDayNumber(double dayNumber);

double joinDayNumber(const QDate& date, qint64 msecs);

}  // namespace erpdb::detail
