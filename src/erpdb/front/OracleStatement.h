#pragma once
// What the Oracle front end makes of one statement of the module, for a back end to run: its kind,
// its parameters, and its tokens, each noted with what it means in Oracle wherever a back end has to
// say it in other words (names in the ERP schemas, sequences, SYSDATE and USER, '' as NULL, and the
// operators whose Oracle meaning differs from the standard's). A back end renders this in its own
// dialect and never reads the text again, so the subset the module may use is decided once.

#include "db/SqlLexer.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

namespace erpdb {

enum class StatementKind {
    Select,
    Insert,
    Update,
    Delete,
    Ddl,             // CREATE/DROP/ALTER TABLE, INDEX, VIEW
    Block,           // BEGIN ... END; / DECLARE ...
    SetRole,         // SET ROLE r IDENTIFIED BY p: args = role, password
    CreateSequence,  // args = name, start, increment
    DropSequence,    // args = name
    CommentOn,       // args = TABLE|COLUMN, object, text
    AlterSession,    // args = name, value, name, value, ...
    Commit,
    Rollback,
};

namespace front {

// What a token means where a back end must not copy it as written. Names keep their parts in
// upper case, as Oracle reads an unquoted name.
enum class TokenRole : std::uint8_t {
    AsWritten,        // spaces, comments, strings, numbers, quoted identifiers, other symbols
    EmptyString,      // '': Oracle's NULL
    Parameter,        // :name; see TokenNote::parameter
    Name,             // a keyword, column, alias or table outside the ERP schemas, maybe dotted
    ErpTable,         // SCHEMA.TABLE of an ERP schema: parts = schema, table
    ErpColumn,        // SCHEMA.TABLE.COLUMN of an ERP schema: parts = schema, table, column
    PackageFunction,  // SCHEMA.PACKAGE.FUNCTION, a stored function; TokenNote::call when arguments follow
    NextValue,        // SEQUENCE.NEXTVAL: parts = the sequence's name ("NORDA_PCP", "SQ_PALLET")
    CurrentValue,     // SEQUENCE.CURRVAL: parts as for NextValue
    Sysdate,          // SYSDATE: the database's clock
    User,             // USER: the session's user
    Minus,            // the set operator MINUS
    Division,         // '/': Oracle divides exactly, whatever the operands' types
    ConcatSeparator,  // '||' between two operands of a concatenation chain (see TokenNote::concatOpens)
    Omitted,          // a ROWNUM condition with its AND (or its WHERE), said instead as a RowLimit
    ResultColumn,     // an ORDER BY item of a RowLimit's block as a column of the block's result:
                      // TokenNote::position, else parts = the column's name
};

// Oracle sorts NULL as the largest value. An ORDER BY item without its own NULLS clause ends at a
// token noted with the order Oracle gives it.
enum class ImpliedNulls : std::uint8_t { None, First, Last };

struct TokenNote {
    TokenRole role = TokenRole::AsWritten;
    // A dotted name is one noted token that covers the tokens up to `last` (inclusive).
    int last = -1;
    QStringList parts;   // the parts of a name
    int parameter = -1;  // index in OracleStatement::parameters
    bool call = false;   // a package function with its arguments after it
    // Oracle's DELETE table needs no FROM; the FROM goes before this token.
    bool fromBefore = false;
    // Chains of || whose operands Oracle joins treating NULL as empty, and which bind like + and -:
    // how many open before this token and close after it.
    std::uint8_t concatOpens = 0;
    std::uint8_t concatCloses = 0;
    // Dates that Oracle reads as text where they stand (LIKE, UPPER, ||): how many start at this token
    // and end after it. A back end turns them into text in the session's date format.
    std::uint8_t dateTextOpens = 0;
    std::uint8_t dateTextCloses = 0;
    ImpliedNulls nulls = ImpliedNulls::None;
    int position = 0;  // ResultColumn: the item's place in the select list (from 1), 0 when by name
};

// A query block whose WHERE clause Oracle cuts with ROWNUM: it yields at most `rows` rows. Oracle
// numbers the rows as FROM and WHERE yield them, before the block's ORDER BY sorts them, so a
// block with an ORDER BY is cut first and sorted after: its ORDER BY items are noted as columns of
// its result (TokenRole::ResultColumn), which a back end can sort by outside the cut block.
struct RowLimit {
    int select = 0;       // token index of the block's SELECT
    int last = 0;         // token index of its last significant token, ORDER BY included
    int orderBy = -1;     // token index of the ORDER of its ORDER BY; -1 when it has none
    bool branch = false;  // one branch of UNION, INTERSECT or MINUS
    qint64 rows = 0;
};

struct OracleStatement {
    StatementKind kind = StatementKind::Select;
    QString text;                        // as the module wrote it
    std::vector<db::sql::Token> tokens;  // of the whole text; empty for blocks and session statements
    std::vector<TokenNote> notes;        // one per token; a back end renders those before `end`
    // Tokens from `end` on are not the statement proper: a trailing ';' or a FOR UPDATE clause.
    int end = 0;
    // SELECT ... FOR UPDATE: the clause starts at token `end`. Oracle locks the rows it reads.
    bool forUpdate = false;
    QStringList parameters;  // distinct upper-case names, in order of first use
    QStringList args;        // operands of the statements a session runs itself
    // For a select: which items of the select list yield dates (a `*` expanded where its columns are
    // known). A back end needs it when its values do not tell (dates kept as numbers).
    std::vector<bool> dateColumns;
    // The index in dateColumns of a `*` whose columns only the database knows (a table's): it stands
    // for as many result columns as the statement has beyond the other items. -1: none.
    int starColumn = -1;
    // The query blocks that ROWNUM cuts.
    std::vector<RowLimit> rowLimits;
};

// What the front end needs to know of the database.
struct Context {
    // Whether a dotted upper-case name ("NORDA.PKG_NORDA.GET_EMPRESA") is a stored function, or a
    // stored procedure (which SQL may not call).
    std::function<bool(const QString&)> isFunction;
    std::function<bool(const QString&)> isProcedure;
    // Upper-case names of columns declared DATE in any table.
    const QSet<QString>* dateColumnNames = nullptr;
};

}  // namespace front
}  // namespace erpdb
