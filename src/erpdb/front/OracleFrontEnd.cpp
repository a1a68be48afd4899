// Reading a statement: its kind, the checks of the subset, its names and parameters, and the
// notes of the Oracle semantics that back ends render.
#include "erpdb/front/OracleFrontEnd.h"

#include "erpdb/front/ConcatChains.h"
#include "erpdb/front/DateTyping.h"
#include "erpdb/front/NullOrdering.h"
#include "erpdb/front/RowLimits.h"
#include "erpdb/front/SessionCommands.h"
#include "erpdb/front/StatementTokens.h"

#include <algorithm>

namespace erpdb::front {
namespace {

using db::sql::TokenKind;

// Turns one statement into an OracleStatement in a single use: the text is tokenized on
// construction, the first words choose the kind, and the kind decides how much more is read.
// Blocks yield only their parameters, session commands only their arguments, and select, DML and
// DDL statements get a note per token. Those notes are filled by several passes that share one
// array indexed by token, and the last pass gives names, parameters and symbols their roles.
// Unsupported input ends in a refusal with an Oracle error number.
class Reader {
public:
    Reader(const QString& sql, const Context& context) : t_(sql), ctx_(context) {}

    OracleStatement read() {
        OracleStatement st;
        st.kind = classify();
        st.text = t_.sql();
        switch (st.kind) {
            // A block is not checked or annotated token by token; its text is kept as it stands
            // and only the parameter names are collected.
            case StatementKind::Block:
                st.parameters = db::sql::parameterNames(t_.sql());
                return st;
            case StatementKind::SetRole:
            case StatementKind::CreateSequence:
            case StatementKind::DropSequence:
            case StatementKind::CommentOn:
            case StatementKind::AlterSession:
                st.args = sessionCommandArgs(t_, st.kind);
                return st;
            case StatementKind::Commit:
            case StatementKind::Rollback:
                return st;
            default:
                break;
        }
        noteStatement(st);
        return st;
    }

    StatementKind classify() const {
        // A query may open with a parenthesis, as in `(SELECT ...) UNION (SELECT ...)`, so this
        // test comes before the one that demands a word.
        if (t_.sigIs(0, u"("))
            return StatementKind::Select;
        if (t_.sigKind(0) != TokenKind::Identifier)
            t_.refuse(900, QStringLiteral("invalid SQL statement"));
        const QString w0 = t_.upperSig(0);
        const QString w1 = t_.upperSig(1);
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
        // No value is returned after this call, so refuse must not come back to its caller.
        t_.refuse(900, QStringLiteral("invalid SQL statement"));
    }

private:
    // The token index where the statement proper ends: a top-level FOR UPDATE or the end.
    int statementCutoff(int endSig, bool& forUpdate) const {
        // Only a FOR UPDATE outside all parentheses ends the statement. In `SELECT a FROM t FOR
        // UPDATE` the loop stops at significant token 4, but the result is that word's index among
        // all tokens.
        int depth = 0;
        for (int k = 0; k < endSig; ++k) {
            if (t_.sigIs(k, u"("))
                ++depth;
            else if (t_.sigIs(k, u")"))
                --depth;
            else if (depth == 0 && t_.upperSig(k) == u"FOR" && t_.upperSig(k + 1) == u"UPDATE") {
                forUpdate = true;
                return t_.at(k);
            }
        }
        // With a trailing semicolon the end is the semicolon's own token; without one it is the
        // token count, so the end is exclusive in both cases.
        return endSig < t_.sigCount() ? t_.at(endSig) : t_.tokenCount();
    }

