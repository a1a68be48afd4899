// Mapping the server's SQLSTATEs to Oracle's errors.
#include "erpdb/postgres/PgErrors.h"

#include "db/DatabaseError.h"
#include "erpdb/OraError.h"
#include "erpdb/front/OracleFrontEnd.h"

#include <libpq-fe.h>

#include <QRegularExpression>

#include <stdexcept>

namespace erpdb::postgres {
namespace {

// Gives an empty string for a field the server did not send, so raiseServerError() can read every
// field up front and let the branches use what applies. The text belongs to the result; fromUtf8()
// copies it.
QString field(const pg_result* r, int code) {
    const char* v = PQresultErrorField(r, code);
    return v ? QString::fromUtf8(v) : QString();
}

// SCHEMA.NAME as Oracle names a constraint or a column.
QString qualified(const QString& schema, const QString& name) {
    // The server reports folded names, and upper case makes them Oracle's again: schema
    // "norda_pcp" with "pk_x" becomes NORDA_PCP.PK_X. An empty schema leaves the name alone,
    // without a leading dot.
    return (schema.isEmpty() ? name : schema + u'.' + name).toUpper();
}

}  // namespace

void raiseServerError(const pg_result* r, const QString& statement) {
    const QString text = front::quotableText(statement);
    const QString state = field(r, PG_DIAG_SQLSTATE);
    const QString primary = field(r, PG_DIAG_MESSAGE_PRIMARY);
    // This comes before any SQLSTATE: the server functions raise "ORA-20000: ..." with
    // PostgreSQL's general state for raised exceptions, which no branch below knows, so the error
    // would end as ORA-00600. Here it keeps 20000 and its message as it stands.
    static const QRegularExpression oraPrefix(QStringLiteral("^ORA-(\\d{5}):"));
    if (const auto m = oraPrefix.match(primary); m.hasMatch())
        throw db::DatabaseError(primary, m.captured(1).toInt(), text);
    // It always throws, so the branches below need no return, and the first one that matches
    // decides.
    const auto fail = [&](int code, const QString& message) {
        throw db::DatabaseError(OraError::format(code, message), code, text);
    };
    const QString schema = field(r, PG_DIAG_SCHEMA_NAME);
    const QString constraint = qualified(schema, field(r, PG_DIAG_CONSTRAINT_NAME));
    if (state == u"23505")
        fail(1, QStringLiteral("unique constraint (%1) violated").arg(constraint));
    if (state == u"23502")
        fail(1400, QStringLiteral("cannot insert NULL into (%1)")
                       .arg(qualified(schema,
                                      field(r, PG_DIAG_TABLE_NAME) + u'.' + field(r, PG_DIAG_COLUMN_NAME))));
    if (state == u"23503") {
        // The server says which side is missing: a delete or update of a parent still referenced.
        if (primary.contains(QLatin1String("still referenced")) ||
            primary.startsWith(QLatin1String("update or delete")))
            fail(2292,
                 QStringLiteral("integrity constraint (%1) violated - child record found").arg(constraint));
        // What is left of 23503 is the child's side: an insert or update whose key has no parent
        // row.
        fail(2291,
             QStringLiteral("integrity constraint (%1) violated - parent key not found").arg(constraint));
    }
    if (state == u"23514")
        fail(2290, QStringLiteral("check constraint (%1) violated").arg(constraint));
    if (state == u"55P03")
        fail(54, QStringLiteral("resource busy and acquire with NOWAIT specified or timeout expired"));
    if (state == u"40P01")
        fail(60, QStringLiteral("deadlock detected while waiting for resource"));
    if (state == u"40001")
        fail(8177, QStringLiteral("can't serialize access for this transaction"));
    if (state == u"42P01") {
        // The server names the relation as the statement wrote it, folded: a sequence or a table.
        static const QRegularExpression relation(QStringLiteral("relation \"([^\"]+)\""));
        // With `relation "sq_x" does not exist`, the name is SQ_X; a statement holding
        // SQ_X.NEXTVAL gives ORA-02289, any other ORA-00942. PgSession::nextValue() sends
        // nextval() instead, so it gets 942 here and turns it into 2289 itself. When the pattern
        // finds no name, the server's whole message takes its place.
        const QString name = relation.match(primary).captured(1).toUpper();
        if (!name.isEmpty() && (statement.contains(name + QStringLiteral(".NEXTVAL"), Qt::CaseInsensitive) ||
                                statement.contains(name + QStringLiteral(".CURRVAL"), Qt::CaseInsensitive)))
            fail(2289, QStringLiteral("sequence does not exist (%1)").arg(name));
        fail(942, QStringLiteral("table or view does not exist (%1)").arg(name.isEmpty() ? primary : name));
    }
    // State 55000 covers many objects that are not ready for use, so the message must tell this
    // case apart; the others go on to ORA-00600.
    if (state == u"55000" && primary.startsWith(QLatin1String("currval of sequence"))) {
        static const QRegularExpression sequence(QStringLiteral("sequence \"([^\"]+)\""));
        fail(8002, QStringLiteral("sequence %1.CURRVAL is not yet defined in this session")
                       .arg(sequence.match(primary).captured(1).toUpper()));
    }
    if (state == u"42703" || state == u"42883")
        fail(904, QStringLiteral("invalid identifier (%1)").arg(primary));
    if (state == u"42P07" || state == u"42710")
        fail(955, QStringLiteral("name is already used by an existing object (%1)").arg(primary));
    // Only the message is cut to 300 characters on one line; the exception still carries the uncut
    // `text`.
    if (state == u"42601")
        fail(900, QStringLiteral("invalid SQL statement (%1): %2").arg(primary, text.simplified().left(300)));
    if (state == u"22012")
        fail(1476, QStringLiteral("divisor is equal to zero"));
    if (state == u"22001")
        fail(12899, QStringLiteral("value too large for column (%1)").arg(primary));
    if (state == u"22003")
        fail(1438, QStringLiteral("value larger than specified precision allowed for this column"));
    if (state == u"22P02")
        fail(1722, QStringLiteral("invalid number (%1)").arg(primary));
    if (state == u"22007" || state == u"22008")
        fail(1861, QStringLiteral("literal does not match format string (%1)").arg(primary));
    if (state == u"2BP01" || state == u"42501")
        fail(1031, QStringLiteral("insufficient privileges (%1)").arg(primary));
    // Class 08 is a connection failure and 57P a server that is shutting down or ending the
    // session. The raw statement is passed because raiseLostConnection() makes its own quotable
    // text.
    if (state.startsWith(QLatin1String("08")) || state.startsWith(QLatin1String("57P")))
        raiseLostConnection(primary, statement);
    if (state == u"53100")
        fail(1653, QStringLiteral("unable to extend table: the disk is full"));
    // A state without a branch keeps its SQLSTATE and the server's message as arguments, so the
    // cause can still be found.
    fail(600, QStringLiteral("internal error code, arguments: [%1] [%2]").arg(state, primary));
    // The lambda's type does not tell the compiler that it never returns, and a [[noreturn]]
    // function must not appear to reach its end.
    throw std::logic_error("unreachable");
}

// Reached from raiseServerError() for the states that mean a lost connection, and directly from
// PgSession when libpq reports the connection as broken and there may be no result to read. The
// detail is trimmed because libpq's messages end in a newline; a blank one leaves out the
// parentheses.
void raiseLostConnection(const QString& detail, const QString& statement) {
    const QString message =
        detail.trimmed().isEmpty()
            ? QStringLiteral("end-of-file on communication channel")
            : QStringLiteral("end-of-file on communication channel (%1)").arg(detail.trimmed());
    throw db::DatabaseError(OraError::format(3113, message), 3113, front::quotableText(statement));
}

}  // namespace erpdb::postgres
