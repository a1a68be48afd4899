// Oracle-to-SQLite statement translation, token by token.
#include "erpdb/Translator.h"

#include "db/SqlLexer.h"
#include "erpdb/DateTyping.h"
#include "erpdb/OraError.h"

namespace erpdb {
namespace {

using db::sql::Token;
using db::sql::TokenKind;

// Collapsing white space first puts a statement of several lines on one line of the message, and
// lets the SET ROLE test match whatever spacing stands between the two words.
QString abbreviated(const QString& sql) {
    QString s = sql.simplified();
    if (s.startsWith(QLatin1String("SET ROLE"), Qt::CaseInsensitive))
        return QStringLiteral("SET ROLE ...");  // never echo a role password
    if (s.size() > 300)
        s = s.left(300) + QStringLiteral("...");
    return s;
}

// Being marked as never returning, it can end a function that must return a value, as classify()
// does, or stand in a branch that leaves a variable unset.
[[noreturn]] void refuse(int code, const QString& reason, const QString& sql) {
    throw OraError(code, QStringLiteral("%1 in statement: %2").arg(reason, abbreviated(sql)));
}

// Works on two index spaces: toks_ holds every token, spaces and comments included, while sig_
// lists the positions of the significant ones. For "SELECT a" toks_ has three entries and sig_ is
// {0, 2}. Parameters called k and the like count in sig_ and i counts in toks_; mixing them up
// reads the wrong token. Parsing works on sig_, copying on toks_, so the original spacing
// survives.
class Translator {
public:
    Translator(const QString& sql, const TranslatorContext& context) : sql_(sql), s_(sql), ctx_(context) {
        bool unterminated = false;
        toks_ = db::sql::tokenize(s_, &unterminated);
        if (unterminated)
            refuse(1756, QStringLiteral("quoted string or comment not properly terminated"), sql_);
        for (int i = 0; i < static_cast<int>(toks_.size()); ++i)
            if (toks_[static_cast<size_t>(i)].isSignificant())
                sig_.push_back(i);
        // From here on at least one significant token exists, which is why classify() may read
        // sig_[0] without a check.
        if (sig_.empty())
            refuse(900, QStringLiteral("empty statement"), sql_);
    }

    // The kind decides which fields of the result are filled: a block keeps its text, the
    // statements the session runs itself get only args, COMMIT and ROLLBACK get the kind alone,
    // and the rest are rewritten for SQLite.
    Translation run() {
        Translation t;
        t.kind = classify();
        switch (t.kind) {
        // A block is passed on word for word with just its parameter names collected, because its
        // steps are not SQL that SQLite could prepare as a whole.
        case StatementKind::Block:
            t.sql = sql_;
            t.parameters = db::sql::parameterNames(s_);
            return t;
        case StatementKind::SetRole:
            t.args = parseSetRole();
            return t;
        case StatementKind::CreateSequence:
            t.args = parseCreateSequence();
            return t;
        case StatementKind::DropSequence:
            t.args = parseDropSequence();
            return t;
        case StatementKind::CommentOn:
            t.args = parseComment();
            return t;
        case StatementKind::AlterSession:
            t.args = parseAlterSession();
            return t;
        case StatementKind::Commit:
        case StatementKind::Rollback:
            return t;
        default:
            break;
        }
        rewrite(t);
        return t;
    }

