#pragma once
// Dates and times to text and back, with the masks of the ERP's original run-time library and
// Portuguese day and month names.

#include <QDate>
#include <QDateTime>
#include <QString>

#include "platform/FormatSettings.h"

namespace platform {

// Formats value with a mask whose specifiers are read without regard to case:
//   c            short date, then a blank and the long time unless the time is 00:00:00
//   d dd         day;  ddd dddd  short/long day name;  ddddd  short date;  dddddd  long date
//   m mm         month, or minutes right after an h/hh specifier;  mmm mmmm  short/long month name
//   yy yyyy      two-digit / four-digit year
//   h hh  n nn  s ss  z zzz    hour, minutes, seconds, milliseconds
//   t tt         short / long time;  am/pm  a/p  ampm  12-hour clock markers
//   /  :         the date and time separators of fs;  '...' "..."  literal text
// Any other character is copied. An empty mask is "c". An invalid value formats as day zero
// (30/12/1899 00:00), the date an empty date field holds.
QString formatDateTime(const QString& mask, const QDateTime& value,
                       const FormatSettings& fs = FormatSettings::process());

// The short date, then a blank and the long time unless the time is midnight.
QString dateTimeToStr(const QDateTime& value, const FormatSettings& fs = FormatSettings::process());

// The short date.
QString dateToStr(const QDateTime& value, const FormatSettings& fs = FormatSettings::process());
QString dateToStr(const QDate& value, const FormatSettings& fs = FormatSettings::process());

// Reads a date in the order of fs.shortDateFormat with fs.dateSeparator ("15/12/2026", "15/12/26",
// or "15/12" for the current year), optionally followed by a time "hh:nn", "hh:nn:ss" or
// "hh:nn:ss.zzz"; a time alone gives day zero with that time. Two-digit years fall in the hundred
// years that start 50 years before the current one. Throws ConversionError with
// "'<text>' não é uma data e hora válida.".
QDateTime strToDateTime(const QString& text, const FormatSettings& fs = FormatSettings::process());
bool tryStrToDateTime(const QString& text, QDateTime& out,
                      const FormatSettings& fs = FormatSettings::process());

}  // namespace platform
