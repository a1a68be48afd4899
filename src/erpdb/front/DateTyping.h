#pragma once
// Which values of a statement are dates, by Oracle's typing rules. A back end that keeps dates as
// numbers (SQLite's day numbers) tells a date column apart only while it is a plain column of a
// table; a date that passed through a sub-select, a function or date arithmetic comes back as a
// number. The statement's text still tells: this reads it as Oracle types it, so that a back end can
// type the result columns, and knows where Oracle reads a date as text in the session's format
// (LIKE, UPPER, LOWER, TO_CHAR, ||).

#include "db/SqlLexer.h"
#include "erpdb/front/OracleStatement.h"

#include <QHash>
#include <QStringView>

#include <vector>

namespace erpdb::front {

struct DateTyping {
    // Whether each item of the select list yields a date (a `*` expanded where its columns are
    // known); empty for other statements.
    std::vector<bool> resultDates;
    // The index in resultDates of a `*` whose width only the prepared statement knows (a table's
    // columns), or -1. Items after a second such `*` are left out.
    int starItem = -1;
    // Dates that Oracle would turn into text where they stand: the token index of the first
    // token of each -> the token index of its last token.
    QMultiHash<int, int> textUses;
};

// Reads the statement given as its tokens and the indexes of its significant tokens (without a
// trailing semicolon). Never throws: what it does not understand it takes for not a date.
DateTyping typeDates(QStringView sql, const std::vector<db::sql::Token>& tokens,
                     const std::vector<int>& significant, StatementKind kind, const Context& context);

}  // namespace erpdb::front
