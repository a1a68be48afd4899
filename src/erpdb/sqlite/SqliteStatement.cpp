// Execution of rendered statements and materialisation of their rows.
#include "erpdb/sqlite/SqliteStatement.h"

#include "db/DatabaseError.h"
#include "erpdb/sqlite/SqliteDialect.h"
#include "erpdb/sqlite/SqliteErrors.h"
#include "erpdb/sqlite/SqliteSession.h"
#include "erpdb/sqlite/SqliteValues.h"

#include <sqlite3.h>

namespace erpdb {
namespace {

// Prepares a rendered statement once, then runs it as often as asked, copying the result into the
// caller's ResultSet. A column's type is settled in stages: the declared type of its table column,
// the front end's date flags, the first non-null value of the run, and finally string. Preparing,
// running and error reporting share the session's connection handle, so the session has to outlive
// its statements.
db::FieldType typeFromDeclaration(const char* declared) {
    // SQLite gives no declared type for a result column that is an expression rather than a plain
    // table column.
    if (!declared)
        return db::ftUnknown;
    const QByteArray d = QByteArray(declared).toUpper();
    if (d.startsWith("DATE") || d.startsWith("TIMESTAMP"))
        return db::ftDateTime;
    if (d.contains("CLOB"))
        return db::ftMemo;
    if (d.contains("CHAR") || d.contains("TEXT"))
        return db::ftString;
    if (d.contains("BLOB"))
        return db::ftBlob;
    // Whatever matched none of the above counts as a number, so NUMBER(10,2) and INTEGER both end
    // here.
    return db::ftFloat;
}

db::FieldType typeFromValue(int sqliteType) {
    switch (sqliteType) {
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
            return db::ftFloat;
        case SQLITE_BLOB:
            return db::ftBlob;
        // Text lands here; NULL does not, because execute() asks only about non-null values.
        default:
            return db::ftString;
    }
}

}  // namespace

SqliteStatement::SqliteStatement(sqlite::SqliteSession& session, const front::OracleStatement& statement)
    : session_(session)
    , kind_(statement.kind)
    , parameters_(statement.parameters)
    , dateColumns_(statement.dateColumns)
    , starColumn_(statement.starColumn)
    , oracleSql_(statement.text) {
    const QByteArray utf8 = sqlite::render(statement).toUtf8();
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v3(session_.handle(), utf8.constData(), static_cast<int>(utf8.size()),
                                      SQLITE_PREPARE_PERSISTENT, &stmt_, &tail);
    if (rc != SQLITE_OK) {
        // The destructor does not run when a constructor throws, so the handle is dropped here;
        // finalizing a null handle does nothing.
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        sqlite::raiseSqliteError(session_.handle(), rc, oracleSql_, kind_);
    }
    // SQLite reports success with a null statement when the text is empty or holds only a comment.
    if (!stmt_)
        throw db::DatabaseError(QStringLiteral("ORA-00900: invalid SQL statement: %1").arg(oracleSql_), 900,
                                oracleSql_);
    describeColumns();
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(stmt_);
}

// Maps a result column to its entry in the front end's flags, where a star takes one entry but may
// yield many columns. With 3 flags, the star at 1 and 6 result columns, the star spans 6 - 2 = 4
// columns (1 to 4), and column 5 maps to flag 5 - 4 + 1 = 2.
bool SqliteStatement::typedAsDate(int column) const {
    const std::vector<bool>& dates = dateColumns_;
    const int star = starColumn_;
    int item = column;
    if (star >= 0 && column >= star) {
        const int starWidth = columnCount_ - (static_cast<int>(dates.size()) - 1);
        if (column < star + starWidth)
            return false;  // a table's own column: its declaration tells
        item = column - starWidth + 1;
    }
    return item < static_cast<int>(dates.size()) && dates[static_cast<size_t>(item)];
}

void SqliteStatement::describeColumns() {
    columnCount_ = sqlite3_column_count(stmt_);
    columns_.clear();
    for (int c = 0; c < columnCount_; ++c) {
        db::Column column;
        column.name = sqlite::oracleNames(QString::fromUtf8(sqlite3_column_name(stmt_, c)));
        column.type = typeFromDeclaration(sqlite3_column_decltype(stmt_, c));
        // A computed date is a plain number to SQLite; without the flag its first value would make
        // the column ftFloat.
        if (column.type == db::ftUnknown && typedAsDate(c))
            column.type = db::ftDateTime;
        columns_.push_back(std::move(column));
    }
}

qint64 SqliteStatement::execute(std::vector<db::BoundValue>& params, db::ResultSet* rows) {
    sqlite3* db = session_.handle();
    // Bindings survive a reset, so a short list would otherwise run with values left from the
    // previous execution.
    if (params.size() != static_cast<size_t>(parameters_.size()))
        throw db::DatabaseError(QStringLiteral("ORA-01008: not all variables bound"), 1008, oracleSql_);
    for (size_t i = 0; i < params.size(); ++i)
        bindValue(stmt_, static_cast<int>(i) + 1, params[i].value);

    bool typesKnown = true;
    if (rows) {
        // Types learnt from values go into this copy; columns_ keeps ftUnknown, so each run
        // decides afresh.
        rows->columns = columns_;
        rows->values.clear();
        rows->rowCount = 0;
        for (const db::Column& c : columns_)
            typesKnown = typesKnown && c.type != db::ftUnknown;
    }
    int rc;
    while ((rc = sqlite3_step(stmt_)) == SQLITE_ROW) {
        if (!rows)
            continue;
        // Values are stored flat, row after row: with 3 columns, row 2, column 1 (from zero) is at
        // 2 * 3 + 1 = 7. NULL must therefore add an entry too.
        for (int c = 0; c < columnCount_; ++c) {
            const int type = sqlite3_column_type(stmt_, c);
            // The first non-null value decides: NULL, 5, 'x' gives ftFloat, and the later text
            // does not change it.
            if (!typesKnown && rows->columns[static_cast<size_t>(c)].type == db::ftUnknown &&
                type != SQLITE_NULL)
                rows->columns[static_cast<size_t>(c)].type = typeFromValue(type);
            switch (type) {
                case SQLITE_INTEGER:
                case SQLITE_FLOAT:
                    // Dates stay day numbers here; only the column's type tells them from other
                    // numbers.
                    rows->values.emplace_back(sqlite3_column_double(stmt_, c));
                    break;
                case SQLITE_TEXT:
                    rows->values.emplace_back(
                        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt_, c)),
                                          sqlite3_column_bytes(stmt_, c)));
                    break;
                case SQLITE_BLOB:
                    rows->values.emplace_back(
                        QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt_, c)),
                                   sqlite3_column_bytes(stmt_, c)));
                    break;
                default:
                    rows->values.emplace_back();
                    break;
            }
        }
        ++rows->rowCount;
    }
    if (rc != SQLITE_DONE) {
        // Read the error before reset() so that its text is the step's own.
        try {
            sqlite::raiseSqliteError(db, rc, oracleSql_, kind_);
        } catch (...) {
            sqlite3_reset(stmt_);
            throw;
        }
    }
    // SQLite keeps the count of the last insert, update or delete on the connection, so other
    // kinds of statement would report a stale number.
    const bool changesRows =
        kind_ == StatementKind::Insert || kind_ == StatementKind::Update || kind_ == StatementKind::Delete;
    const qint64 changed = changesRows ? sqlite3_changes64(db) : 0;
    // SQLite refuses new bindings on a statement that has been stepped and not reset, so the next
    // execute() depends on this.
    sqlite3_reset(stmt_);
    // Columns still unknown had no rows or only NULLs.
    if (rows && !typesKnown)
        for (db::Column& c : rows->columns)
            if (c.type == db::ftUnknown)
                c.type = db::ftString;
    // Reached only when the run succeeded; a failure has already thrown.
    if (kind_ == StatementKind::Ddl)
        session_.schemaChanged();
    return changed;
}

}  // namespace erpdb
