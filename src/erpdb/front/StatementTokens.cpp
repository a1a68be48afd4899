// Tokens of one statement and the front end's refusals.
#include "erpdb/front/StatementTokens.h"

#include "erpdb/OraError.h"

namespace erpdb::front {
namespace {

// Blanks are collapsed first, so that line breaks or double spaces between SET and ROLE do not
// hide the prefix.
QString abbreviated(const QString& sql) {
    QString s = sql.simplified();
    if (s.startsWith(QLatin1String("SET ROLE"), Qt::CaseInsensitive))
        return QStringLiteral("SET ROLE ...");  // never echo a role password
    if (s.size() > 300)
        s = s.left(300) + QStringLiteral("...");
    return s;
}

}  // namespace

// Keeps a reference to sql and cuts each token's text from it, so the string has to outlive this
// object. Once built, there is at least one significant token.
StatementTokens::StatementTokens(const QString& sql) : sql_(sql) {
    bool unterminated = false;
    tokens_ = db::sql::tokenize(sql_, &unterminated);
    if (unterminated)
        refuse(1756, QStringLiteral("quoted string or comment not properly terminated"));
    for (int i = 0; i < tokenCount(); ++i)
        if (tok(i).isSignificant())
            sig_.push_back(i);
    if (sig_.empty())
        refuse(900, QStringLiteral("empty statement"));
}

void StatementTokens::refuse(int code, const QString& reason) const {
    refuse(code, reason, sql_);
}

void StatementTokens::refuse(int code, const QString& reason, const QString& sql) {
    throw OraError(code, QStringLiteral("%1 in statement: %2").arg(reason, abbreviated(sql)));
}

int StatementTokens::nextSignificant(int i) const {
    for (; i < tokenCount(); ++i)
        if (tok(i).isSignificant())
            return i;
    return -1;
}

// k has to be at a '('. For ( a ( b ) ) with k = 0, the depth returns to 0 at index 5, which is
// the result.
int StatementTokens::matchingClose(int k) const {
    int depth = 0;
    for (int m = k; m < sigCount(); ++m) {
        if (sigIs(m, u"("))
            ++depth;
        else if (sigIs(m, u")") && --depth == 0)
            return m;
    }
    return sigCount();
}

// The result is an exclusive limit for significant indexes. The last semicolon is taken off before
// the scan, so a second one is still refused.
int StatementTokens::statementEnd() const {
    int end = sigCount();
    if (sigIs(end - 1, u";"))
        --end;
    for (int k = 0; k < end; ++k)
        if (sigIs(k, u";"))
            refuse(911, QStringLiteral("invalid character ';' (one statement at a time)"));
    return end;
}

}  // namespace erpdb::front
