// Parsing and running anonymous blocks.
#include "erpdb/BlockStatement.h"

#include "db/DatabaseError.h"
#include "db/SqlLexer.h"
#include "erpdb/OraError.h"
#include "erpdb/Packages.h"
#include "erpdb/Session.h"
#include "erpdb/sqlite/SqliteStatement.h"
#include "erpdb/front/OracleFrontEnd.h"
#include "platform/DayNumber.h"

#include <algorithm>
#include <exception>

namespace erpdb {

using db::sql::Token;
using db::sql::TokenKind;

namespace {

// A piece of SQL inside the block with its parameters mapped to the block's.
struct SubStatement {
    std::unique_ptr<SqliteStatement> statement;
    std::vector<int> paramIndex;  // statement parameter -> block parameter
};

struct Arg {
    int param = -1;  // a bare bind variable: also an output
    bool literal = false;
    QVariant value;
    std::unique_ptr<SubStatement> expression;  // SELECT <expr> FROM DUAL
};

}  // namespace

struct BlockStatement::Step {
    enum class Kind { Null, Commit, Rollback, Raise, RaiseApplicationError, AssignVariable, AssignParam, Sql,
                      SelectInto, Call, Block };
    Kind kind = Kind::Null;
    QString text;
    QString variable;
    int targetParam = -1;
    bool forUpdate = false;  // SELECT ... INTO ... FOR UPDATE: locks what it reads
    std::unique_ptr<SubStatement> sql;
    std::vector<int> into;
    const Procedure* procedure = nullptr;
    std::vector<Arg> args;
    std::unique_ptr<Body> block;
};

struct BlockStatement::Body {
    std::vector<Step> steps;
    bool hasHandler = false;
    std::vector<Step> handler;
};

namespace {

QString abbreviated(QString s) {
    s = s.simplified();
    return s.size() > 300 ? s.left(300) + QStringLiteral("...") : s;
}

class Parser {
public:
    Parser(Session& session, const QString& source, const QStringList& names)
        : session_(session), src_(source), names_(names) {
        bool unterminated = false;
        toks_ = db::sql::tokenize(src_, &unterminated);
        if (unterminated)
            fail(QStringLiteral("quoted string or comment not properly terminated"));
        for (int i = 0; i < static_cast<int>(toks_.size()); ++i)
            if (toks_[static_cast<size_t>(i)].isSignificant())
                sig_.push_back(i);
    }

    std::unique_ptr<BlockStatement::Body> parse() {
        if (upper(0) == u"DECLARE")
            fail(QStringLiteral("DECLARE sections are not supported by the database stand-in"));
        int k = 0;
        auto body = parseBlock(k);
        if (k < count() && !(k == count() - 1 && isSymbol(k, u"/")))
            fail(QStringLiteral("text after the end of the block"));
        return body;
    }

private:
    using Step = BlockStatement::Step;
    using Kind = Step::Kind;

    [[noreturn]] void fail(const QString& reason) const {
        throw OraError(6550, QStringLiteral("PLS-00103: %1 in block: %2").arg(reason, abbreviated(src_)));
    }

    int count() const { return static_cast<int>(sig_.size()); }
    const Token& tok(int k) const { return toks_[static_cast<size_t>(sig_[static_cast<size_t>(k)])]; }
    QStringView text(int k) const { return tok(k).text(src_); }
    QString upper(int k) const { return k < count() ? text(k).toString().toUpper() : QString(); }
    bool isSymbol(int k, QStringView s) const {
        return k < count() && tok(k).kind == TokenKind::Symbol && text(k) == s;
    }
    // Source text from significant token a to the end of token e - 1.
    QString sourceText(int a, int e) const {
        const Token& first = tok(a);
        const Token& last = tok(e - 1);
        return src_.mid(first.begin, last.begin + last.length - first.begin);
    }

    void expectWord(int& k, QStringView word) {
        if (upper(k) != word)
            fail(QStringLiteral("%1 expected").arg(word));
        ++k;
    }

