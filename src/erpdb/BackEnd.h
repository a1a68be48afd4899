#pragma once
// Which back end of the ERP database stand-in serves a database, from the database's name: a file
// path is the SQLite back end's (one machine: demo, tests, a single workstation); a postgresql://
// URL names a PostgreSQL server that many terminals share.

#include <QString>

namespace erpdb {

enum class BackEnd { Sqlite, PostgreSql };

// The back end of the database named `databaseName` ("SERVER NAME", the settings' Server=).
BackEnd backEndFor(const QString& databaseName);

}  // namespace erpdb
