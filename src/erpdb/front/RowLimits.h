#pragma once
// Oracle's ROWNUM row limits. Integrators' label queries cut their rows with ROWNUM conditions
// (`WHERE ROWNUM = 1`, `AND ROWNUM <= 10`); a back end cuts rows with a limit on the query block
// instead, so the conditions are read here into RowLimits and left out of the text. What has no
// such translation (ROWNUM as a value, under OR, ROWNUM > n) is refused, naming the construct.

#include "erpdb/front/OracleStatement.h"
#include "erpdb/front/StatementTokens.h"

namespace erpdb::front {

// Reads the ROWNUM conditions among the first `endSig` significant tokens of `st` into
// st.rowLimits and notes the tokens they replace. Throws OraError 904 "<construct> is not supported
// by the database stand-in" for a use of ROWNUM it cannot translate.
void noteRowLimits(const StatementTokens& tokens, int endSig, OracleStatement& st);

}  // namespace erpdb::front
