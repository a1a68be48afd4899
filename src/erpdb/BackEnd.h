#pragma once
// Which back end of the ERP database stand-in serves a database, from the database's name: a file
// path is the SQLite back end's (one machine: demo, tests, a single workstation); a postgresql://
// URL names a database server, whose back end this build does not have yet.

#include <QString>

namespace erpdb {

enum class BackEnd { Sqlite, PostgreSql };

// The back end of the database named `databaseName` ("SERVER NAME", the settings' Server=).
BackEnd backEndFor(const QString& databaseName);

// The error for a database whose back end is not built into this program: ORA-12154 naming the
// back end and the server (host, port, database). A URL that could not be used anyway (a password or
// a user in it, no host, no database) is refused for that first (parseServerUrl).
[[noreturn]] void refuseUnbuiltBackEnd(const QString& databaseName);

}  // namespace erpdb
