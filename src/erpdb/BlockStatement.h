#pragma once
// Anonymous PL/SQL blocks as the module writes them: package procedure calls, DML, SELECT ...
// INTO bind variables, package variable assignments, COMMIT/ROLLBACK, RAISE_APPLICATION_ERROR,
// nested blocks and EXCEPTION WHEN OTHERS handlers that may RAISE. A block is atomic as a
// statement: when it fails, what it did since its last COMMIT is undone and an open transaction
// of the caller stays open for the caller to decide. A block takes the database's write lock only
// when one of its steps may write (DML, a writing package procedure, SELECT ... FOR UPDATE).

#include "db/Statement.h"

#include <memory>

namespace erpdb {

class Session;

class BlockStatement : public db::Statement {
public:
    // Parses the block; throws DatabaseError (ORA-06550) naming the part it does not understand.
    BlockStatement(Session& session, const QString& source);
    ~BlockStatement() override;

    const QStringList& parameterNames() const override { return names_; }
    qint64 execute(std::vector<db::BoundValue>& params, db::ResultSet* rows) override;
    bool returnsRows() const override { return false; }

    struct Body;
    struct Step;

private:
    class Runner;
    Session& session_;
    QString source_;
    QStringList names_;
    std::unique_ptr<Body> body_;
    bool writes_ = true;
};

}  // namespace erpdb
