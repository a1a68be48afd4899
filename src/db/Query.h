#pragma once
// The query component: Oracle SQL text held as lines, named parameters, and the rows of the
// last open() held in memory, with a current-row cursor and fields read by name.

#include "db/Field.h"
#include "db/Param.h"
#include "db/Statement.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace db {

class Connection;
class Database;

class Query {
public:
    // The query runs on the database component registered under `databaseName` (without regard
    // to case), looked up when it runs.
    explicit Query(QString databaseName = QStringLiteral("Data_Base"));
    explicit Query(Database& database);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    const QString& databaseName() const { return databaseName_; }
    void setDatabaseName(const QString& name);

    // SQL text. Changing it closes the query and renews the parameter list; parameters whose names
    // stay keep their type and value.
    const QStringList& sql() const { return sql_; }
    void setSql(const QStringList& lines);
    void setSql(const QString& text);
    void addSql(const QString& line);
    void clearSql();
    QString sqlText() const { return text_; }

    std::vector<Param>& params() { return params_; }
    const std::vector<Param>& params() const { return params_; }
    int paramCount() const { return static_cast<int>(params_.size()); }
    // Throws DatabaseError when the statement has no parameter of that name.
    Param& paramByName(const QString& name);
    Param* findParam(const QString& name);

    // Runs a select and keeps all its rows; the cursor stands on the first row.
    void open();
    // Opens each of `queries` (distinct ones) as open() does, in one round trip to a database
    // server where the driver can: for selects whose values do not come from each other's rows.
    // Queries on different databases open one after the other. When one fails, all stay closed.
    static void openTogether(std::initializer_list<Query*> queries);
    // Runs any statement; rows it might yield are dropped.
    void execSQL();
    void close();
    bool active() const { return active_; }
    qint64 rowsAffected() const { return rowsAffected_; }

    // Cursor over the rows of the last open().
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    bool isEmpty() const { return rows_.rowCount == 0; }
    int recordCount() const { return rows_.rowCount; }
    int recNo() const { return row_ + 1; }  // 1-based, as the component counts
    void first();
    void next();
    void prior();
    void last();
    void moveTo(int row);  // 0-based
    // Moves to the first row whose field equals the value (texts compared without regard to case
    // when caseInsensitive); returns false and stays put when none does.
    bool locate(const QString& fieldName, const QVariant& value, bool caseInsensitive = false);

    int fieldCount() const { return static_cast<int>(rows_.columns.size()); }
    Field field(int index) const { return Field(this, index); }
    // Throws DatabaseError naming the field when the query has no such column.
    Field fieldByName(const QString& name) const;
    std::optional<Field> findField(const QString& name) const;
    // The field's value on the current row (Field::value(): null, number, text, bytes or date);
    // throws DatabaseError naming the field when the query has no such column.
    QVariant value(const QString& fieldName) const { return fieldByName(fieldName).value(); }
    // True when the field holds the number 1, the convention of the ERP's flag columns; false
    // for null and any other number. Throws DatabaseError for a missing field or a text that is
    // not a number.
    bool isOn(const QString& fieldName) const;
    QStringList fieldNames() const;
    const std::vector<Column>& columns() const { return rows_.columns; }

    // The value at a row of the last open(), for views that show all rows.
    const QVariant& rawValue(int row, int column) const { return rows_.at(row, column); }

    // Run after open() and after every move of the cursor to another row (not when empty).
    std::function<void(Query&)> afterScroll;
    // Run after open().
    std::function<void(Query&)> afterOpen;

    // The database it runs on: the one it was given, else the one its name finds. Throws
    // DatabaseError when there is none.
    Database& database();

private:
    friend class Field;
    friend class Database;
    void textChanged();
    void run(bool wantRows);
    // The first half of a run: closes, prepares on the database's connection and binds the values.
    Database& bind();
    // The second half, once the statement ran: output values back, and the rows open when wanted.
    void ran(Database& db, bool wantRows);
    void prepare(Connection& connection);
    void releaseStatement();
    void scrolled();

    QString databaseName_;
    Database* fixedDatabase_ = nullptr;
    QStringList sql_;
    QString text_;
    std::vector<Param> params_;

    // The prepared statement, leased from the connection it was prepared on.
    Connection* connection_ = nullptr;
    std::weak_ptr<void> connectionAlive_;
    std::unique_ptr<Statement> statement_;
    std::vector<int> paramIndex_;  // statement parameter i -> params_ index
    std::vector<BoundValue> bound_;

    ResultSet rows_;
    Database* openedOn_ = nullptr;
    int row_ = 0;
    bool eof_ = true;
    bool bof_ = true;
    bool active_ = false;
    qint64 rowsAffected_ = 0;
};

// Named values for selectValue(): {{"codigo", 1}, {"nome", text}}. Each takes its declared
// type from its value, as Param::setValue does.
using Binds = std::vector<std::pair<QString, QVariant>>;

// Runs a select on `database` and gives the first column of its first row (as Field::value()),
// or a null QVariant when there is no row. Every parameter of the statement needs a value in
// `binds`, and every value there a parameter of the statement. Throws DatabaseError.
QVariant selectValue(Database& database, const QString& sql, const Binds& binds = {});

}  // namespace db
