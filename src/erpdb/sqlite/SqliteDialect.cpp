// Rendering noted Oracle statements as SQLite SQL.
#include "erpdb/sqlite/SqliteDialect.h"

#include "erpdb/front/RowLimits.h"

#include <QRegularExpression>

namespace erpdb::sqlite {
namespace {

using front::ImpliedNulls;
using front::TokenNote;
using front::TokenRole;

// Returns the SQLite text of one token by the role the front end noted for it. Wrappers, NULLS
// clauses and row limits are left to render, which adds them around this text.
QString renderToken(const front::OracleStatement& st, int i, const TokenNote& n) {
    switch (n.role) {
        case TokenRole::AsWritten:
            break;
        case TokenRole::EmptyString:
            return QStringLiteral("NULL");
        case TokenRole::Parameter:
            // Indexes count from 0 and SQLite's numbered parameters from 1: index 0 becomes ?1.
            // The number lets one parameter appear in several places.
            return u'?' + QString::number(n.parameter + 1);
        case TokenRole::Name:
            return n.parts.join(u'.');
        case TokenRole::ErpTable:
            return n.parts[0] + QStringLiteral("__") + n.parts[1];
        case TokenRole::ErpColumn:
            // Parts A, B and C become A__B.C: the schema is folded into the table name, since the
            // file has no schemas.
            return n.parts[0] + QStringLiteral("__") + n.parts[1] + u'.' + n.parts[2];
        case TokenRole::PackageFunction: {
            const QString name = n.parts.join(QStringLiteral("__"));
            // Oracle lets a function without arguments be called by its bare name, while SQLite
            // needs the parentheses.
            return n.call ? name : name + QStringLiteral("()");
        }
        case TokenRole::NextValue:
            return QStringLiteral("NEXTVAL('%1')").arg(n.parts.join(u'.'));
        case TokenRole::CurrentValue:
            return QStringLiteral("CURRVAL('%1')").arg(n.parts.join(u'.'));
        case TokenRole::Sysdate:
            return QStringLiteral("SYSDATE()");
        case TokenRole::User:
            return QStringLiteral("USER()");
        case TokenRole::Minus:
            return QStringLiteral("EXCEPT");
        case TokenRole::Division:
            // SQLite truncates when both operands are integers.
            return QStringLiteral("* 1.0 /");
        case TokenRole::ConcatSeparator:
            return QStringLiteral(",");
        case TokenRole::Omitted:
            return {};
        case TokenRole::ResultColumn:
            return n.position > 0 ? QString::number(n.position) : n.parts.join(u'.');
    }
    return st.tokens[static_cast<size_t>(i)].text(st.text).toString();
}

}  // namespace

// Walks the tokens once, writing for each its openings, its text and then whatever closes after
// it. The position moves past all tokens that a note covers, so a replacement is written once.
QString render(const front::OracleStatement& st) {
    // The OFFSET keeps SQLite from flattening the sub-select, which would cut the rows after sorting.
    const front::LimitText limits = front::limitText(st, QStringLiteral(" OFFSET 0)"));
    QString out;
    out.reserve(st.text.size() + 32);
    for (int i = 0; i < st.end;) {
        const TokenNote& n = st.notes[static_cast<size_t>(i)];
        out += limits.before.value(i);
        if (n.fromBefore)
            out += QStringLiteral("FROM ");
        // ORA_CONCAT joins its arguments as Oracle's || does; ORA_DATE marks a day number as a date
        // so that TO_CHAR writes it in the session's format.
        for (int k = 0; k < n.concatOpens; ++k)
            out += QStringLiteral("ORA_CONCAT(");
        for (int k = 0; k < n.dateTextOpens; ++k)
            out += QStringLiteral("TO_CHAR(ORA_DATE(");
        out += renderToken(st, i, n);
        // A note may stand for several tokens: from 4 with last 6, the tokens 4 to 6 are covered
        // and the walk goes on at 7. The max keeps the walk moving when last is below i.
        const int last = std::max(i, n.last);
        // Covered tokens write no text of their own, but closings, NULLS clauses and limits noted
        // on them must still come out, or parentheses would stay open.
        for (int covered = i; covered <= last; ++covered) {
            const TokenNote& c = st.notes[static_cast<size_t>(covered)];
            // Date wrappers are opened inside ORA_CONCAT, so they have to be closed before it.
            for (int k = 0; k < c.dateTextCloses; ++k)
                out += QStringLiteral("))");
            for (int k = 0; k < c.concatCloses; ++k)
                out += u')';
            if (c.nulls == ImpliedNulls::First)
                out += QStringLiteral(" NULLS FIRST");
            else if (c.nulls == ImpliedNulls::Last)
                out += QStringLiteral(" NULLS LAST");
            out += limits.after.value(covered);
        }
        i = last + 1;
    }
    return out;
}

QString oracleNames(QString sqliteText) {
    // Only the double underscore after the schema is replaced: NORDA__X becomes NORDA.X, while
    // single underscores in the table name stay.
    static const QRegularExpression stored(QStringLiteral("\\b(NORDA(?:_[A-Z]+)?)__"));
    return sqliteText.replace(stored, QStringLiteral("\\1."));
}

}  // namespace erpdb::sqlite
