// Date typing of statements: the scope of each select (tables, derived tables, WITH queries), the
// date rules of expressions, and the places where Oracle reads a date as text.
#include "erpdb/front/DateTyping.h"

#include <QSet>

#include <algorithm>
#include <optional>
#include <set>
#include <utility>

namespace erpdb::front {
namespace {

using db::sql::Token;
using db::sql::TokenKind;

// One column that a query yields.
struct OutputColumn {
    QString name;  // as a reference names it (upper case unless quoted); empty for an unnamed expression
    bool date = false;
    bool star = false;  // a table's `*`: columns that only SQLite knows
};
using ColumnList = std::vector<OutputColumn>;

// A table, derived table or WITH query of a FROM clause.
struct Source {
    QString name;                       // its alias, else the table's own name
    std::optional<ColumnList> columns;  // none for a table
};

struct Scope {
    std::vector<Source> sources;
    const Scope* outer = nullptr;  // the enclosing select, for correlated names
};

using Range = std::pair<int, int>;  // significant tokens [first, end)

bool isKeywordAfterSource(const QString& word) {
    static const QSet<QString> words{
        QStringLiteral("ON"),        QStringLiteral("USING"),   QStringLiteral("WHERE"),
        QStringLiteral("JOIN"),      QStringLiteral("INNER"),   QStringLiteral("LEFT"),
        QStringLiteral("RIGHT"),     QStringLiteral("FULL"),    QStringLiteral("OUTER"),
        QStringLiteral("CROSS"),     QStringLiteral("NATURAL"), QStringLiteral("GROUP"),
        QStringLiteral("ORDER"),     QStringLiteral("HAVING"),  QStringLiteral("UNION"),
        QStringLiteral("INTERSECT"), QStringLiteral("MINUS"),   QStringLiteral("EXCEPT"),
        QStringLiteral("CONNECT"),   QStringLiteral("START"),   QStringLiteral("FOR"),
        QStringLiteral("FETCH"),     QStringLiteral("OFFSET"),  QStringLiteral("LIMIT"),
        QStringLiteral("WINDOW")};
    return words.contains(word);
}

bool endsFromClause(const QString& word) {
    static const QSet<QString> words{
        QStringLiteral("WHERE"),   QStringLiteral("GROUP"), QStringLiteral("HAVING"), QStringLiteral("ORDER"),
        QStringLiteral("CONNECT"), QStringLiteral("START"), QStringLiteral("FOR"),    QStringLiteral("FETCH"),
        QStringLiteral("OFFSET"),  QStringLiteral("LIMIT"), QStringLiteral("WINDOW")};
    return words.contains(word);
}

bool isSetOperator(const QString& word) {
    return word == u"UNION" || word == u"INTERSECT" || word == u"MINUS" || word == u"EXCEPT";
}

class Typer {
public:
    Typer(QStringView sql, const std::vector<Token>& tokens, const std::vector<int>& significant,
          const Context& context)
        : s_(sql), tokens_(tokens), sig_(significant), ctx_(context) {}

