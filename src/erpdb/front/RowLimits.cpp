// Reading ROWNUM conditions into row limits of their query blocks.
#include "erpdb/front/RowLimits.h"

#include "erpdb/front/OracleFrontEnd.h"

#include <QSet>

#include <algorithm>
#include <limits>
#include <map>
#include <utility>

namespace erpdb::front {
namespace {

using db::sql::TokenKind;
using Range = std::pair<int, int>;  // significant tokens [first, end)

// Expects `word` in upper case. readBlock() relies on it twice: to tell that a block is a branch
// from the word before its SELECT, and to stop at the operator that follows the block.
bool isSetOperator(const QString& word) {
    return word == u"UNION" || word == u"INTERSECT" || word == u"MINUS" || word == u"EXCEPT";
}

// The inequality spellings count as comparisons although rowsOf() translates none of them: that
// way `ROWNUM <> 3` gets past the operator check and is refused by its own text rather than as an
// unnamed expression.
bool isComparison(QStringView op) {
    return op == u"=" || op == u"<" || op == u"<=" || op == u">" || op == u">=" || op == u"<>" ||
           op == u"!=" || op == u"^=";
}

// One query block, by significant index.
struct QueryBlock {
    // Positions here and in `clauses` count significant tokens; limit() turns them into token
    // indexes with t_.at() when it fills a RowLimit.
    int select = 0;
    int end = 0;  // after its last token
    int depth = 0;
    bool branch = false;
    // Kept in text order, because readBlock() appends while it scans forward. clauseEnd() and the
    // backward search in limit() both depend on that order.
    std::vector<std::pair<int, QString>> clauses;  // FROM, WHERE, GROUP BY, ... at the block's depth
    int clause(QStringView name) const {
        for (const auto& [k, n] : clauses)
            if (n == name)
                return k;
        return -1;
    }
    // Where the clause that starts at k ends.
    int clauseEnd(int k) const {
        // The first clause past k is the nearest one, so it bounds the clause at k. The last
        // clause runs to the end of the block.
        for (const auto& c : clauses)
            if (c.first > k)
                return c.first;
        return end;
    }
};

// Turns the ROWNUM conditions of one statement into RowLimits. run() groups the ROWNUMs by their
// innermost query block; for each block readBlock() finds its extent and clauses, and limit()
// checks where ROWNUM stands, reduces its conditions to one row count, notes the tokens to leave
// out and rewrites the ORDER BY items as result columns. A construct without a translation throws
// through unsupported(). Methods take significant-token indexes with exclusive ends; the notes and
// RowLimits hold indexes into all tokens.
class Limits {
public:
    // `st.notes` must already hold one note per token, since noteAt() indexes it directly.
    Limits(const StatementTokens& tokens, int endSig, OracleStatement& st)
        : t_(tokens), end_(endSig), st_(st), depth_(static_cast<size_t>(endSig) + 1, 0) {
        int depth = 0;
        for (int k = 0; k < endSig; ++k) {
            // The depth is stored before a bracket changes it, so "(" has the depth outside and
            // ")" the depth inside: `f ( a )` gives 0, 0, 1, 1. A bracketed block therefore meets
            // its own closing bracket at its own depth, which readBlock() tests for.
            depth_[static_cast<size_t>(k)] = depth;
            if (t_.sigIs(k, u"("))
                ++depth;
            else if (t_.sigIs(k, u")"))
                --depth;
        }
    }

    void run() {
        // All ROWNUMs of a block are handled together because they make one limit: `ROWNUM <= 10
        // AND ROWNUM < 5` must give a single RowLimit, not two.
        std::map<int, std::vector<int>> rownums;  // a block's SELECT -> its ROWNUMs
        for (int k = 0; k < end_; ++k)
            if (t_.sigKind(k) == TokenKind::Identifier && t_.upperSig(k) == u"ROWNUM")
                rownums[blockOf(k)].push_back(k);
        for (const auto& [select, uses] : rownums)
            limit(readBlock(select), uses);
    }

private:
    int depth(int k) const { return depth_[static_cast<size_t>(k)]; }
    // Out-of-range indexes answer false, so callers can look a token or two to either side without
    // checking bounds first.
    bool isWord(int k, QStringView word) const {
        return k >= 0 && k < end_ && t_.sigKind(k) == TokenKind::Identifier && t_.upperSig(k) == word;
    }
    bool isName(int k) const {
        return k >= 0 && k < end_ &&
               (t_.sigKind(k) == TokenKind::Identifier || t_.sigKind(k) == TokenKind::QuotedIdentifier);
    }
    TokenNote& noteAt(int token) { return st_.notes[static_cast<size_t>(token)]; }

