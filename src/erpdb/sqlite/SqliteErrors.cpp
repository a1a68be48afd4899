// Mapping SQLite's result codes and messages to Oracle's errors.
#include "erpdb/sqlite/SqliteErrors.h"

#include "db/DatabaseError.h"
#include "erpdb/OraError.h"
#include "erpdb/front/OracleFrontEnd.h"
#include "erpdb/sqlite/SqliteDialect.h"

#include <sqlite3.h>

#include <QRegularExpression>

#include <stdexcept>

namespace erpdb::sqlite {

// Goes from the most exact evidence to the least: an ORA- number already in the message, the
// extended code, the primary code, then the wording, with ORA-00600 for the rest. Call it before
// anything else uses the connection, because message and extended code are those of its latest
// call.
[[noreturn]] void raiseSqliteError(sqlite3* db, int rc, const QString& statement, StatementKind kind) {
    const QString raw = QString::fromUtf8(sqlite3_errmsg(db));
    const int ext = sqlite3_extended_errcode(db);
    const QString text = front::quotableText(statement);
    static const QRegularExpression oraPrefix(QStringLiteral("^ORA-(\\d{5}):"));
    // Errors raised inside the session's SQL functions arrive with their ORA- number in front and
    // pass through with number and text unchanged.
    if (const auto m = oraPrefix.match(raw); m.hasMatch())
        throw db::DatabaseError(raw, m.captured(1).toInt(), text);
    // Throws on every call, so the break statements after it are not reached.
    auto fail = [&](int code, const QString& message) -> void {
        throw db::DatabaseError(OraError::format(code, message), code, text);
    };
    // Takes what follows the first colon: "UNIQUE constraint failed: NORDA__T.ID" gives
    // NORDA.T.ID. Without a colon indexOf returns -1, and mid(0) keeps the whole message.
    const QString detail = oracleNames(raw.mid(raw.indexOf(u':') + 1).trimmed());
    switch (ext) {
        case SQLITE_CONSTRAINT_UNIQUE:
        case SQLITE_CONSTRAINT_PRIMARYKEY:
            fail(1, QStringLiteral("unique constraint (%1) violated").arg(detail));
            break;
        case SQLITE_CONSTRAINT_NOTNULL:
            fail(1400, QStringLiteral("cannot insert NULL into (%1)").arg(detail));
            break;
        case SQLITE_CONSTRAINT_FOREIGNKEY:
            // SQLite has one code for both directions of a broken foreign key, so the kind of
            // statement decides between child and parent.
            if (kind == StatementKind::Delete)
                fail(2292, QStringLiteral("integrity constraint violated - child record found"));
            fail(2291, QStringLiteral("integrity constraint violated - parent key not found"));
            break;
        case SQLITE_CONSTRAINT_CHECK:
            fail(2290, QStringLiteral("check constraint violated"));
            break;
        default:
            break;
    }
    // The low byte of an extended code is the primary one: 517 (SQLITE_BUSY_SNAPSHOT) & 0xff is 5,
    // SQLITE_BUSY.
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            fail(54, QStringLiteral("resource busy and acquire with NOWAIT specified or timeout expired"));
            break;
        case SQLITE_READONLY:
            fail(16000, QStringLiteral("database open for read-only access"));
            break;
        case SQLITE_FULL:
            fail(1653, QStringLiteral("unable to extend table: the disk is full"));
            break;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            fail(1578, QStringLiteral("ORACLE data block corrupted: %1").arg(raw));
            break;
        default:
            break;
    }
    const QString oracleRaw = oracleNames(raw);
    // From here on SQLite offers no finer code than a general error, so the start or wording of
    // its message decides.
    if (raw.startsWith(QLatin1String("no such table")))
        fail(942, QStringLiteral("table or view does not exist (%1)").arg(detail));
    if (raw.startsWith(QLatin1String("no such column")) || raw.startsWith(QLatin1String("no such function")))
        fail(904, QStringLiteral("\"%1\": invalid identifier").arg(detail));
    if (raw.startsWith(QLatin1String("wrong number of arguments")))
        fail(909, QStringLiteral("invalid number of arguments (%1)").arg(oracleRaw));
    if (raw.contains(QLatin1String("already exists")))
        fail(955, QStringLiteral("name is already used by an existing object (%1)").arg(oracleRaw));
    if (raw.contains(QLatin1String("syntax error")) || raw.contains(QLatin1String("incomplete input")))
        fail(900,
             QStringLiteral("invalid SQL statement (%1): %2").arg(oracleRaw, text.simplified().left(300)));
    fail(600, QStringLiteral("internal error code, arguments: [%1]").arg(oracleRaw));
    // Not reached, but the compiler cannot see that fail throws, and a noreturn function must not
    // run off its end.
    throw std::logic_error("unreachable");
}

}  // namespace erpdb::sqlite