    // Notes a name of one or more dotted parts (upper case); `next` is the token index of the first
    // significant token after it (-1 at the end). Refuses the names SQL may not use.
    void noteName(TokenNote& note, const QStringList& parts, int next) const {
        note.parts = parts;
        const bool callFollows = t_.isSymbolToken(next, u"(");
        if (parts.size() >= 2 && isErpSchema(parts[0])) {
            // Sequence values are tested first, because a three-part name would otherwise pass as
            // a column. NORDA.S.NEXTVAL gets the role NextValue and keeps the parts NORDA and S.
            if (parts.size() == 3 && (parts[2] == u"NEXTVAL" || parts[2] == u"CURRVAL")) {
                note.role = parts[2] == u"NEXTVAL" ? TokenRole::NextValue : TokenRole::CurrentValue;
                note.parts.removeLast();
                return;
            }
            const QString full = parts.join(u'.');
            // The lookup may be unset, in which case the name goes on to the rules that count its
            // parts. A known function must be caught before them, or a two-part one would be noted
            // as a table.
            if (ctx_.isFunction && ctx_.isFunction(full)) {
                note.role = TokenRole::PackageFunction;
                note.call = callFollows;
                return;
            }
            if (ctx_.isProcedure && ctx_.isProcedure(full))
                t_.refuse(904, QStringLiteral("%1 is a procedure and cannot be called in SQL").arg(full));
            if (parts.size() == 2) {
                note.role = TokenRole::ErpTable;
                return;
            }
            // A middle part starting with PKG_ cannot be a table, so such a name is refused below
            // unless a lookup recognised it above. Names of four or more parts end there as well.
            if (parts.size() == 3 && !parts[1].startsWith(u"PKG_")) {
                note.role = TokenRole::ErpColumn;
                return;
            }
            t_.refuse(904, QStringLiteral("\"%1\": invalid identifier").arg(full));
        }
        note.role = TokenRole::Name;
        if (parts.size() == 1) {
            const QString& w = parts[0];
            // SYSDATE and USER take no parentheses in Oracle, so with a call behind them they stay
            // plain names.
            if (w == u"SYSDATE" && !callFollows)
                note.role = TokenRole::Sysdate;
            else if (w == u"USER" && !callFollows)
                note.role = TokenRole::User;
            else if (w == u"MINUS")
                note.role = TokenRole::Minus;
            return;
        }
        if (parts.size() == 2 && (parts[1] == u"NEXTVAL" || parts[1] == u"CURRVAL")) {
            note.role = parts[1] == u"NEXTVAL" ? TokenRole::NextValue : TokenRole::CurrentValue;
            note.parts.removeLast();
        }
    }

    // The notes of a select, DML or DDL statement, and its checks, in the order of its tokens.
    void noteStatement(OracleStatement& st) const {
        const int endSig = t_.statementEnd();
        const int cutoff = statementCutoff(endSig, st.forUpdate);
        st.tokens = t_.tokens();
        st.end = cutoff;
        // One note per token, whitespace included if it is a token, so a token index serves both
        // arrays. The sizing must precede the passes below, which write into the notes by index.
        st.notes.resize(st.tokens.size());
        // Oracle accepts `DELETE t WHERE ...`; here the note on t records that a FROM belongs in
        // front of it.
        if (st.kind == StatementKind::Delete && t_.sigCount() > 1 && t_.upperSig(1) != u"FROM")
            note(st, t_.at(1)).fromBefore = true;
        noteConcatChains(t_, endSig, st.notes);
        noteImpliedNulls(t_, endSig, st.notes);
        if (st.kind != StatementKind::Ddl) {
            // The copy stops at endSig because typeDates expects the significant tokens without a
            // trailing semicolon.
            const std::vector<int> significant(t_.significant().begin(), t_.significant().begin() + endSig);
            DateTyping dates = typeDates(t_.sql(), t_.tokens(), significant, st.kind, ctx_);
            for (auto it = dates.textUses.cbegin(); it != dates.textUses.cend(); ++it) {
                // These are counters, not flags, since several date expressions can start or end
                // at the same token.
                ++note(st, it.key()).dateTextOpens;
                ++note(st, it.value()).dateTextCloses;
            }
            st.dateColumns = std::move(dates.resultDates);
            st.starColumn = dates.starItem;
        }
        // Turns the cutoff from a token index back into a count of significant tokens, the unit
        // noteRowLimits works in. For `SELECT a FROM t FOR UPDATE` it becomes 4.
        int cutoffSig = 0;
        while (cutoffSig < endSig && t_.at(cutoffSig) < cutoff)
            ++cutoffSig;
        // Has to run before the loop below, which skips the spans given the role Omitted or
        // ResultColumn here and so neither checks nor renames them.
        noteRowLimits(t_, cutoffSig, st);
        for (int i = 0; i < cutoff;) {
            TokenNote& n = note(st, i);
            if (n.role == TokenRole::Omitted || n.role == TokenRole::ResultColumn) {
                // The max keeps the loop moving forward even when last lies before i.
                i = std::max(i, n.last) + 1;  // read by noteRowLimits
                continue;
            }
            int next = i + 1;
            switch (t_.tok(i).kind) {
                case TokenKind::String:
                    // A length of 2 means nothing but the two quotes. Oracle treats that literal
                    // as NULL, unlike SQLite, so it needs a role of its own.
                    if (t_.tok(i).length == 2)
                        n.role = TokenRole::EmptyString;
                    break;
                case TokenKind::Parameter:
                    n.role = TokenRole::Parameter;
                    n.parameter = parameterIndex(st.parameters, db::sql::parameterName(t_.text(i)));
                    break;
                case TokenKind::Symbol:
                    noteSymbol(n, i);
                    break;
                case TokenKind::Identifier: {
                    QStringList parts{t_.upper(i)};
                    // Joins a dotted name while a dot and an identifier follow directly. For
                    // `a.b.c` next goes from 1 to 3 to 5, and last becomes 4; for `t.*` the name
                    // stops at t, as the star is no identifier.
                    while (next + 1 < cutoff && t_.isSymbolToken(next, u".") &&
                           t_.tok(next + 1).kind == TokenKind::Identifier) {
                        parts.push_back(t_.upper(next + 1));
                        next += 2;
                    }
                    // Looks past insignificant tokens, so a parenthesis set off by a space still
                    // marks a call.
                    noteName(n, parts, t_.nextSignificant(next));
                    n.last = next - 1;
                    break;
                }
                default:
                    break;
            }
            i = next;
        }
    }