    // Never returns, so the callers need no return value or fallthrough guard after it; the switch
    // in blockOf() depends on this.
    [[noreturn]] void unsupported(const QString& construct) const {
        t_.refuse(904, construct + QStringLiteral(" is not supported by the database stand-in"));
    }

    // The text of significant tokens [a, e) as written, on one line.
    QString textOf(int a, int e) const {
        if (a >= e)
            return {};
        const auto& first = t_.tok(t_.at(a));
        const auto& last = t_.tok(t_.at(e - 1));
        return t_.sql().mid(first.begin, last.begin + last.length - first.begin).simplified();
    }

    // The SELECT of the innermost query block around k.
    int blockOf(int k) const {
        // `open` counts the bracketed groups being passed over backwards. In `SELECT a FROM
        // (SELECT b FROM t) WHERE ROWNUM = 1` the ")" raises it to 1, which hides the inner
        // SELECT, and the "(" brings it back to 0 before the outer SELECT is met.
        int open = 0;
        for (int m = k - 1; m >= 0; --m) {
            if (t_.sigIs(m, u")"))
                ++open;
            else if (t_.sigIs(m, u"("))
                open = std::max(open - 1, 0);
            else if (open == 0 && isWord(m, u"SELECT"))
                return m;
        }
        // No SELECT encloses the ROWNUM, so there is no query block to put a limit on; the
        // statement kind only chooses the wording of the refusal.
        switch (st_.kind) {
            case StatementKind::Update:
                unsupported(QStringLiteral("ROWNUM in UPDATE"));
            case StatementKind::Delete:
                unsupported(QStringLiteral("ROWNUM in DELETE"));
            case StatementKind::Insert:
                unsupported(QStringLiteral("ROWNUM in INSERT"));
            default:
                unsupported(QStringLiteral("ROWNUM outside a query"));
        }
    }

    QueryBlock readBlock(int select) const {
        QueryBlock b;
        b.select = select;
        b.depth = depth(select);
        const QString before = t_.upperSig(select - 1);
        // The second test steps over the ALL or DISTINCT of `UNION ALL SELECT`. A first branch has
        // no operator before it and is recognised below, by the operator that ends it.
        b.branch = isSetOperator(before) ||
                   ((before == u"ALL" || before == u"DISTINCT") && isSetOperator(t_.upperSig(select - 2)));
        int k = select + 1;
        for (; k < end_; ++k) {
            if (depth(k) < b.depth || (depth(k) == b.depth && t_.sigIs(k, u")")))
                break;
            // Words inside deeper brackets belong to sub-selects or function calls, such as the
            // FROM in `EXTRACT(YEAR FROM d)`, and must not be taken for clauses of this block.
            if (depth(k) != b.depth || t_.sigKind(k) != TokenKind::Identifier)
                continue;
            const QString word = t_.upperSig(k);
            const QString next = t_.upperSig(k + 1);
            if (isSetOperator(word)) {
                b.branch = true;
                break;
            }
            // By now `branch` is set for the last branch of a set operation. Ending the block here
            // keeps the shared ORDER BY out of it, and limit() can tell a ROWNUM in that ORDER BY
            // because it lies at or past `end`.
            if (word == u"ORDER" && next == u"BY" && b.branch)
                break;  // the ORDER BY of the whole UNION
            if ((word == u"FROM" || word == u"WHERE" || word == u"HAVING") && b.clause(word) < 0)
                b.clauses.emplace_back(k, word);
            else if ((word == u"GROUP" || word == u"ORDER" || word == u"CONNECT") && next == u"BY")
                b.clauses.emplace_back(k, word + QStringLiteral(" BY"));
            else if (word == u"START" && next == u"WITH")
                b.clauses.emplace_back(k, QStringLiteral("START WITH"));
        }
        b.end = k;
        return b;
    }

