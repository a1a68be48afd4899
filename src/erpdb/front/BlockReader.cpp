// Reading anonymous blocks into steps.
#include "erpdb/front/Block.h"

#include "erpdb/OraError.h"
#include "erpdb/Packages.h"
#include "erpdb/front/OracleFrontEnd.h"

#include <algorithm>

namespace erpdb::front {
namespace {

using db::sql::Token;
using db::sql::TokenKind;

// Shortens SQL for error messages: runs of whitespace collapse to single spaces first, so the
// limit of 300 characters counts visible text, and a cut is marked with "...".
QString abbreviated(QString s) {
    s = s.simplified();
    return s.size() > 300 ? s.left(300) + QStringLiteral("...") : s;
}

// A recursive-descent reader over the significant tokens. Every index named k, a, e or m counts
// significant tokens, not characters, and a range a, e excludes e. Methods that take `int& k` move
// it past what they read, so the caller carries on from there; errors leave by exception, with no
// attempt to resume. The constructor's arguments are held by reference and must outlive the
// parser.
class Parser {
public:
    Parser(const QString& source, const QStringList& names, const Context& context, const PrepareSql& prepare)
        : src_(source), names_(names), context_(context), prepare_(prepare) {
        bool unterminated = false;
        toks_ = db::sql::tokenize(src_, &unterminated);
        if (unterminated)
            fail(QStringLiteral("quoted string or comment not properly terminated"));
        // sig_ maps a significant index to a position in toks_, so the grammar never meets blanks
        // or comments, while sourceText() can still quote the source exactly as written.
        for (int i = 0; i < static_cast<int>(toks_.size()); ++i)
            if (toks_[static_cast<size_t>(i)].isSignificant())
                sig_.push_back(i);
    }

    std::unique_ptr<Block> parse() {
        if (upper(0) == u"DECLARE")
            fail(QStringLiteral("DECLARE sections are not supported by the database stand-in"));
        int k = 0;
        auto body = parseBlock(k);
        // One "/" is accepted after the block, as SQL*Plus scripts end theirs, but only as the
        // very last token.
        if (k < count() && !(k == count() - 1 && isSymbol(k, u"/")))
            fail(QStringLiteral("text after the end of the block"));
        return body;
    }

private:
    using Step = BlockStep;
    using Kind = Step::Kind;

    [[noreturn]] void fail(const QString& reason) const {
        throw OraError(6550, QStringLiteral("PLS-00103: %1 in block: %2").arg(reason, abbreviated(src_)));
    }

    [[noreturn]] void undeclared(const QString& name) const {
        throw OraError(6550, QStringLiteral("PLS-00201: identifier '%1' must be declared in block: %2")
                                 .arg(name, abbreviated(src_)));
    }

    int count() const { return static_cast<int>(sig_.size()); }
    const Token& tok(int k) const { return toks_[static_cast<size_t>(sig_[static_cast<size_t>(k)])]; }
    QStringView text(int k) const { return tok(k).text(src_); }
    // Past the end this yields an empty string, which equals no keyword, so callers may look ahead
    // without a bounds check. tok() and text() make no such check.
    QString upper(int k) const { return k < count() ? text(k).toString().toUpper() : QString(); }
    bool isSymbol(int k, QStringView s) const {
        return k < count() && tok(k).kind == TokenKind::Symbol && text(k) == s;
    }
    // Source text from significant token a to the end of token e - 1.
    QString sourceText(int a, int e) const {
        // The span keeps blanks and comments between the tokens. It needs a < e: with a first
        // token at character 10 and a last one at 20 of length 3, it takes 13 characters from 10.
        const Token& first = tok(a);
        const Token& last = tok(e - 1);
        return src_.mid(first.begin, last.begin + last.length - first.begin);
    }

    void expectWord(int& k, QStringView word) {
        if (upper(k) != word)
            fail(QStringLiteral("%1 expected").arg(word));
        ++k;
    }

    // Reads BEGIN ... END for the outermost block and, through parseSteps(), for nested ones. It
    // leaves k after the semicolon that follows END. That semicolon may be absent at the end of
    // the text or before a "/", which parse() then checks.
    std::unique_ptr<Block> parseBlock(int& k) {
        auto body = std::make_unique<Block>();
        expectWord(k, u"BEGIN");
        body->steps = parseSteps(k, {QStringLiteral("EXCEPTION"), QStringLiteral("END")});
        if (upper(k) == u"EXCEPTION") {
            // WHEN OTHERS is the one handler form understood; a handler for a named exception
            // fails at the second expectWord().
            ++k;
            expectWord(k, u"WHEN");
            expectWord(k, u"OTHERS");
            expectWord(k, u"THEN");
            body->hasHandler = true;
            body->handler = parseSteps(k, {QStringLiteral("END")});
        }
        expectWord(k, u"END");
        if (isSymbol(k, u";"))
            ++k;
        else if (k < count() && !isSymbol(k, u"/"))
            fail(QStringLiteral("';' expected after END"));
        return body;
    }

