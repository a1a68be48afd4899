// Value conversions between QVariant and SQLite.
#include "erpdb/sqlite/SqliteValues.h"

#include "erpdb/Nls.h"
#include "platform/DayNumber.h"

#include <sqlite3.h>

#include <QDateTime>

namespace erpdb {

// Carries values between QVariant and SQLite in three places: statement parameters, arguments of
// SQL functions and results of SQL functions. Dates travel as day numbers in a double, and a
// subtype mark tells them from ordinary numbers when one function's result is handed to another.
// Empty text counts as NULL in both directions. Text and blobs are given to SQLite as
// SQLITE_TRANSIENT, which makes it copy them, because the local buffers are gone when the function
// returns.
void bindValue(sqlite3_stmt* st, int index, const QVariant& v) {
    if (v.isNull()) {
        sqlite3_bind_null(st, index);
        return;
    }
    switch (v.typeId()) {
        case QMetaType::QString: {
            const QString s = v.toString();
            if (s.isEmpty()) {  // Oracle stores the empty string as NULL
                sqlite3_bind_null(st, index);
                return;
            }
            // The length handed over is in UTF-8 bytes, not characters: "é" is one QChar but two
            // bytes.
            const QByteArray utf8 = s.toUtf8();
            sqlite3_bind_text(st, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
            return;
        }
        case QMetaType::Double:
        case QMetaType::Float:
            sqlite3_bind_double(st, index, v.toDouble());
            return;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            sqlite3_bind_int64(st, index, v.toLongLong());
            return;
        case QMetaType::Bool:
            sqlite3_bind_int64(st, index, v.toBool() ? 1 : 0);
            return;
        // A bound value cannot carry a subtype, so a function that receives this parameter
        // directly sees a plain number in fromSqliteValue(), not a date.
        case QMetaType::QDateTime:
            sqlite3_bind_double(st, index, platform::toDayNumber(v.toDateTime()));
            return;
        case QMetaType::QDate:
            sqlite3_bind_double(st, index, platform::toDayNumber(v.toDate()));
            return;
        case QMetaType::QByteArray: {
            const QByteArray bytes = v.toByteArray();
            // An empty byte array is bound as NULL, just like empty text.
            if (bytes.isEmpty())
                sqlite3_bind_null(st, index);
            else
                sqlite3_bind_blob(st, index, bytes.constData(), static_cast<int>(bytes.size()),
                                  SQLITE_TRANSIENT);
            return;
        }
        // Other types go in as their text form; one that QVariant cannot turn into text gives an
        // empty string and so NULL.
        default: {
            const QByteArray utf8 = v.toString().toUtf8();
            if (utf8.isEmpty())
                sqlite3_bind_null(st, index);
            else
                sqlite3_bind_text(st, index, utf8.constData(), static_cast<int>(utf8.size()),
                                  SQLITE_TRANSIENT);
            return;
        }
    }
}

// Goes by the storage class of the value at hand, not by a column's declaration, so the same
// argument may arrive with different types from row to row.
QVariant fromSqliteValue(sqlite3_value* value) {
    switch (sqlite3_value_type(value)) {
        case SQLITE_INTEGER:
        case SQLITE_FLOAT: {
            const double d = sqlite3_value_double(value);
            // The mark comes from setSqliteResult() and is not stored in tables: a date read from
            // a column arrives as a double, while one coming straight from a date function arrives
            // as a QDateTime.
            if (sqlite3_value_subtype(value) == kDateSubtype)
                return platform::fromDayNumber(d);
            return d;
        }
        case SQLITE_TEXT: {
            const int bytes = sqlite3_value_bytes(value);
            // Functions see empty text as a null variant, so they need not test for both.
            if (bytes == 0)
                return {};
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(value)), bytes);
        }
        // SQLite returns a null pointer for a zero-length blob; QByteArray accepts that with
        // length 0, and the result is an empty array, not a null variant.
        case SQLITE_BLOB: {
            const int bytes = sqlite3_value_bytes(value);
            return QByteArray(static_cast<const char*>(sqlite3_value_blob(value)), bytes);
        }
        default:
            return {};
    }
}

// Counterpart of fromSqliteValue() for what a function returns; exactly one result is set on each
// path.
void setSqliteResult(sqlite3_context* ctx, const QVariant& v) {
    if (v.isNull()) {
        sqlite3_result_null(ctx);
        return;
    }
    switch (v.typeId()) {
        case QMetaType::QString: {
            const QByteArray utf8 = v.toString().toUtf8();
            if (utf8.isEmpty())
                sqlite3_result_null(ctx);
            else
                sqlite3_result_text(ctx, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
            return;
        }
        case QMetaType::Double:
        case QMetaType::Float:
            sqlite3_result_double(ctx, v.toDouble());
            return;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Bool:
            // A bool becomes 1 or 0, the same as in bindValue().
            sqlite3_result_int64(ctx, v.toLongLong());
            return;
        case QMetaType::QDateTime:
        case QMetaType::QDate:
            sqlite3_result_double(ctx, v.typeId() == QMetaType::QDate
                                           ? platform::toDayNumber(v.toDate())
                                           : platform::toDayNumber(v.toDateTime()));
            // The mark has to follow the value, since setting a result clears any subtype set
            // before it.
            sqlite3_result_subtype(ctx, kDateSubtype);
            return;
        // Unlike in bindValue(), an empty byte array stays a zero-length blob here and does not
        // become NULL.
        case QMetaType::QByteArray: {
            const QByteArray bytes = v.toByteArray();
            sqlite3_result_blob(ctx, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
            return;
        }
        default: {
            const QByteArray utf8 = v.toString().toUtf8();
            sqlite3_result_text(ctx, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
            return;
        }
    }
}

}  // namespace erpdb