    DateTyping run(StatementKind kind) {
        DateTyping typing;
        const int end = count();
        if (kind == StatementKind::Select) {
            for (const OutputColumn& c : queryColumns(0, end, nullptr)) {
                if (c.star) {
                    if (typing.starItem >= 0)
                        break;  // two stars of unknown width: the items after them cannot be placed
                    typing.starItem = static_cast<int>(typing.resultDates.size());
                }
                typing.resultDates.push_back(c.date);
            }
        } else {
            // DML: its own text has no FROM scope of derived tables; an INSERT ... SELECT has a query.
            int query = 1;
            for (int depth = 0; query < end; ++query) {
                if (isSymbol(query, u"("))
                    ++depth;
                else if (isSymbol(query, u")"))
                    --depth;
                else if (depth == 0 && (upper(query) == u"SELECT" || upper(query) == u"WITH"))
                    break;
            }
            findTextUses(0, query, Scope{});
            if (query < end)
                queryColumns(query, end, nullptr);
        }
        for (const auto& [first, last] : textUses_)
            typing.textUses.insert(sig_[static_cast<size_t>(first)], sig_[static_cast<size_t>(last)]);
        return typing;
    }

private:
    // ---- tokens, by significant index ----------------------------------------------------
    int count() const { return static_cast<int>(sig_.size()); }
    bool valid(int k) const { return k >= 0 && k < count(); }
    const Token& tok(int k) const { return tokens_[static_cast<size_t>(sig_[static_cast<size_t>(k)])]; }
    QStringView text(int k) const { return tok(k).text(s_); }
    QString upper(int k) const { return valid(k) ? text(k).toString().toUpper() : QString(); }
    bool isWord(int k, QStringView word) const {
        return valid(k) && tok(k).kind == TokenKind::Identifier && upper(k) == word;
    }
    bool isSymbol(int k, QStringView symbol) const {
        return valid(k) && tok(k).kind == TokenKind::Symbol && text(k) == symbol;
    }
    bool isName(int k) const {
        return valid(k) &&
               (tok(k).kind == TokenKind::Identifier || tok(k).kind == TokenKind::QuotedIdentifier);
    }
    QString nameAt(int k) const {
        return tok(k).kind == TokenKind::QuotedIdentifier ? db::sql::unquoteIdentifier(text(k)) : upper(k);
    }
    // Whether k opens (CASE) or closes (END) a bracket like a parenthesis; +1, -1 or 0.
    int bracket(int k) const {
        if (isSymbol(k, u"(") || isWord(k, u"CASE"))
            return 1;
        if (isSymbol(k, u")") || isWord(k, u"END"))
            return -1;
        return 0;
    }
    // The token that closes the bracket opened at k; count() when none does.
    int closing(int k) const {
        int depth = 0;
        for (int m = k; m < count(); ++m) {
            depth += bracket(m);
            if (depth == 0)
                return m;
        }
        return count();
    }
    bool startsQuery(int k) const {
        return isWord(k, u"SELECT") || isWord(k, u"WITH") || (isSymbol(k, u"(") && startsQuery(k + 1));
    }
    // [a, e) cut at the top-level commas.
    std::vector<Range> split(int a, int e) const {
        std::vector<Range> parts;
        int depth = 0;
        int start = a;
        for (int k = a; k < e; ++k) {
            depth += bracket(k);
            if (depth == 0 && isSymbol(k, u",")) {
                parts.emplace_back(start, k);
                start = k + 1;
            }
        }
        if (start < e)
            parts.emplace_back(start, e);
        return parts;
    }
    // The first top-level token in [a, e) for which `match` holds; e when none.
    template <typename Match>
    int findTop(int a, int e, Match match) const {
        int depth = 0;
        for (int k = a; k < e; ++k) {
            if (depth == 0 && bracket(k) <= 0 && match(k))
                return k;
            depth += bracket(k);
        }
        return e;
    }

    // ---- queries and their scopes ----------------------------------------------------------

    // The columns of a query: [WITH ...] branch [UNION|INTERSECT|MINUS branch]...
    ColumnList queryColumns(int a, int e, const Scope* outer) {
        if (auto it = done_.constFind(a); it != done_.constEnd())
            return it.value();
        int k = isWord(a, u"WITH") ? withQueries(a + 1, e, outer) : a;
        ColumnList result;
        bool first = true;
        while (k < e) {
            const int end = findTop(
                k, e, [&](int m) { return tok(m).kind == TokenKind::Identifier && isSetOperator(upper(m)); });
            ColumnList branch;
            if (isSymbol(k, u"("))
                branch = queryColumns(k + 1, closing(k), outer);
            else if (isWord(k, u"SELECT"))
                branch = selectColumns(k, end, outer);
            if (first) {
                result = branch;
            } else if (branch.size() == result.size()) {
                // Oracle wants the branches of one type; the first may hold a NULL where another a date.
                for (size_t i = 0; i < result.size(); ++i)
                    result[i].date = result[i].date || (!branch[i].star && branch[i].date);
            }
            first = false;
            k = end + 1;
            if (isWord(k, u"ALL") || isWord(k, u"DISTINCT"))
                ++k;
        }
        done_.insert(a, result);
        return result;
    }

    // WITH name [(columns)] AS (query), ...: returns where the main query starts.
    int withQueries(int k, int e, const Scope* outer) {
        while (k < e && isName(k)) {
            const QString name = nameAt(k++);
            if (isSymbol(k, u"("))
                k = closing(k) + 1;
            if (!isWord(k, u"AS") || !isSymbol(k + 1, u"("))
                return k;
            const int close = closing(k + 1);
            withQueries_.insert(name, queryColumns(k + 2, close, outer));
            k = close + 1;
            if (!isSymbol(k, u","))
                return k;
            ++k;
        }
        return k;
    }