    // [a, e) cut at the commas at `level`; `separator` also cuts (AND), except the AND of a BETWEEN.
    std::vector<Range> split(int a, int e, int level, QStringView separator,
                             std::vector<int>* cuts = nullptr) const {
        std::vector<Range> parts;
        int start = a;
        // `a BETWEEN 1 AND 5 AND ROWNUM <= 10` yields two parts: the first AND completes the
        // BETWEEN and clears the flag, the second one cuts.
        bool between = false;
        for (int k = a; k < e; ++k) {
            if (depth(k) != level)
                continue;
            if (isWord(k, u"BETWEEN"))
                between = true;
            const bool cut = separator == u"," ? t_.sigIs(k, u",") : isWord(k, separator);
            if (cut && separator == u"AND" && between) {
                between = false;
                continue;
            }
            if (cut) {
                parts.emplace_back(start, k);
                if (cuts)
                    cuts->push_back(k);
                start = k + 1;
            }
        }
        // The remainder is added even when empty, so there is one more part than there are cuts.
        // limit() uses this to pair ands[i] with the conditions on either side of it.
        parts.emplace_back(start, e);
        return parts;
    }

    bool hasWordAt(int a, int e, int level, QStringView word) const {
        for (int k = a; k < e; ++k)
            if (depth(k) == level && isWord(k, word))
                return true;
        return false;
    }

    // Cuts block `b` by its ROWNUM conditions, the significant indexes `uses`.
    void limit(const QueryBlock& b, const std::vector<int>& uses) {
        const int where = b.clause(u"WHERE");
        for (int k : uses) {
            if (k >= b.end)
                unsupported(QStringLiteral("ROWNUM in ORDER BY"));  // the ORDER BY of a whole UNION
            // Searching from the back finds the last clause that starts before k, which is the
            // clause k stands in. No match means k comes before FROM.
            const auto clause = std::find_if(b.clauses.rbegin(), b.clauses.rend(),
                                             [k](const auto& c) { return c.first < k; });
            if (clause == b.clauses.rend())
                unsupported(QStringLiteral("ROWNUM in the select list"));
            if (clause->second == u"FROM")
                unsupported(QStringLiteral("ROWNUM in the FROM clause"));
            if (clause->second != u"WHERE")
                unsupported(QStringLiteral("ROWNUM in ") + clause->second);
        }
        // `uses` is never empty and each of them was just found in WHERE, so `where` is a valid
        // index from here on.
        const int whereEnd = b.clauseEnd(where);
        // Looks at the WHERE clause's own level only. An OR inside brackets stays within one AND
        // condition and does no harm unless the ROWNUM is in there too, which rowsOf() checks.
        if (hasWordAt(where + 1, whereEnd, b.depth, u"OR"))
            unsupported(QStringLiteral("ROWNUM under OR"));
        std::vector<int> ands;
        const std::vector<Range> conditions = split(where + 1, whereEnd, b.depth, u"AND", &ands);
        std::vector<bool> cut(conditions.size(), false);
        // The conditions are joined by AND, so the strictest wins: `ROWNUM <= 10 AND ROWNUM < 5`
        // gives min(10, 4) = 4.
        qint64 rows = std::numeric_limits<qint64>::max();
        for (int k : uses) {
            const auto c = std::find_if(conditions.begin(), conditions.end(),
                                        [k](const Range& r) { return r.first <= k && k < r.second; });
            rows = std::min(rows, rowsOf(*c, k));
            cut[static_cast<size_t>(c - conditions.begin())] = true;
        }
        checkBlock(b);

        std::vector<bool> omit(static_cast<size_t>(end_), false);
        const bool allCut = std::all_of(cut.begin(), cut.end(), [](bool c) { return c; });
        // When nothing but ROWNUM conditions stood in the clause, the word WHERE has to go as
        // well, or it would be left with no condition. Otherwise this loop runs over nothing and
        // the conditions are dropped one by one below.
        for (int k = allCut ? where : whereEnd; k < whereEnd; ++k)
            omit[static_cast<size_t>(k)] = true;
        if (!allCut) {
            // Keep the AND before each kept condition but the first.
            bool keptBefore = false;
            for (size_t i = 0; i < conditions.size(); ++i) {
                if (cut[i]) {
                    for (int k = conditions[i].first; k < conditions[i].second; ++k)
                        omit[static_cast<size_t>(k)] = true;
                } else if (!keptBefore) {
                    keptBefore = true;
                }
                // The AND after condition i stays only if some condition up to i was kept and the
                // next one is kept too. `a = 1 AND ROWNUM <= 10 AND b = 2` loses the first AND and
                // keeps the second, leaving `a = 1 AND b = 2`; with ROWNUM in front, the first AND
                // goes with it.
                if (i + 1 < conditions.size() && !(keptBefore && !cut[i + 1]))
                    omit[static_cast<size_t>(ands[i])] = true;
            }
        }
        omitRuns(omit);

        const int order = b.clause(u"ORDER BY");
        if (order >= 0)
            noteOrderItems(b, order);
        RowLimit limit;
        limit.select = t_.at(b.select);
        limit.last = t_.at(b.end - 1);
        limit.orderBy = order >= 0 ? t_.at(order) : -1;
        limit.branch = b.branch;
        limit.rows = rows;
        st_.rowLimits.push_back(limit);
    }

