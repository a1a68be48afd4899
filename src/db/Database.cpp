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
// Keeps each named database findable across the process and ties its connection to one thread at a
// time. Constructor, rename and destructor maintain a registry of unowned pointers behind one
// mutex. Operations that need the server go through connection(), which checks the thread and
// opens on demand. handle_ is the connection in use; own_ is set as well when this component must
// close it. Queries are closed before the connection they run on. Siblings are built with a ready
// connection and no owning thread, so the first thread to use one claims it.
struct Registry {
    std::mutex mutex;
    QHash<QString, Database*> byName;  // upper-case name
};
// Built on first use, so a database constructed during static initialization can already register
// itself.
Registry& registry() {
    static Registry r;
    return r;
}
// A name already in use passes to the newcomer without an error; openSibling() uses
// registerNewName() to refuse instead.
void registerName(const QString& name, Database* db) {
    if (name.isEmpty())
        return;
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.byName.insert(name.toUpper(), db);
}
// Registers only a name that no database has yet.
bool registerNewName(const QString& name, Database* db) {
    // The test and the insert share one lock, so two threads asking for the same new name cannot
    // both get it.
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    const QString key = name.toUpper();
    if (r.byName.contains(key))
        return false;
    r.byName.insert(key, db);
    return true;
}
// A database's name for messages.
QString described(const QString& name) {
    return name.isEmpty() ? QStringLiteral("(unnamed)") : u'\'' + name + u'\'';
}
void unregisterName(const QString& name, Database* db) {
    if (name.isEmpty())
        return;
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.byName.find(name.toUpper());
    // The entry may belong to a later database of the same name. If A and then B register as
    // "ERP", destroying A must leave B's entry in place.
    if (it != r.byName.end() && it.value() == db)
        r.byName.erase(it);
}
}  // namespace

Database::Database(const QString& databaseName) : name_(databaseName) {
    registerName(name_, this);
}

Database::~Database() {
    closeConnection();
    unregisterName(name_, this);
}

// The lock covers the lookup alone. The pointer carries no ownership, so the caller depends on the
// database outliving its use.
Database* Database::find(const QString& databaseName) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return r.byName.value(databaseName.toUpper(), nullptr);
}

void Database::setDatabaseName(const QString& name) {
    // Must come before name_ changes, because the old name is the key to remove.
    unregisterName(name_, this);
    name_ = name;
    registerName(name_, this);
}

void Database::setParams(const QStringList& params) {
    // A borrowed handle counts as connected too.
    if (connected())
        throw DatabaseError(QStringLiteral("Cannot change the parameters of a connected database."));
    params_ = params;
}

QString Database::param(const QString& name) const {
    return parameterValue(params_, name);
}

void Database::bindHandle(Connection* handle) {
    requireThread();
    if (own_) {
        // Queries must let go of the old connection before it is destroyed on the next line.
        closeDataSets();
        own_.reset();
    }
    handle_ = handle;
}

Connection* Database::detachHandle() {
    requireThread();
    Connection* h = handle_;
    // A connection of its own stays in place: the caller gets the pointer, but this component
    // still owns and uses it.
    if (!own_)
        handle_ = nullptr;
    return h;
}

void Database::open() {
    requireThread();
    if (connected())
        return;
    // A sibling is given no parameters, only a finished connection, so it has nothing to open a
    // new one from.
    if (sibling_)
        throw DatabaseError(
            QStringLiteral("The sibling database %1 was closed; open a new sibling.").arg(described(name_)));
    // Runs while still unconnected, so the callback may call setParams(); driverName and params_
    // are read after it.
    if (beforeConnect)
        beforeConnect(*this);
    own_ = openConnection(driverName, params_);
    // Set before afterConnect, so that statements the callback runs find this connection instead
    // of entering open() again.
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
    requireThread();
    closeConnection();
}

// With a borrowed handle own_ is empty, so the host's connection is forgotten, not closed. Calling
// it again does no harm.
void Database::closeConnection() {
    closeQueries();
    handle_ = nullptr;
    own_.reset();
}

Connection& Database::connection() {
    requireThread();
    if (!handle_)
        open();
    return *handle_;
}

void Database::closeDataSets() {
    requireThread();
    closeQueries();
}

void Database::closeQueries() {
    // Iterates over a copy, because queryClosed() removes from openQueries_ and would disturb a
    // loop over the set itself.
    const QSet<Query*> open = openQueries_;
    for (Query* q : open)
        q->close();
    openQueries_.clear();
}

// Like commit() and rollback(), opens the connection when there is none; inTransaction() just
// answers false then.
void Database::startTransaction() {
    connection().begin();
}

void Database::commit() {
    connection().commit();
}

void Database::rollback() {
    connection().rollback();
}

bool Database::inTransaction() const {
    requireThread();
    return handle_ && handle_->inTransaction();
}

std::unique_ptr<Database> Database::openSibling(const QString& name) {
    // The driver copies this session's settings, which only the owner may read.
    std::unique_ptr<Connection> connection = this->connection().openSibling({});
    // Created without a name, since the naming constructor would take over a name already in use.
    auto sibling = std::make_unique<Database>();
    if (!name.isEmpty()) {
        if (!registerNewName(name, sibling.get()))
            throw DatabaseError(QStringLiteral("A database named '%1' already exists.").arg(name));
        // Set only after registration succeeded. On refusal the sibling is destroyed nameless,
        // leaving the registry alone and closing the new connection.
        sibling->name_ = name;
    }
    sibling->driverName = driverName;
    sibling->sibling_ = true;
    sibling->own_ = std::move(connection);
    sibling->handle_ = sibling->own_.get();
    return sibling;  // unowned: nothing above used it
}

std::function<std::unique_ptr<Database>()> Database::siblingOpener() {
    Connection::SiblingOpener abre = connection().siblingOpener();
    // Captures the driver's name and the connection opener by value, not this, so the worker reads
    // no member of this database.
    return [abre = std::move(abre), driver = driverName] {
        auto sibling = std::make_unique<Database>();
        sibling->driverName = driver;
        sibling->sibling_ = true;
        sibling->own_ = abre();
        sibling->handle_ = sibling->own_.get();
        return sibling;
    };
}

void Database::releaseThread() {
    requireThread();
    // The release store pairs with the exchange in claimOrRefuse(): the next owner sees everything
    // this thread wrote before letting go.
    owner_.store(std::thread::id(), std::memory_order_release);
}

void Database::claimOrRefuse(std::thread::id owner) const {
    // Only an unowned database can be claimed. When two threads try together, the exchange
    // succeeds for one and the other falls through to the error.
    if (owner == std::thread::id() &&
        owner_.compare_exchange_strong(owner, std::this_thread::get_id(), std::memory_order_acq_rel))
        return;
    throw DatabaseError(
        QStringLiteral("The database %1 belongs to another thread: a connection is never shared between "
                       "threads. Give this thread a sibling of its own (Database::openSibling).")
            .arg(described(name_)));
}

}  // namespace db