    // Looks at no more than the first two significant tokens and never at the context, so
    // statementKind() can call it with an empty one. It does not check that the rest of the
    // statement makes sense.
    StatementKind classify() const {
        // A query may open with a parenthesis, as in "(SELECT ...) UNION (SELECT ...)".
        const Token& first = tok(sig_[0]);
        if (first.kind == TokenKind::Symbol && text(sig_[0]) == u"(")
            return StatementKind::Select;
        if (first.kind != TokenKind::Identifier)
            refuse(900, QStringLiteral("invalid SQL statement"), sql_);
        const QString w0 = upperSig(0);
        const QString w1 = upperSig(1);
        if (w0 == u"SELECT" || w0 == u"WITH")
            return StatementKind::Select;
        if (w0 == u"INSERT")
            return StatementKind::Insert;
        if (w0 == u"UPDATE")
            return StatementKind::Update;
        if (w0 == u"DELETE")
            return StatementKind::Delete;
        if (w0 == u"BEGIN" || w0 == u"DECLARE")
            return StatementKind::Block;
        // For CREATE, DROP and ALTER the second word separates what the session handles itself
        // from DDL that goes to SQLite. With no second word w1 is empty and the statement counts
        // as DDL.
        if (w0 == u"CREATE")
            return w1 == u"SEQUENCE" ? StatementKind::CreateSequence : StatementKind::Ddl;
        if (w0 == u"DROP")
            return w1 == u"SEQUENCE" ? StatementKind::DropSequence : StatementKind::Ddl;
        if (w0 == u"ALTER")
            return w1 == u"SESSION" ? StatementKind::AlterSession : StatementKind::Ddl;
        if (w0 == u"COMMENT")
            return StatementKind::CommentOn;
        if (w0 == u"SET" && w1 == u"ROLE")
            return StatementKind::SetRole;
        if (w0 == u"COMMIT")
            return StatementKind::Commit;
        if (w0 == u"ROLLBACK")
            return StatementKind::Rollback;
        refuse(900, QStringLiteral("invalid SQL statement"), sql_);
    }

private:
    const Token& tok(int i) const { return toks_[static_cast<size_t>(i)]; }
    QStringView text(int i) const { return tok(i).text(s_); }
    QString upper(int i) const { return text(i).toString().toUpper(); }
    int sigCount() const { return static_cast<int>(sig_.size()); }
    // Upper-case text of the k-th significant token; empty past the end.
    QString upperSig(int k) const { return k < sigCount() ? upper(sig_[static_cast<size_t>(k)]) : QString(); }
    // Any k is allowed, also -1 or one past the end, so callers can probe a neighbour without a
    // bounds check. Testing the kind keeps a string literal or a name from passing for a symbol.
    bool sigIs(int k, QStringView symbol) const {
        return k >= 0 && k < sigCount() && tok(sig_[static_cast<size_t>(k)]).kind == TokenKind::Symbol &&
               text(sig_[static_cast<size_t>(k)]) == symbol;
    }
    // The search includes tokenIndex itself. The -1 for "nothing left" can go straight into
    // isSymbolToken(), which answers false for it.
    int nextSignificant(int tokenIndex) const {
        for (int i = tokenIndex; i < static_cast<int>(toks_.size()); ++i)
            if (tok(i).isSignificant())
                return i;
        return -1;
    }
    bool isSymbolToken(int i, QStringView symbol) const {
        return i >= 0 && tok(i).kind == TokenKind::Symbol && text(i) == symbol;
    }

    // Significant-token count without a trailing semicolon; a semicolon anywhere else is refused.
    int statementEnd() const {
        // Only one final semicolon is dropped: in "SELECT 1;;" the first one still lies inside the
        // statement and is refused. A semicolon within a string literal is part of that token and
        // does no harm.
        int end = sigCount();
        if (sigIs(end - 1, u";"))
            --end;
        for (int k = 0; k < end; ++k)
            if (sigIs(k, u";"))
                refuse(911, QStringLiteral("invalid character ';' (one statement at a time)"), sql_);
        return end;
    }