    // The index of a parameter in the statement's list, which it joins on first use.
    static int parameterIndex(QStringList& parameters, const QString& name) {
        // A repeated name reuses its first position: `:a + :b + :a` gives the indexes 0, 1, 0 and
        // a list of two names.
        qsizetype index = parameters.indexOf(name);
        if (index < 0) {
            parameters.push_back(name);
            index = parameters.size() - 1;
        }
        return static_cast<int>(index);
    }

    void noteSymbol(TokenNote& n, int i) const {
        const QStringView sym = t_.text(i);
        if (sym == u"(") {
            // The plus and the closing parenthesis are found by significant tokens, so `( + )` is
            // refused just like `(+)`.
            const int a = t_.nextSignificant(i + 1);
            const int b = a >= 0 ? t_.nextSignificant(a + 1) : -1;
            if (t_.isSymbolToken(a, u"+") && t_.isSymbolToken(b, u")"))
                t_.refuse(900, QStringLiteral("the (+) outer join is not supported; use LEFT JOIN"));
        }
        if (sym == u":=")
            t_.refuse(900, QStringLiteral("assignment outside a block"));
        // Oracle computes 1/2 as 0.5 while SQLite divides integers to 0, so a back end has to be
        // able to find each division.
        if (sym == u"/")
            n.role = TokenRole::Division;
    }

    static TokenNote& note(OracleStatement& st, int i) { return st.notes[static_cast<size_t>(i)]; }

    StatementTokens t_;
    // Held by reference, so the context must outlive the Reader; parse and statementKind use the
    // Reader only within one expression.
    const Context& ctx_;
};

}  // namespace

OracleStatement parse(const QString& oracleSql, const Context& context) {
    return Reader(oracleSql, context).read();
}

// Runs the classification alone, so a query that parse would refuse for a `(+)` still gets its
// kind here. An unknown first word is refused in both.
StatementKind statementKind(const QString& oracleSql) {
    const Context none;
    return Reader(oracleSql, none).classify();
}

// Works on the raw text without tokenizing it. Oracle's SET ROLE can carry a password after
// IDENTIFIED BY, so a match is replaced by a fixed text and other statements come back unchanged.
QString quotableText(const QString& oracleSql) {
    if (oracleSql.trimmed().startsWith(QLatin1String("SET ROLE"), Qt::CaseInsensitive))
        return QStringLiteral("SET ROLE ...");
    return oracleSql;
}

bool isErpSchema(QStringView upperName) {
    // The set is built once, on the first call. The lookup is exact and case-sensitive, so callers
    // pass the name in upper case, and a shared prefix is not enough.
    static const QSet<QString> schemas{
        QStringLiteral("NORDA"),     QStringLiteral("NORDA_PCP"), QStringLiteral("NORDA_VEN"),
        QStringLiteral("NORDA_MAT"), QStringLiteral("NORDA_PEC"), QStringLiteral("NORDA_FIS"),
        QStringLiteral("NORDA_FIN"), QStringLiteral("NORDA_RH"),  QStringLiteral("NORDA_NFE")};
    return schemas.contains(upperName.toString());
}

}  // namespace erpdb::front
