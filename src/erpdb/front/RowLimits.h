#pragma once
// Oracle's ROWNUM row limits. Integrators' label queries cut their rows with ROWNUM conditions
// (`WHERE ROWNUM = 1`, `AND ROWNUM <= 10`); a back end cuts rows with a limit on the query block
// instead, so the conditions are read here into RowLimits and left out of the text. What has no
// such translation (ROWNUM as a value, under OR, ROWNUM > n) is refused, naming the construct.

#include "erpdb/front/OracleStatement.h"
#include "erpdb/front/StatementTokens.h"

#include <QHash>
#include <QString>

namespace erpdb::front {

// Reads the ROWNUM conditions among the first `endSig` significant tokens of `st` into
// st.rowLimits and notes the tokens they replace. Throws OraError 904 "<construct> is not supported
// by the database stand-in" for a use of ROWNUM it cannot translate.
void noteRowLimits(const StatementTokens& tokens, int endSig, OracleStatement& st);

// The text a back end writes around the tokens for st.rowLimits. A block without ORDER BY that is
// not a branch of a set operation ends in LIMIT n. Any other is cut inside a sub-select,
// SELECT * FROM (block LIMIT n` + close`, with the block's ORDER BY outside, where its items name the
// sub-select's columns: both back ends sort before they apply a LIMIT, and take none in a bare
// branch. `close` ends the sub-select in the back end's words.
struct LimitText {
    QHash<int, QString> before;  // token index -> text before it
    QHash<int, QString> after;   // token index -> text after it
};
LimitText limitText(const OracleStatement& st, const QString& close);

}  // namespace erpdb::front
