#pragma once
// Oracle's order of NULLs. Oracle sorts NULL as the largest value (last ascending, first descending);
// SQLite sorts it as the smallest. Every ORDER BY item without its own NULLS clause is noted with
// Oracle's order, so that rows come in the order the module expects on every back end.

#include "erpdb/front/OracleStatement.h"
#include "erpdb/front/StatementTokens.h"

namespace erpdb::front {

// Notes the last token of each such item among the first `endSig` significant tokens.
void noteImpliedNulls(const StatementTokens& tokens, int endSig, std::vector<TokenNote>& notes);

}  // namespace erpdb::front
