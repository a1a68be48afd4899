// Field reads on the current row, with the conversions of the database component.
#include "db/Field.h"

#include "db/DatabaseError.h"
#include "db/Query.h"
#include "platform/DateTimeFormat.h"
#include "platform/DayNumber.h"
#include "platform/NumberFormat.h"

#include <cmath>

namespace db {
namespace {
// Has static storage because raw() returns a reference, which must outlive the call even when
// there is no row to point into.
const QVariant kNull;

// A date value as the driver delivered it (QDateTime, or QDate for a date without time); invalid
// for any other value.
QDateTime deliveredDateTime(const QVariant& v) {
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    // A date without a time becomes the first valid moment of that day in local time, so the
    // callers below handle a single type.
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().startOfDay();
    return {};
}
}  // namespace

// Looks the value up afresh on each call, so a Field kept across cursor moves reads whichever row
// is current. With 3 columns, row 2 and column 1 give values[2 * 3 + 1], the element at 7. Neither
// index is checked here.
const QVariant& Field::raw() const {
    if (query_->rows_.rowCount == 0)  // no current row
        return kNull;
    return query_->rows_.at(query_->row_, index_);
}

// Reads the column list rather than a row, so it also works on a result with columns but no rows.
QString Field::fieldName() const {
    return query_->rows_.columns[static_cast<size_t>(index_)].name;
}

FieldType Field::dataType() const {
    return query_->rows_.columns[static_cast<size_t>(index_)].type;
}

bool Field::isNull() const {
    return raw().isNull();
}

QVariant Field::value() const {
    const QVariant& v = raw();
    if (v.isNull())
        return {};
    // The column type decides here: a double is a day number only in a date column, and elsewhere
    // stays a plain number.
    if (isDateType(dataType()) && v.typeId() == QMetaType::Double)
        return platform::fromDayNumber(v.toDouble());
    if (v.typeId() == QMetaType::QDate)
        return deliveredDateTime(v);
    return v;
}

QString Field::asString() const {
    const QVariant& v = raw();
    if (v.isNull())
        return {};
    switch (v.typeId()) {
        case QMetaType::QString:
            return v.toString();
        case QMetaType::Double:
            if (isDateType(dataType()))
                return platform::dateTimeToStr(platform::fromDayNumber(v.toDouble()));
            return platform::floatToStr(v.toDouble());
        case QMetaType::LongLong:
            return QString::number(v.toLongLong());
        case QMetaType::QByteArray:
            // Latin-1 maps each byte to one character, so no byte sequence fails to convert.
            return QString::fromLatin1(v.toByteArray());
        case QMetaType::QDateTime:
        case QMetaType::QDate:
            return platform::dateTimeToStr(deliveredDateTime(v));
        default:
            return v.toString();
    }
}

double Field::asFloat() const {
    const QVariant& v = raw();
    if (v.isNull())
        return 0;
    switch (v.typeId()) {
        case QMetaType::Double:
            return v.toDouble();
        case QMetaType::LongLong:
            return static_cast<double>(v.toLongLong());
        case QMetaType::QString: {
            double d = 0;
            // Blanks around the number are accepted, but the error message quotes the text
            // untrimmed.
            if (!platform::tryStrToFloat(v.toString().trimmed(), d))
                throw DatabaseError(
                    QStringLiteral("'%1' não é um número válido (campo %2).").arg(v.toString(), fieldName()));
            return d;
        }
        case QMetaType::QDateTime:
        case QMetaType::QDate:
            return platform::toDayNumber(deliveredDateTime(v));
        default:
            return v.toDouble();
    }
}

qint64 Field::asInteger() const {
    const QVariant& v = raw();
    // Returned directly because a double holds whole numbers exactly only up to 2^53;
    // 9007199254740993 would come back as 9007199254740992.
    if (v.typeId() == QMetaType::LongLong)
        return v.toLongLong();
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. Null gives 0, and asFloat()
    // throws for text that is not a number.
    return std::llround(asFloat());
}

QDateTime Field::asDateTime() const {
    const QVariant& v = raw();
    if (v.isNull())
        return {};
    switch (v.typeId()) {
        // Unlike value(), this takes a number as a day number whatever the column's type.
        case QMetaType::Double:
        case QMetaType::LongLong:
            return platform::fromDayNumber(v.toDouble());
        case QMetaType::QString:
            try {
                return platform::strToDateTime(v.toString());
            } catch (const std::exception&) {
                // Rethrown as DatabaseError so that callers catch one type and the message names
                // the field.
                throw DatabaseError(QStringLiteral("'%1' não é uma data e hora válida (campo %2).")
                                        .arg(v.toString(), fieldName()));
            }
        case QMetaType::QDateTime:
        case QMetaType::QDate:
            return deliveredDateTime(v);
        default:
            return v.toDateTime();
    }
}

QByteArray Field::asBytes() const {
    const QVariant& v = raw();
    // Text yields its UTF-8 bytes, so "é" gives two; null yields an empty array.
    if (v.typeId() == QMetaType::QString)
        return v.toString().toUtf8();
    return v.toByteArray();
}

}  // namespace db
