// Reading SET ROLE, sequence, comment and ALTER SESSION statements into their operands.
#include "erpdb/front/SessionCommands.h"

namespace erpdb::front {
namespace {

using db::sql::TokenKind;

// Handed to the static refuse in place of the statement, so a refusal about the password clause
// cannot carry the password.
const QString kSetRoleText = QStringLiteral("SET ROLE ...");

// Each statement method walks the significant tokens by index, with statementEnd as its limit, and
// returns the operands in a fixed order. Leading keywords that a method does not test itself are
// taken as given, so the kind passed in has to match the text.
class Commands {
public:
    explicit Commands(const StatementTokens& tokens) : t_(tokens) {}

    // A possibly dotted name starting at significant index k; k moves past it.
    QString nameAt(int& k) const {
        // at() does not check its index, so a statement that stops after its keywords is refused
        // before the look-up.
        if (k >= t_.sigCount())
            t_.refuse(900, QStringLiteral("missing name"));
        QString name;
        const int i = t_.at(k);
        // An unquoted name is folded to upper case and a quoted one is not, so emp and EMP are the
        // same name while "emp" is another.
        if (t_.tok(i).kind == TokenKind::QuotedIdentifier)
            name = db::sql::unquoteIdentifier(t_.text(i));
        else if (t_.tok(i).kind == TokenKind::Identifier)
            name = t_.upper(i);
        else
            t_.refuse(900, QStringLiteral("missing name"));
        ++k;
        // For DROP SEQUENCE app.seq, k starts at 2 and ends at 5, and the name is APP.SEQ.
        while (t_.sigIs(k, u".") && k + 1 < t_.sigCount()) {
            name += u'.' + t_.upperSig(k + 1);
            k += 2;
        }
        return name;
    }

    // Returns the role and then the password, which stays empty when nothing follows the role.
    QStringList setRole() const {
        const int end = t_.statementEnd();
        int k = 2;
        const QString role = nameAt(k);
        QString password;
        if (k < end) {
            // The test on k + 2 catches a missing password before at() is used. upperSig gives an
            // empty string past the end, so the word tests need no bounds check.
            if (t_.upperSig(k) != u"IDENTIFIED" || t_.upperSig(k + 1) != u"BY" || k + 2 >= end)
                StatementTokens::refuse(900, QStringLiteral("SET ROLE expects IDENTIFIED BY"), kSetRoleText);
            const int i = t_.at(k + 2);
            // The case of a password matters, so an unquoted one is taken as written and not
            // folded as a name would be.
            password = t_.tok(i).kind == TokenKind::QuotedIdentifier ? db::sql::unquoteIdentifier(t_.text(i))
                                                                     : t_.text(i).toString();
            if (k + 3 != end)
                StatementTokens::refuse(933, QStringLiteral("SQL command not properly ended"), kSetRoleText);
        }
        return {role, password};
    }

    QStringList createSequence() const {
        const int end = t_.statementEnd();
        int k = 2;
        const QString name = nameAt(k);
        QString start = QStringLiteral("1");
        QString increment = QStringLiteral("1");
        // A minus sign is a token of its own and is joined to the digits here. The index is a
        // copy, so the caller has to move k itself.
        const auto number = [&](int at) {
            QString n;
            if (t_.sigIs(at, u"-")) {
                n = QStringLiteral("-");
                ++at;
            }
            if (at >= end || t_.sigKind(at) != TokenKind::Number)
                t_.refuse(900, QStringLiteral("number expected"));
            return n + t_.upperSig(at);
        };
        while (k < end) {
            const QString w = t_.upperSig(k);
            if (w == u"START" && t_.upperSig(k + 1) == u"WITH") {
                start = number(k + 2);
                // START WITH - 5 takes four tokens and START WITH 5 takes three; the sign in the
                // result tells which.
                k += start.startsWith(u'-') ? 4 : 3;
            } else if (w == u"INCREMENT" && t_.upperSig(k + 1) == u"BY") {
                increment = number(k + 2);
                k += increment.startsWith(u'-') ? 4 : 3;
            } else if (w == u"CACHE" || w == u"MINVALUE" || w == u"MAXVALUE") {
                k += 2;
            } else if (w == u"NOCACHE" || w == u"NOCYCLE" || w == u"NOORDER" || w == u"ORDER" ||
                       w == u"NOMINVALUE" || w == u"NOMAXVALUE") {
                k += 1;
            } else {
                t_.refuse(900, QStringLiteral("unsupported sequence option %1").arg(w));
            }
        }
        return {name, start, increment};
    }

    QStringList dropSequence() const {
        int k = 2;
        const QString name = nameAt(k);
        if (k != t_.statementEnd())
            t_.refuse(933, QStringLiteral("SQL command not properly ended"));
        return {name};
    }

    // COMMENT ON TABLE|COLUMN name IS 'text'
    QStringList comment() const {
        const int end = t_.statementEnd();
        const QString what = t_.upperSig(2);
        if (t_.upperSig(1) != u"ON" || (what != u"TABLE" && what != u"COLUMN"))
            t_.refuse(900, QStringLiteral("COMMENT ON TABLE or COLUMN expected"));
        int k = 3;
        const QString name = nameAt(k);
        // The order matters: once k + 2 equals end, token k + 1 is known to exist, and sigKind
        // does not check that.
        if (t_.upperSig(k) != u"IS" || k + 2 != end || t_.sigKind(k + 1) != TokenKind::String)
            t_.refuse(900, QStringLiteral("COMMENT ON ... IS 'text' expected"));
        return {what, name, db::sql::unquoteString(t_.text(t_.at(k + 1)))};
    }

    // Returns a flat list of names and values in turn: SET a = 'x' b = y gives A, x, B, y. Names
    // are upper-cased, strings lose their quotes and other values stay as written.
    QStringList alterSession() const {
        const int end = t_.statementEnd();
        if (t_.upperSig(2) != u"SET")
            t_.refuse(900, QStringLiteral("ALTER SESSION SET expected"));
        QStringList args;
        int k = 3;
        while (k < end) {
            if (!t_.sigIs(k + 1, u"=") || k + 2 >= end)
                t_.refuse(900, QStringLiteral("name = value expected"));
            const int v = t_.at(k + 2);
            args << t_.upperSig(k)
                 << (t_.tok(v).kind == TokenKind::String ? db::sql::unquoteString(t_.text(v))
                                                         : t_.text(v).toString());
            k += 3;
        }
        if (args.isEmpty())
            t_.refuse(900, QStringLiteral("ALTER SESSION SET without a setting"));
        return args;
    }

private:
    const StatementTokens& t_;
};

}  // namespace

// A kind that is not listed gives an empty list and no error.
QStringList sessionCommandArgs(const StatementTokens& tokens, StatementKind kind) {
    const Commands commands(tokens);
    switch (kind) {
        case StatementKind::SetRole:
            return commands.setRole();
        case StatementKind::CreateSequence:
            return commands.createSequence();
        case StatementKind::DropSequence:
            return commands.dropSequence();
        case StatementKind::CommentOn:
            return commands.comment();
        case StatementKind::AlterSession:
            return commands.alterSession();
        default:
            return {};
    }
}

}  // namespace erpdb::front
