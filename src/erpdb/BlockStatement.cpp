// Running anonymous blocks: the block's unit of work, its steps and the atomicity of its calls.
#include "erpdb/BlockStatement.h"

#include "db/DatabaseError.h"
#include "db/SqlLexer.h"
#include "erpdb/OraError.h"
#include "erpdb/Packages.h"
#include "erpdb/Session.h"
#include "platform/DayNumber.h"

#include <exception>

namespace erpdb {
namespace {

using front::Block;
using front::BlockArg;
using front::BlockSql;
using front::BlockStep;

// Runs a parsed anonymous block as one atomic unit. The constructor parses the text once and works
// out whether the block may write; each execute then uses a fresh Runner that opens the unit,
// walks the steps and finishes or undoes the unit. The bound parameters are the state the steps
// share: a value one step assigns is what a later step reads. An OraError raised in a step becomes
// a DatabaseError, the type the block's own handlers catch.
const QString kBlockSavepoint = QStringLiteral("ERPDB_BLOCK");
// Differs from the block's savepoint name, so undoing a failed call keeps the work of the steps
// before it.
const QString kCallSavepoint = QStringLiteral("ERPDB_CALL");

db::DatabaseError asDatabaseError(const OraError& e) {
    return db::DatabaseError(e.message(), e.code());
}

}  // namespace

// Runs one execution of a parsed block.
class BlockStatement::Runner {
public:
    // Holds params by reference: assignments land in the caller's vector at once, and undoing the
    // unit does not take them back.
    Runner(Session& session, std::vector<db::BoundValue>& params, bool writes)
        : session_(session), params_(params), writes_(writes) {}

    void run(const Block& root) {
        // Must be read before startUnit, because afterwards the session no longer tells whose
        // transaction is open.
        ownTransaction_ = !session_.inTransaction();
        startUnit();
        try {
            runBody(root);
        } catch (...) {
            undoUnit();
            throw;
        }
        finishUnit();
    }

private:
    // The block's unit of work: its own transaction when the caller has none, else a savepoint
    // inside the caller's transaction. Only a block that may write takes the write lock at once;
    // one that only reads and sets session values must not wait for another terminal's writer.
    void startUnit() {
        if (ownTransaction_)
            session_.beginUnit(writes_);
        else
            session_.savepoint(kBlockSavepoint);
    }
    void finishUnit() {
        // Without an open transaction there is nothing to commit and no savepoint left to release.
        if (!session_.inTransaction())
            return;
        if (ownTransaction_)
            session_.commit();
        else
            session_.releaseSavepoint(kBlockSavepoint);
    }
    // Called while an exception is being handled; swallowing its own failures lets run() rethrow
    // the original error.
    void undoUnit() noexcept {
        try {
            if (!session_.inTransaction())
                return;
            if (ownTransaction_)
                session_.rollback();
            else
                session_.rollbackToSavepoint(kBlockSavepoint);
        } catch (...) {
            // The original error matters more than a failed undo.
        }
    }

    // Runs a block's steps and, if it has a handler, the handler's steps on a DatabaseError. Other
    // exceptions pass the handler by and end the whole block. Nothing is undone here: steps that
    // succeeded before the error keep their effect while the handler runs.
    void runBody(const Block& body) {
        if (!body.hasHandler) {
            runSteps(body.steps);
            return;
        }
        try {
            runSteps(body.steps);
        } catch (const db::DatabaseError&) {
            // Handlers nest, so the outer error is put back once the inner handler is done. A
            // RAISE later in the outer handler then rethrows the outer error, not the inner one.
            const std::exception_ptr saved = current_;
            current_ = std::current_exception();
            runSteps(body.handler);
            current_ = saved;
        }
    }

    void runSteps(const std::vector<BlockStep>& steps) {
        for (const BlockStep& step : steps) {
            // Converting at each step lets the enclosing runBody catch an OraError from a
            // procedure or a check here just like a DatabaseError from a statement.
            try {
                runStep(step);
            } catch (const OraError& e) {
                throw asDatabaseError(e);
            }
        }
    }

