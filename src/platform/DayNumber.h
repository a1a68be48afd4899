#pragma once
// Dates as the ERP database keeps them: a count of days since 1899-12-30 with the time of
// day as the fraction. Every conversion between that form and QDateTime goes through here.

#include <QDateTime>

namespace platform {

// Days since 1899-12-30 00:00 (local wall-clock time) with the time of day as the fraction.
// An invalid date-time gives 0.
double toDayNumber(const QDateTime& value);
double toDayNumber(const QDate& value);

// The local date-time of a day number, rounded to the millisecond.
QDateTime fromDayNumber(double days);

// The current local date-time as a day number.
double nowDayNumber();

}  // namespace platform