    std::unique_ptr<BlockStatement::Body> parseBlock(int& k) {
        auto body = std::make_unique<BlockStatement::Body>();
        expectWord(k, u"BEGIN");
        body->steps = parseSteps(k, {QStringLiteral("EXCEPTION"), QStringLiteral("END")});
        if (upper(k) == u"EXCEPTION") {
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

    std::vector<Step> parseSteps(int& k, const QStringList& stops) {
        std::vector<Step> steps;
        while (k < count() && !stops.contains(upper(k))) {
            if (upper(k) == u"BEGIN") {
                Step step;
                step.kind = Kind::Block;
                step.block = parseBlock(k);
                steps.push_back(std::move(step));
                continue;
            }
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

    int blockParam(const QString& name) const {
        const qsizetype i = names_.indexOf(name);
        if (i < 0)
            fail(QStringLiteral("unknown bind variable :%1").arg(name));
        return static_cast<int>(i);
    }

    std::unique_ptr<SubStatement> subStatement(const QString& oracleSql) {
        auto sub = std::make_unique<SubStatement>();
        const front::OracleStatement st = front::parse(oracleSql, session_.frontEndContext());
        if (st.kind != StatementKind::Select && st.kind != StatementKind::Insert &&
            st.kind != StatementKind::Update && st.kind != StatementKind::Delete)
            fail(QStringLiteral("statement not allowed in a block: %1").arg(abbreviated(oracleSql)));
        for (const QString& name : st.parameters)
            sub->paramIndex.push_back(blockParam(name));
        sub->statement = std::make_unique<SqliteStatement>(session_, st);
        return sub;
    }

    Arg parseArg(int a, int e) {
        Arg arg;
        if (e - a == 1) {
            const Token& t = tok(a);
            if (t.kind == TokenKind::Parameter) {
                arg.param = blockParam(db::sql::parameterName(text(a)));
                return arg;
            }
            if (t.kind == TokenKind::Number) {
                arg.literal = true;
                arg.value = text(a).toString().toDouble();
                return arg;
            }
            if (t.kind == TokenKind::String) {
                arg.literal = true;
                const QString value = db::sql::unquoteString(text(a));
                arg.value = value.isEmpty() ? QVariant() : QVariant(value);
                return arg;
            }
            if (upper(a) == u"NULL") {
                arg.literal = true;
                return arg;
            }
        }
        for (int m = a; m < e; ++m)
            if (isSymbol(m, u"=>"))
                fail(QStringLiteral("named arguments are not supported"));
        arg.expression = subStatement(QStringLiteral("SELECT ") + sourceText(a, e) + QStringLiteral(" FROM DUAL"));
        return arg;
    }

    std::vector<Arg> parseArgs(int& k, int e) {
        std::vector<Arg> args;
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
        if (k > start)
            args.push_back(parseArg(start, k));
        else if (!args.empty())
            fail(QStringLiteral("missing argument"));
        ++k;  // ')'
        return args;
    }

    QString dottedName(int& k, int e) {
        QString name = upper(k);
        ++k;
        while (k + 1 < e && isSymbol(k, u".") && tok(k + 1).kind == TokenKind::Identifier) {
            name += u'.' + upper(k + 1);
            k += 2;
        }
        return name;
    }

    Step parseSimple(int a, int e) {
        Step step;
        step.text = sourceText(a, e);
        const QString w = upper(a);
        if (e - a == 1 || (e - a == 2 && upper(a + 1) == u"WORK")) {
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
            if (m == a + 1 && tok(a).kind == TokenKind::Parameter) {
                step.kind = Kind::AssignParam;
                step.targetParam = blockParam(db::sql::parameterName(text(a)));
            } else {
                int k = a;
                step.variable = dottedName(k, m);
                if (k != m || step.variable.count(u'.') != 2)
                    fail(QStringLiteral("only package variables and bind variables can be assigned"));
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
        std::vector<Arg> args = parseArgs(k, e);
        if (k != e)
            fail(QStringLiteral("statement not understood: %1").arg(abbreviated(step.text)));
        if (name == u"RAISE_APPLICATION_ERROR") {
            if (args.size() < 2 || args.size() > 3)
                fail(QStringLiteral("RAISE_APPLICATION_ERROR takes an error number and a message"));
            step.kind = Kind::RaiseApplicationError;
            step.args = std::move(args);
            return step;
        }
        const Procedure* procedure = PackageRegistry::instance().procedure(name);
        if (!procedure) {
            throw OraError(6550, QStringLiteral("PLS-00201: identifier '%1' must be declared in block: %2")
                                     .arg(name, abbreviated(src_)));
        }
        const int n = static_cast<int>(args.size());
        if (n < procedure->minArgs || n > procedure->maxArgs)
            throw OraError(6550, QStringLiteral("PLS-00306: wrong number or types of arguments in call to '%1'")
                                     .arg(name));
        step.kind = Kind::Call;
        step.procedure = procedure;
        step.args = std::move(args);
        return step;
    }

    Step parseSelectInto(int a, int e, Step step) {
        // SELECT <list> INTO :a, :b FROM ...
        int depth = 0;
        int into = -1;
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
        step.sql = subStatement(sourceText(a, into) + u' ' + sourceText(m, e));
        return step;
    }

    Session& session_;
    const QString& src_;
    const QStringList& names_;
    std::vector<Token> toks_;
    std::vector<int> sig_;
};

db::DatabaseError asDatabaseError(const OraError& e) { return db::DatabaseError(e.message(), e.code()); }

bool mayWrite(const BlockStatement::Body& body);

// Whether a step may write the database, so that its block needs the write lock. COMMIT and
// ROLLBACK write nothing of their own.
bool mayWrite(const BlockStatement::Step& step) {
    using Kind = BlockStatement::Step::Kind;
    switch (step.kind) {
    case Kind::Sql:
        return true;
    case Kind::SelectInto:
        return step.forUpdate;
    case Kind::Call:
        return step.procedure->effect != ProcedureEffect::SessionOnly;
    case Kind::Block:
        return mayWrite(*step.block);
    default:
        return false;
    }
}

bool mayWrite(const BlockStatement::Body& body) {
    const auto any = [](const std::vector<BlockStatement::Step>& steps) {
        return std::any_of(steps.begin(), steps.end(), [](const auto& s) { return mayWrite(s); });
    };
    return any(body.steps) || any(body.handler);
}

}  // namespace

// Runs one execution of a parsed block.
class BlockStatement::Runner {
public:
    Runner(Session& session, std::vector<db::BoundValue>& params, bool writes)
        : session_(session), params_(params), writes_(writes) {}

    void run(const Body& root) {
        ownTransaction_ = !session_.inTransaction();
        startUnit();
        try {
            runBody(root);
        } catch (...) {
            undoUnit();
            throw;
        }
        finishUnit();
    }

private:
    // The block's unit of work: its own transaction when the caller has none, else a savepoint
    // inside the caller's transaction. Only a block that may write takes the write lock at once;
    // one that only reads and sets session values must not wait for another terminal's writer.
    void startUnit() {
        if (ownTransaction_)
            session_.execRaw(writes_ ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN DEFERRED"));
        else
            session_.execRaw(QStringLiteral("SAVEPOINT ERPDB_BLOCK"));
    }
    void finishUnit() {
        if (!session_.inTransaction())
            return;
        session_.execRaw(ownTransaction_ ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE ERPDB_BLOCK"));
    }
    void undoUnit() noexcept {
        try {
            if (!session_.inTransaction())
                return;
            if (ownTransaction_)
                session_.execRaw(QStringLiteral("ROLLBACK"));
            else
                session_.execRaw(QStringLiteral("ROLLBACK TO ERPDB_BLOCK; RELEASE ERPDB_BLOCK"));
        } catch (...) {
            // The original error matters more than a failed undo.
        }
    }

    void runBody(const Body& body) {
        if (!body.hasHandler) {
            runSteps(body.steps);
            return;
        }
        try {
            runSteps(body.steps);
        } catch (const db::DatabaseError&) {
            const std::exception_ptr saved = current_;
            current_ = std::current_exception();
            runSteps(body.handler);
            current_ = saved;
        }
    }

    void runSteps(const std::vector<Step>& steps) {
        for (const Step& step : steps) {
            try {
                runStep(step);
            } catch (const OraError& e) {
                throw asDatabaseError(e);
            }
        }
    }

    std::vector<db::BoundValue> bindFor(const SubStatement& sub) const {
        std::vector<db::BoundValue> values;
        values.reserve(sub.paramIndex.size());
        for (int i : sub.paramIndex)
            values.push_back(params_[static_cast<size_t>(i)]);
        return values;
    }

    QVariant evaluate(const Arg& arg) const {
        if (arg.param >= 0)
            return params_[static_cast<size_t>(arg.param)].value;
        if (arg.literal)
            return arg.value;
        std::vector<db::BoundValue> values = bindFor(*arg.expression);
        db::ResultSet rows;
        arg.expression->statement->execute(values, &rows);
        if (rows.rowCount == 0 || rows.columns.empty())
            return {};
        const QVariant& v = rows.at(0, 0);
        if (!v.isNull() && db::isDateType(rows.columns[0].type))
            return platform::fromDayNumber(v.toDouble());
        return v;
    }

    void assignParam(int index, const QVariant& value) {
        params_[static_cast<size_t>(index)].value = value;
        params_[static_cast<size_t>(index)].written = true;
    }

    void restartAfterTransactionEnd() {
        // Oracle goes on in a new transaction; the rest of the block stays atomic. A caller's
        // transaction was a writing one, and stays so.
        const bool write = writes_ || !ownTransaction_;
        session_.execRaw(write ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN DEFERRED"));
        if (!ownTransaction_)
            session_.execRaw(QStringLiteral("SAVEPOINT ERPDB_BLOCK"));
    }

    void runStep(const Step& step) {
        switch (step.kind) {
        case Step::Kind::Null:
            return;
        case Step::Kind::Commit:
            session_.commit();
            restartAfterTransactionEnd();
            return;
        case Step::Kind::Rollback:
            session_.rollback();
            restartAfterTransactionEnd();
            return;
        case Step::Kind::Raise:
            if (!current_)
                throw OraError(6550, QStringLiteral("PLS-00367: a RAISE statement with no exception name must be "
                                                    "inside an exception handler"));
            std::rethrow_exception(current_);
        case Step::Kind::RaiseApplicationError: {
            const QVariant code = evaluate(step.args[0]);
            const QVariant message = evaluate(step.args[1]);
            const int number = static_cast<int>(-code.toDouble());
            if (number < 20000 || number > 20999)
                throw OraError(21000, QStringLiteral("error number argument to raise_application_error of %1 is "
                                                     "out of range")
                                          .arg(code.toString()));
            throw OraError(number, message.toString());
        }
        case Step::Kind::AssignVariable:
            session_.setPackageVariable(step.variable, evaluate(step.args[0]));
            return;
        case Step::Kind::AssignParam:
            assignParam(step.targetParam, evaluate(step.args[0]));
            return;
        case Step::Kind::Sql: {
            std::vector<db::BoundValue> values = bindFor(*step.sql);
            step.sql->statement->execute(values, nullptr);
            return;
        }
        case Step::Kind::SelectInto: {
            std::vector<db::BoundValue> values = bindFor(*step.sql);
            db::ResultSet rows;
            step.sql->statement->execute(values, &rows);
            if (rows.rowCount == 0)
                throw OraError(1403, QStringLiteral("no data found"));
            if (rows.rowCount > 1)
                throw OraError(1422, QStringLiteral("exact fetch returns more than requested number of rows"));
            if (rows.columns.size() != step.into.size())
                throw OraError(6550, QStringLiteral("PLS-00413: wrong number of values in the INTO list"));
            for (size_t c = 0; c < step.into.size(); ++c) {
                QVariant v = rows.at(0, static_cast<int>(c));
                if (!v.isNull() && db::isDateType(rows.columns[c].type))
                    v = platform::fromDayNumber(v.toDouble());
                assignParam(step.into[c], v);
            }
            return;
        }
        case Step::Kind::Call:
            call(step);
            return;
        case Step::Kind::Block:
            runBody(*step.block);
            return;
        }
    }

    void call(const Step& step) {
        std::vector<QVariant> args;
        args.reserve(step.args.size());
        for (const Arg& a : step.args)
            args.push_back(evaluate(a));
        // A call is atomic like a statement: what it did is undone when it fails.
        session_.execRaw(QStringLiteral("SAVEPOINT ERPDB_CALL"));
        try {
            step.procedure->body(session_, args);
        } catch (...) {
            try {
                if (session_.inTransaction())
                    session_.execRaw(QStringLiteral("ROLLBACK TO ERPDB_CALL; RELEASE ERPDB_CALL"));
            } catch (...) {
            }
            throw;
        }
        if (session_.inTransaction())
            session_.execRaw(QStringLiteral("RELEASE ERPDB_CALL"));
        for (size_t i = 0; i < step.args.size(); ++i) {
            const Arg& a = step.args[i];
            if (a.param >= 0 && args[i] != params_[static_cast<size_t>(a.param)].value)
                assignParam(a.param, args[i]);
        }
    }

    Session& session_;
    std::vector<db::BoundValue>& params_;
    const bool writes_;
    bool ownTransaction_ = false;
    std::exception_ptr current_;
};

BlockStatement::BlockStatement(Session& session, const QString& source)
    : session_(session), source_(source), names_(db::sql::parameterNames(source)) {
    try {
        body_ = Parser(session_, source_, names_).parse();
        writes_ = mayWrite(*body_);
    } catch (const OraError& e) {
        throw db::DatabaseError(e.message(), e.code(), source_);
    }
}

BlockStatement::~BlockStatement() = default;

qint64 BlockStatement::execute(std::vector<db::BoundValue>& params, db::ResultSet* rows) {
    if (rows)
        rows->clear();
    if (params.size() != static_cast<size_t>(names_.size()))
        throw db::DatabaseError(QStringLiteral("ORA-01008: not all variables bound"), 1008, source_);
    try {
        Runner(session_, params, writes_).run(*body_);
    } catch (const OraError& e) {
        throw db::DatabaseError(e.message(), e.code(), source_);
    }
    return 0;
}

}  // namespace erpdb
