#pragma once
// The server's errors in Oracle's words: a failed command's SQLSTATE and fields become the ORA- error
// the module knows (unique constraint, parent key, lock timeout, lost connection...).

#include <QString>

struct pg_result;

namespace erpdb::postgres {

// Throws db::DatabaseError for the failed result `result` of `statement` (Oracle text, for the
// message). A message that already is an Oracle error ("ORA-20102: ...") keeps its number.
[[noreturn]] void raiseServerError(const pg_result* result, const QString& statement);

// Throws db::DatabaseError ORA-03113 for a connection that broke while `statement` ran.
[[noreturn]] void raiseLostConnection(const QString& detail, const QString& statement);

}  // namespace erpdb::postgres
