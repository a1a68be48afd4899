#pragma once
// Oracle's number and date format models and its date arithmetic, as plain C++ over day numbers
// (days since 1899-12-30 with the time of day as the fraction): the SQL functions of the stand-in
// use them, and so can any other part of it that has to read or write numbers and dates the way
// the Oracle server does. Every function throws OraError ("ORA-nnnnn: ...") on bad input.

#include "erpdb/Nls.h"

#include <QDate>
#include <QString>

namespace erpdb {

// --- NLS parameters -------------------------------------------------------------------------

// `base` with the parameters of the optional last argument of TO_CHAR/TO_DATE/TO_NUMBER applied:
// "NLS_NUMERIC_CHARACTERS = ',.'", "NLS_DATE_LANGUAGE = 'BRAZILIAN PORTUGUESE'" (quoted or
// bare values, several parameters separated by blanks). ORA-12702 for anything else.
NlsSettings withNlsParameters(const NlsSettings& base, const QString& parameters);

// --- Numbers --------------------------------------------------------------------------------

// TO_CHAR(number, model): elements 9 0 . , D G FM S (leading or trailing) MI (trailing) $ EEEE.
// A value that does not fit gives '#' for the whole width of the model plus its sign position.
// ORA-01481 for a model that is not a number model.
QString formatNumber(double value, const QString& model, const NlsSettings& nls);

// TO_CHAR(number) without a model: the shortest form (".5", "-.5", "12", "1234.5") with the
// session's decimal character.
QString formatNumberDefault(double value, const NlsSettings& nls);

// Whether TO_CHAR should treat `model` as a number model (it has digit positions, 9 or 0) rather
// than as a date model.
bool isNumberModel(const QString& model);

// TO_NUMBER(text, model); an empty model reads the text as an implicit conversion does.
// ORA-01722 when the text does not match, ORA-01481 for a bad model.
double parseNumber(const QString& text, const QString& model, const NlsSettings& nls);

// The implicit conversion of text to number: blanks around, a sign, digits with the session's
// decimal character, an optional exponent. ORA-01722 otherwise.
double parseNumberDefault(const QString& text, const NlsSettings& nls);

// ROUND (half away from zero) and TRUNC of the decimal value to `decimals` places; negative
// places round to tens, hundreds, ...
double roundNumber(double value, int decimals);
double truncNumber(double value, int decimals);

// --- Dates ----------------------------------------------------------------------------------

// TO_CHAR(date, model). Elements: YYYY YYY YY Y RRRR RR MM MON MONTH DD D DDD DY DAY HH HH12
// HH24 MI SS SSSSS AM PM A.M. P.M. J Q FM FX, "quoted text", punctuation and blanks. The case of
// the element sets the case of names (MON, Mon, mon). ORA-01821 for an unknown element.
QString formatDate(double dayNumber, const QString& model, const NlsSettings& nls);

// TO_DATE(text, model). Any punctuation in the text matches punctuation in the model; trailing
// elements may be missing (the time then is midnight, a missing day is the 1st, a missing month
// or year those of `today`); RR and two-digit RRRR years pick the century nearest `today`.
double parseDate(const QString& text, const QString& model, const NlsSettings& nls);
double parseDate(const QString& text, const QString& model, const NlsSettings& nls, const QDate& today);

// TRUNC/ROUND of a date to the unit a format names: DD DDD J (day), MM MON MONTH (month),
// YYYY YEAR YY Y ... (year), Q (quarter), HH HH12 HH24 (hour), MI (minute). ORA-01821 otherwise.
double truncDate(double dayNumber, const QString& unit);
double roundDate(double dayNumber, const QString& unit);

// ADD_MONTHS, LAST_DAY and MONTHS_BETWEEN with Oracle's month-end rules; the time is kept.
double addMonths(double dayNumber, int months);
double lastDay(double dayNumber);
double monthsBetween(double later, double earlier);

}  // namespace erpdb
