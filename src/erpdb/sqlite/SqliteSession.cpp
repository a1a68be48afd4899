// Sessions on the SQLite back end: connecting, the session's SQL functions, transactions and the
// catalog.
#include "erpdb/sqlite/SqliteSession.h"

#include "db/DatabaseError.h"
#include "db/Driver.h"
#include "erpdb/BlockStatement.h"
#include "erpdb/Catalog.h"
#include "erpdb/OraError.h"
#include "erpdb/Packages.h"
#include "erpdb/SessionStatement.h"
#include "erpdb/front/OracleFrontEnd.h"
#include "erpdb/functions/OracleFunctions.h"
#include "erpdb/sqlite/SqliteErrors.h"
#include "erpdb/sqlite/SqliteStatement.h"
#include "erpdb/sqlite/SqliteValues.h"

#include <sqlite3.h>

#include <QFileInfo>

namespace erpdb::sqlite {
namespace {

// How long a statement waits for another connection's lock before SQLite reports busy, which the
// caller sees as ORA-00054.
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

// SQLite copies the message, so the local buffer may go when this returns.
void resultError(sqlite3_context* ctx, const QString& message) {
    const QByteArray utf8 = message.toUtf8();
    sqlite3_result_error(ctx, utf8.constData(), static_cast<int>(utf8.size()));
}

// Runs the body of an SQL function and turns exceptions into SQLite errors, since they must not
// travel through SQLite's C frames. The ORA- number in the message lets raiseSqliteError restore
// the original error on the other side.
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

// The value is a plain double, and the subtype marks it as a date for a function that receives it
// directly. SQLite does not store subtypes, so the mark is gone once the value is in a table.
void sysdateFunction(sqlite3_context* ctx, int, sqlite3_value**) {
    sqlite3_result_double(ctx, Session::sysdate());
    sqlite3_result_subtype(ctx, kDateSubtype);
}

void userFunction(sqlite3_context* ctx, int, sqlite3_value**) {
    auto* session = static_cast<SqliteSession*>(sqlite3_user_data(ctx));
    const QByteArray utf8 = session->userName().toUtf8();
    // SQLITE_TRANSIENT makes SQLite take its own copy, as utf8 is destroyed on return.
    sqlite3_result_text(ctx, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

void nextvalFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto* session = static_cast<SqliteSession*>(sqlite3_user_data(ctx));
    guardedCall(ctx, [&] {
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])));
        sqlite3_result_int64(ctx, session->nextValue(name));
    });
}

void currvalFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto* session = static_cast<SqliteSession*>(sqlite3_user_data(ctx));
    guardedCall(ctx, [&] {
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])));
        sqlite3_result_int64(ctx, session->currentValue(name));
    });
}

// What one registered package function needs when it is called. SQLite owns the binding and
// deletes it through the callback given at registration; the session and the registry entry are
// only pointed to and must outlive the connection.
struct PackageFunctionBinding {
    SqliteSession* session;
    const Function* function;
};

void packageFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    auto* binding = static_cast<PackageFunctionBinding*>(sqlite3_user_data(ctx));
    guardedCall(ctx, [&] {
        const Function& f = *binding->function;
        // The function is registered for any number of arguments, so SQLite does not check the
        // count. With limits 1 and 2, a call with 3 arguments fails here, before the body runs.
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
    auto* session = static_cast<SqliteSession*>(sqlite3_user_data(ctx));
    guardedCall(ctx, [&] {
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])));
        setSqliteResult(ctx, session->packageVariable(name));
    });
}

}  // namespace

// Opens nothing: db_ stays null until connect. siblingOpener relies on this to use a session
// purely as a holder of settings.
SqliteSession::SqliteSession(QString path, QString user) : Session(std::move(user)), path_(std::move(path)) {}

// The session's statements go first, as they belong to the handle. sqlite3_close_v2 also accepts
// statements still open elsewhere and puts off the real close until the last of them is finalized.
SqliteSession::~SqliteSession() {
    dropStatements();
    if (db_)
        sqlite3_close_v2(db_);
}

