#pragma once
// The Oracle SQL functions of the ERP database stand-in (NVL, DECODE, TO_CHAR, TRUNC, SUBSTR, ...),
// registered on a SQLite connection under their Oracle names so that translated module SQL runs
// with Oracle's semantics.

struct sqlite3;

namespace erpdb {

struct NlsSettings;

// Registers every function on `db`, replacing SQLite's built-ins of the same names (trim, substr,
// round, ...); an Oracle function called with a wrong number of arguments fails with ORA-00909.
// `nls` must outlive the connection; it is read at each call, so the session may change it
// between statements. SYSDATE, USER and NEXTVAL are the driver's. Throws std::runtime_error when
// SQLite refuses a registration (out of memory).
void registerOracleFunctions(sqlite3* db, const NlsSettings* nls);

}  // namespace erpdb
