#pragma once
// Moving values between Qt and SQLite the way the stand-in stores them: empty texts are NULL,
// dates are day numbers.

#include <QVariant>

struct sqlite3_context;
struct sqlite3_stmt;
struct sqlite3_value;

namespace erpdb {

// Binds one parameter value (1-based index).
void bindValue(sqlite3_stmt* statement, int index, const QVariant& value);
// A function argument: null, double (INTEGER and REAL alike), QString, QByteArray, or QDateTime for
// a value marked as a date.
QVariant fromSqliteValue(sqlite3_value* value);
// A function result; a QDateTime becomes a day number marked as a date.
void setSqliteResult(sqlite3_context* ctx, const QVariant& value);

}  // namespace erpdb
