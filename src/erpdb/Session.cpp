// Sessions of the stand-in: connecting, the session's SQL functions, transactions, and running
// Oracle SQL from C++.
#include "erpdb/Session.h"

#include "db/DatabaseError.h"
#include "db/Driver.h"
#include "db/Param.h"
#include "erpdb/BackEnd.h"
#include "erpdb/Catalog.h"
#include "erpdb/OraError.h"
#include "erpdb/Packages.h"
#include "erpdb/SessionStatement.h"
#include "erpdb/front/OracleFrontEnd.h"
#include "erpdb/functions/OracleFunctions.h"
#include "erpdb/sqlite/BlockStatement.h"
#include "erpdb/sqlite/SqliteErrors.h"
#include "erpdb/sqlite/SqliteStatement.h"
#include "erpdb/sqlite/SqliteValues.h"
#include "platform/DayNumber.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QFileInfo>

namespace erpdb {
namespace {

constexpr int kBusyTimeoutMs = 30'000;

// Session-private tables: Oracle keeps them as global temporary tables, so two sessions never
// see each other's key lists or hand-over rows.
const char* const kSessionTables = R"sql(
CREATE TEMP TABLE NORDA__CLAUSULA_IN (CHAVE NUMBER, NUMERO NUMBER, DATA DATE, CARACTER VARCHAR2(4000));
CREATE INDEX temp.NORDA__IX_CLAUSULA_IN_CHAVE ON NORDA__CLAUSULA_IN (CHAVE, NUMERO);
CREATE TEMP TRIGGER NORDA__TR_CLAUSULA_IN_CONVERT AFTER INSERT ON NORDA__CLAUSULA_IN
WHEN typeof(NEW.NUMERO) = 'text' OR typeof(NEW.DATA) = 'text'
BEGIN
  UPDATE NORDA__CLAUSULA_IN
     SET NUMERO = CASE WHEN typeof(NUMERO) = 'text' THEN TO_NUMBER(NUMERO) ELSE NUMERO END,
         DATA = CASE WHEN typeof(DATA) = 'text' THEN TO_DATE(DATA) ELSE DATA END
   WHERE rowid = NEW.rowid;
END;
CREATE TEMP TABLE NORDA__NORDA_SESSION (NAME VARCHAR2(100), C_VALUE VARCHAR2(4000), N_VALUE NUMBER);
)sql";

[[noreturn]] void raiseOra(const OraError& e, const QString& statement = {}) {
    throw db::DatabaseError(e.message(), e.code(), statement);
}

void resultError(sqlite3_context* ctx, const QString& message) {
    const QByteArray utf8 = message.toUtf8();
    sqlite3_result_error(ctx, utf8.constData(), static_cast<int>(utf8.size()));
}

template <typename F>
void guardedCall(sqlite3_context* ctx, F&& f) {
    try {
        f();
    } catch (const OraError& e) {
        resultError(ctx, e.message());
    } catch (const db::DatabaseError& e) {
        resultError(ctx, e.message());
    } catch (const std::exception& e) {
        resultError(ctx, OraError::format(
                             600, QStringLiteral("internal error: %1").arg(QString::fromUtf8(e.what()))));
    }
}

void sysdateFunction(sqlite3_context* ctx, int, sqlite3_value**) {
    sqlite3_result_double(ctx, Session::sysdate());
    sqlite3_result_subtype(ctx, kDateSubtype);
}

void userFunction(sqlite3_context* ctx, int, sqlite3_value**) {
    auto* session = static_cast<Session*>(sqlite3_user_data(ctx));
    const QByteArray utf8 = session->userName().toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

void nextvalFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto* session = static_cast<Session*>(sqlite3_user_data(ctx));
    guardedCall(ctx, [&] {
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])));
        sqlite3_result_int64(ctx, session->nextValue(name));
    });
}

void currvalFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto* session = static_cast<Session*>(sqlite3_user_data(ctx));
    guardedCall(ctx, [&] {
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])));
        sqlite3_result_int64(ctx, session->currentValue(name));
    });
}