    // Turns one upper-case dotted name into its SQLite spelling. The order of the tests matters:
    // functions are looked up before the two-part table rule, which would otherwise return a
    // function's name without the parentheses a call needs.
    QString resolveName(const QStringList& parts, int nextTokenIndex) const {
        const bool callFollows = isSymbolToken(nextTokenIndex, u"(");
        if (parts.size() >= 2 && isErpSchema(parts[0])) {
            // The sequence becomes a text argument: NORDA.S.NEXTVAL turns into NEXTVAL('NORDA.S').
            if (parts.size() == 3 && (parts[2] == u"NEXTVAL" || parts[2] == u"CURRVAL"))
                return QStringLiteral("%1('%2.%3')").arg(parts[2], parts[0], parts[1]);
            const QString full = parts.join(u'.');
            // The context's callbacks may be unset, and then no name counts as a function. Oracle
            // lets a function without arguments be called without parentheses and SQLite does not,
            // so "()" is added when none follow.
            if (ctx_.isFunction && ctx_.isFunction(full)) {
                const QString name = parts.join(QStringLiteral("__"));
                return callFollows ? name : name + QStringLiteral("()");
            }
            if (ctx_.isProcedure && ctx_.isProcedure(full))
                refuse(904, QStringLiteral("%1 is a procedure and cannot be called in SQL").arg(full), sql_);
            // A table name folds its schema in with two underscores, NORDA_PCP.PALLET to
            // NORDA_PCP__PALLET, as storedName() does; the two must agree or statements would look
            // for tables under another name.
            if (parts.size() == 2)
                return parts[0] + QStringLiteral("__") + parts[1];
            // Schema, table and column: only the first dot is folded, so NORDA_PCP.PALLET.ID
            // becomes NORDA_PCP__PALLET.ID. A middle part starting with PKG_ means a package
            // member that is not a known function, which falls through to the refusal.
            if (parts.size() == 3 && !parts[1].startsWith(u"PKG_"))
                return parts[0] + QStringLiteral("__") + parts[1] + u'.' + parts[2];
            refuse(904, QStringLiteral("\"%1\": invalid identifier").arg(full), sql_);
        }
        if (parts.size() == 1) {
            const QString& w = parts[0];
            // Oracle writes SYSDATE and USER bare, while here they are function calls. The test
            // for a following parenthesis avoids doubling it.
            if (w == u"SYSDATE" && !callFollows)
                return QStringLiteral("SYSDATE()");
            if (w == u"USER" && !callFollows)
                return QStringLiteral("USER()");
            if (w == u"ROWNUM")
                refuse(904, QStringLiteral("ROWNUM is not supported by the database stand-in"), sql_);
            if (w == u"MINUS")
                return QStringLiteral("EXCEPT");
            return w;
        }
        // A sequence named without its schema: S.NEXTVAL becomes NEXTVAL('S').
        if (parts.size() == 2 && (parts[1] == u"NEXTVAL" || parts[1] == u"CURRVAL"))
            return QStringLiteral("%1('%2')").arg(parts[1], parts[0]);
        return parts.join(u'.');
    }

    // ---- Oracle's || --------------------------------------------------------------------
    // SQLite's || yields NULL when an operand is NULL and binds tighter than * and /; Oracle's
    // treats NULL as empty and binds like + and -. A chain of plain operands (names, literals,
    // parameters, calls, parenthesised expressions) that stands alone between separators becomes
    // ORA_CONCAT(a, b, ...); a chain mixed with arithmetic is left as written.

    // First significant index of the operand that ends at k, or -1.
    int operandStart(int k) const {
        if (k < 0)
            return -1;
        int start = k;
        // Walks left to the parenthesis that pairs with this one. The depth count steps over
        // nested pairs: in "f(a, (b))" it goes 1, 2, 1, 0 and stops at the outer opening one.
        // Unbalanced text gives -1.
        if (sigIs(k, u")")) {
            int depth = 0;
            for (start = k; start >= 0; --start) {
                if (sigIs(start, u")"))
                    ++depth;
                else if (sigIs(start, u"(") && --depth == 0)
                    break;
            }
            if (start < 0)
                return -1;
            if (start == 0 || tok(sig_[static_cast<size_t>(start - 1)]).kind != TokenKind::Identifier)
                return start;
            --start;  // a call: take its name
        } else {
            // An operator, a comma or another symbol here is no plain operand, and the -1 makes
            // the caller leave the chain alone.
            const TokenKind kind = tok(sig_[static_cast<size_t>(k)]).kind;
            if (kind != TokenKind::Identifier && kind != TokenKind::Number && kind != TokenKind::String &&
                kind != TokenKind::Parameter && kind != TokenKind::QuotedIdentifier)
                return -1;
        }
        // Takes in the qualifiers of a dotted name two tokens at a time, the dot and the name
        // before it, so that from "nome" in "p.nome" the start becomes "p".
        while (start >= 2 && sigIs(start - 1, u".") &&
               tok(sig_[static_cast<size_t>(start - 2)]).kind == TokenKind::Identifier)
            start -= 2;
        return start;
    }

