#pragma once
// An Oracle statement rendered in the PostgreSQL dialect and prepared on the session's connection.
// Values are bound with the server type their QVariant names (numbers as numeric, dates as
// timestamp, bytes as bytea); text is bound without a type, so that the server reads it as the
// column it meets, and as text where nothing says which type it is. The statement is prepared once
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
    };
    const Prepared& preparedFor(QByteArray types);

    PgSession& session_;
    std::weak_ptr<void> alive_;
    StatementKind kind_;
    QStringList parameters_;
    QString oracleSql_;
    QByteArray serverSql_;
    std::vector<Prepared> prepared_;
};

}  // namespace erpdb::postgres
