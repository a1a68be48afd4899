#pragma once
// The database component: a named database (found by name from every query), its parameter
// list, and the connection it runs on, either borrowed from the host program or opened from
// its own parameters on first use.

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace db {

class Connection;
class Query;

class Database {
public:
    explicit Database(const QString& databaseName = {});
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

private:
    friend class Query;
    void queryOpened(Query* query) { openQueries_.insert(query); }
    void queryClosed(Query* query) { openQueries_.remove(query); }

    QString name_;
    QStringList params_;
    std::unique_ptr<Connection> own_;
    Connection* handle_ = nullptr;
    QSet<Query*> openQueries_;
};

}  // namespace db