    // Last significant index of the operand that starts at k, or -1.
    int operandEnd(int k) const {
        if (k >= sigCount())
            return -1;
        // matchingClose() reports a missing partner as sigCount(), which is turned into this
        // function's own -1.
        if (sigIs(k, u"("))
            return matchingClose(k) < sigCount() ? matchingClose(k) : -1;
        const TokenKind kind = tok(sig_[static_cast<size_t>(k)]).kind;
        if (kind == TokenKind::Number || kind == TokenKind::String || kind == TokenKind::Parameter ||
            kind == TokenKind::QuotedIdentifier)
            return k;
        if (kind != TokenKind::Identifier)
            return -1;
        int end = k;
        // The mirror of the walk in operandStart(): first the dotted name to its last part, then,
        // if a parenthesis follows, the whole call up to its closing one.
        while (sigIs(end + 1, u".") && end + 2 < sigCount() &&
               tok(sig_[static_cast<size_t>(end + 2)]).kind == TokenKind::Identifier)
            end += 2;
        if (sigIs(end + 1, u"(")) {
            const int close = matchingClose(end + 1);
            return close < sigCount() ? close : -1;
        }
        return end;
    }

    bool isArithmetic(int k) const {
        return sigIs(k, u"+") || sigIs(k, u"-") || sigIs(k, u"*") || sigIs(k, u"/");
    }

    // The keys are positions in toks_, not in sig_, because rewrite() looks them up while it
    // copies token by token.
    struct ConcatChains {
        QSet<int> operators;           // token indexes of || that become commas
        QHash<int, int> opens;         // token index -> number of "ORA_CONCAT(" before it
        QHash<int, int> closes;        // token index -> number of ")" after it
    };

    // For "a || b || 'x'" the first operator collects the second as well, the chain runs from a to
    // 'x', and the output reads ORA_CONCAT(a , b , 'x'). The second operator is then skipped as
    // already taken. A chain inside parentheses is found through its own operators and nests
    // within the outer one.
    ConcatChains concatChains(int endSig) const {
        ConcatChains chains;
        for (int k = 0; k < endSig; ++k) {
            if (!sigIs(k, u"||") || chains.operators.contains(sig_[static_cast<size_t>(k)]))
                continue;
            const int start = operandStart(k - 1);
            if (start < 0)
                continue;
            std::vector<int> ops{k};
            int end = operandEnd(k + 1);
            while (end >= 0 && end + 1 < endSig && sigIs(end + 1, u"||")) {
                ops.push_back(end + 1);
                end = operandEnd(end + 2);
            }
            // The last test keeps the tail of a refused chain from being grouped on its own: in "a
            // + b || c || d" the first operator is refused because of the plus, and the second,
            // whose operand c follows another ||, must then stay as written too. Recording
            // operators only after all tests pass means a refused chain leaves no stray commas.
            if (end < 0 || end >= endSig || (start > 0 && isArithmetic(start - 1)) || isArithmetic(end + 1) ||
                sigIs(start - 1, u"||"))
                continue;
            for (int op : ops)
                chains.operators.insert(sig_[static_cast<size_t>(op)]);
            ++chains.opens[sig_[static_cast<size_t>(start)]];
            ++chains.closes[sig_[static_cast<size_t>(end)]];
        }
        return chains;
    }

