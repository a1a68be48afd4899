#pragma once
// What a database driver offers the data layer: prepared statements that run with one value
// per named parameter and hand back their rows all at once.

#include "db/FieldType.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace db {

struct Column {
    QString name;  // as the server names it: upper case unless the statement quoted it
    FieldType type = ftUnknown;
};

// The rows of one execution, row-major. Values are null QVariants, doubles, qint64, QStrings or
// QByteArrays; date columns hold day numbers (doubles) that the fields turn into QDateTime.
struct ResultSet {
    std::vector<Column> columns;
    std::vector<QVariant> values;
    int rowCount = 0;

    const QVariant& at(int row, int column) const {
        return values[static_cast<size_t>(row) * columns.size() + static_cast<size_t>(column)];
    }
    void clear() {
        columns.clear();
        values.clear();
        rowCount = 0;
    }
};

struct BoundValue {
    QVariant value;  // null QVariant = SQL NULL
    FieldType type = ftUnknown;
    bool written = false;  // set by a block that assigned the parameter (an output parameter)
};

class Statement {
public:
    virtual ~Statement() = default;

    // Distinct parameter names, upper case, in order of first occurrence in the text.
    virtual const QStringList& parameterNames() const = 0;

    // Runs the statement with params[i] bound to parameterNames()[i]. A statement that yields rows
    // replaces the contents of *rows (when given) with all of them. A block may write values of
    // its output parameters back into params. Returns the number of rows changed.
    virtual qint64 execute(std::vector<BoundValue>& params, ResultSet* rows) = 0;

    // True when the statement yields rows (a select).
    virtual bool returnsRows() const = 0;

    // False for statements that must not stay in the statement cache (one that holds a secret).
    virtual bool reusable() const { return true; }
};

}  // namespace db
