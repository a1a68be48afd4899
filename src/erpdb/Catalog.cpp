// Sequences, users and roles of the database stand-in, in the companion catalog file.
#include "erpdb/Catalog.h"

#include "erpdb/OraError.h"

#include <sodium.h>
#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>

#include <memory>
#include <stdexcept>

namespace erpdb {
namespace {

// Keeps sequences, users and roles in a small SQLite file next to the database, over one
// connection that lives as long as the Catalog. The constructor opens the file and, when asked,
// creates the tables. Each later operation prepares its own statement, binds the upper-cased name,
// steps it and finalizes it on leaving scope. No transaction is opened, so each change commits by
// itself. Failures are reported as OraError with Oracle's numbers. The timeout makes a locked file
// wait up to 30 seconds before SQLite reports it busy.
constexpr int kBusyTimeoutMs = 30'000;

struct StatementDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// Reads the connection's latest error text, so call it straight after the failing call, before
// another one replaces the message.
[[noreturn]] void catalogFailure(sqlite3* db, const char* what) {
    throw OraError(604, QStringLiteral("error in the database catalog (%1): %2")
                            .arg(QLatin1String(what), QString::fromUtf8(sqlite3_errmsg(db))));
}

StatementPtr prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* s = nullptr;
    // On failure SQLite leaves the statement pointer null, so nothing needs finalizing before the
    // throw.
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK)
        catalogFailure(db, "prepare");
    return StatementPtr(s);
}

void bindText(sqlite3_stmt* s, int index, const QString& value) {
    const QByteArray utf8 = value.toUtf8();
    // The UTF-8 buffer dies when this function returns, so SQLite must take its own copy.
    // Parameter indexes start at 1.
    sqlite3_bind_text(s, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

void ensureSodium() {
    // A static initializer runs once even with several threads arriving together. If it throws,
    // the next call tries again.
    static const bool ready = [] {
        // Only a negative result is a failure; libsodium returns 1 when it was already
        // initialised.
        if (sodium_init() < 0)
            throw std::runtime_error("libsodium cannot be initialised");
        return true;
    }();
    (void)ready;
}

// Argon2id hash in libsodium's self-describing text form.
QByteArray hashPassword(const QString& password, HashStrength strength) {
    ensureSodium();
    QByteArray secret = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    const bool minimal = strength == HashStrength::Minimal;
    const int rc =
        crypto_pwhash_str_alg(out, secret.constData(), static_cast<unsigned long long>(secret.size()),
                              minimal ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              minimal ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE,
                              crypto_pwhash_ALG_ARGON2ID13);
    // Wipes the UTF-8 copy before the result is checked, so the failure path does not leave it in
    // memory either. The caller's QString is not touched.
    sodium_memzero(secret.data(), static_cast<size_t>(secret.size()));
    if (rc != 0)
        throw OraError(604, QStringLiteral("out of memory while hashing a password"));
    return QByteArray(out);
}

// The stored text names its own salt and limits, so hashes of either strength are checked the same
// way and no strength is passed.
bool verifyPassword(const QByteArray& hash, const QString& password) {
    ensureSodium();
    QByteArray secret = password.toUtf8();
    const bool ok = crypto_pwhash_str_verify(hash.constData(), secret.constData(),
                                             static_cast<unsigned long long>(secret.size())) == 0;
    sodium_memzero(secret.data(), static_cast<size_t>(secret.size()));
    return ok;
}

}  // namespace

// Appends to the full file name, extension included: "erp.db" gives "erp.db-catalog".
QString Catalog::pathFor(const QString& databasePath) {
    return databasePath + QStringLiteral("-catalog");
}

Catalog::Catalog(const QString& databasePath, bool create) {
    const QString path = pathFor(databasePath);
    // Checked first so that a mistyped database name is reported with the path the caller gave,
    // not the catalog's.
    if (!create && !QFileInfo::exists(path))
        throw OraError(
            12154,
            QStringLiteral("TNS:could not resolve the connect identifier specified (%1)").arg(databasePath));
    // NOMUTEX turns off SQLite's locking of the connection, so two threads must not use one
    // Catalog at the same time.
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db_, flags, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, and the message belongs to
        // it, so it is copied before the close. The destructor does not run for a constructor that
        // throws, which is why the handle is closed here.
        const QString message = QString::fromUtf8(sqlite3_errmsg(db_));
        sqlite3_close(db_);
        db_ = nullptr;
        throw OraError(12154,
                       QStringLiteral("TNS:could not open the database catalog %1: %2").arg(path, message));
    }
    // Set before the first statement, since switching the journal mode may itself have to wait for
    // a lock.
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    if (create)  // password hashes: readable by the database's owner only
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    exec("PRAGMA journal_mode=WAL");
    // Unlike WAL mode, which the file remembers, this setting belongs to the connection and is
    // needed on each open.
    exec("PRAGMA synchronous=NORMAL");
    // IF NOT EXISTS lets create be used on an existing catalog without losing its contents.
    if (create) {
        exec(
            "CREATE TABLE IF NOT EXISTS SEQUENCES (NAME TEXT PRIMARY KEY, LAST_VALUE INTEGER NOT NULL, "
            "INCREMENT_BY INTEGER NOT NULL)");
        exec("CREATE TABLE IF NOT EXISTS USERS (NAME TEXT PRIMARY KEY, PASSWORD_HASH TEXT NOT NULL)");
        exec("CREATE TABLE IF NOT EXISTS ROLES (NAME TEXT PRIMARY KEY, PASSWORD_HASH TEXT NOT NULL)");
    }
}