    // ---- null ordering -------------------------------------------------------------------
    // Oracle sorts NULL as the largest value (last ascending, first descending); SQLite as the
    // smallest. Every ORDER BY item without its own NULLS clause gets Oracle's, so rows come in
    // the order the module expects.
    QHash<int, QString> nullOrdering(int endSig) const {
        // Maps the last token of an ORDER BY item to the text to add after it: "ORDER BY a, b
        // DESC" gets NULLS LAST after a and NULLS FIRST after DESC.
        QHash<int, QString> suffixes;
        // The depth is noted before a parenthesis takes effect. An opening one therefore has the
        // depth outside it and a closing one the depth inside, which is how the loop below
        // recognises the parenthesis that ends a window or subquery holding the ORDER BY.
        std::vector<int> depthAt(static_cast<size_t>(endSig) + 1, 0);
        int depth = 0;
        for (int k = 0; k < endSig; ++k) {
            depthAt[static_cast<size_t>(k)] = depth;
            if (sigIs(k, u"("))
                ++depth;
            else if (sigIs(k, u")"))
                --depth;
        }
        // Words that end the item list at its own depth, such as a window's frame or a row limit.
        // The suffix has to come before them, or SQLite would reject the statement.
        static const QSet<QString> enders{QStringLiteral("FOR"), QStringLiteral("LIMIT"), QStringLiteral("OFFSET"),
                                          QStringLiteral("FETCH"), QStringLiteral("ROWS"), QStringLiteral("RANGE")};
        for (int k = 0; k + 1 < endSig; ++k) {
            if (upperSig(k) != u"ORDER" || upperSig(k + 1) != u"BY")
                continue;
            const int level = depthAt[static_cast<size_t>(k)];
            int start = k + 2;
            int m = start;
            // Handles the item from start up to, but not including, end. NULLS counts only at the
            // list's own depth, so a clause inside a nested window does not pass for the item's
            // own. An empty item gets nothing.
            auto finishItem = [&](int end) {
                if (end <= start)
                    return;
                bool hasNulls = false;
                for (int x = start; x < end; ++x)
                    hasNulls = hasNulls || (depthAt[static_cast<size_t>(x)] == level && upperSig(x) == u"NULLS");
                if (!hasNulls)
                    suffixes.insert(sig_[static_cast<size_t>(end - 1)],
                                    upperSig(end - 1) == u"DESC" ? QStringLiteral(" NULLS FIRST")
                                                                 : QStringLiteral(" NULLS LAST"));
            };
            for (; m < endSig; ++m) {
                const int d = depthAt[static_cast<size_t>(m)];
                if (d < level || (d == level && sigIs(m, u")")))
                    break;
                if (d == level && sigIs(m, u",")) {
                    finishItem(m);
                    start = m + 1;
                } else if (d == level && enders.contains(upperSig(m))) {
                    break;
                }
            }
            // The last item has no comma after it and is finished here.
            finishItem(m);
            // The outer loop's increment then resumes at the token that ended the list.
            k = m - 1;
        }
        return suffixes;
    }

