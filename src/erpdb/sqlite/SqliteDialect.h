#pragma once
// The SQLite back end's dialect: renders what the Oracle front end read into the SQL the stand-in's
// SQLite file runs. The ERP schemas' tables are single tables named SCHEMA__TABLE; SYSDATE, USER,
// sequences and package functions are SQL functions of the session; parameters are numbered;
// Oracle's '' is NULL; its ||, / and NULL ordering are spelled out; dates, kept as day numbers, are
// turned into text where Oracle reads them as text. DUAL is a one-row table of the file.

#include "erpdb/front/OracleStatement.h"

#include <QString>

namespace erpdb::sqlite {

// The SQLite text of a select, DML or DDL statement; parameter ?i is statement.parameters[i - 1].
// A FOR UPDATE clause is left out: a writing transaction holds the whole file.
QString render(const front::OracleStatement& statement);

// Names as the module wrote them, in a text from SQLite (an error, a column name):
// NORDA_PCP__PALLET -> NORDA_PCP.PALLET.
QString oracleNames(QString sqliteText);

}  // namespace erpdb::sqlite
