#pragma once
// One column of the current row of an open query, read through the conversions of the
// database component (numbers with the process number format, day numbers as dates).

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

    // The value: null, double, qint64, QString, QByteArray, or QDateTime for date columns.
    QVariant value() const;
    bool isNull() const;
    // "" for null; numbers in the process format; dates as short date and time.
    QString asString() const;
    // 0 for null. Throws DatabaseError when a text is not a number.
    double asFloat() const;
    qint64 asInteger() const;
    // Invalid for null.
    QDateTime asDateTime() const;
    QByteArray asBytes() const;

private:
    const QVariant& raw() const;
    const Query* query_;
    int index_;
};

}  // namespace db