    // Gathers all the insertions first, keyed by token position, and then copies the statement
    // once from left to right. The caller must have set the kind already, since DELETE and DDL are
    // treated differently.
    void rewrite(Translation& t) const {
        const int endSig = statementEnd();
        // Translates the end from a sig_ position to a toks_ position. Without a semicolon it is
        // the end of all tokens.
        const int endToken = endSig < sigCount() ? sig_[static_cast<size_t>(endSig)] : static_cast<int>(toks_.size());
        int cutoff = endToken;
        // FOR UPDATE locks rows in Oracle; here a write transaction holds the whole database.
        int depth = 0;
        // Only a FOR UPDATE outside all parentheses counts. Everything from FOR onwards is
        // dropped, including a column list or wait option after it.
        for (int k = 0; k < endSig; ++k) {
            if (sigIs(k, u"("))
                ++depth;
            else if (sigIs(k, u")"))
                --depth;
            else if (depth == 0 && upperSig(k) == u"FOR" && upperSig(k + 1) == u"UPDATE") {
                cutoff = sig_[static_cast<size_t>(k)];
                break;
            }
        }
        // Oracle accepts DELETE without FROM and SQLite does not: "DELETE t" becomes "DELETE FROM
        // T".
        int insertFromBefore = -1;
        if (t.kind == StatementKind::Delete && sigCount() > 1 && upperSig(1) != u"FROM")
            insertFromBefore = sig_[1];

        const ConcatChains chains = concatChains(endSig);
        const QHash<int, QString> nullsSuffixes = nullOrdering(endSig);
        // Dates that Oracle reads as text where they stand get the session's date format.
        DateTyping dates;
        if (t.kind != StatementKind::Ddl) {
            const std::vector<int> significant(sig_.begin(), sig_.begin() + endSig);
            dates = typeDates(s_, toks_, significant, t.kind, ctx_);
        }
        // Turns the map from first to last token round, so the copy loop can find the ends by
        // position. It holds counts because several date texts may end at the same token.
        QHash<int, int> dateTextEnds;  // token index -> number of date texts that end there
        for (const int last : std::as_const(dates.textUses))
            ++dateTextEnds[last];
        QString out;
        out.reserve(sql_.size() + 32);
        // Openings go out with ORA_CONCAT outermost and the date text inside it, and the closings
        // below run in the reverse order. A date d in "d || 'x'" thus gives
        // ORA_CONCAT(TO_CHAR(ORA_DATE(D)) , 'x').
        for (int i = 0; i < cutoff;) {
            if (i == insertFromBefore)
                out += QStringLiteral("FROM ");
            for (int n = chains.opens.value(i); n > 0; --n)
                out += QStringLiteral("ORA_CONCAT(");
            for (int n = static_cast<int>(dates.textUses.count(i)); n > 0; --n)
                out += QStringLiteral("TO_CHAR(ORA_DATE(");
            const int from = i;
            const Token& tk = tok(i);
            switch (tk.kind) {
            case TokenKind::Space:
            case TokenKind::Comment:
            case TokenKind::QuotedIdentifier:
            case TokenKind::Number:
                out += text(i);
                ++i;
                break;
            case TokenKind::String:
                // Oracle reads the empty string as NULL.
                out += tk.length == 2 ? QStringLiteral("NULL") : text(i).toString();
                ++i;
                break;
            // SQLite numbers parameters from 1, and a repeated name reuses its number: ":a, :b,
            // :a" becomes "?1, ?2, ?1" with two entries in the list. The order of that list is
            // therefore the binding order.
            case TokenKind::Parameter: {
                const QString name = db::sql::parameterName(text(i));
                qsizetype index = t.parameters.indexOf(name);
                if (index < 0) {
                    t.parameters.push_back(name);
                    index = t.parameters.size() - 1;
                }
                out += u'?' + QString::number(index + 1);
                ++i;
                break;
            }
            case TokenKind::Symbol: {
                const QStringView sym = text(i);
                // Looks at significant tokens, so the outer join mark is also recognised with
                // spaces inside it.
                if (sym == u"(") {
                    const int a = nextSignificant(i + 1);
                    const int b = a >= 0 ? nextSignificant(a + 1) : -1;
                    if (isSymbolToken(a, u"+") && isSymbolToken(b, u")"))
                        refuse(900, QStringLiteral("the (+) outer join is not supported; use LEFT JOIN"), sql_);
                }
                if (sym == u":=")
                    refuse(900, QStringLiteral("assignment outside a block"), sql_);
                // Operators outside the chosen chains are copied and keep SQLite's own meaning.
                if (sym == u"||" && chains.operators.contains(i)) {
                    out += u',';
                    ++i;
                    break;
                }
                // The factor works because * and / bind equally and run from left to right: 7 / 2
                // becomes 7 * 1.0 / 2, which is 3.5 instead of 3.
                if (sym == u"/") {
                    // Oracle divides exactly; SQLite truncates when both operands are integers.
                    out += QStringLiteral("* 1.0 /");
                    ++i;
                    break;
                }
                out += sym;
                ++i;
                break;
            }
            // Keywords come through here too, as names of one part, and leave in upper case like
            // the rest. Parts join only when nothing stands between them and the dot, and a final
            // ".*" stays outside the name because the star is no identifier.
            case TokenKind::Identifier: {
                QStringList parts{upper(i)};
                int j = i + 1;
                while (j + 1 < cutoff && isSymbolToken(j, u".") && tok(j + 1).kind == TokenKind::Identifier) {
                    parts.push_back(upper(j + 1));
                    j += 2;
                }
                out += resolveName(parts, nextSignificant(j));
                i = j;
                break;
            }
            }
            // A dotted name consumes several tokens at once, and an insertion may hang on its last
            // one, so all the tokens just copied are checked. The NULLS suffix comes last because
            // it must follow the complete expression, closing parentheses included.
            for (int covered = from; covered < i; ++covered) {
                for (int n = dateTextEnds.value(covered); n > 0; --n)
                    out += QStringLiteral("))");
                for (int n = chains.closes.value(covered); n > 0; --n)
                    out += u')';
                out += nullsSuffixes.value(covered);
            }
        }
        t.sql = out;
        t.dateColumns = std::move(dates.resultDates);
        t.starColumn = dates.starItem;
    }