Catalog::~Catalog() {
    if (db_)
        sqlite3_close_v2(db_);
}

void Catalog::exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        catalogFailure(db_, sql);
}

void Catalog::createSequence(const QString& name, qint64 start, qint64 increment) {
    // A zero step would make nextValue return the same number each time.
    if (increment == 0)
        throw OraError(4002, QStringLiteral("INCREMENT must be a non-zero integer"));
    StatementPtr s = prepare(db_, "INSERT INTO SEQUENCES (NAME, LAST_VALUE, INCREMENT_BY) VALUES (?, ?, ?)");
    bindText(s.get(), 1, name.toUpper());
    // Stores the value before the first, because nextValue adds the increment before it returns.
    // Start 100 with increment 10 stores 90, so the first draws give 100 and 110; start 100 with
    // increment -1 stores 101.
    sqlite3_bind_int64(s.get(), 2, start - increment);
    sqlite3_bind_int64(s.get(), 3, increment);
    const int rc = sqlite3_step(s.get());
    // The name is the primary key, so a duplicate shows up as a constraint error and gets its own
    // message.
    if (rc == SQLITE_CONSTRAINT)
        throw OraError(955, QStringLiteral("name is already used by an existing object (%1)").arg(name));
    if (rc != SQLITE_DONE)
        catalogFailure(db_, "create sequence");
}

void Catalog::dropSequence(const QString& name) {
    StatementPtr s = prepare(db_, "DELETE FROM SEQUENCES WHERE NAME = ?");
    bindText(s.get(), 1, name.toUpper());
    if (sqlite3_step(s.get()) != SQLITE_DONE)
        catalogFailure(db_, "drop sequence");
    // Deleting no row still counts as success in SQLite; the change count is what reveals an
    // unknown name.
    if (sqlite3_changes(db_) == 0)
        throw OraError(2289, QStringLiteral("sequence does not exist (%1)").arg(name));
}

bool Catalog::sequenceExists(const QString& name) {
    StatementPtr s = prepare(db_, "SELECT 1 FROM SEQUENCES WHERE NAME = ?");
    bindText(s.get(), 1, name.toUpper());
    return sqlite3_step(s.get()) == SQLITE_ROW;
}

