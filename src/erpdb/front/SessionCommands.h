#pragma once
// The statements a session answers itself rather than the database engine: SET ROLE, CREATE and
// DROP SEQUENCE, COMMENT ON, ALTER SESSION. Each is read into its operands (see StatementKind).

#include "erpdb/front/OracleStatement.h"
#include "erpdb/front/StatementTokens.h"

namespace erpdb::front {

// The operands of a statement of one of those kinds; throws OraError naming the statement (never
// quoting a SET ROLE) when it is not one the stand-in understands.
QStringList sessionCommandArgs(const StatementTokens& tokens, StatementKind kind);

}  // namespace erpdb::front