    // SELECT [DISTINCT] items [FROM sources] [WHERE ...] ...: the items' columns.
    ColumnList selectColumns(int a, int e, const Scope* outer) {
        int p = a + 1;
        if (isWord(p, u"DISTINCT") || isWord(p, u"ALL") || isWord(p, u"UNIQUE"))
            ++p;
        const int from = findTop(p, e, [&](int m) { return isWord(m, u"FROM"); });
        Scope scope;
        scope.outer = outer;
        if (from < e) {
            const int fromEnd = findTop(from + 1, e, [&](int m) {
                return tok(m).kind == TokenKind::Identifier && endsFromClause(upper(m));
            });
            addSources(from + 1, fromEnd, outer, scope);
        }
        ColumnList columns;
        for (const auto& [ia, ib] : split(p, from))
            appendItem(ia, ib, scope, columns);
        findTextUses(a, e, scope);
        return columns;
    }

    void appendItem(int a, int b, const Scope& scope, ColumnList& columns) {
        const bool all = b - a == 1 && isSymbol(a, u"*");
        const bool qualifiedAll = b - a == 3 && isSymbol(b - 1, u"*") && isSymbol(b - 2, u".");
        if (all || qualifiedAll) {
            bool expanded = false;
            for (const Source& source : scope.sources) {
                if (qualifiedAll && source.name != nameAt(a))
                    continue;
                if (source.columns)
                    columns.insert(columns.end(), source.columns->begin(), source.columns->end());
                else
                    columns.push_back({QString(), false, true});
                expanded = true;
            }
            if (!expanded)
                columns.push_back({QString(), false, true});
            return;
        }
        QString name;
        if (b - a >= 2 && isName(b - 1) && !isWord(b - 1, u"END")) {
            const int prev = b - 2;
            if (isWord(prev, u"AS")) {
                name = nameAt(b - 1);
                b -= 2;
            } else if (tok(prev).kind != TokenKind::Symbol || text(prev) == u")") {
                name = nameAt(b - 1);
                b -= 1;
            }
        }
        if (name.isEmpty() && isName(b - 1) && (b - 1 == a || isSymbol(b - 2, u".")))
            name = nameAt(b - 1);  // a column keeps its name
        columns.push_back({name, isDateExpr(a, b, scope), false});
    }

    // The sources of a FROM clause: tables, derived tables, WITH queries and parenthesised joins.
    void addSources(int a, int e, const Scope* outer, Scope& scope) {
        bool expectSource = true;
        for (int k = a; k < e;) {
            if (isSymbol(k, u"(")) {
                const int close = closing(k);
                if (expectSource && startsQuery(k + 1)) {
                    Source source{QString(), queryColumns(k + 1, close, outer)};
                    k = close + 1;
                    source.name = aliasAt(k);
                    scope.sources.push_back(std::move(source));
                } else if (expectSource) {
                    addSources(k + 1, close, outer, scope);
                    k = close + 1;
                } else {
                    k = close + 1;
                }
                expectSource = false;
                continue;
            }
            if (expectSource && isName(k)) {
                QString name = nameAt(k);
                const bool plain = !isSymbol(k + 1, u".");
                while (isSymbol(k + 1, u".") && isName(k + 2)) {
                    k += 2;
                    name = nameAt(k);
                }
                ++k;
                Source source{name, std::nullopt};
                if (plain && withQueries_.contains(name))
                    source.columns = withQueries_.value(name);
                if (const QString alias = aliasAt(k); !alias.isEmpty())
                    source.name = alias;
                scope.sources.push_back(std::move(source));
                expectSource = false;
                continue;
            }
            if (isSymbol(k, u",") || isWord(k, u"JOIN"))
                expectSource = true;
            ++k;
        }
    }

    // An alias at k ([AS] name), moving k past it; empty when none.
    QString aliasAt(int& k) const {
        if (isWord(k, u"AS"))
            ++k;
        if (!isName(k) || (tok(k).kind == TokenKind::Identifier && isKeywordAfterSource(upper(k))))
            return {};
        return nameAt(k++);
    }

    // ---- expressions ----------------------------------------------------------------------

