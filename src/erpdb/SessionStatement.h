#pragma once
// Statements that the stand-in runs itself rather than its back end's SQL: SET ROLE, sequences,
// comments, ALTER SESSION, COMMIT and ROLLBACK.

#include "db/Statement.h"
#include "erpdb/front/OracleStatement.h"

namespace erpdb {

class Session;

class SessionStatement : public db::Statement {
public:
    SessionStatement(Session& session, const front::OracleStatement& statement);

    const QStringList& parameterNames() const override { return parameters_; }
    qint64 execute(std::vector<db::BoundValue>& params, db::ResultSet* rows) override;
    bool returnsRows() const override { return false; }
    // A SET ROLE statement holds a password: it is never kept for reuse.
    bool reusable() const override { return kind_ != StatementKind::SetRole; }

private:
    Session& session_;
    StatementKind kind_;
    QStringList parameters_;
    QStringList args_;
};

}  // namespace erpdb