    // Expects k at an opening parenthesis. A result of sigCount() means it is never closed, and
    // callers must test for that before using the index.
    int matchingClose(int k) const {
        int depth = 0;
        for (int m = k; m < sigCount(); ++m) {
            if (sigIs(m, u"("))
                ++depth;
            else if (sigIs(m, u")") && --depth == 0)
                return m;
        }
        return sigCount();
    }

    // ---- statements the driver runs itself ----------------------------------------------

    QString nameAt(int& k) const {
        // A possibly dotted name starting at significant token k; k moves past it.
        if (k >= sigCount())
            refuse(900, QStringLiteral("missing name"), sql_);
        QString name;
        const int i = sig_[static_cast<size_t>(k)];
        if (tok(i).kind == TokenKind::QuotedIdentifier)
            name = db::sql::unquoteIdentifier(text(i));
        else if (tok(i).kind == TokenKind::Identifier)
            name = upper(i);
        else
            refuse(900, QStringLiteral("missing name"), sql_);
        ++k;
        // Walks significant tokens, so unlike in rewrite() spaces around the dots are allowed.
        // Parts after the first are put in upper case.
        while (sigIs(k, u".") && k + 1 < sigCount()) {
            name += u'.' + upperSig(k + 1);
            k += 2;
        }
        return name;
    }

    // Returns the role and its password, which is empty when the statement has no IDENTIFIED BY.
    QStringList parseSetRole() const {
        const int end = statementEnd();
        int k = 2;
        const QString role = nameAt(k);
        QString password;
        if (k < end) {
            // These refusals quote a fixed text instead of the statement, which may hold the
            // password.
            if (upperSig(k) != u"IDENTIFIED" || upperSig(k + 1) != u"BY" || k + 2 >= end)
                refuse(900, QStringLiteral("SET ROLE expects IDENTIFIED BY"), QStringLiteral("SET ROLE ..."));
            const int i = sig_[static_cast<size_t>(k + 2)];
            // The password is one token. Quotes are removed, and an unquoted one keeps its case,
            // unlike names, because passwords are compared as typed.
            password = tok(i).kind == TokenKind::QuotedIdentifier ? db::sql::unquoteIdentifier(text(i))
                                                                   : text(i).toString();
            if (k + 3 != end)
                refuse(933, QStringLiteral("SQL command not properly ended"), QStringLiteral("SET ROLE ..."));
        }
        return {role, password};
    }

    // Returns name, start and increment as text, the last two being "1" when not given. The
    // options may come in any order, and a repeated one overrides the earlier value.
    QStringList parseCreateSequence() const {
        const int end = statementEnd();
        int k = 2;
        const QString name = nameAt(k);
        QString start = QStringLiteral("1");
        QString increment = QStringLiteral("1");
        while (k < end) {
            const QString w = upperSig(k);
            // A minus sign is a token of its own, so "- 5" is read as two tokens and returned as
            // "-5".
            auto number = [&](int at) {
                QString n;
                if (sigIs(at, u"-")) {
                    n = QStringLiteral("-");
                    ++at;
                }
                if (at >= end || tok(sig_[static_cast<size_t>(at)]).kind != TokenKind::Number)
                    refuse(900, QStringLiteral("number expected"), sql_);
                return n + upperSig(at);
            };
            if (w == u"START" && upperSig(k + 1) == u"WITH") {
                start = number(k + 2);
                // Steps over the two keywords and the number, plus one more token when there was a
                // sign: three for START WITH 5, four for START WITH -5.
                k += start.startsWith(u'-') ? 4 : 3;
            } else if (w == u"INCREMENT" && upperSig(k + 1) == u"BY") {
                increment = number(k + 2);
                k += increment.startsWith(u'-') ? 4 : 3;
            } else if (w == u"CACHE" || w == u"MINVALUE" || w == u"MAXVALUE") {
                // These options are accepted with their value but do not reach the result.
                k += 2;
            } else if (w == u"NOCACHE" || w == u"NOCYCLE" || w == u"NOORDER" || w == u"ORDER" ||
                       w == u"NOMINVALUE" || w == u"NOMAXVALUE") {
                k += 1;
            } else {
                // Whatever is not listed above ends here, CYCLE included, so no option is dropped
                // silently without being named in this loop.
                refuse(900, QStringLiteral("unsupported sequence option %1").arg(w), sql_);
            }
        }
        return {name, start, increment};
    }