    // Reads statements until one of the stop words stands where a statement would begin, and
    // leaves k on that word for the caller. Stop words inside a statement do not count, so the END
    // of a CASE in `:A := CASE ... END;` does not close the block.
    std::vector<Step> parseSteps(int& k, const QStringList& stops) {
        std::vector<Step> steps;
        while (k < count() && !stops.contains(upper(k))) {
            // A nested block has semicolons of its own, so it must be taken before the search
            // below, which would cut it at its first inner statement. parseBlock() also consumes
            // its closing semicolon.
            if (upper(k) == u"BEGIN") {
                Step step;
                step.kind = Kind::Block;
                step.block = parseBlock(k);
                steps.push_back(std::move(step));
                continue;
            }
            // Finds the semicolon that ends this statement. In `P(1, 2);` with k = 0, e becomes 6:
            // parseSimple() gets tokens 0 to 5 and the next statement starts at 7.
            int e = k;
            int depth = 0;
            while (e < count() && !(depth == 0 && isSymbol(e, u";"))) {
                if (isSymbol(e, u"("))
                    ++depth;
                else if (isSymbol(e, u")"))
                    --depth;
                ++e;
            }
            if (e >= count())
                fail(QStringLiteral("';' expected"));
            if (e == k)
                fail(QStringLiteral("empty statement"));
            steps.push_back(parseSimple(k, e));
            k = e + 1;
        }
        if (k >= count())
            fail(QStringLiteral("END expected"));
        return steps;
    }

    // Gives the position of a bind variable in the block's parameter list. The comparison is
    // case-sensitive, which is why the list must be in upper case.
    int blockParam(const QString& name) const {
        const qsizetype i = names_.indexOf(name);
        if (i < 0)
            fail(QStringLiteral("unknown bind variable :%1").arg(name));
        return static_cast<int>(i);
    }

    // Runs a piece of SQL through the front end and the back end's prepare function. Parameters
    // are numbered per piece, so paramIndex leads back to the block's: if the block has A, B, C
    // and the piece's parameters are C, A, it holds 2, 0. Names are resolved before preparing, so
    // an unknown one fails without reaching the back end.
    std::unique_ptr<BlockSql> subStatement(const QString& oracleSql) {
        auto sub = std::make_unique<BlockSql>();
        const OracleStatement st = front::parse(oracleSql, context_);
        if (st.kind != StatementKind::Select && st.kind != StatementKind::Insert &&
            st.kind != StatementKind::Update && st.kind != StatementKind::Delete)
            fail(QStringLiteral("statement not allowed in a block: %1").arg(abbreviated(oracleSql)));
        for (const QString& name : st.parameters)
            sub->paramIndex.push_back(blockParam(name));
        sub->statement = prepare_(st);
        return sub;
    }

    // Reads one argument or assigned value from a non-empty range. A lone token is stored
    // directly; anything longer becomes a query on DUAL. Only a lone bind variable sets param, so
    // `:A` can receive an output, while `:A + 1` is just a value.
    BlockArg parseArg(int a, int e) {
        BlockArg arg;
        if (e - a == 1) {
            const Token& t = tok(a);
            if (t.kind == TokenKind::Parameter) {
                arg.param = blockParam(db::sql::parameterName(text(a)));
                return arg;
            }
            if (t.kind == TokenKind::Number) {
                arg.literal = true;
                // Numbers are held as doubles, which are exact for integers up to 2^53.
                arg.value = text(a).toString().toDouble();
                return arg;
            }
            if (t.kind == TokenKind::String) {
                arg.literal = true;
                const QString value = db::sql::unquoteString(text(a));
                // Oracle treats the empty string as NULL, so '' becomes a null value here, just
                // like the keyword NULL below.
                arg.value = value.isEmpty() ? QVariant() : QVariant(value);
                return arg;
            }
            if (upper(a) == u"NULL") {
                arg.literal = true;
                return arg;
            }
        }
        // Looks at every depth, so `=>` inside a nested call is refused as well, before the front
        // end sees the expression.
        for (int m = a; m < e; ++m)
            if (isSymbol(m, u"=>"))
                fail(QStringLiteral("named arguments are not supported"));
        arg.expression =
            subStatement(QStringLiteral("SELECT ") + sourceText(a, e) + QStringLiteral(" FROM DUAL"));
        return arg;
    }