    // Picks the sub-statement's values out of the block's parameters, in the order the
    // sub-statement expects. With paramIndex {2, 0} it gets the third block parameter, then the
    // first. The values are copies, so what the statement writes into them does not reach the
    // block's parameters.
    std::vector<db::BoundValue> bindFor(const BlockSql& sub) const {
        std::vector<db::BoundValue> values;
        values.reserve(sub.paramIndex.size());
        for (int i : sub.paramIndex)
            values.push_back(params_[static_cast<size_t>(i)]);
        return values;
    }

    // Tries the three forms of an argument in turn: a block parameter's current value, a literal,
    // or an expression run as a query whose first column of the first row is the result. A query
    // without rows gives null.
    QVariant evaluate(const BlockArg& arg) const {
        if (arg.param >= 0)
            return params_[static_cast<size_t>(arg.param)].value;
        if (arg.literal)
            return arg.value;
        std::vector<db::BoundValue> values = bindFor(*arg.expression);
        db::ResultSet rows;
        arg.expression->statement->execute(values, &rows);
        if (rows.rowCount == 0 || rows.columns.empty())
            return {};
        const QVariant& v = rows.at(0, 0);
        // Result sets carry dates as day numbers; without this step a date would reach a parameter
        // or procedure as a plain double.
        if (!v.isNull() && db::isDateType(rows.columns[0].type))
            return platform::fromDayNumber(v.toDouble());
        return v;
    }

    void assignParam(int index, const QVariant& value) {
        params_[static_cast<size_t>(index)].value = value;
        params_[static_cast<size_t>(index)].written = true;
    }

    void restartAfterTransactionEnd() {
        // Oracle goes on in a new transaction; the rest of the block stays atomic. A caller's
        // transaction was a writing one, and stays so.
        const bool write = writes_ || !ownTransaction_;
        // The commit or rollback also removed the block's savepoint, so a joined block needs a new
        // one for finishUnit to release. The transaction begun here is left open for the caller at
        // the end.
        session_.beginUnit(write);
        if (!ownTransaction_)
            session_.savepoint(kBlockSavepoint);
    }

    void runStep(const BlockStep& step) {
        switch (step.kind) {
            case BlockStep::Kind::Null:
                return;
            case BlockStep::Kind::Commit:
                session_.commit();
                restartAfterTransactionEnd();
                return;
            case BlockStep::Kind::Rollback:
                session_.rollback();
                restartAfterTransactionEnd();
                return;
            case BlockStep::Kind::Raise:
                if (!current_)
                    throw OraError(
                        6550, QStringLiteral("PLS-00367: a RAISE statement with no exception name must be "
                                             "inside an exception handler"));
                // Does not return, so control cannot run on into the next case.
                std::rethrow_exception(current_);
            case BlockStep::Kind::RaiseApplicationError: {
                const QVariant code = evaluate(step.args[0]);
                const QVariant message = evaluate(step.args[1]);
                // The block passes a negative code and OraError takes the positive number: -20001
                // becomes 20001 and is accepted. A positive 20001 becomes -20001 and a null code
                // becomes 0, so both end in error 21000.
                const int number = static_cast<int>(-code.toDouble());
                if (number < 20000 || number > 20999)
                    throw OraError(21000,
                                   QStringLiteral("error number argument to raise_application_error of %1 is "
                                                  "out of range")
                                       .arg(code.toString()));
                throw OraError(number, message.toString());
            }
            case BlockStep::Kind::AssignVariable:
                session_.setPackageVariable(step.variable, evaluate(step.args[0]));
                return;
            case BlockStep::Kind::AssignParam:
                assignParam(step.targetParam, evaluate(step.args[0]));
                return;
            case BlockStep::Kind::Sql: {
                std::vector<db::BoundValue> values = bindFor(*step.sql);
                step.sql->statement->execute(values, nullptr);
                return;
            }
            case BlockStep::Kind::SelectInto: {
                std::vector<db::BoundValue> values = bindFor(*step.sql);
                db::ResultSet rows;
                step.sql->statement->execute(values, &rows);
                // Row and column counts are checked before the first assignment, so a failed
                // SELECT INTO leaves its target parameters as they were.
                if (rows.rowCount == 0)
                    throw OraError(1403, QStringLiteral("no data found"));
                if (rows.rowCount > 1)
                    throw OraError(1422,
                                   QStringLiteral("exact fetch returns more than requested number of rows"));
                if (rows.columns.size() != step.into.size())
                    throw OraError(6550,
                                   QStringLiteral("PLS-00413: wrong number of values in the INTO list"));
                for (size_t c = 0; c < step.into.size(); ++c) {
                    QVariant v = rows.at(0, static_cast<int>(c));
                    if (!v.isNull() && db::isDateType(rows.columns[c].type))
                        v = platform::fromDayNumber(v.toDouble());
                    assignParam(step.into[c], v);
                }
                return;
            }
            case BlockStep::Kind::Call:
                call(step);
                return;
            case BlockStep::Kind::Block:
                runBody(*step.block);
                return;
        }
    }