    // How many rows condition c (ROWNUM at k) lets through.
    qint64 rowsOf(const Range& c, int k) const {
        // A translatable condition has ROWNUM as its first or last token, outside any bracket.
        // Even `(ROWNUM < 5)` is turned down here, because its first token is the bracket, one
        // level further out.
        if (depth(k) > depth(c.first) || (k != c.first && k != c.second - 1)) {
            // Inside brackets or an expression: under OR if a bracket around it holds one.
            int open = 0;
            // Walks outwards through the brackets around ROWNUM, skipping groups already closed,
            // to pick the more telling message: `(a = 1 OR ROWNUM < 5)` is reported as under OR.
            for (int m = k - 1; m >= c.first; --m) {
                if (t_.sigIs(m, u")")) {
                    ++open;
                } else if (t_.sigIs(m, u"(") && open > 0) {
                    --open;
                } else if (t_.sigIs(m, u"(") && hasWordAt(m + 1, t_.matchingClose(m), depth(m) + 1, u"OR")) {
                    unsupported(QStringLiteral("ROWNUM under OR"));
                }
            }
            unsupported(QStringLiteral("ROWNUM inside an expression"));
        }
        // Handles `10 >= ROWNUM` as well as `ROWNUM <= 10`: the operator is the token next to
        // ROWNUM and `other` is everything beyond it, up to the end of the condition.
        const bool mirrored = k != c.first;
        const int op = mirrored ? k - 1 : k + 1;
        const Range other = mirrored ? Range{c.first, k - 1} : Range{k + 2, c.second};
        if (c.second - c.first < 3 || t_.sigKind(op) != TokenKind::Symbol ||
            !isComparison(t_.text(t_.at(op)))) {
            // Names the word after ROWNUM, so that `ROWNUM BETWEEN 1 AND 5` or `ROWNUM IN (1, 2)`
            // is refused as such.
            if (!mirrored && k + 1 < c.second && t_.sigKind(k + 1) == TokenKind::Identifier)
                unsupported(QStringLiteral("ROWNUM ") + t_.upperSig(k + 1));
            unsupported(QStringLiteral("ROWNUM inside an expression"));
        }
        const QString value = textOf(other.first, other.second);
        // The limit must be known while the statement is being read, so a single literal made of
        // digits is required. `5 + 5` is several tokens and `1.5` holds a point; both are refused
        // with their text.
        if (other.second - other.first != 1 || t_.sigKind(other.first) != TokenKind::Number ||
            !std::all_of(value.begin(), value.end(), [](QChar ch) { return ch >= u'0' && ch <= u'9'; })) {
            if (other.second - other.first == 1 && t_.sigKind(other.first) == TokenKind::Parameter)
                unsupported(QStringLiteral("ROWNUM compared with a bind variable"));
            unsupported(QStringLiteral("ROWNUM compared with ") + value);
        }
        bool ok = false;
        qint64 n = value.toLongLong(&ok);
        // Digits alone can fail to convert only by overflow. Such a bound is beyond any row count,
        // so the largest value stands in for it.
        if (!ok)
            n = std::numeric_limits<qint64>::max();
        QString cmp = t_.text(t_.at(op)).toString();
        if (mirrored)  // n > ROWNUM is ROWNUM < n
            cmp = cmp == u"<"    ? QStringLiteral(">")
                  : cmp == u">"  ? QStringLiteral("<")
                  : cmp == u"<=" ? QStringLiteral(">=")
                  : cmp == u">=" ? QStringLiteral("<=")
                                 : cmp;
        if (cmp == u"=")
            return n == 1 ? 1 : 0;  // the first row is number 1, so no row is ever number 2
        if (cmp == u"<=")
            return n;
        // `ROWNUM < 5` lets 4 rows through. The floor matters for `ROWNUM < 0`, which would
        // otherwise give -1.
        if (cmp == u"<")
            return std::max<qint64>(n - 1, 0);
        // ROWNUM > n never skips the first n rows as its writer meant: Oracle numbers only the rows it
        // keeps, so it keeps none (or all).
        const QString written = t_.text(t_.at(op)).toString();
        // Quotes the operator as it was written, not the mirrored `cmp`, so the message can be
        // found in the statement.
        unsupported(mirrored ? value + u' ' + written + QStringLiteral(" ROWNUM")
                             : QStringLiteral("ROWNUM ") + written + u' ' + value);
    }

