// What every session of the stand-in shares: choosing the back end, running Oracle SQL from C++
// with parameters by name, package variables, sequence values drawn, and the stand-in clock.
#include "erpdb/Session.h"

#include "db/DatabaseError.h"
#include "db/Param.h"
#include "erpdb/BackEnd.h"
#include "erpdb/BlockStatement.h"
#include "erpdb/OraError.h"
#include "erpdb/Packages.h"
#include "erpdb/SessionStatement.h"
#include "erpdb/front/OracleFrontEnd.h"
#include "erpdb/postgres/PgSession.h"
#include "erpdb/sqlite/SqliteSession.h"
#include "platform/DayNumber.h"

#include <QDateTime>

#include <algorithm>

namespace erpdb {

std::unique_ptr<Session> Session::open(const QString& database, const QString& user,
                                       const QString& password) {
    if (backEndFor(database) == BackEnd::PostgreSql)
        return postgres::PgSession::open(database, user, password);
    return sqlite::SqliteSession::open(database, user, password);
}

std::unique_ptr<Session> Session::openTrusted(const QString& database, const QString& user) {
    if (backEndFor(database) == BackEnd::PostgreSql)
        return postgres::PgSession::openTrusted(database, user);
    return sqlite::SqliteSession::openTrusted(database, user);
}

Session::~Session() = default;

// Parses the text once to learn its kind, then hands it to one of three statement types. An
// OraError from parsing or preparing leaves as a DatabaseError with the same code, plus the
// statement in its quotable form.
std::unique_ptr<db::Statement> Session::prepare(const QString& sql) {
    try {
        const front::OracleStatement statement = front::parse(sql, frontEndContext());
        switch (statement.kind) {
            case StatementKind::Block:
                // A block receives the original text, not the parsed statement as the other kinds
                // do.
                return std::make_unique<BlockStatement>(*this, sql);
            case StatementKind::Select:
            case StatementKind::Insert:
            case StatementKind::Update:
            case StatementKind::Delete:
            case StatementKind::Ddl:
                return prepareRead(statement);
            default:
                return std::make_unique<SessionStatement>(*this, statement);
        }
    } catch (const OraError& e) {
        throw db::DatabaseError(e.message(), e.code(), front::quotableText(sql));
    }
}

// Package variables and drawn sequence values are not copied: the second session sees the declared
// initial values, and CURRVAL raises ORA-08002 until it draws for itself.
void Session::copySettingsFrom(const Session& other) {
    nls_ = other.nls_;
    company = other.company;
    roles_ = other.roles_;
}

front::Context Session::frontEndContext() {
    front::Context ctx;
    ctx.isFunction = [](const QString& name) {
        return PackageRegistry::instance().function(name) != nullptr;
    };
    ctx.isProcedure = [](const QString& name) {
        return PackageRegistry::instance().procedure(name) != nullptr;
    };
    // The names are read on first need and kept until schemaChanged() drops them, so that parsing
    // a statement does not query the schema each time.
    if (!dateColumns_)
        dateColumns_ = readDateColumnNames();
    // The context points into this session's cache. It must not be kept beyond the session's life
    // or past a call to schemaChanged().
    ctx.dateColumnNames = &*dateColumns_;
    return ctx;
}

// A value the session assigned wins even when it is null; the declared initial value is used only
// if no assignment was made.
QVariant Session::packageVariable(const QString& name) const {
    const QString key = name.toUpper();
    auto it = packageVariables_.constFind(key);
    return it != packageVariables_.constEnd() ? it.value()
                                              : PackageRegistry::instance().variableInitialValue(key);
}

qint64 Session::currentValue(const QString& sequence) const {
    auto it = currentValues_.constFind(sequence.toUpper());
    if (it == currentValues_.constEnd())
        throw OraError(
            8002, QStringLiteral("sequence %1.CURRVAL is not yet defined in this session").arg(sequence));
    return it.value();
}

// The offset is read from the environment on each call and may be negative: "-3600" puts the clock
// an hour back. Unset or unreadable text counts as 0.
double Session::sysdate() {
    bool ok = false;
    const qint64 offset = qEnvironmentVariable("ERPDB_CLOCK_OFFSET_SECONDS").trimmed().toLongLong(&ok);
    QDateTime now = QDateTime::currentDateTime().addSecs(ok ? offset : 0);
    const QTime t = now.time();
    // Rebuilding the time without milliseconds cuts the fraction instead of rounding it:
    // 10:15:30.750 becomes 10:15:30.
    now.setTime(QTime(t.hour(), t.minute(), t.second()));
    return platform::toDayNumber(now);
}

namespace {
// Leases a statement from the session's cache for the length of one call.
class Lease {
public:
    // The SQL text is kept by reference because the destructor needs it again as the cache key, so
    // the string must outlive the lease. execute() and query() pass their own parameter, which
    // does.
    Lease(db::Connection& c, const QString& sql) : c_(c), sql_(sql), s_(c.acquire(sql)) {}
    // Runs also when execution throws, so the statement goes back to the cache on every path.
    ~Lease() { c_.release(sql_, std::move(s_)); }
    db::Statement& operator*() { return *s_; }

private:
    db::Connection& c_;
    const QString& sql_;
    std::unique_ptr<db::Statement> s_;
};

// Builds the values in the order of the statement's own parameter names, whatever the order in
// params. A name without a value is an error, a surplus value is ignored, and of two entries with
// the same name the first is used.
std::vector<db::BoundValue> bindByName(const db::Statement& st, const Session::Params& params) {
    std::vector<db::BoundValue> values;
    for (const QString& name : st.parameterNames()) {
        auto it = std::find_if(params.begin(), params.end(),
                               [&](const auto& p) { return db::sameParamName(p.first, name); });
        if (it == params.end())
            throw db::DatabaseError(QStringLiteral("No value for parameter '%1'").arg(name));
        values.push_back({it->second, db::ftUnknown, false});
    }
    return values;
}
}  // namespace

qint64 Session::execute(const QString& oracleSql, const Params& params) {
    Lease st(*this, oracleSql);
    std::vector<db::BoundValue> values = bindByName(*st, params);
    return (*st).execute(values, nullptr);
}

// The rows are gathered in a result set of the caller's own before the lease ends, so the
// statement can be reused while the caller still reads them.
db::ResultSet Session::query(const QString& oracleSql, const Params& params) {
    Lease st(*this, oracleSql);
    std::vector<db::BoundValue> values = bindByName(*st, params);
    db::ResultSet rows;
    (*st).execute(values, &rows);
    return rows;
}

}  // namespace erpdb
