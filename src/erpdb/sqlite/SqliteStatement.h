#pragma once
// An Oracle statement rendered in the SQLite dialect and prepared on the session's connection:
// binds the parameters, runs it and hands back every row with Oracle's column names and types.

#include "db/Statement.h"
#include "erpdb/front/OracleStatement.h"

struct sqlite3_stmt;

namespace erpdb {

namespace sqlite {
class SqliteSession;
}

class SqliteStatement : public db::Statement {
public:
    // Throws DatabaseError (in Oracle's words) when SQLite refuses the rendered statement.
    SqliteStatement(sqlite::SqliteSession& session, const front::OracleStatement& statement);
    ~SqliteStatement() override;

    const QStringList& parameterNames() const override { return parameters_; }
    qint64 execute(std::vector<db::BoundValue>& params, db::ResultSet* rows) override;
    bool returnsRows() const override { return columnCount_ > 0; }

    StatementKind kind() const { return kind_; }

private:
    void describeColumns();
    // Whether the front end found result column `column` to be a date.
    bool typedAsDate(int column) const;

    sqlite::SqliteSession& session_;
    StatementKind kind_;
    QStringList parameters_;
    std::vector<bool> dateColumns_;
    int starColumn_;
    QString oracleSql_;
    sqlite3_stmt* stmt_ = nullptr;
    int columnCount_ = 0;
    std::vector<db::Column> columns_;  // ftUnknown where only the values can tell
};

}  // namespace erpdb