    // Oracle numbers the rows before it groups them, removes duplicates or sums them up; a limit
    // on the block would apply after.
    void checkBlock(const QueryBlock& b) const {
        if (b.clause(u"GROUP BY") >= 0)
            unsupported(QStringLiteral("ROWNUM in a query with GROUP BY"));
        if (b.clause(u"HAVING") >= 0)
            unsupported(QStringLiteral("ROWNUM in a query with HAVING"));
        if (b.clause(u"CONNECT BY") >= 0 || b.clause(u"START WITH") >= 0)
            unsupported(QStringLiteral("ROWNUM in a query with CONNECT BY"));
        if (isWord(b.select + 1, u"DISTINCT") || isWord(b.select + 1, u"UNIQUE"))
            unsupported(QStringLiteral("ROWNUM in a query with DISTINCT"));
        // An aggregate without GROUP BY still folds the block into one row. `SELECT COUNT(*) FROM
        // t WHERE ROWNUM <= 10` counts at most 10 rows in Oracle, while a LIMIT 10 on the block
        // would cut the one-row result and leave the count too high.
        static const QSet<QString> aggregates{
            QStringLiteral("COUNT"),  QStringLiteral("SUM"),      QStringLiteral("AVG"),
            QStringLiteral("MIN"),    QStringLiteral("MAX"),      QStringLiteral("LISTAGG"),
            QStringLiteral("STDDEV"), QStringLiteral("VARIANCE"), QStringLiteral("MEDIAN")};
        const int from = b.clause(u"FROM") >= 0 ? b.clause(u"FROM") : b.end;
        for (int k = b.select + 1; k < from; ++k) {
            // A scalar sub-select has its own rows, so an aggregate inside it does not affect this
            // block. Jumping to its closing bracket skips it whole.
            if (t_.sigIs(k, u"(") && (isWord(k + 1, u"SELECT") || isWord(k + 1, u"WITH"))) {
                k = t_.matchingClose(k);
                continue;
            }
            const QString word = t_.sigKind(k) == TokenKind::Identifier ? t_.upperSig(k) : QString();
            if (word == u"OVER" && t_.sigIs(k + 1, u"("))
                unsupported(QStringLiteral("ROWNUM in a query with OVER (...)"));
            // The bracket tells a call from a column that happens to have such a name, and the dot
            // test leaves out a qualified function such as `PKG.MAX(...)`.
            if (aggregates.contains(word) && t_.sigIs(k + 1, u"(") && !t_.sigIs(k - 1, u"."))
                unsupported(QStringLiteral("ROWNUM in a query with %1(...)").arg(word));
        }
    }