struct PackageFunctionBinding {
    Session* session;
    const Function* function;
};

void packageFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    auto* binding = static_cast<PackageFunctionBinding*>(sqlite3_user_data(ctx));
    guardedCall(ctx, [&] {
        const Function& f = *binding->function;
        if (argc < f.minArgs || argc > f.maxArgs)
            throw OraError(
                6553,
                QStringLiteral("PLS-306: wrong number or types of arguments in call to '%1'").arg(f.name));
        std::vector<QVariant> args;
        args.reserve(static_cast<size_t>(argc));
        for (int i = 0; i < argc; ++i)
            args.push_back(fromSqliteValue(argv[i]));
        setSqliteResult(ctx, f.body(*binding->session, args));
    });
}

// ERPDB_PACKAGE_VARIABLE(name): a package variable of the calling session, for the stand-in's
// triggers, which stand for the ERP's triggers that read package state.
void packageVariableFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto* session = static_cast<Session*>(sqlite3_user_data(ctx));
    guardedCall(ctx, [&] {
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])));
        setSqliteResult(ctx, session->packageVariable(name));
    });
}

}  // namespace

Session::Session(QString path, QString user) : path_(std::move(path)), user_(std::move(user)) {}

Session::~Session() {
    dropStatements();
    if (db_)
        sqlite3_close_v2(db_);
}

std::unique_ptr<Session> Session::open(const QString& path, const QString& user, const QString& password) {
    if (backEndFor(path) != BackEnd::Sqlite)
        refuseUnbuiltBackEnd(path);
    if (!QFileInfo::exists(path))
        throw db::DatabaseError(
            OraError::format(
                12154,
                QStringLiteral("TNS:could not resolve the connect identifier specified (%1)").arg(path)),
            12154);
    bool granted = false;
    try {
        Catalog catalog(path);
        granted = !user.trimmed().isEmpty() && !password.isEmpty() && catalog.verifyUser(user, password);
    } catch (const OraError& e) {
        raiseOra(e);
    }
    if (!granted)
        throw db::DatabaseError(
            OraError::format(1017, QStringLiteral("invalid username/password; logon denied")), 1017);
    std::unique_ptr<Session> session(new Session(path, user.trimmed().toUpper()));
    session->connect();
    return session;
}

std::unique_ptr<Session> Session::openTrusted(const QString& path, const QString& user) {
    if (backEndFor(path) != BackEnd::Sqlite)
        refuseUnbuiltBackEnd(path);
    if (!QFileInfo::exists(path) || !QFileInfo::exists(Catalog::pathFor(path)))
        throw db::DatabaseError(
            OraError::format(
                12154,
                QStringLiteral("TNS:could not resolve the connect identifier specified (%1)").arg(path)),
            12154);
    std::unique_ptr<Session> session(new Session(path, user.trimmed().toUpper()));
    session->connect();
    return session;
}

void Session::connect() {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path_.toUtf8().constData(), &db_, flags, nullptr) != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(db_));
        sqlite3_close(db_);
        db_ = nullptr;
        throw db::DatabaseError(
            OraError::format(12154, QStringLiteral("TNS:could not open %1: %2").arg(path_, message)), 12154);
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    sqlite3_extended_result_codes(db_, 1);
    execRaw(
        QStringLiteral("PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON; PRAGMA case_sensitive_like=ON;"
                       "PRAGMA temp_store=MEMORY; PRAGMA cache_size=-32000;"));
    registerFunctions();
    execRaw(QString::fromUtf8(kSessionTables));
}