    // Evaluates the arguments, runs the procedure on that local list and copies changed entries
    // back to the parameters they came from. When the procedure throws, the copying is skipped and
    // the parameters keep their values.
    void call(const BlockStep& step) {
        std::vector<QVariant> args;
        args.reserve(step.args.size());
        for (const BlockArg& a : step.args)
            args.push_back(evaluate(a));
        // A call is atomic like a statement: what it did is undone when it fails.
        session_.savepoint(kCallSavepoint);
        try {
            step.procedure->body(session_, args);
        } catch (...) {
            try {
                // A procedure may have ended the transaction, and the savepoint went with it. A
                // failed undo is dropped so that the procedure's error is the one rethrown.
                if (session_.inTransaction())
                    session_.rollbackToSavepoint(kCallSavepoint);
            } catch (...) {
            }
            throw;
        }
        if (session_.inTransaction())
            session_.releaseSavepoint(kCallSavepoint);
        for (size_t i = 0; i < step.args.size(); ++i) {
            const BlockArg& a = step.args[i];
            // Only an argument that is itself a parameter can receive output. One whose value did
            // not change is not marked as written.
            if (a.param >= 0 && args[i] != params_[static_cast<size_t>(a.param)].value)
                assignParam(a.param, args[i]);
        }
    }

    Session& session_;
    std::vector<db::BoundValue>& params_;
    const bool writes_;
    bool ownTransaction_ = false;
    std::exception_ptr current_;
};

BlockStatement::BlockStatement(Session& session, const QString& source)
    : session_(session), source_(source), names_(db::sql::parameterNames(source)) {
    try {
        // Handed to the block reader, which uses it to get the block's embedded queries prepared
        // on this session.
        const auto prepare = [this](const front::OracleStatement& st) -> std::unique_ptr<db::Statement> {
            return session_.prepareRead(st);
        };
        body_ = front::readBlock(source_, names_, session_.frontEndContext(), prepare);
        // Kept for each execution: it decides whether startUnit asks for the write lock.
        writes_ = front::mayWrite(*body_);
    } catch (const OraError& e) {
        throw db::DatabaseError(e.message(), e.code(), source_);
    }
}

BlockStatement::~BlockStatement() = default;

qint64 BlockStatement::execute(std::vector<db::BoundValue>& params, db::ResultSet* rows) {
    if (rows)
        rows->clear();
    // Steps index params by position in names_, so a shorter vector would be read past its end.
    if (params.size() != static_cast<size_t>(names_.size()))
        throw db::DatabaseError(QStringLiteral("ORA-01008: not all variables bound"), 1008, source_);
    // Errors from steps arrive already converted; this catches an OraError from opening or
    // finishing the unit and adds the block's text.
    try {
        Runner(session_, params, writes_).run(*body_);
    } catch (const OraError& e) {
        throw db::DatabaseError(e.message(), e.code(), source_);
    }
    return 0;
}

}  // namespace erpdb
