#pragma once
// One column of the current row of an open query, read through the conversions of the
// database component (numbers with the process number format, dates as date-times). A driver may
// deliver a date as a day number (the SQLite stand-in keeps them so) or as a QDateTime (a server
// back end); a field reads both the same way.

#include "db/FieldType.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace db {

class Query;

class Field {
public:
    Field(const Query* query, int index) : query_(query), index_(index) {}

    QString fieldName() const;
    FieldType dataType() const;
    int index() const { return index_; }

    // The value: null, double, qint64, QString, QByteArray, or QDateTime for date columns and for
    // date values of any column.
    QVariant value() const;
    bool isNull() const;
    // "" for null; numbers in the process format; dates as short date and time.
    QString asString() const;
    // 0 for null; a date as its day number. Throws DatabaseError when a text is not a number.
    double asFloat() const;
    qint64 asInteger() const;
    // Invalid for null; a number as a day number, a text in the process date format. Throws
    // DatabaseError when a text is not a date.
    QDateTime asDateTime() const;
    QByteArray asBytes() const;

private:
    const QVariant& raw() const;
    const Query* query_;
    int index_;
};

}  // namespace db