    // A sum of terms is a date when its dates add up to one: date + n, n + date and date - n are
    // dates; date - date is a number of days.
    bool isDateExpr(int a, int e, const Scope& scope) {
        if (a >= e)
            return false;
        int depth = 0;
        int start = a;
        int sign = 1;
        int dates = 0;
        for (int k = a; k < e; ++k) {
            const int b = bracket(k);
            depth += b;
            if (depth != 0 || b != 0)
                continue;
            if (isSymbol(k, u"||"))
                return false;  // text
            if (k > start && (isSymbol(k, u"+") || isSymbol(k, u"-"))) {
                if (isDateAtom(start, k, scope))
                    dates += sign;
                sign = isSymbol(k, u"-") ? -1 : 1;
                start = k + 1;
            }
        }
        if (isDateAtom(start, e, scope))
            dates += sign;
        return dates == 1;
    }

    bool isDateAtom(int a, int e, const Scope& scope) {
        if (a >= e)
            return false;
        if (isSymbol(a, u"(")) {
            const int close = closing(a);
            if (close != e - 1)
                return false;
            if (startsQuery(a + 1)) {  // a scalar sub-select: its one column
                const ColumnList columns = queryColumns(a + 1, close, &scope);
                return !columns.empty() && !columns[0].star && columns[0].date;
            }
            return isDateExpr(a + 1, close, scope);
        }
        if (isWord(a, u"CASE"))
            return closing(a) == e - 1 && isDateCase(a, e - 1, scope);
        if (!isName(a))
            return false;
        int m = a;
        while (isSymbol(m + 1, u".") && isName(m + 2))
            m += 2;
        if (isSymbol(m + 1, u"(")) {
            if (m != a)
                return false;  // a package function
            const int close = closing(m + 1);
            int last = close;
            if (isWord(close + 1, u"OVER") && isSymbol(close + 2, u"("))
                last = closing(close + 2);
            return last == e - 1 && isDateCall(upper(a), m + 2, close, scope);
        }
        return m == e - 1 && isDateReference(a, m, scope);
    }

    // A function call: name(arguments in [a, close)).
    bool isDateCall(const QString& name, int a, int close, const Scope& scope) {
        static const QSet<QString> dateFunctions{QStringLiteral("TO_DATE"), QStringLiteral("ADD_MONTHS"),
                                                 QStringLiteral("LAST_DAY"), QStringLiteral("NEXT_DAY")};
        if (dateFunctions.contains(name))
            return true;
        if (name == u"CAST")
            return close - a >= 2 && isWord(close - 2, u"AS") && isWord(close - 1, u"DATE");
        const std::vector<Range> args = split(a, close);
        const auto date = [&](size_t i) {
            if (i >= args.size())
                return false;
            int first = args[i].first;
            if (isWord(first, u"DISTINCT") || isWord(first, u"ALL"))
                ++first;
            return isDateExpr(first, args[i].second, scope);
        };
        // The type of the first argument.
        if (name == u"TRUNC" || name == u"ROUND" || name == u"GREATEST" || name == u"LEAST" ||
            name == u"MAX" || name == u"MIN")
            return date(0);
        // The type of the values they may return (one of them may be a NULL).
        if (name == u"NVL" || name == u"COALESCE")
            return std::any_of(args.begin(), args.end(),
                               [&](const Range& r) { return isDateExpr(r.first, r.second, scope); });
        if (name == u"NVL2")
            return date(1) || date(2);
        if (name == u"DECODE") {
            for (size_t i = 2; i < args.size(); i += 2)
                if (date(i))
                    return true;
            return args.size() >= 4 && args.size() % 2 == 0 && date(args.size() - 1);
        }
        return false;
    }

    // CASE at a ... END at end: a date when one of its results is.
    bool isDateCase(int a, int end, const Scope& scope) {
        int depth = 0;
        int result = -1;
        for (int k = a + 1; k <= end; ++k) {
            const bool top = depth == 0;
            if (top && (isWord(k, u"WHEN") || isWord(k, u"ELSE") || k == end)) {
                if (result >= 0 && isDateExpr(result, k, scope))
                    return true;
                result = isWord(k, u"ELSE") ? k + 1 : -1;
            } else if (top && isWord(k, u"THEN")) {
                result = k + 1;
            }
            depth += bracket(k);
        }
        return false;
    }

