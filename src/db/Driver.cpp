// Driver registry and the parameter-list helpers.
#include "db/Driver.h"

#include "db/DatabaseError.h"

#include <QHash>

#include <mutex>

namespace db {
namespace {
// Maps upper-cased driver names to the factories that open connections, and reads and edits
// "NAME=value" lists. The map is shared by all threads and touched only under its mutex. The list
// helpers keep no state and share findParameter(), so they agree on which line a name means.
struct Registry {
    std::mutex mutex;
    QHash<QString, DriverFactory> drivers;
};
Registry& registry() {
    static Registry r;
    return r;
}
}  // namespace

void registerDriver(const QString& name, DriverFactory factory) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.drivers.insert(name.toUpper(), std::move(factory));
}

std::unique_ptr<Connection> openConnection(const QString& driverName, const QStringList& params) {
    // The factory is copied out under the lock and called after it is released, so a slow login
    // does not block other threads and a factory may use the registry itself.
    DriverFactory factory;
    {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        factory = r.drivers.value(driverName.toUpper());
    }
    if (!factory)
        throw DatabaseError(QStringLiteral("Database driver '%1' is not available.").arg(driverName));
    return factory(params);
}

namespace {
// A line without '=' is a name as a whole. Spaces are not trimmed, so "USER NAME =X" does not
// match "USER NAME".
qsizetype findParameter(const QStringList& params, const QString& name) {
    for (qsizetype i = 0; i < params.size(); ++i) {
        const QString& line = params[i];
        const qsizetype eq = line.indexOf(u'=');
        const QStringView key = eq < 0 ? QStringView(line) : QStringView(line).left(eq);
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}
}  // namespace

QString parameterValue(const QStringList& params, const QString& name) {
    const qsizetype i = findParameter(params, name);
    if (i < 0)
        return {};
    const QString& line = params[i];
    const qsizetype eq = line.indexOf(u'=');
    // Only the first '=' separates, so "PASSWORD=a=b" yields "a=b". A line without '=' yields an
    // empty string, though hasParameter() still finds it.
    return eq < 0 ? QString() : line.mid(eq + 1);
}

bool hasParameter(const QStringList& params, const QString& name) {
    return findParameter(params, name) >= 0;
}

// Later lines of the same name stay in the list but have no effect, as lookups stop at the first.
void setParameterValue(QStringList& params, const QString& name, const QString& value) {
    const qsizetype i = findParameter(params, name);
    if (i < 0)
        params.push_back(name + u'=' + value);
    else
        params[i] = name + u'=' + value;
}

}  // namespace db
