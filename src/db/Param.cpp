// Parameter values and their conversion to the declared type at binding time.
#include "db/Param.h"

#include "db/DatabaseError.h"
#include "platform/DateTimeFormat.h"
#include "platform/DayNumber.h"
#include "platform/NumberFormat.h"

#include <cmath>

namespace db {
namespace {

// Stores a parameter's value with its type and converts between the two. The setters keep the
// value much as given and mark the parameter bound; coerceToType() does the converting, returning
// a new value and leaving the stored one alone. An untyped parameter takes its type from its first
// recognised value through this function. Values that cannot be converted end in
// conversionFailed(), which names the parameter.
FieldType typeOf(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::QString:
            return ftString;
        case QMetaType::Double:
        case QMetaType::Float:
            return ftFloat;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            return ftInteger;
        case QMetaType::Bool:
            return ftBoolean;
        case QMetaType::QDate:
            return ftDate;
        case QMetaType::QDateTime:
            return ftDateTime;
        case QMetaType::QByteArray:
            return ftBlob;
        default:
            return ftUnknown;
    }
}

[[noreturn]] void conversionFailed(const QVariant& value, FieldType type, const QString& name) {
    throw DatabaseError(QStringLiteral("Parameter '%1': the value '%2' cannot be converted to type %3.")
                            .arg(name, value.toString())
                            .arg(static_cast<int>(type)));
}

// Text is read in the process number format and dates become day numbers. Other types rely on Qt's
// conversion, whose flag separates a real 0 from a failure.
double toDouble(const QVariant& value, FieldType type, const QString& name) {
    switch (value.typeId()) {
        case QMetaType::QString: {
            double d = 0;
            if (!platform::tryStrToFloat(value.toString(), d))
                conversionFailed(value, type, name);
            return d;
        }
        case QMetaType::QDate:
            return platform::toDayNumber(value.toDate());
        case QMetaType::QDateTime:
            return platform::toDayNumber(value.toDateTime());
        default: {
            bool ok = false;
            const double d = value.toDouble(&ok);
            if (!ok)
                conversionFailed(value, type, name);
            return d;
        }
    }
}

}  // namespace

QVariant coerceToType(const QVariant& value, FieldType type, const QString& paramName) {
    // Null comes first and stays null for every type, so it is never turned into 0, "" or a date.
    if (value.isNull())
        return {};
    switch (type) {
        case ftString:
        case ftMemo:
            switch (value.typeId()) {
                case QMetaType::QString:
                    return value;
                // Doubles and dates use the process formats instead of QVariant's own text,
                // matching what Field::asString() shows.
                case QMetaType::Double:
                case QMetaType::Float:
                    return platform::floatToStr(value.toDouble());
                case QMetaType::QDateTime:
                    return platform::dateTimeToStr(value.toDateTime());
                case QMetaType::QDate:
                    return platform::dateTimeToStr(value.toDate().startOfDay());
                default:
                    return value.toString();
            }
        case ftFloat:
        case ftCurrency:
        case ftBCD:
            return toDouble(value, type, paramName);
        case ftSmallint:
        case ftInteger:
        case ftWord: {
            const double d = toDouble(value, type, paramName);
            // NaN and infinity have no integer value, so they must be refused before rounding.
            if (!std::isfinite(d))
                conversionFailed(value, type, paramName);
            // Rounds instead of truncating: 2.5 binds as 3 and -2.5 as -3.
            return static_cast<qint64>(std::llround(d));
        }
        case ftBoolean:
            // Truth values go out as the integers 1 and 0. By Qt's rule the texts "", "0" and
            // "false" count as false and other text as true.
            return value.toBool() ? qint64(1) : qint64(0);
        case ftDate:
        case ftTime:
        case ftDateTime: {
            QDateTime dt;
            if (value.typeId() == QMetaType::QDateTime) {
                dt = value.toDateTime();
            } else if (value.typeId() == QMetaType::QDate) {
                dt = value.toDate().startOfDay();
            } else if (value.typeId() == QMetaType::QString) {
                try {
                    dt = platform::strToDateTime(value.toString());
                } catch (const std::exception&) {
                    conversionFailed(value, type, paramName);
                }
            } else {
                // Anything else must be a number and is taken as a day number.
                dt = platform::fromDayNumber(toDouble(value, type, paramName));
            }
            // Catches an invalid date from whichever branch produced it, so it raises an error
            // instead of being passed on.
            if (!dt.isValid())
                conversionFailed(value, type, paramName);
            // A pure date drops its time, so 14:30 becomes 00:00 of the same day; ftTime and
            // ftDateTime keep it.
            if (type == ftDate)
                dt.setTime(QTime(0, 0));
            return dt;
        }
        case ftBlob:
            return value.toByteArray();
        case ftUnknown:
        default:
            // Without a declared type there is no target to convert to, so the value passes
            // through as it is.
            return value;
    }
}

void Param::setValue(const QVariant& value) {
    // A type once set is kept. After a first text value the parameter is ftString, and a later
    // number is still converted to text. A null first value leaves the type unknown, so the next
    // value decides.
    if (dataType_ == ftUnknown)
        dataType_ = typeOf(value);
    value_ = value;
    bound_ = true;
}

void Param::setAsString(const QString& value) {
    // The typed setters replace any earlier type, unlike setValue().
    dataType_ = ftString;
    value_ = value;
    bound_ = true;
}

void Param::setAsFloat(double value) {
    dataType_ = ftFloat;
    value_ = value;
    bound_ = true;
}

void Param::setAsInteger(qint64 value) {
    dataType_ = ftInteger;
    value_ = value;
    bound_ = true;
}

void Param::setAsDateTime(const QDateTime& value) {
    dataType_ = ftDateTime;
    // An invalid date-time is stored as null, so it counts as a missing value and does not fail in
    // coerceToType().
    value_ = value.isValid() ? QVariant(value) : QVariant();
    bound_ = true;
}

void Param::setAsDate(const QDate& value) {
    dataType_ = ftDate;
    // Stored as a date-time at the start of the day, the form coerceToType() also produces for
    // ftDate.
    value_ = value.isValid() ? QVariant(value.startOfDay()) : QVariant();
    bound_ = true;
}

// Sets an explicit null: the parameter counts as bound and keeps its type for later values.
void Param::clear() {
    value_ = QVariant();
    bound_ = true;
}

// Converts the stored value whatever its declared type; null gives an empty string.
QString Param::asString() const {
    return coerceToType(value_, ftString, name_).toString();
}

double Param::asFloat() const {
    const QVariant v = coerceToType(value_, ftFloat, name_);
    // Null reads as 0. Text that is not a number has already thrown DatabaseError in the
    // conversion above.
    return v.isNull() ? 0.0 : v.toDouble();
}

}  // namespace db
