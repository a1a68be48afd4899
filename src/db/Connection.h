#pragma once
// A session with a database server: the driver-level handle that the host program passes to
// the module, and that a database component either owns or borrows.

#include "db/Statement.h"

#include <QString>
#include <QStringList>
#include <unordered_map>

#include <functional>
#include <memory>
#include <vector>

namespace db {

class Connection {
public:
    Connection();
    virtual ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Prepares a statement of the server's dialect. Throws DatabaseError.
    virtual std::unique_ptr<Statement> prepare(const QString& sql) = 0;

    // A read that runs with others: its statement, its values and where its rows go.
    struct Read {
        Statement* statement;
        std::vector<BoundValue>* params;
        ResultSet* rows;
    };
    // Runs reads whose values do not come from each other's rows, each as Statement::execute runs
    // it, in one round trip to a database server where the driver can; by default one after the
    // other. Throws DatabaseError as the first read that fails does.
    virtual void executeReads(const std::vector<Read>& reads);

    // Starts a transaction; statements outside one commit on their own. Throws when one is open.
    virtual void begin() = 0;
    // Commit and rollback without an open transaction do nothing.
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual bool inTransaction() const = 0;

    // The database user of the session, upper case.
    virtual QString userName() const = 0;

    // A second session to the same database. Empty params: the same user with this session's
    // settings (role, NLS, company), for another thread. Otherwise "USER NAME=..." and
    // "PASSWORD=..." name other credentials, which the server checks. Throws DatabaseError when
    // they are refused. Call it on the thread that uses this connection: copying the settings
    // reads state that only that thread changes (db::Database::openSibling makes sure of it).
    virtual std::unique_ptr<Connection> openSibling(const QStringList& params) = 0;

    // openSibling({}) in two halves: the settings are copied now, on the thread that uses this
    // connection; the opener makes the connection later, on any thread, once. A worker thus opens
    // its own connection without keeping the thread that asked waiting for it. By default the
    // connection is opened now and the opener hands it over.
    using SiblingOpener = std::function<std::unique_ptr<Connection>()>;
    virtual SiblingOpener siblingOpener();

    // Prepared statements are reused: acquire() hands out an idle one for the same text or
    // prepares it; release() gives it back. A statement is never shared by two users at once.
    std::unique_ptr<Statement> acquire(const QString& sql);
    void release(const QString& sql, std::unique_ptr<Statement> statement);

    // Expires when the connection is destroyed, so that holders of its statements know they
    // must not give them back.
    std::weak_ptr<void> aliveToken() const { return alive_; }

protected:
    // Drivers call this before they close the server session: statements must die first.
    void dropStatements();

private:
    std::shared_ptr<void> alive_;
    std::unordered_map<QString, std::vector<std::unique_ptr<Statement>>> idle_;
    qsizetype idleCount_ = 0;
};

}  // namespace db
