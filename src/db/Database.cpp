// The database component and the process-wide registry that finds it by name.
#include "db/Database.h"

#include "db/Connection.h"
#include "db/DatabaseError.h"
#include "db/Driver.h"
#include "db/Query.h"

#include <QHash>

#include <mutex>

namespace db {
namespace {
struct Registry {
    std::mutex mutex;
    QHash<QString, Database*> byName;  // upper-case name
};
Registry& registry() {
    static Registry r;
    return r;
}
void registerName(const QString& name, Database* db) {
    if (name.isEmpty())
        return;
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.byName.insert(name.toUpper(), db);
}
void unregisterName(const QString& name, Database* db) {
    if (name.isEmpty())
        return;
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.byName.find(name.toUpper());
    if (it != r.byName.end() && it.value() == db)
        r.byName.erase(it);
}
}  // namespace

Database::Database(const QString& databaseName) : name_(databaseName) { registerName(name_, this); }

Database::~Database() {
    close();
    unregisterName(name_, this);
}

Database* Database::find(const QString& databaseName) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return r.byName.value(databaseName.toUpper(), nullptr);
}

void Database::setDatabaseName(const QString& name) {
    unregisterName(name_, this);
    name_ = name;
    registerName(name_, this);
}

void Database::setParams(const QStringList& params) {
    if (connected())
        throw DatabaseError(QStringLiteral("Cannot change the parameters of a connected database."));
    params_ = params;
}

QString Database::param(const QString& name) const { return parameterValue(params_, name); }

void Database::bindHandle(Connection* handle) {
    if (own_) {
        closeDataSets();
        own_.reset();
    }
    handle_ = handle;
}

Connection* Database::detachHandle() {
    Connection* h = handle_;
    if (!own_)
        handle_ = nullptr;
    return h;
}

void Database::open() {
    if (connected())
        return;
    if (beforeConnect)
        beforeConnect(*this);
    own_ = openConnection(driverName, params_);
    handle_ = own_.get();
    if (!afterConnect)
        return;
    try {
        afterConnect(*this);
    } catch (...) {
        // A half-prepared session (no role, no company) must never run the next statement: close
        // it, so that every later use prepares a new one and meets the same error.
        close();
        throw;
    }
}

void Database::close() {
    closeDataSets();
    handle_ = nullptr;
    own_.reset();
}

Connection& Database::connection() {
    if (!handle_)
        open();
    return *handle_;
}

void Database::closeDataSets() {
    const QSet<Query*> open = openQueries_;
    for (Query* q : open)
        q->close();
    openQueries_.clear();
}

void Database::startTransaction() { connection().begin(); }

void Database::commit() { connection().commit(); }

void Database::rollback() { connection().rollback(); }

bool Database::inTransaction() const { return handle_ && handle_->inTransaction(); }

}  // namespace db
