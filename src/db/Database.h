#pragma once
// The database component: a named database (found by name from every query), its parameter
// list, and the connection it runs on, either borrowed from the host program or opened from
// its own parameters on first use.
//
// Threads: a connection is never shared between threads (the stand-in's connections carry no
// mutex of their own). A database belongs to the first thread that uses it (opens, binds, runs a
// query, starts or ends a transaction) until that thread hands it over with releaseThread(); use
// from any other thread throws a DatabaseError saying so. A worker thread gets a sibling: its own
// connection with the same user, role, NLS settings and company (openSibling()).

#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace db {

class Connection;
class Query;

class Database {
public:
    explicit Database(const QString& databaseName = {});
    // Closes its own connection whatever the thread: a destructor cannot refuse.
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Finds a database component by name without regard to case; nullptr when none has it.
    static Database* find(const QString& databaseName);

    const QString& databaseName() const { return name_; }
    void setDatabaseName(const QString& name);

    QString driverName = QStringLiteral("ORACLE");
    bool loginPrompt = false;
    QString sessionName = QStringLiteral("Default");

    // "NAME=value" lines. Cannot be changed while connected.
    const QStringList& params() const { return params_; }
    void setParams(const QStringList& params);
    QString param(const QString& name) const;

    // Runs when open() is about to make a connection of its own: the place to complete the
    // parameters (credentials from the installation's settings); an exception stops the opening.
    std::function<void(Database&)> beforeConnect;
    // Runs after open() made a connection of this component's own (not after bindHandle).
    std::function<void(Database&)> afterConnect;

    // Works on a connection that someone else owns (the host's) from now on.
    void bindHandle(Connection* handle);
    // Forgets the borrowed connection without closing it; returns it.
    Connection* detachHandle();
    Connection* handle() const { return handle_; }

    // Opens a connection of its own from the parameters ("SERVER NAME" = the database location),
    // then runs afterConnect. Does nothing when connected. When afterConnect throws, the new
    // connection is closed again (the database stays unconnected) and the error goes on.
    // A sibling cannot open again once closed: it throws instead.
    void open();
    // Closes its queries, then its own connection, or forgets the borrowed one.
    void close();
    bool connected() const { return handle_ != nullptr; }
    // The connection, opened on demand.
    Connection& connection();

    // Closes every open query of this database.
    void closeDataSets();

    void startTransaction();
    void commit();
    void rollback();
    bool inTransaction() const;

    // ---- threads ---------------------------------------------------------------------------
    // A new database component on a connection of its own to the same database, as the same user
    // with the same role, NLS settings and company as this one has now; it sees what was committed,
    // never this connection's open transaction. Opened on the calling thread, which must be allowed
    // to use this database (it reads this connection's session settings); the sibling comes back
    // released, so the first thread that uses it (the worker it is handed to) owns it, and closes
    // it by destroying it. `name` registers it for lookups by name; empty leaves it unregistered
    // (reach it through Query(Database&)). Throws DatabaseError when the name is taken or the
    // server refuses the connection.
    std::unique_ptr<Database> openSibling(const QString& name = {});
    // openSibling() in two halves: the settings are read now, on the calling thread (which must be
    // allowed to use this database); the opener, called once on the thread that will use the
    // sibling, opens it there (unregistered). So the asking thread does not pay for the opening.
    std::function<std::unique_ptr<Database>()> siblingOpener();

    // Throws DatabaseError unless the calling thread may use this database; a database that no
    // thread owns becomes the caller's. Every use checks this on its own; routines that would
    // otherwise hide the error behind one of their own call it first.
    void requireThread() const;
    // Gives up the calling thread's ownership, so that the next thread that uses the database owns
    // it: the way to hand a database to a worker. Throws DatabaseError when another thread owns it.
    void releaseThread();
    // True when the calling thread owns the database (false while nobody does).
    bool ownedByCurrentThread() const {
        return owner_.load(std::memory_order_relaxed) == std::this_thread::get_id();
    }

    // Grows with every statement run through execSQL (writes and blocks), so that a window can
    // tell that what it read is still what its own session last wrote.
    quint64 executions() const { return executions_; }

private:
    friend class Query;
    void queryOpened(Query* query) { openQueries_.insert(query); }
    void queryClosed(Query* query) { openQueries_.remove(query); }
    void claimOrRefuse(std::thread::id owner) const;
    // Without the thread check, for the destructor.
    void closeConnection();
    void closeQueries();

    QString name_;
    QStringList params_;
    std::unique_ptr<Connection> own_;
    Connection* handle_ = nullptr;
    QSet<Query*> openQueries_;
    quint64 executions_ = 0;
    // The thread that owns the connection; an empty id while no thread does. Atomic because the
    // check runs on threads that may not own it; the owner alone changes what else it guards.
    mutable std::atomic<std::thread::id> owner_{};
    bool sibling_ = false;
};

inline void Database::requireThread() const {
    const std::thread::id owner = owner_.load(std::memory_order_relaxed);
    if (owner != std::this_thread::get_id())
        claimOrRefuse(owner);
}

}  // namespace db
