#pragma once
// An anonymous block (read by the front end, see front/Block.h) run on either back end. A block is
// atomic as a statement: when it fails, what it did since its last COMMIT is undone and an open
// transaction of the caller stays open for the caller to decide. The back end learns whether one
// of its steps may write (DML, a writing package procedure, SELECT ... FOR UPDATE), so that a block
// that only reads never waits for another terminal's writer on a back end with one writer.

#include "db/Statement.h"
#include "erpdb/front/Block.h"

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

private:
    class Runner;
    Session& session_;
    QString source_;
    QStringList names_;
    std::unique_ptr<front::Block> body_;
    bool writes_ = true;
};

}  // namespace erpdb