std::unique_ptr<SqliteSession> SqliteSession::open(const QString& path, const QString& user,
                                                   const QString& password) {
    // Checked first, so that a wrong path is reported as an unresolved connect identifier rather
    // than as a failed logon.
    if (!QFileInfo::exists(path))
        throw db::DatabaseError(
            OraError::format(
                12154,
                QStringLiteral("TNS:could not resolve the connect identifier specified (%1)").arg(path)),
            12154);
    bool granted = false;
    try {
        Catalog catalog(path);
        // An empty user or password is refused without asking the catalog. An unknown user and a
        // wrong password both end in the same ORA-01017.
        granted = !user.trimmed().isEmpty() && !password.isEmpty() && catalog.verifyUser(user, password);
    } catch (const OraError& e) {
        raiseOra(e);
    }
    if (!granted)
        throw db::DatabaseError(
            OraError::format(1017, QStringLiteral("invalid username/password; logon denied")), 1017);
    std::unique_ptr<SqliteSession> session(new SqliteSession(path, user.trimmed().toUpper()));
    session->connect();
    return session;
}

// Checks no password; it requires only that the database file and its catalog file both exist. The
// user name is trimmed and put in upper case, as in open.
std::unique_ptr<SqliteSession> SqliteSession::openTrusted(const QString& path, const QString& user) {
    if (!QFileInfo::exists(path) || !QFileInfo::exists(Catalog::pathFor(path)))
        throw db::DatabaseError(
            OraError::format(
                12154,
                QStringLiteral("TNS:could not resolve the connect identifier specified (%1)").arg(path)),
            12154);
    std::unique_ptr<SqliteSession> session(new SqliteSession(path, user.trimmed().toUpper()));
    session->connect();
    return session;
}

void SqliteSession::connect() {
    // Without the create flag a missing file is an error, not a new empty database. NOMUTEX leaves
    // out SQLite's own locking, so one thread at a time may use the connection; other threads get
    // a sibling.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path_.toUtf8().constData(), &db_, flags, nullptr) != SQLITE_OK) {
        // The message belongs to the handle and has to be read before the close. SQLite usually
        // hands back a handle even when opening fails, so it must be closed here.
        const QString message = QString::fromUtf8(sqlite3_errmsg(db_));
        sqlite3_close(db_);
        db_ = nullptr;
        throw db::DatabaseError(
            OraError::format(12154, QStringLiteral("TNS:could not open %1: %2").arg(path_, message)), 12154);
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // From here on failing calls return extended codes, which is why raiseSqliteError masks the
    // result code before comparing it.
    sqlite3_extended_result_codes(db_, 1);
    // These settings belong to the connection, so every new one must set them again. SQLite
    // ignores foreign_keys inside a transaction, so this has to run before any begins. The
    // negative cache size counts KiB: 32000 KiB.
    execRaw(
        QStringLiteral("PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON; PRAGMA case_sensitive_like=ON;"
                       "PRAGMA temp_store=MEMORY; PRAGMA cache_size=-32000;"));
    registerFunctions();
    // Temporary tables are private to the connection and vanish with it, so each session, siblings
    // included, creates its own.
    execRaw(QString::fromUtf8(kSessionTables));
}

void SqliteSession::registerFunctions() {
    registerOracleFunctions(db_, &nls_);
    sqlite3_create_function_v2(db_, "SYSDATE", 0, SQLITE_UTF8, nullptr, sysdateFunction, nullptr, nullptr,
                               nullptr);
    // The session's own address is handed over as user data, so the object must stay where it is
    // while the connection is open. SYSDATE above needs no session and gets null.
    sqlite3_create_function_v2(db_, "USER", 0, SQLITE_UTF8, this, userFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db_, "NEXTVAL", 1, SQLITE_UTF8, this, nextvalFunction, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(db_, "CURRVAL", 1, SQLITE_UTF8, this, currvalFunction, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(db_, "ERPDB_PACKAGE_VARIABLE", 1, SQLITE_UTF8, this, packageVariableFunction,
                               nullptr, nullptr, nullptr);
    const PackageRegistry& registry = PackageRegistry::instance();
    for (auto it = registry.functions().cbegin(); it != registry.functions().cend(); ++it) {
        // Makes the name that the dialect writes for a package function: A.B is registered as
        // A__B.
        const QByteArray name = QString(it.key()).replace(u'.', QStringLiteral("__")).toUtf8();
        auto* binding = new PackageFunctionBinding{this, &it.value()};
        // The count -1 accepts any number of arguments, and packageFunction checks it. SQLite
        // calls the deleter when the function is replaced or the connection closes, and also if
        // this registration fails.
        sqlite3_create_function_v2(db_, name.constData(), -1, SQLITE_UTF8, binding, packageFunction, nullptr,
                                   nullptr, [](void* p) { delete static_cast<PackageFunctionBinding*>(p); });
    }
}

// Collects bare column names in upper case, without their tables: one DATE column called X in any
// table puts X in the set. The session's temporary tables are not in sqlite_master and so are not
// read.
QSet<QString> SqliteSession::readDateColumnNames() {
    QSet<QString> names;
    sqlite3_stmt* st = nullptr;
    const char* sql =
        "SELECT p.name, p.type FROM sqlite_master m JOIN pragma_table_info(m.name) p WHERE m.type = "
        "'table'";
    if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            const QString type = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
            // A prefix test, so DATETIME counts as well as DATE.
            if (type.startsWith(QLatin1String("DATE"), Qt::CaseInsensitive))
                names.insert(
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))).toUpper());
        }
    }
    // Finalizing a null statement does nothing, so this also serves the case where the prepare
    // failed and the set stays empty.
    sqlite3_finalize(st);
    return names;
}