void Session::registerFunctions() {
    registerOracleFunctions(db_, &nls_);
    sqlite3_create_function_v2(db_, "SYSDATE", 0, SQLITE_UTF8, nullptr, sysdateFunction, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(db_, "USER", 0, SQLITE_UTF8, this, userFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db_, "NEXTVAL", 1, SQLITE_UTF8, this, nextvalFunction, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(db_, "CURRVAL", 1, SQLITE_UTF8, this, currvalFunction, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(db_, "ERPDB_PACKAGE_VARIABLE", 1, SQLITE_UTF8, this, packageVariableFunction,
                               nullptr, nullptr, nullptr);
    const PackageRegistry& registry = PackageRegistry::instance();
    for (auto it = registry.functions().cbegin(); it != registry.functions().cend(); ++it) {
        const QByteArray name = QString(it.key()).replace(u'.', QStringLiteral("__")).toUtf8();
        auto* binding = new PackageFunctionBinding{this, &it.value()};
        sqlite3_create_function_v2(db_, name.constData(), -1, SQLITE_UTF8, binding, packageFunction, nullptr,
                                   nullptr, [](void* p) { delete static_cast<PackageFunctionBinding*>(p); });
    }
}

front::Context Session::frontEndContext() {
    front::Context ctx;
    ctx.isFunction = [](const QString& name) {
        return PackageRegistry::instance().function(name) != nullptr;
    };
    ctx.isProcedure = [](const QString& name) {
        return PackageRegistry::instance().procedure(name) != nullptr;
    };
    ctx.dateColumnNames = &dateColumnNames();
    return ctx;
}

const QSet<QString>& Session::dateColumnNames() {
    if (!dateColumns_) {
        QSet<QString> names;
        sqlite3_stmt* st = nullptr;
        const char* sql =
            "SELECT p.name, p.type FROM sqlite_master m JOIN pragma_table_info(m.name) p WHERE m.type = "
            "'table'";
        if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                const QString type =
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
                if (type.startsWith(QLatin1String("DATE"), Qt::CaseInsensitive))
                    names.insert(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)))
                                     .toUpper());
            }
        }
        sqlite3_finalize(st);
        dateColumns_ = std::move(names);
    }
    return *dateColumns_;
}

std::unique_ptr<db::Statement> Session::prepare(const QString& sql) {
    try {
        const front::OracleStatement statement = front::parse(sql, frontEndContext());
        switch (statement.kind) {
            case StatementKind::Block:
                return std::make_unique<BlockStatement>(*this, sql);
            case StatementKind::Select:
            case StatementKind::Insert:
            case StatementKind::Update:
            case StatementKind::Delete:
            case StatementKind::Ddl:
                return std::make_unique<SqliteStatement>(*this, statement);
            default:
                return std::make_unique<SessionStatement>(*this, statement);
        }
    } catch (const OraError& e) {
        raiseOra(e, front::quotableText(sql));
    }
}

void Session::begin() {
    if (inTransaction())
        throw db::DatabaseError(QStringLiteral("A transaction is already active."));
    execRaw(QStringLiteral("BEGIN IMMEDIATE"));
}

void Session::commit() {
    if (inTransaction())
        execRaw(QStringLiteral("COMMIT"));
}

void Session::rollback() {
    if (inTransaction())
        execRaw(QStringLiteral("ROLLBACK"));
}

bool Session::inTransaction() const {
    return db_ && sqlite3_get_autocommit(db_) == 0;
}

std::unique_ptr<db::Connection> Session::openSibling(const QStringList& params) {
    const QString user = db::parameterValue(params, QStringLiteral("USER NAME"));
    const QString password = db::parameterValue(params, QStringLiteral("PASSWORD"));
    if (user.isEmpty() && password.isEmpty()) {
        // The same user on another connection, for another thread: same session settings.
        std::unique_ptr<Session> sibling(new Session(path_, user_));
        sibling->connect();
        sibling->nls_ = nls_;
        sibling->company = company;
        sibling->roles_ = roles_;
        return sibling;
    }
    return open(path_, user, password);
}

db::Connection::SiblingOpener Session::siblingOpener() {
    // Copies of the settings only: the opener may run on another thread while this session goes on.
    return [path = path_, user = user_, nls = nls_, company = company, roles = roles_] {
        std::unique_ptr<Session> sibling(new Session(path, user));
        sibling->connect();
        sibling->nls_ = nls;
        sibling->company = company;
        sibling->roles_ = roles;
        return std::unique_ptr<db::Connection>(std::move(sibling));
    };
}

