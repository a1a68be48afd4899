#pragma once
// The registry of database drivers by name ("ORACLE"): a database component opens its own
// connection through it, so the data layer does not depend on any one server. A program registers
// the drivers it offers at start-up, by an explicit call of the library that provides each
// (erpdb::registerDriver for the ERP database stand-in); nothing registers itself on loading.

#include "db/Connection.h"

#include <functional>
#include <memory>

namespace db {

// Opens a session from a component's parameter list ("SERVER NAME=...", "USER NAME=...", ...).
using DriverFactory = std::function<std::unique_ptr<Connection>(const QStringList& params)>;

// Registers `factory` under `name` (without regard to case), replacing an earlier one.
void registerDriver(const QString& name, DriverFactory factory);
// Throws DatabaseError when no driver of that name was registered or the driver refuses.
std::unique_ptr<Connection> openConnection(const QString& driverName, const QStringList& params);

// The value of NAME in a list of "NAME=value" lines: the first line whose name matches without
// regard to case; an empty string when none does.
QString parameterValue(const QStringList& params, const QString& name);
bool hasParameter(const QStringList& params, const QString& name);
// Sets NAME to `value`: the first line of that name is replaced, or a line is added.
void setParameterValue(QStringList& params, const QString& name, const QString& value);

}  // namespace db
