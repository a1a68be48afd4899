#pragma once
// Stand-in databases on a PostgreSQL server: making, copying and removing them, their ERP triggers
// and the package functions the module's SQL calls, and their users and role passwords. Each runs
// as the server role that libpq's own settings name (PGUSER, the password file), which must be
// allowed to create databases and roles and to connect to the database `postgres`.

#include <QString>

#include <functional>

namespace erpdb {
class Session;
}

namespace erpdb::postgres {

// Creates the database that `url` names with orafce, the stand-in's own schema and the ERP schemas,
// then runs `loadSchema` on a trusted session of it and adds the server objects (triggers, package
// functions, the terminals' rights). Throws DatabaseError when the database exists or cannot be
// made; a half-made database is removed.
void createServerDatabase(const QString& url, const std::function<void(Session&)>& loadSchema);
// A copy of a database no session uses (the server's template copy).
void copyServerDatabase(const QString& from, const QString& to);
void removeServerDatabase(const QString& url);
// Gathers the planner's statistics of every table: after a bulk load, which the server's own
// automatic analysis reaches late or, for small tables, never.
void analyzeServerDatabase(const QString& url);

// Creates the server role of an ERP user (a member of the terminals' role) or of a password-protected
// role, or replaces its password. The password reaches the server only as a SCRAM verifier.
void setServerPassword(const QString& url, const QString& name, const QString& password);

}  // namespace erpdb::postgres