void SqliteSession::begin() {
    if (inTransaction())
        throw db::DatabaseError(QStringLiteral("A transaction is already active."));
    // Takes the write lock at once, so waiting for another writer happens here and not at the
    // first change, when a transaction that has already read might be refused.
    execRaw(QStringLiteral("BEGIN IMMEDIATE"));
}

// Does nothing when no transaction is open, where SQLite itself would report an error; rollback
// does the same.
void SqliteSession::commit() {
    if (inTransaction())
        execRaw(QStringLiteral("COMMIT"));
}

void SqliteSession::rollback() {
    if (inTransaction())
        execRaw(QStringLiteral("ROLLBACK"));
}

bool SqliteSession::inTransaction() const {
    // SQLite switches autocommit off for as long as a transaction is open. A session that is not
    // connected counts as having none.
    return db_ && sqlite3_get_autocommit(db_) == 0;
}

std::unique_ptr<db::Connection> SqliteSession::openSibling(const QStringList& params) {
    const QString user = db::parameterValue(params, QStringLiteral("USER NAME"));
    const QString password = db::parameterValue(params, QStringLiteral("PASSWORD"));
    // Only when both are missing does the sibling take over this user. If just one is given, the
    // call goes through open, which refuses an empty user or password.
    if (user.isEmpty() && password.isEmpty()) {
        // The same user on another connection, for another thread: same session settings.
        std::unique_ptr<SqliteSession> sibling(new SqliteSession(path_, user_));
        sibling->connect();
        sibling->copySettingsFrom(*this);
        return sibling;
    }
    return open(path_, user, password);
}

db::Connection::SiblingOpener SqliteSession::siblingOpener() {
    // Copies of the settings only: the opener may run on another thread while this session goes on.
    // An unconnected session holds the copies.
    std::shared_ptr<SqliteSession> settings(new SqliteSession(path_, user_));
    settings->copySettingsFrom(*this);
    // The opener shares ownership of the holder, so it still works after this session is gone. The
    // holder has no connection, and each call opens a fresh one and copies the settings into it.
    return [settings] {
        std::unique_ptr<SqliteSession> sibling(new SqliteSession(settings->path_, settings->user_));
        sibling->connect();
        sibling->copySettingsFrom(*settings);
        return std::unique_ptr<db::Connection>(std::move(sibling));
    };
}

void SqliteSession::setRole(const QString& role, const QString& password) {
    const QString name = role.toUpper();
    switch (catalog().checkRole(name, password)) {
        case Catalog::RoleCheck::Granted:
            enableRole(name);
            return;
        case Catalog::RoleCheck::UnknownRole:
            // The error quotes a fixed text in place of the statement, which would contain the
            // role's password.
            throw db::DatabaseError(
                OraError::format(1919, QStringLiteral("role '%1' does not exist").arg(name)), 1919,
                QStringLiteral("SET ROLE ..."));
        case Catalog::RoleCheck::WrongPassword:
            throw db::DatabaseError(
                OraError::format(1979, QStringLiteral("missing or invalid password for role '%1'").arg(name)),
                1979, QStringLiteral("SET ROLE ..."));
    }
}

// Opened at first use and kept. If opening fails, catalog_ stays empty, so the next call tries
// again.
Catalog& SqliteSession::catalog() {
    if (!catalog_) {
        try {
            catalog_ = std::make_unique<Catalog>(path_);
        } catch (const OraError& e) {
            raiseOra(e);
        }
    }
    return *catalog_;
}

