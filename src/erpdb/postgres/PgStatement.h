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

namespace erpdb::postgres {

class PgSession;

class PgStatement : public db::Statement {
public:
    PgStatement(PgSession& session, const front::OracleStatement& statement);
    ~PgStatement() override;

    const QStringList& parameterNames() const override { return parameters_; }
    qint64 execute(std::vector<db::BoundValue>& params, db::ResultSet* rows) override;
    bool returnsRows() const override { return kind_ == StatementKind::Select; }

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