    // A column name, qualified or not, from a [to m] (dotted).
    bool isDateReference(int a, int m, const Scope& scope) const {
        const QString column = nameAt(m);
        if (m == a && isWord(a, u"SYSDATE"))
            return true;
        const QString qualifier = m == a + 2 ? nameAt(a) : QString();
        if (m == a || m == a + 2) {
            for (const Scope* s = &scope; s; s = s->outer) {
                for (const Source& source : s->sources) {
                    if (!qualifier.isEmpty() && source.name != qualifier)
                        continue;
                    if (source.columns) {
                        for (const OutputColumn& c : *source.columns)
                            if (!c.star && c.name == column)
                                return c.date;
                    }
                    if (!qualifier.isEmpty())
                        return knownDate(column);
                }
            }
        }
        return knownDate(column);
    }

    bool knownDate(const QString& column) const {
        return ctx_.dateColumnNames && ctx_.dateColumnNames->contains(column);
    }

    // ---- dates read as text -----------------------------------------------------------------

    // In [a, e) outside sub-selects: a date before LIKE, the one argument of UPPER, LOWER or TO_CHAR,
    // an operand of ||.
    void findTextUses(int a, int e, const Scope& scope) {
        for (int k = a; k < e; ++k) {
            if (isSymbol(k, u"(") && startsQuery(k + 1)) {
                const int close = closing(k);
                queryColumns(k + 1, close, &scope);
                k = close;
                continue;
            }
            if ((isWord(k, u"UPPER") || isWord(k, u"LOWER") || isWord(k, u"TO_CHAR")) &&
                isSymbol(k + 1, u"(") && !isSymbol(k - 1, u".")) {
                const std::vector<Range> args = split(k + 2, closing(k + 1));
                if (args.size() == 1)
                    addTextUse(args[0].first, args[0].second - 1, scope);
            } else if (isWord(k, u"LIKE")) {
                const int last = isWord(k - 1, u"NOT") ? k - 2 : k - 1;
                addTextUse(operandStart(last, a), last, scope);
            } else if (isSymbol(k, u"||")) {
                addTextUse(operandStart(k - 1, a), k - 1, scope);
                addTextUse(k + 1, operandEnd(k + 1, e), scope);
            }
        }
    }

    void addTextUse(int first, int last, const Scope& scope) {
        if (first >= 0 && last >= first && isDateExpr(first, last + 1, scope))
            textUses_.insert({first, last});
    }

    // The first token of the operand that ends at k (not before lo); -1 when there is none.
    int operandStart(int k, int lo) const {
        if (k < lo)
            return -1;
        int start = k;
        if (isSymbol(k, u")")) {
            int depth = 0;
            for (start = k; start >= lo; --start) {
                if (isSymbol(start, u")"))
                    ++depth;
                else if (isSymbol(start, u"(") && --depth == 0)
                    break;
            }
            if (start < lo)
                return -1;
            if (start > lo && isName(start - 1))
                --start;  // a call: its name
        } else if (!isName(k) && tok(k).kind != TokenKind::Number && tok(k).kind != TokenKind::String &&
                   tok(k).kind != TokenKind::Parameter) {
            return -1;
        }
        while (start - 2 >= lo && isSymbol(start - 1, u".") && isName(start - 2))
            start -= 2;
        return start;
    }

    // The last token of the operand that starts at k (before hi); -1 when there is none.
    int operandEnd(int k, int hi) const {
        if (k >= hi)
            return -1;
        if (isSymbol(k, u"("))
            return closing(k) < hi ? closing(k) : -1;
        if (!isName(k))
            return tok(k).kind == TokenKind::Number || tok(k).kind == TokenKind::String ||
                           tok(k).kind == TokenKind::Parameter
                       ? k
                       : -1;
        int end = k;
        while (end + 2 < hi && isSymbol(end + 1, u".") && isName(end + 2))
            end += 2;
        if (isSymbol(end + 1, u"(") && closing(end + 1) < hi)
            return closing(end + 1);
        return end;
    }

    QStringView s_;
    const std::vector<Token>& tokens_;
    const std::vector<int>& sig_;
    const Context& ctx_;
    QHash<int, ColumnList> done_;  // query start -> its columns
    QHash<QString, ColumnList> withQueries_;
    std::set<std::pair<int, int>> textUses_;
};

}  // namespace

DateTyping typeDates(QStringView sql, const std::vector<db::sql::Token>& tokens,
                     const std::vector<int>& significant, StatementKind kind, const Context& context) {
    return Typer(sql, tokens, significant, context).run(kind);
}

}  // namespace erpdb::front