qint64 SqliteSession::nextValue(const QString& sequence) {
    const QString name = sequence.toUpper();
    // The draw comes first: if it throws, drew is not told of any value. Both use the upper-case
    // name, so a sequence is the same one however its name is written.
    const qint64 value = catalog().nextValue(name);
    drew(name, value);
    return value;
}

// The row parameters are ignored because SQLite locks the whole file: holding the write lock
// covers every row of the table.
void SqliteSession::lockRows(const QString& table, const Params&) {
    // The BEGIN IMMEDIATE of a writing block or of the caller: the whole file is this session's.
    if (sqlite3_txn_state(db_, "main") == SQLITE_TXN_WRITE)
        return;
    // Outside a transaction the lock would end with the statement that took it, so this is
    // reported as an internal error.
    if (!inTransaction()) {
        const QString text =
            QStringLiteral("internal error: rows of %1 locked outside a transaction").arg(table);
        throw db::DatabaseError(OraError::format(600, text), 600);
    }
    // A transaction that has only read so far takes the write lock with a write that changes nothing;
    // it waits for another writer as long as the busy timeout allows, then fails with ORA-00054.
    execRaw(QStringLiteral("UPDATE DUAL SET DUMMY = DUMMY WHERE 0 = 1"));
}

std::unique_ptr<db::Statement> SqliteSession::prepareRead(const front::OracleStatement& statement) {
    return std::make_unique<SqliteStatement>(*this, statement);
}

void SqliteSession::beginUnit(bool writes) {
    // A deferred transaction takes no lock until its first statement, so units that only read do
    // not hold up one another or wait for a writer's turn at the start.
    execRaw(writes ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN DEFERRED"));
}

void SqliteSession::savepoint(const QString& name) {
    // The name goes into the SQL as it is, here and in the two methods below, so it must be a
    // plain identifier.
    execRaw(QStringLiteral("SAVEPOINT ") + name);
}

void SqliteSession::releaseSavepoint(const QString& name) {
    execRaw(QStringLiteral("RELEASE ") + name);
}

void SqliteSession::rollbackToSavepoint(const QString& name) {
    // ROLLBACK TO undoes the changes but leaves the savepoint open; the RELEASE removes it. Both
    // places take the same name.
    execRaw(QStringLiteral("ROLLBACK TO %1; RELEASE %1").arg(name));
}

// The meaning of args depends on the kind: a name and two numbers to create a sequence, a name to
// drop one, and kind, object name and text for a comment. The caller must pass that many, as
// nothing is checked here.
void SqliteSession::runCatalogStatement(StatementKind kind, const QStringList& args) {
    switch (kind) {
        case StatementKind::CreateSequence:
            catalog().createSequence(args[0], args[1].toLongLong(), args[2].toLongLong());
            return;
        case StatementKind::DropSequence:
            catalog().dropSequence(args[0]);
            return;
        case StatementKind::CommentOn:
            // The values are bound as parameters, so quotes in a comment need no escaping.
            execute(QStringLiteral("INSERT OR REPLACE INTO ERPDB_COMMENT (KIND, OBJECT_NAME, TEXT) "
                                   "VALUES (:kind, :name, :text)"),
                    {{QStringLiteral("kind"), args[0]},
                     {QStringLiteral("name"), args[1]},
                     {QStringLiteral("text"), args[2]}});
            return;
        default:
            throw OraError(900, QStringLiteral("invalid SQL statement"));
    }
}

SqliteSession& sqliteSession(Session& session) {
    // Casting the pointer gives null for another kind of session, which then becomes a
    // DatabaseError; casting the reference would throw std::bad_cast.
    if (auto* s = dynamic_cast<SqliteSession*>(&session))
        return *s;
    throw db::DatabaseError(
        OraError::format(600, QStringLiteral("internal error: not a session of a database file")), 600);
}

// Runs text that is already SQLite's, without rendering, and may be given several statements at
// once. SQLite stops at the first that fails, and those before it keep their effect unless a
// transaction is rolled back.
void SqliteSession::execRaw(const QString& sqliteSql) {
    char* error = nullptr;
    const int rc = sqlite3_exec(db_, sqliteSql.toUtf8().constData(), nullptr, nullptr, &error);
    // SQLite's copy of the message is freed at once, because raiseSqliteError reads the message
    // from the connection. Freeing null is allowed.
    sqlite3_free(error);
    if (rc != SQLITE_OK)
        raiseSqliteError(db_, rc, sqliteSql, StatementKind::Ddl);
}

}  // namespace erpdb::sqlite
