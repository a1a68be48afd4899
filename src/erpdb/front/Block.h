#pragma once
// Anonymous PL/SQL blocks as the module writes them, read into steps that any back end can run:
// package procedure calls, DML, SELECT ... INTO bind variables, package variable assignments,
// COMMIT/ROLLBACK, RAISE_APPLICATION_ERROR, nested blocks and EXCEPTION WHEN OTHERS handlers
// that may RAISE. The SQL inside a block goes through the front end like any statement, and is
// prepared by the back end that will run the block.

#include "db/Statement.h"
#include "erpdb/front/OracleStatement.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace erpdb {

struct Procedure;

namespace front {

// A SELECT or DML piece of a block, prepared on the back end, with its parameters mapped to the
// block's: parameter i of the statement is the block's parameter paramIndex[i].
struct BlockSql {
    std::unique_ptr<db::Statement> statement;
    std::vector<int> paramIndex;
};

// An argument of a call or the value of an assignment.
struct BlockArg {
    int param = -1;  // a bare bind variable: also an output
    bool literal = false;
    QVariant value;
    std::unique_ptr<BlockSql> expression;  // SELECT <expr> FROM DUAL
};

struct Block;

struct BlockStep {
    enum class Kind {
        Null,
        Commit,
        Rollback,
        Raise,
        RaiseApplicationError,
        AssignVariable,
        AssignParam,
        Sql,
        SelectInto,
        Call,
        Block
    };
    Kind kind = Kind::Null;
    QString text;
    QString variable;        // AssignVariable: PACKAGE_OWNER.PACKAGE.VARIABLE
    int targetParam = -1;    // AssignParam
    bool forUpdate = false;  // SELECT ... INTO ... FOR UPDATE: locks what it reads
    std::unique_ptr<BlockSql> sql;
    std::vector<int> into;  // SelectInto: the block parameters that take the columns
    const Procedure* procedure = nullptr;
    std::vector<BlockArg> args;
    std::unique_ptr<front::Block> block;
};

struct Block {
    std::vector<BlockStep> steps;
    bool hasHandler = false;  // EXCEPTION WHEN OTHERS THEN handler
    std::vector<BlockStep> handler;
};

// Prepares one SELECT or DML piece of a block on the back end.
using PrepareSql = std::function<std::unique_ptr<db::Statement>(const OracleStatement&)>;

// Reads the block `source`, whose bind variables are `parameterNames` (upper case, in order).
// Throws OraError 6550 (PLS-00103, PLS-00201, PLS-00306) naming what it does not understand (among
// it a procedure or package variable that no package declares), and
// the front end's errors for the SQL inside it.
std::unique_ptr<Block> readBlock(const QString& source, const QStringList& parameterNames,
                                 const Context& context, const PrepareSql& prepare);

// Whether a block may write the database (DML, a writing package procedure, SELECT ... FOR
// UPDATE), so that the back end takes its write locks at once. COMMIT and ROLLBACK write nothing of
// their own.
bool mayWrite(const Block& block);

}  // namespace front
}  // namespace erpdb
