#pragma once
// The PostgreSQL back end's dialect: renders what the Oracle front end read into the SQL that a
// PostgreSQL 15 server with the orafce extension runs, as the SQLite dialect does for the file.
//
// Names: the ERP schemas are real schemas and names stay unquoted, so PostgreSQL folds them to lower
// case as Oracle folds them to upper case. A quoted Oracle name is swapped to the server's fold
// ("ID" -> "id", "id" -> "ID", "Data" unchanged), so quoted and unquoted spellings still meet, and
// resultColumnName() turns a result column name back into Oracle's.
//
// Each connection runs sessionSetup(): Oracle's semantics that orafce gives (NVL, DECODE, DUAL,
// TO_DATE) come from its schema `oracle`; what orafce does not give as Oracle does (date arithmetic on
// the schema's DATE columns, which are timestamp(0), with `-` of two dates in days; SYSDATE with the
// stand-in's clock offset; DECODE of a NUMBER by numbers; numbers and dates as text in ||; TO_CHAR and
// TO_NUMBER in every arity with Oracle's models and the session's NLS settings, as the file back end's
// functions give them; comments from bound text) lives in the schema `norda_ora` that databaseSetup()
// creates. Both come before pg_catalog in the search path, so their functions and operators win over
// the server's own.

#include "erpdb/front/OracleStatement.h"

#include <QString>
#include <QStringList>

namespace erpdb::postgres {

// SQL to run once in a new database, after CREATE EXTENSION orafce: the ERP schemas and the schema
// norda_ora. Constant text, safe to run again.
QString databaseSetup();

// SQL that every connection runs first: the search path described above.
QString sessionSetup();

// A statement for the server with the values to bind to $1..$n, in order.
struct Rendered {
    QString text;
    QStringList values;
};

// The PostgreSQL text of a select, DML or DDL statement; parameter $i is statement.parameters[i - 1].
// A FOR UPDATE clause is kept (the server locks the rows), without Oracle's column list.
QString render(const front::OracleStatement& statement);

// The server statement of CREATE SEQUENCE, DROP SEQUENCE and COMMENT ON, which the SQLite back end
// answers without SQL. Throws OraError (ORA-00900) for any other kind.
Rendered renderSessionStatement(const front::OracleStatement& statement);

// A result column name as Oracle reports it: a name without upper-case letters (folded by the server)
// in upper case, an all-upper one (from a quoted lower-case alias) in lower case, others unchanged.
QString resultColumnName(const QString& serverName);

}  // namespace erpdb::postgres
