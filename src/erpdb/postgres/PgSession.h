#pragma once
// A session of the stand-in on a PostgreSQL server (with orafce): a libpq connection that runs what
// the Oracle front end read, rendered by the PostgreSQL dialect. The state Oracle keeps per session
// lives here as on the file back end; what the server's own SQL reads of it (the company context,
// package variables, the NLS date format, the clock offset) is mirrored into the connection's
// settings before the next statement. Rows are locked with SELECT ... FOR UPDATE, sent with the
// next statement, and every statement inside a transaction runs under a savepoint, so that a failed
// one undoes only itself and the transaction goes on, as in Oracle. A broken connection fails the
// statement in flight with ORA-03113 and is made again at the next statement.

#include "erpdb/ServerUrl.h"
#include "erpdb/Session.h"

#include <QByteArray>
#include <QHash>
#include <QList>

#include <functional>
#include <memory>
#include <vector>

struct pg_conn;
struct pg_result;

namespace erpdb::postgres {

// A finished result, cleared when it goes.
using PgResult = std::unique_ptr<pg_result, void (*)(pg_result*)>;

class PgSession : public Session {
public:
    // See Session::open and Session::openTrusted; `url` is postgresql://host[:port]/database.
    static std::unique_ptr<PgSession> open(const QString& url, const QString& user, const QString& password);
    static std::unique_ptr<PgSession> openTrusted(const QString& url,
                                                  const QString& user = QStringLiteral("NORDA"));
    ~PgSession() override;

    // db::Connection
    void begin() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override;
    // Outside a transaction, in one pipeline; inside one (where each read runs under the statement
    // savepoint), one after the other.
    void executeReads(const std::vector<Read>& reads) override;
    std::unique_ptr<db::Connection> openSibling(const QStringList& params) override;
    SiblingOpener siblingOpener() override;

    // PackageSession
    void lockRows(const QString& table, const Params& key) override;
    void setCurrentCompany(double code) override;
    void setPackageVariable(const QString& name, const QVariant& value) override;

    void setRole(const QString& role, const QString& password) override;
    qint64 nextValue(const QString& sequence) override;
    std::unique_ptr<db::Statement> prepareRead(const front::OracleStatement& statement) override;
    void beginUnit(bool writes) override;
    void savepoint(const QString& name) override;
    void releaseSavepoint(const QString& name) override;
    void rollbackToSavepoint(const QString& name) override;
    void runCatalogStatement(StatementKind kind, const QStringList& args) override;

    const ServerUrl& server() const { return login_.server; }

    // For this back end's statements --------------------------------------------------------------
    // Sends one command with `send` (a PQsend* call on the connection) and returns its result, or
    // throws the server's error in Oracle's words. Inside a transaction the command runs under a
    // savepoint. `statement` is the Oracle text, for messages. With `untyped`, a command the server
    // refused because it could not tell a value's type returns no result instead, and sets it to the
    // number of the value the server named (1 for $1), to -1 for an overloaded function it could not
    // choose, or to -2 for a value whose type does not fit where it is used.
    PgResult command(const std::function<int(pg_conn*)>& send, const QString& statement,
                     int* untyped = nullptr);
    // Where in the server's text the last command refused for a value's type went wrong (the
    // server's character position, 1 for the first), 0 when it did not say.
    int untypedPosition() const { return untypedPosition_; }
    // Server SQL without values (transaction control, settings). Throws DatabaseError.
    void execServer(const QString& serverSql);
    // Server SQL with text values bound to $1..$n. Throws DatabaseError.
    PgResult queryServer(const QString& serverSql, const QStringList& values);
    // Grows each time the connection is made again: prepared statements of an older connection are
    // gone from the server.
    int generation() const { return generation_; }
    QByteArray newStatementName();
    // The type of orafce's DATE, which results report as a date like the server's timestamp.
    unsigned oracleDateType() const { return oracleDateOid_; }

protected:
    QSet<QString> readDateColumnNames() override;

private:
    struct Login {
        ServerUrl server;
        QString role;      // the server role to log on as; empty: libpq's own (PGUSER)
        QString password;  // empty: libpq's password file
        QString oracleUser;
    };
    explicit PgSession(Login login);
    void connect();
    void setUpConnection();
    // Mirrors what the server's SQL reads of this session into the connection's settings.
    void syncSettings();
    void setServerSetting(const QString& name, const QString& value);
    void reconnectIfBroken();
    // Sends what waits for the next statement, then `command` (transaction control too, when given):
    // in one round trip unless row locks wait, which go first in a round trip of their own.
    void flushDeferred(const QByteArray& command = {});
    // Sends the row locks that wait (with the transaction control before them), at once.
    void sendWaitingLocks();
    // Sends the transaction control and the row locks that wait, then the command `send` sends (when
    // given) under the statement savepoint, in one pipeline; returns the command's result. A refused
    // lock is undone by itself and thrown; what was sent before it stays.
    PgResult sendPending(const std::function<int(pg_conn*)>* send, const QString& statement);
    // Closes a connection a pipeline could not be sent on, and throws ORA-03113 for `statement`.
    [[noreturn]] void dropUnsendableConnection(const QString& statement);
    // Ends a transaction whose BEGIN still waits: true when there was one.
    bool dropUnsentTransaction();

    Login login_;
    pg_conn* conn_ = nullptr;
    int generation_ = 0;
    int untypedPosition_ = 0;
    qint64 statementCounter_ = 0;
    unsigned oracleDateOid_ = 0;
    // What the connection's settings hold now; a rollback may undo them.
    QString syncedDateFormat_;
    QString syncedNumericCharacters_;
    QString syncedDateLanguage_;
    QString syncedClockOffset_;
    bool settingsStale_ = true;
    // Transaction control (BEGIN, SAVEPOINT, RELEASE) that goes to the server with the next
    // statement rather than in a round trip of its own; deferredBegin_ while its BEGIN waits there.
    QList<QByteArray> deferred_;
    bool deferredBegin_ = false;
    // Row locks that go with the next statement too, after the transaction control: a package
    // locks and then reads what it locked, so the lock's wait and its refusal come there.
    struct PendingLock {
        QByteArray sql;                  // the server's text, values as $1..$n
        std::vector<QByteArray> values;  // as text; null for a null value
        QString statement;               // for messages
    };
    std::vector<PendingLock> locks_;
    // The prepared statement of each lock's text on this connection.
    QHash<QByteArray, QByteArray> lockForms_;
};

}  // namespace erpdb::postgres