    // Reads an optional argument list at k and leaves k after its closing parenthesis. Without an
    // opening parenthesis k stays put and the list is empty, since PL/SQL calls a procedure
    // without arguments by its bare name. Commas split at depth 0 only: `(:A, F(1, 2))` gives two
    // arguments.
    std::vector<BlockArg> parseArgs(int& k, int e) {
        std::vector<BlockArg> args;
        if (!isSymbol(k, u"("))
            return args;
        ++k;
        int start = k;
        int depth = 0;
        for (; k < e; ++k) {
            if (isSymbol(k, u"(")) {
                ++depth;
            } else if (isSymbol(k, u")")) {
                if (depth == 0)
                    break;
                --depth;
            } else if (depth == 0 && isSymbol(k, u",")) {
                if (k == start)
                    fail(QStringLiteral("missing argument"));
                args.push_back(parseArg(start, k));
                start = k + 1;
            }
        }
        if (k >= e)
            fail(QStringLiteral("')' expected"));
        // An empty last argument is fine only when it is the sole one: `P()` has no arguments,
        // while `P(1,)` is refused.
        if (k > start)
            args.push_back(parseArg(start, k));
        else if (!args.empty())
            fail(QStringLiteral("missing argument"));
        ++k;  // ')'
        return args;
    }

    // Joins NAME.NAME... in upper case and leaves k on the first token that is not part of it. The
    // first token is taken whatever its kind, so callers check it themselves or check the result.
    QString dottedName(int& k, int e) {
        QString name = upper(k);
        ++k;
        while (k + 1 < e && isSymbol(k, u".") && tok(k + 1).kind == TokenKind::Identifier) {
            name += u'.' + upper(k + 1);
            k += 2;
        }
        return name;
    }

    // Classifies one statement, without its semicolon, by trying the forms in turn: single
    // keywords, DML, SELECT, assignment and finally a procedure call. The call comes last because
    // any leading identifier could be a procedure name.
    Step parseSimple(int a, int e) {
        Step step;
        step.text = sourceText(a, e);
        const QString w = upper(a);
        // The length test keeps longer forms out: `ROLLBACK TO X` falls through to the call
        // branch, which refuses it because tokens remain after the name.
        if (e - a == 1 || (e - a == 2 && upper(a + 1) == u"WORK")) {
            // A new step already has kind Null, so nothing needs setting.
            if (w == u"NULL")
                return step;
            if (w == u"COMMIT") {
                step.kind = Kind::Commit;
                return step;
            }
            if (w == u"ROLLBACK") {
                step.kind = Kind::Rollback;
                return step;
            }
            if (w == u"RAISE") {
                step.kind = Kind::Raise;
                return step;
            }
        }
        if (w == u"INSERT" || w == u"UPDATE" || w == u"DELETE") {
            step.kind = Kind::Sql;
            step.sql = subStatement(step.text);
            return step;
        }
        if (w == u"SELECT" || w == u"WITH")
            return parseSelectInto(a, e, std::move(step));
        // Assignment: target := expression
        for (int m = a; m < e; ++m) {
            if (!isSymbol(m, u":="))
                continue;
            // A bind variable is a target only when it is the single token before `:=`; any other
            // left side must read as a package variable.
            if (m == a + 1 && tok(a).kind == TokenKind::Parameter) {
                step.kind = Kind::AssignParam;
                step.targetParam = blockParam(db::sql::parameterName(text(a)));
            } else {
                int k = a;
                step.variable = dottedName(k, m);
                // The whole left side must be one name with exactly two dots, owner, package and
                // variable. `PKG.X` has one dot and is refused.
                if (k != m || step.variable.count(u'.') != 2)
                    fail(QStringLiteral("only package variables and bind variables can be assigned"));
                // Oracle refuses a variable its package does not declare when it compiles the block.
                if (!PackageRegistry::instance().hasVariable(step.variable))
                    undeclared(step.variable);
                step.kind = Kind::AssignVariable;
            }
            if (m + 1 >= e)
                fail(QStringLiteral("expression expected after :="));
            step.args.push_back(parseArg(m + 1, e));
            return step;
        }
        if (tok(a).kind != TokenKind::Identifier)
            fail(QStringLiteral("statement not understood: %1").arg(abbreviated(step.text)));
        int k = a;
        const QString name = dottedName(k, e);
        std::vector<BlockArg> args = parseArgs(k, e);
        if (k != e)
            fail(QStringLiteral("statement not understood: %1").arg(abbreviated(step.text)));
        // This built-in is handled before the registry lookup. Oracle allows an optional third
        // argument, hence two or three.
        if (name == u"RAISE_APPLICATION_ERROR") {
            if (args.size() < 2 || args.size() > 3)
                fail(QStringLiteral("RAISE_APPLICATION_ERROR takes an error number and a message"));
            step.kind = Kind::RaiseApplicationError;
            step.args = std::move(args);
            return step;
        }
        const Procedure* procedure = PackageRegistry::instance().procedure(name);
        if (!procedure)
            undeclared(name);
        const int n = static_cast<int>(args.size());
        // The argument count is checked while reading. The whole block is read before readBlock()
        // returns, so a bad call late in a block stops it before its first step runs.
        if (n < procedure->minArgs || n > procedure->maxArgs)
            throw OraError(
                6550,
                QStringLiteral("PLS-00306: wrong number or types of arguments in call to '%1'").arg(name));
        step.kind = Kind::Call;
        // The step borrows this pointer from the registry and does not own it.
        step.procedure = procedure;
        step.args = std::move(args);
        return step;
    }