    // A significant token as a name compares in upper case unless quoted.
    QString keyOf(int k) const {
        return t_.sigKind(k) == TokenKind::Identifier ? t_.upperSig(k) : t_.text(t_.at(k)).toString();
    }
    // Compares token by token, so spacing, comments and the case of unquoted words do not matter,
    // but `a + b` and `b + a` count as different expressions.
    bool sameTokens(const Range& x, const Range& y) const {
        if (x.second - x.first != y.second - y.first)
            return false;
        for (int i = 0; i < x.second - x.first; ++i)
            if (keyOf(x.first + i) != keyOf(y.first + i))
                return false;
        return true;
    }

    // The upper-case parts of a column's name, qualified or not, in [a, e); empty for anything else.
    QStringList nameParts(const Range& r) const {
        QStringList parts;
        // Steps over name and dot in pairs; any other token makes the whole range no name.
        for (int k = r.first; k < r.second; k += 2) {
            if (t_.sigKind(k) != TokenKind::Identifier || (k + 1 < r.second && !t_.sigIs(k + 1, u".")))
                return {};
            parts.push_back(t_.upperSig(k));
        }
        // Three parts are a column only as ERP schema, table and column. A second part starting
        // with PKG_ marks a package function, which is then matched by its tokens instead.
        if (parts.size() > 3 ||
            (parts.size() == 3 && (!isErpSchema(parts[0]) || parts[1].startsWith(u"PKG_"))))
            return {};
        return parts;
    }

    // Whether two names are one column: the same name, one of them maybe without its table.
    static bool sameColumn(const QStringList& x, const QStringList& y) {
        if (x.isEmpty() || y.isEmpty() || x.last() != y.last())
            return false;
        // `P.ID` matches `ID`, but neither `Q.ID` nor `S.P.ID`: once both names are qualified they
        // must agree in full.
        return x.size() == 1 || y.size() == 1 || x == y;
    }

