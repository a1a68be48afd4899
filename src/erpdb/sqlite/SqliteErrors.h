#pragma once
// SQLite's errors in Oracle's words: a failed call of the SQLite back end becomes the DatabaseError
// with the ORA- number and text that the module and the operator know from the server.

#include "erpdb/front/OracleStatement.h"

#include <QString>

struct sqlite3;

namespace erpdb::sqlite {

// Raises the DatabaseError of the call on `db` that failed with `rc`, quoting `statement` (never a
// SET ROLE); `kind` tells a DELETE's missing child from an INSERT's missing parent.
[[noreturn]] void raiseSqliteError(sqlite3* db, int rc, const QString& statement, StatementKind kind);

}  // namespace erpdb::sqlite