    QStringList parseDropSequence() const {
        int k = 2;
        const QString name = nameAt(k);
        // nameAt() has moved k past the name, so anything left before the end is surplus text.
        if (k != statementEnd())
            refuse(933, QStringLiteral("SQL command not properly ended"), sql_);
        return {name};
    }

    QStringList parseComment() const {
        // COMMENT ON TABLE|COLUMN name IS 'text'
        const int end = statementEnd();
        const QString what = upperSig(2);
        if (upperSig(1) != u"ON" || (what != u"TABLE" && what != u"COLUMN"))
            refuse(900, QStringLiteral("COMMENT ON TABLE or COLUMN expected"), sql_);
        int k = 3;
        const QString name = nameAt(k);
        // Exactly IS and one string literal must remain. The length test stands before the access
        // to the literal, which keeps the index in range.
        if (upperSig(k) != u"IS" || k + 2 != end || tok(sig_[static_cast<size_t>(k + 1)]).kind != TokenKind::String)
            refuse(900, QStringLiteral("COMMENT ON ... IS 'text' expected"), sql_);
        return {what, name, db::sql::unquoteString(text(sig_[static_cast<size_t>(k + 1)]))};
    }

    // Returns names and values alternating in one list, the layout alterSession() reads. One
    // statement may set several: SET NLS_DATE_FORMAT = 'DD/MM/YYYY' NLS_DATE_LANGUAGE = AMERICAN
    // gives four entries. Each setting takes exactly three tokens, so an unquoted value must be a
    // single one.
    QStringList parseAlterSession() const {
        const int end = statementEnd();
        if (upperSig(2) != u"SET")
            refuse(900, QStringLiteral("ALTER SESSION SET expected"), sql_);
        QStringList args;
        int k = 3;
        while (k < end) {
            if (!sigIs(k + 1, u"=") || k + 2 >= end)
                refuse(900, QStringLiteral("name = value expected"), sql_);
            const int v = sig_[static_cast<size_t>(k + 2)];
            args << upperSig(k)
                 << (tok(v).kind == TokenKind::String ? db::sql::unquoteString(text(v)) : text(v).toString());
            k += 3;
        }
        if (args.isEmpty())
            refuse(900, QStringLiteral("ALTER SESSION SET without a setting"), sql_);
        return args;
    }

    // The statement and the context are held by reference, and s_ is a view of the same text. Both
    // must outlive the translator, which holds for the temporaries in translate() and
    // statementKind().
    const QString& sql_;
    QStringView s_;
    const TranslatorContext& ctx_;
    std::vector<Token> toks_;
    std::vector<int> sig_;
};

}  // namespace

// The comparison is exact, so the caller must pass the name in upper case.
bool isErpSchema(QStringView upperName) {
    static const QSet<QString> schemas{QStringLiteral("NORDA"),     QStringLiteral("NORDA_PCP"),
                                       QStringLiteral("NORDA_VEN"), QStringLiteral("NORDA_MAT"),
                                       QStringLiteral("NORDA_PEC"), QStringLiteral("NORDA_FIS"),
                                       QStringLiteral("NORDA_FIN"), QStringLiteral("NORDA_RH"),
                                       QStringLiteral("NORDA_NFE")};
    return schemas.contains(upperName.toString());
}

// Only the dot after a known schema is replaced: "norda_pcp.pallet" becomes NORDA_PCP__PALLET,
// while any other name is merely put in upper case.
QString storedName(const QString& qualifiedName) {
    QString upperName = qualifiedName.toUpper();
    const qsizetype dot = upperName.indexOf(u'.');
    if (dot > 0 && isErpSchema(QStringView(upperName).left(dot)))
        upperName.replace(dot, 1, QStringLiteral("__"));
    return upperName;
}

Translation translate(const QString& oracleSql, const TranslatorContext& context) {
    return Translator(oracleSql, context).run();
}

// An empty context is enough because classify() never consults it. The call still throws for an
// empty statement, an unterminated string or comment, and an unknown first word.
StatementKind statementKind(const QString& oracleSql) {
    const TranslatorContext none;
    return Translator(oracleSql, none).classify();
}

}  // namespace erpdb