    // Splits a SELECT ... INTO into a plain query and its targets. `SELECT A, B INTO :X, :Y FROM
    // T` becomes `SELECT A, B FROM T`, with the block's indexes of X and Y in `into`, in column
    // order.
    Step parseSelectInto(int a, int e, Step step) {
        // SELECT <list> INTO :a, :b FROM ...
        int depth = 0;
        int into = -1;
        // Only top-level words count, so a sub-select in parentheses contributes neither an INTO
        // nor a FOR UPDATE. The first INTO wins.
        for (int m = a; m < e; ++m) {
            if (isSymbol(m, u"("))
                ++depth;
            else if (isSymbol(m, u")"))
                --depth;
            else if (depth == 0 && upper(m) == u"INTO" && into < 0)
                into = m;
            else if (depth == 0 && upper(m) == u"FOR" && upper(m + 1) == u"UPDATE")
                step.forUpdate = true;
        }
        if (into < 0)
            fail(QStringLiteral("an INTO clause is expected in this SELECT statement"));
        int m = into + 1;
        while (m < e && upper(m) != u"FROM") {
            if (tok(m).kind != TokenKind::Parameter)
                fail(QStringLiteral("only bind variables can follow INTO"));
            step.into.push_back(blockParam(db::sql::parameterName(text(m))));
            ++m;
            if (isSymbol(m, u","))
                ++m;
        }
        if (step.into.empty() || m >= e)
            fail(QStringLiteral("INTO :variable ... FROM expected"));
        step.kind = Kind::SelectInto;
        // With the INTO list cut out, its bind variables do not become parameters of the prepared
        // statement; only those in the rest of the query do. A FOR UPDATE clause stays in the text
        // given to the front end.
        step.sql = subStatement(sourceText(a, into) + u' ' + sourceText(m, e));
        return step;
    }

    const QString& src_;
    const QStringList& names_;
    const Context& context_;
    const PrepareSql& prepare_;
    std::vector<Token> toks_;
    std::vector<int> sig_;
};

// Whether a step may write the database, so that its block needs the write lock. COMMIT and
// ROLLBACK write nothing of their own.
bool mayWrite(const BlockStep& step) {
    using Kind = BlockStep::Kind;
    switch (step.kind) {
        case Kind::Sql:
            return true;
        case Kind::SelectInto:
            return step.forUpdate;
        case Kind::Call:
            // Any effect other than SessionOnly counts as a write, so a new effect value takes the
            // write lock until it is listed here.
            return step.procedure->effect != ProcedureEffect::SessionOnly;
        // The overload for a whole block is meant here, so nested blocks are searched to any
        // depth, handlers included.
        case Kind::Block:
            return mayWrite(*step.block);
        default:
            return false;
    }
}

}  // namespace

// The handler counts although it may not run, because the lock is chosen before anyone knows
// whether a step will fail.
bool mayWrite(const Block& body) {
    const auto any = [](const std::vector<BlockStep>& steps) {
        return std::any_of(steps.begin(), steps.end(), [](const auto& s) { return mayWrite(s); });
    };
    return any(body.steps) || any(body.handler);
}

std::unique_ptr<Block> readBlock(const QString& source, const QStringList& parameterNames,
                                 const Context& context, const PrepareSql& prepare) {
    return Parser(source, parameterNames, context, prepare).parse();
}

}  // namespace erpdb::front
