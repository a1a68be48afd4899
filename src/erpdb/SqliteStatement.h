#pragma once
// A translated Oracle statement prepared on the session's SQLite connection: binds the
// parameters, runs it and hands back every row with Oracle's column names and types.

#include "db/Statement.h"
#include "erpdb/Translator.h"

struct sqlite3_stmt;

namespace erpdb {

class Session;

class SqliteStatement : public db::Statement {
public:
    // Throws DatabaseError (in Oracle's words) when SQLite refuses the translation.
    SqliteStatement(Session& session, Translation translation, QString oracleSql);
    ~SqliteStatement() override;

    const QStringList& parameterNames() const override { return translation_.parameters; }
    qint64 execute(std::vector<db::BoundValue>& params, db::ResultSet* rows) override;
    bool returnsRows() const override { return columnCount_ > 0; }

    StatementKind kind() const { return translation_.kind; }

private:
    void describeColumns();
    // Whether the translation found result column `column` to be a date.
    bool translatedAsDate(int column) const;

    Session& session_;
    Translation translation_;
    QString oracleSql_;
    sqlite3_stmt* stmt_ = nullptr;
    int columnCount_ = 0;
    std::vector<db::Column> columns_;  // ftUnknown where only the values can tell
};

}  // namespace erpdb
