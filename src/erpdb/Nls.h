#pragma once
// The national-language settings of one stand-in session (NLS_NUMERIC_CHARACTERS,
// NLS_DATE_FORMAT, NLS_DATE_LANGUAGE): Oracle keeps them per session, and every conversion
// between numbers, dates and text inside SQL depends on them.

#include <QChar>
#include <QString>

namespace erpdb {

struct NlsSettings {
    QChar decimalChar = QLatin1Char('.');
    QChar groupChar = QLatin1Char(',');
    QString dateFormat = QStringLiteral("DD-MON-RR");
    // "AMERICAN" or "BRAZILIAN PORTUGUESE": month and day names of TO_CHAR/TO_DATE.
    QString dateLanguage = QStringLiteral("AMERICAN");
};

// SQLite subtype that marks a value produced by a date-returning function (SYSDATE, TO_DATE,
// TRUNC of such a value), so that TO_CHAR without a mask can tell a date from a number.
constexpr unsigned kDateSubtype = 68;  // 'D'

}  // namespace erpdb
