#pragma once
// Named parameters of a query: each has a declared type and a value, and the value is bound
// to every occurrence of the name in the statement.

#include "db/FieldType.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <vector>

namespace db {

// Parameters are named without regard to case. The lengths are compared first: folding the case of
// every name is what made statements of many parameters slow to fill.
inline bool sameParamName(const QString& a, const QString& b) {
    return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
}

class Param {
public:
    explicit Param(QString name) : name_(std::move(name)) {}

    const QString& name() const { return name_; }
    FieldType dataType() const { return dataType_; }
    void setDataType(FieldType type) { dataType_ = type; }

    const QVariant& value() const { return value_; }
    // Sets the value; an unknown type is taken from the value.
    void setValue(const QVariant& value);
    // The typed setters also declare the type, as the database component does.
    void setAsString(const QString& value);
    void setAsFloat(double value);
    void setAsInteger(qint64 value);
    void setAsDateTime(const QDateTime& value);
    void setAsDate(const QDate& value);
    // Null value; the parameter counts as set.
    void clear();

    bool isNull() const { return value_.isNull(); }
    // False until a value (or null) was given: running a statement with an unset parameter is an error.
    bool isBound() const { return bound_; }

    QString asString() const;
    double asFloat() const;

private:
    QString name_;
    FieldType dataType_ = ftUnknown;
    QVariant value_;
    bool bound_ = false;
};

// Converts a parameter value to its declared type for binding (strings to numbers with the
// process number format, day numbers to dates, ...). Throws DatabaseError when it cannot.
QVariant coerceToType(const QVariant& value, FieldType type, const QString& paramName);

}  // namespace db