QVariant Session::packageVariable(const QString& name) const {
    const QString key = name.toUpper();
    auto it = packageVariables_.constFind(key);
    return it != packageVariables_.constEnd() ? it.value()
                                              : PackageRegistry::instance().variableInitialValue(key);
}

void Session::setRole(const QString& role, const QString& password) {
    const QString name = role.toUpper();
    switch (catalog().checkRole(name, password)) {
        case Catalog::RoleCheck::Granted:
            roles_.insert(name);
            return;
        case Catalog::RoleCheck::UnknownRole:
            throw db::DatabaseError(
                OraError::format(1919, QStringLiteral("role '%1' does not exist").arg(name)), 1919,
                QStringLiteral("SET ROLE ..."));
        case Catalog::RoleCheck::WrongPassword:
            throw db::DatabaseError(
                OraError::format(1979, QStringLiteral("missing or invalid password for role '%1'").arg(name)),
                1979, QStringLiteral("SET ROLE ..."));
    }
}

Catalog& Session::catalog() {
    if (!catalog_) {
        try {
            catalog_ = std::make_unique<Catalog>(path_);
        } catch (const OraError& e) {
            raiseOra(e);
        }
    }
    return *catalog_;
}

qint64 Session::nextValue(const QString& sequence) {
    const QString name = sequence.toUpper();
    const qint64 value = catalog().nextValue(name);
    currentValues_.insert(name, value);
    return value;
}

qint64 Session::currentValue(const QString& sequence) const {
    auto it = currentValues_.constFind(sequence.toUpper());
    if (it == currentValues_.constEnd())
        throw OraError(
            8002, QStringLiteral("sequence %1.CURRVAL is not yet defined in this session").arg(sequence));
    return it.value();
}

double Session::sysdate() {
    bool ok = false;
    const qint64 offset = qEnvironmentVariable("ERPDB_CLOCK_OFFSET_SECONDS").trimmed().toLongLong(&ok);
    QDateTime now = QDateTime::currentDateTime().addSecs(ok ? offset : 0);
    const QTime t = now.time();
    now.setTime(QTime(t.hour(), t.minute(), t.second()));
    return platform::toDayNumber(now);
}

namespace {
// Leases a statement from the session's cache for the length of one call.
class Lease {
public:
    Lease(db::Connection& c, const QString& sql) : c_(c), sql_(sql), s_(c.acquire(sql)) {}
    ~Lease() { c_.release(sql_, std::move(s_)); }
    db::Statement& operator*() { return *s_; }

private:
    db::Connection& c_;
    const QString& sql_;
    std::unique_ptr<db::Statement> s_;
};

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

db::ResultSet Session::query(const QString& oracleSql, const Params& params) {
    Lease st(*this, oracleSql);
    std::vector<db::BoundValue> values = bindByName(*st, params);
    db::ResultSet rows;
    (*st).execute(values, &rows);
    return rows;
}

void Session::lockRows(const QString& table, const Params&) {
    // The BEGIN IMMEDIATE of a writing block or of the caller: the whole file is this session's.
    if (sqlite3_txn_state(db_, "main") == SQLITE_TXN_WRITE)
        return;
    if (!inTransaction()) {
        const QString text =
            QStringLiteral("internal error: rows of %1 locked outside a transaction").arg(table);
        throw db::DatabaseError(OraError::format(600, text), 600);
    }
    // A transaction that has only read so far takes the write lock with a write that changes nothing;
    // it waits for another writer as long as the busy timeout allows, then fails with ORA-00054.
    execRaw(QStringLiteral("UPDATE DUAL SET DUMMY = DUMMY WHERE 0 = 1"));
}

void Session::execRaw(const QString& sqliteSql) {
    char* error = nullptr;
    const int rc = sqlite3_exec(db_, sqliteSql.toUtf8().constData(), nullptr, nullptr, &error);
    sqlite3_free(error);
    if (rc != SQLITE_OK)
        sqlite::raiseSqliteError(db_, rc, sqliteSql, StatementKind::Ddl);
}

}  // namespace erpdb