    // The ORDER BY items of a cut block as columns of its result, so that its rows can be sorted
    // after the cut, outside the block.
    void noteOrderItems(const QueryBlock& b, int order) {
        struct Item {
            Range expr;
            int alias = -1;
            bool star = false;
        };
        std::vector<Item> items;
        const int from = b.clause(u"FROM") >= 0 ? b.clause(u"FROM") : b.end;
        for (auto [a, e] : split(b.select + 1, from, b.depth, u",")) {
            Item item;
            item.star = t_.sigIs(e - 1, u"*");
            // Finds the alias, written with or without AS. In `P.ID` the token before the last is
            // a dot, so ID belongs to the expression; in `F(X) N` it is a closing bracket, so N is
            // an alias. END is excluded because it closes a CASE.
            if (e - a >= 2 && isName(e - 1) && !isWord(e - 1, u"END")) {
                if (isWord(e - 2, u"AS"))
                    item.alias = e - 1, e -= 2;
                else if (t_.sigKind(e - 2) != TokenKind::Symbol || t_.sigIs(e - 2, u")"))
                    item.alias = e - 1, e -= 1;
            }
            item.expr = {a, e};
            items.push_back(item);
        }
        const bool star = std::any_of(items.begin(), items.end(), [](const Item& i) { return i.star; });
        for (auto [a, e] : split(order + 2, b.clauseEnd(order), b.depth, u",")) {
            // The sort direction and NULLS clause are taken off for the comparison only. They lie
            // outside the noted range, so they remain in the text after the column.
            if (isWord(e - 2, u"NULLS"))
                e -= 2;
            if (isWord(e - 1, u"ASC") || isWord(e - 1, u"DESC"))
                e -= 1;
            const Range expr{a, e};
            const QStringList name = nameParts(expr);
            int position = 0;
            bool starBefore = false;
            for (size_t i = 0; i < items.size() && position == 0; ++i) {
                // A `*` stands for an unknown number of columns, so places after it cannot be
                // counted. `SELECT A, T.* ... ORDER BY A` gives position 1, while `SELECT T.*, A
                // ... ORDER BY A` falls back to the name A.
                starBefore = starBefore || items[i].star;
                const bool alias = e - a == 1 && items[i].alias >= 0 && keyOf(items[i].alias) == keyOf(a);
                if (!starBefore &&
                    (alias || sameTokens(items[i].expr, expr) || sameColumn(nameParts(items[i].expr), name)))
                    position = static_cast<int>(i) + 1;
            }
            if (position == 0 && e - a == 1 && t_.sigKind(a) == TokenKind::Number)
                continue;  // a place in the select list already
            // Past a `*` only the column's name can tell it.
            if (position == 0 && (!star || name.isEmpty()))
                unsupported(
                    QStringLiteral("ROWNUM with ORDER BY %1 (not in the select list)").arg(textOf(a, e)));
            TokenNote& n = noteAt(t_.at(a));
            n.role = TokenRole::ResultColumn;
            n.position = position;
            // Just the last part is kept: outside the sub-select its table names and aliases are
            // out of reach, so `P.ID` has to be said as ID.
            n.parts = position == 0 ? QStringList{name.last()} : QStringList{};
            n.last = t_.at(e - 1);
            // The whole expression gives way to one column reference, so concatenation and
            // date-text marks inside it would open or close around text that is gone. `nulls` is
            // left alone, since the item is still sorted.
            for (int token = t_.at(a); token <= n.last; ++token) {
                TokenNote& covered = noteAt(token);
                covered.concatOpens = covered.concatCloses = 0;
                covered.dateTextOpens = covered.dateTextCloses = 0;
            }
        }
    }

    // Notes the runs of omitted significant tokens, with what lies between them and the space before.
    void omitRuns(const std::vector<bool>& omit) {
        // Neighbouring omitted tokens are treated as one run, so the spaces and comments between
        // them disappear too.
        for (int k = 0; k < end_; ++k) {
            if (!omit[static_cast<size_t>(k)])
                continue;
            int last = k;
            while (last + 1 < end_ && omit[static_cast<size_t>(last + 1)])
                ++last;
            int first = t_.at(k);
            // A space after a comment may end a line comment: keep it.
            if (first >= 2 && t_.tok(first - 1).kind == TokenKind::Space &&
                t_.tok(first - 2).kind != TokenKind::Comment)
                --first;
            for (int token = first; token <= t_.at(last); ++token)
                noteAt(token).role = TokenRole::Omitted;
            k = last;
        }
    }

    // References to the caller's objects: an instance must not outlive the noteRowLimits() call
    // that creates it.
    const StatementTokens& t_;
    const int end_;
    OracleStatement& st_;
    std::vector<int> depth_;
};

}  // namespace

void noteRowLimits(const StatementTokens& tokens, int endSig, OracleStatement& st) {
    Limits(tokens, endSig, st).run();
}

LimitText limitText(const OracleStatement& st, const QString& close) {
    LimitText text;
    for (const RowLimit& limit : st.rowLimits) {
        // With `close` = ")", `SELECT ID FROM T WHERE ROWNUM <= 5 ORDER BY ID` comes out as
        // `SELECT * FROM (SELECT ID FROM T LIMIT 5) ORDER BY ...`, where the item is noted as
        // result column 1.
        const QString cut = QStringLiteral("LIMIT ") + QString::number(limit.rows);
        if (limit.orderBy < 0 && !limit.branch) {
            text.after[limit.last] += u' ' + cut;
            continue;
        }
        text.before[limit.select] += QStringLiteral("SELECT * FROM (");
        if (limit.orderBy >= 0)
            text.before[limit.orderBy] += cut + close + u' ';
        else
            text.after[limit.last] += u' ' + cut + close;
    }
    return text;
}

}  // namespace erpdb::front
