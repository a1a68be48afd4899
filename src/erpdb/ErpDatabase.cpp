// Creating stand-in databases from the schema scripts.
#include "erpdb/ErpDatabase.h"
#include "erpdb/sqlite/SqliteSession.h"

#include "db/DatabaseError.h"
#include "db/SqlLexer.h"
#include "erpdb/BackEnd.h"
#include "erpdb/OraError.h"
#include "erpdb/Session.h"
#include "erpdb/postgres/PgSchema.h"
#include "erpdb/sqlite/SqliteSession.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace erpdb {
namespace {

// The stand-in's own tables in the data file: Oracle's one-row DUAL and the table comments.
const char* const kInternalTables = R"sql(
PRAGMA journal_mode=WAL;
CREATE TABLE DUAL (DUMMY VARCHAR2(1));
INSERT INTO DUAL VALUES ('X');
CREATE TABLE ERPDB_COMMENT (KIND VARCHAR2(10) NOT NULL, OBJECT_NAME VARCHAR2(200) NOT NULL,
                            TEXT VARCHAR2(4000), PRIMARY KEY (KIND, OBJECT_NAME));
)sql";

// The ERP's triggers, in SQLite, created after the schema scripts. They read the calling session's
// package variables through ERPDB_PACKAGE_VARIABLE, which every session registers for itself, so
// each terminal's deletes see that terminal's state.
//
// Deleting a box keeps its label in NORDA_PCP.ETIQUETA_CANCELADA, with the reason only when the
// label thread was cancelling its own label (NORDA_PCP.PKG_LOTE_ENTRADA, PkgLoteEntrada.cpp).
const char* const kTriggers = R"sql(
CREATE TRIGGER NORDA_PCP__TR_LOTE_ENTRADA_CANCELADA AFTER DELETE ON NORDA_PCP__LOTE_ENTRADA
BEGIN
  INSERT INTO NORDA_PCP__ETIQUETA_CANCELADA (ID_LOTE_ENTRADA, NUMERO_CAIXA, SEQUENCIAL_PRODUTO,
              PESO_LIQUIDO, MOTIVO, CANCELADA_IMPRESSAO, USUARIO, DATA_CANCELAMENTO)
  SELECT OLD.ID_LOTE_ENTRADA, OLD.NUMERO_CAIXA, OLD.SEQUENCIAL_PRODUTO, OLD.PESO,
         CASE WHEN CANCELANDO = 1
              THEN ERPDB_PACKAGE_VARIABLE('NORDA_PCP.PKG_LOTE_ENTRADA.V_MOTIVO_NAO_IMPRESSAO') END,
         CASE WHEN CANCELANDO = 1 THEN 1 ELSE 0 END, USER(), SYSDATE()
    FROM (SELECT CAST(ERPDB_PACKAGE_VARIABLE('NORDA_PCP.PKG_LOTE_ENTRADA.V_CANCELANDO_IMPRESSAO')
                      AS NUMERIC) AS CANCELANDO);
END;
)sql";

// Throws with the text alone and no error number. The functions below that catch an OraError or
// DatabaseError use it to pass on only the message, which for an OraError already begins with
// "ORA-nnnnn:".
[[noreturn]] void fail(const QString& message) {
    throw db::DatabaseError(message);
}

// Makes the main data file in two steps: Qt creates it empty with its final mode, then SQLite
// opens it and adds the internal tables. An error leaves whatever was already written on disk;
// createDatabase does the clean-up.
void createDataFile(const QString& path) {
    // The plant's data is for the database's owner only, whatever the umask. The file exists with
    // that mode before SQLite opens it, and SQLite gives its -wal and -shm files the same mode.
    QFile file(path);
    // NewOnly makes the open fail when the path already exists, so this step never truncates a
    // file that is there.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner))
        fail(QStringLiteral("Cannot create the database %1: %2").arg(path, file.errorString()));
    // SQLite takes a zero-byte file for a new, empty database, so closing the file here and
    // opening it below is enough to start one.
    file.close();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        // SQLite hands back a handle even when opening fails. The message belongs to that handle,
        // so it is copied first, and the handle is closed before fail() throws.
        const QString message = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        fail(QStringLiteral("Cannot create the database %1: %2").arg(path, message));
    }
    char* error = nullptr;
    // Runs the statements of kInternalTables in turn and stops at the first error. WAL mode is
    // recorded in the database file, so connections opened later use it without setting it again.
    const int rc = sqlite3_exec(db, kInternalTables, nullptr, nullptr, &error);
    // The text is copied, then the buffer and the connection are released, and only then is rc
    // checked: fail() throws, so anything still held at that point would leak.
    const QString message = QString::fromUtf8(error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
    if (rc != SQLITE_OK)
        fail(QStringLiteral("Cannot create the database %1: %2").arg(path, message));
}

// The schema scripts, in one transaction.
void runSchema(Session& session) {
    QDir dir(QStringLiteral(":/erpdb/schema"));
    // Sorting by name makes the file names decide the order of execution, so a script must sort
    // after those whose tables it refers to. The comparison is textual: "10.sql" would run before
    // "2.sql".
    const QStringList files = dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    // Without this check an empty list would commit nothing and pass for success, leaving a
    // database without the ERP's tables.
    if (files.isEmpty())
        fail(QStringLiteral("The schema scripts are missing from the build."));
    session.begin();
    for (const QString& name : files) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            fail(QStringLiteral("Cannot read the schema script %1").arg(name));
        for (const QString& statement : splitScript(QString::fromUtf8(file.readAll()))) {
            try {
                // The scripts are Oracle SQL and go through the session's front end, so the same
                // text serves both back ends; createDatabase hands this function to the PostgreSQL
                // side too.
                session.execute(statement);
            } catch (const db::DatabaseError& e) {
                // The transaction is undone before the error leaves, and the new message starts
                // with the script's name, so the reader can tell which file holds the refused
                // statement.
                session.rollback();
                fail(QStringLiteral("%1: %2").arg(name, e.message()));
            }
        }
    }
    session.commit();
}

