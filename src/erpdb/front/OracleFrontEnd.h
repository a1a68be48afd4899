#pragma once
// The Oracle front end of the ERP database stand-in: reads one statement of the module's Oracle
// SQL, checks that it stays within the subset the stand-in serves on every back end, and notes
// what a back end must render in its own dialect (see OracleStatement). What it does not
// understand it refuses with Oracle's error, naming the statement; no back end runs it.

#include "erpdb/front/OracleStatement.h"

#include <QString>
#include <QStringView>

namespace erpdb::front {

// Reads `oracleSql`. Throws OraError (ORA-00900, 00904, 00911, 00933, 01756) naming the statement
// when it is outside the subset. A block is only classified here: its text and parameters are
// kept for the block reader.
OracleStatement parse(const QString& oracleSql, const Context& context);

// The kind of a statement from its first keywords, without reading the rest. Throws OraError for a
// text that is no statement of the subset.
StatementKind statementKind(const QString& oracleSql);

// A statement as an error may quote it: a SET ROLE only as "SET ROLE ...", never with its password.
QString quotableText(const QString& oracleSql);

// The ERP schemas (NORDA, NORDA_PCP, NORDA_VEN, ...): names qualified with one are the ERP's
// tables, sequences and packages.
bool isErpSchema(QStringView upperName);

}  // namespace erpdb::front
