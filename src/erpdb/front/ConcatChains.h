#pragma once
// Oracle's ||. SQLite's and PostgreSQL's || yield NULL when an operand is NULL; Oracle's treats NULL
// as empty. Oracle's also binds like + and -, where theirs binds tighter than * and /. A chain of
// plain operands (names, literals, parameters, calls, parenthesised expressions) that stands alone
// between separators is noted so that a back end can join it as Oracle does; a chain mixed with
// arithmetic is left as written.

#include "erpdb/front/OracleStatement.h"
#include "erpdb/front/StatementTokens.h"

namespace erpdb::front {

// Notes the chains among the first `endSig` significant tokens: each || of a chain becomes a
// ConcatSeparator, and the chain's first and last tokens count an opening and a closing.
void noteConcatChains(const StatementTokens& tokens, int endSig, std::vector<TokenNote>& notes);

}  // namespace erpdb::front
