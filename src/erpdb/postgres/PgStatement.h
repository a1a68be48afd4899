#pragma once
// An Oracle statement rendered in the PostgreSQL dialect and prepared on the session's connection.
// Values are bound with the server type their QVariant names (numbers as numeric, dates as
// timestamp, bytes as bytea); text is bound without a type, so that the server reads it as the
// column it meets (converted by the session's NLS settings where that is a number or a date), and as
// text where nothing says which type it is. The statement is prepared once
// for each combination of value types it is run with.

#include "db/Statement.h"
#include "erpdb/front/OracleStatement.h"

#include <QByteArray>

#include <memory>
#include <vector>

struct pg_conn;
struct pg_result;

namespace erpdb::postgres {

class PgSession;

class PgStatement : public db::Statement {
public:
    PgStatement(PgSession& session, const front::OracleStatement& statement);
    ~PgStatement() override;

    const QStringList& parameterNames() const override { return parameters_; }
    qint64 execute(std::vector<db::BoundValue>& params, db::ResultSet* rows) override;
    bool returnsRows() const override { return kind_ == StatementKind::Select; }

    // One execution of the prepared form, ready to send: the form's name and the values as the
    // server takes them (null data: NULL).
    struct Execution {
        QByteArray name;
        std::vector<QByteArray> data;
        std::vector<int> formats;
        // Sends it on the connection (a PQsend* call): 1 when sent.
        int send(pg_conn* c) const;
    };
    // The execution of these values, preparing the form they need first when the connection does
    // not have it yet. Throws DatabaseError.
    Execution executionFor(const std::vector<db::BoundValue>& params);
    // Fills *rows (when given) from the server's result of an execution; returns the rows changed.
    qint64 take(const pg_result* r, db::ResultSet* rows);
    const QString& oracleSql() const { return oracleSql_; }

private:
    struct Prepared {
        QByteArray types;  // one letter per parameter, see PgStatement.cpp
        QByteArray name;
        int generation = 0;
        // The type the server gave each untyped value, as a letter: text it reads as a number or a
        // date is converted here by the session's NLS settings, as Oracle's implicit conversion does.
        QByteArray serverTypes;
    };
    const Prepared& preparedFor(QByteArray types);
    const Prepared& remember(const QByteArray& types, const QByteArray& name);
    // The parameter (from 0) nearest the server's error position: the first after it when `after`
    // (a function's arguments), else the nearest either side (an operator's operands); -1 for none.
    int parameterAt(int position, bool after) const;

    PgSession& session_;
    std::weak_ptr<void> alive_;
    StatementKind kind_;
    QStringList parameters_;
    QString oracleSql_;
    QByteArray serverSql_;
    std::vector<Prepared> prepared_;
};

}  // namespace erpdb::postgres