qint64 Catalog::nextValue(const QString& name) {
    // One autocommitted statement: atomic against every other session and process.
    StatementPtr s = prepare(
        db_,
        "UPDATE SEQUENCES SET LAST_VALUE = LAST_VALUE + INCREMENT_BY WHERE NAME = ? RETURNING LAST_VALUE");
    bindText(s.get(), 1, name.toUpper());
    const int rc = sqlite3_step(s.get());
    // RETURNING gives one row per updated row, so finishing without a row means that no sequence
    // has this name.
    if (rc == SQLITE_DONE)
        throw OraError(2289, QStringLiteral("sequence does not exist (%1)").arg(name));
    if (rc != SQLITE_ROW)
        catalogFailure(db_, "next value");
    const qint64 value = sqlite3_column_int64(s.get(), 0);
    // The value is read first because the next step invalidates the row. Stepping to the end
    // completes the statement so that its update commits.
    while (sqlite3_step(s.get()) == SQLITE_ROW) {
    }
    return value;
}

void Catalog::setUserPassword(const QString& user, const QString& password, HashStrength strength) {
    // Spaces around the name are ignored here and in the lookups, but spaces in the password
    // count.
    if (user.trimmed().isEmpty() || password.isEmpty())
        throw OraError(1935, QStringLiteral("missing user name or password"));
    // Hashing is slow by design and is done before the insert, so the catalog is not locked
    // meanwhile.
    const QByteArray hash = hashPassword(password, strength);
    StatementPtr s = prepare(db_, "INSERT OR REPLACE INTO USERS (NAME, PASSWORD_HASH) VALUES (?, ?)");
    bindText(s.get(), 1, user.trimmed().toUpper());
    sqlite3_bind_text(s.get(), 2, hash.constData(), static_cast<int>(hash.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(s.get()) != SQLITE_DONE)
        catalogFailure(db_, "set user password");
}

bool Catalog::userExists(const QString& user) {
    StatementPtr s = prepare(db_, "SELECT 1 FROM USERS WHERE NAME = ?");
    bindText(s.get(), 1, user.trimmed().toUpper());
    return sqlite3_step(s.get()) == SQLITE_ROW;
}

// An unknown user and a wrong password both give false; checkRole, in contrast, tells the two
// cases apart.
bool Catalog::verifyUser(const QString& user, const QString& password) {
    StatementPtr s = prepare(db_, "SELECT PASSWORD_HASH FROM USERS WHERE NAME = ?");
    bindText(s.get(), 1, user.trimmed().toUpper());
    if (sqlite3_step(s.get()) != SQLITE_ROW)
        return false;
    // Copies the text while the statement still owns it; the pointer is valid only until the
    // statement is stepped or finalized.
    const QByteArray hash(reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0)));
    return verifyPassword(hash, password);
}

void Catalog::setRolePassword(const QString& role, const QString& password, HashStrength strength) {
    if (role.trimmed().isEmpty() || password.isEmpty())
        throw OraError(1935, QStringLiteral("missing role name or password"));
    const QByteArray hash = hashPassword(password, strength);
    // The name is the primary key, so setting a role's password again replaces its row instead of
    // failing.
    StatementPtr s = prepare(db_, "INSERT OR REPLACE INTO ROLES (NAME, PASSWORD_HASH) VALUES (?, ?)");
    bindText(s.get(), 1, role.trimmed().toUpper());
    sqlite3_bind_text(s.get(), 2, hash.constData(), static_cast<int>(hash.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(s.get()) != SQLITE_DONE)
        catalogFailure(db_, "set role password");
}

// Looks the role up first and hashes the given password only when a row exists, which separates
// UnknownRole from WrongPassword.
Catalog::RoleCheck Catalog::checkRole(const QString& role, const QString& password) {
    StatementPtr s = prepare(db_, "SELECT PASSWORD_HASH FROM ROLES WHERE NAME = ?");
    bindText(s.get(), 1, role.trimmed().toUpper());
    if (sqlite3_step(s.get()) != SQLITE_ROW)
        return RoleCheck::UnknownRole;
    const QByteArray hash(reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0)));
    return verifyPassword(hash, password) ? RoleCheck::Granted : RoleCheck::WrongPassword;
}

}  // namespace erpdb
