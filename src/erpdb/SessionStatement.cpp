// The statements the stand-in answers itself: session settings, roles, transactions and the
// catalog statements that each back end keeps its own way.
#include "erpdb/SessionStatement.h"

#include "db/DatabaseError.h"
#include "erpdb/OraError.h"
#include "erpdb/Session.h"

namespace erpdb {
namespace {

// Reads its arguments as a flat list of name and value pairs and applies them in order. A refusal
// at a later pair leaves the earlier settings of the same statement in force.
void alterSession(Session& session, const QStringList& args) {
    for (qsizetype i = 0; i + 1 < args.size(); i += 2) {
        const QString& name = args[i];
        const QString& value = args[i + 1];
        if (name == u"NLS_NUMERIC_CHARACTERS") {
            // The value must be exactly two different characters, decimal sign first: ",." makes
            // the comma the decimal sign and the point the group sign. With equal characters a
            // number could not be read back unambiguously.
            if (value.size() != 2 || value[0] == value[1])
                throw OraError(
                    12705, QStringLiteral("Cannot access NLS data files or invalid environment specified"));
            session.nls().decimalChar = value[0];
            session.nls().groupChar = value[1];
        } else if (name == u"NLS_DATE_FORMAT") {
            session.nls().dateFormat = value;
        } else if (name == u"NLS_DATE_LANGUAGE") {
            // The language is compared and kept in upper case, so any spelling of case is accepted
            // and later comparisons with the stored value can be exact.
            const QString language = value.toUpper();
            if (language != u"AMERICAN" && language != u"BRAZILIAN PORTUGUESE")
                throw OraError(
                    12705, QStringLiteral("Cannot access NLS data files or invalid environment specified"));
            session.nls().dateLanguage = language;
        } else {
            throw OraError(922, QStringLiteral("missing or invalid option (%1)").arg(name));
        }
    }
}

}  // namespace

SessionStatement::SessionStatement(Session& session, const front::OracleStatement& statement)
    : session_(session), kind_(statement.kind), parameters_(statement.parameters), args_(statement.args) {}

// Bound values are ignored, and the result is zero rows for every kind. A result set handed in is
// emptied first, so the caller cannot mistake rows of an earlier statement for an answer.
qint64 SessionStatement::execute(std::vector<db::BoundValue>&, db::ResultSet* rows) {
    if (rows)
        rows->clear();
    const QStringList& a = args_;
    try {
        switch (kind_) {
            case StatementKind::SetRole:
                // Needs the role name first and the password second in the argument list.
                session_.setRole(a[0], a[1]);
                break;
            case StatementKind::CreateSequence:
            case StatementKind::DropSequence:
            case StatementKind::CommentOn:
                session_.runCatalogStatement(kind_, a);
                break;
            case StatementKind::AlterSession:
                alterSession(session_, a);
                break;
            case StatementKind::Commit:
                session_.commit();
                break;
            case StatementKind::Rollback:
                session_.rollback();
                break;
            default:
                throw OraError(900, QStringLiteral("invalid SQL statement"));
        }
    } catch (const OraError& e) {
        // Callers of the data layer expect DatabaseError, so the Oracle number and the full
        // "ORA-nnnnn: text" are carried over. Other exceptions pass through unchanged.
        throw db::DatabaseError(e.message(), e.code());
    }
    return 0;
}

}  // namespace erpdb