// Takes a SqliteSession rather than a Session because the triggers are in SQLite's dialect. The
// text goes to execRaw whole: splitScript would cut the trigger at the first semicolon inside its
// BEGIN ... END body.
void addTriggers(sqlite::SqliteSession& session) {
    try {
        session.execRaw(QString::fromUtf8(kTriggers));
    } catch (const db::DatabaseError& e) {
        fail(QStringLiteral("triggers: %1").arg(e.message()));
    }
}

}  // namespace

// Walks the tokens and cuts the original text at each semicolon symbol, so spacing and comments
// inside a statement survive. "DROP TABLE A; ; DROP TABLE B" gives two statements: the piece
// between the semicolons holds no significant token and is dropped.
QStringList splitScript(const QString& script) {
    QStringList statements;
    const auto tokens = db::sql::tokenize(script);
    qsizetype start = 0;
    bool significant = false;
    for (const auto& t : tokens) {
        // A semicolon within a string or comment is part of that longer token, so it does not
        // match here.
        if (t.kind == db::sql::TokenKind::Symbol && QStringView(script).mid(t.begin, t.length) == u";") {
            if (significant)
                statements.push_back(script.mid(start, t.begin - start).trimmed());
            start = t.begin + 1;
            significant = false;
        } else if (t.isSignificant()) {
            significant = true;
        }
    }
    // The last statement may lack its semicolon; text after the last one counts only if it holds a
    // significant token.
    if (significant)
        statements.push_back(script.mid(start).trimmed());
    return statements;
}

// For a file the order matters: the data file must exist before the catalog and the session are
// opened on it, and the schema must be in place before the trigger, which names two of its tables.
// Any failure along the way removes the files again, so a later attempt at the same path can start
// afresh.
void createDatabase(const QString& path) {
    if (backEndFor(path) == BackEnd::PostgreSql) {
        postgres::createServerDatabase(path, runSchema);
        return;
    }
    // Checked before the try block, because the handlers below delete the files at this path; a
    // database found here is refused without reaching them.
    if (QFileInfo::exists(path))
        fail(QStringLiteral("The database %1 already exists.").arg(path));
    try {
        createDataFile(path);
        // The Catalog is a temporary, destroyed at the end of this statement, before the session
        // is opened.
        Catalog(path, true);
        auto session = sqlite::SqliteSession::openTrusted(path);
        runSchema(*session);
        addTriggers(*session);
    } catch (const OraError& e) {
        // The session is a local of the try block, so it has already been destroyed when the files
        // are removed. The OraError is turned into the DatabaseError that the header promises.
        removeDatabase(path);
        fail(e.message());
    } catch (...) {
        removeDatabase(path);
        throw;
    }
}

void analyzeDatabase(const QString& path) {
    if (backEndFor(path) == BackEnd::PostgreSql)
        postgres::analyzeServerDatabase(path);
}

// The target's name alone chooses the back end. For files, only the main file and its "-catalog"
// companion are copied; commits still waiting in a -wal file would not come along, hence the rule
// that no session is writing the source.
void copyDatabase(const QString& from, const QString& to) {
    if (backEndFor(to) == BackEnd::PostgreSql) {
        postgres::copyServerDatabase(from, to);
        return;
    }
    // QFile::copy refuses to overwrite, so an old target has to go first. Its -wal and -shm files
    // go too, since they belong to the old content and must not lie beside the new file.
    removeDatabase(to);
    for (const QString& suffix : {QString(), QStringLiteral("-catalog")}) {
        if (!QFile::copy(from + suffix, to + suffix))
            fail(QStringLiteral("Cannot copy the database %1 to %2").arg(from + suffix, to + suffix));
        QFile::setPermissions(to + suffix, QFile::ReadOwner | QFile::WriteOwner);
    }
}

void removeDatabase(const QString& path) {
    if (backEndFor(path) == BackEnd::PostgreSql) {
        postgres::removeServerDatabase(path);
        return;
    }
    // Results of QFile::remove are ignored, so files that do not exist are simply passed over.
    // That lets createDatabase call this after a failure at any stage.
    for (const QString& suffix :
         {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-catalog"),
          QStringLiteral("-catalog-wal"), QStringLiteral("-catalog-shm")})
        QFile::remove(path + suffix);
}

// The strength applies only to the hash kept in a file's catalog; it is not passed on for a
// server.
void setUserPassword(const QString& path, const QString& user, const QString& password,
                     HashStrength strength) {
    if (backEndFor(path) == BackEnd::PostgreSql) {
        postgres::setServerPassword(path, user, password);
        return;
    }
    try {
        Catalog(path).setUserPassword(user, password, strength);
    } catch (const OraError& e) {
        fail(e.message());
    }
}

void setRolePassword(const QString& path, const QString& role, const QString& password,
                     HashStrength strength) {
    if (backEndFor(path) == BackEnd::PostgreSql) {
        // PostgreSQL keeps users and roles in one namespace, so this is the same call that
        // setUserPassword makes.
        postgres::setServerPassword(path, role, password);
        return;
    }
    try {
        Catalog(path).setRolePassword(role, password, strength);
    } catch (const OraError& e) {
        fail(e.message());
    }
}

}  // namespace erpdb
