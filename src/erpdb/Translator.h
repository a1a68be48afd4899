#pragma once
// Translates one Oracle statement into what the SQLite stand-in runs: schema-qualified names
// to the stand-in's table names, SYSDATE/USER/sequences/package functions to SQL functions,
// named parameters to numbered ones. Strings, quoted identifiers and comments are never
// touched. What it does not understand it refuses, naming the statement.

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace erpdb {

enum class StatementKind {
    Select,
    Insert,
    Update,
    Delete,
    Ddl,             // CREATE/DROP/ALTER TABLE, INDEX, VIEW
    Block,           // BEGIN ... END; / DECLARE ...
    SetRole,         // SET ROLE r IDENTIFIED BY p: args = role, password
    CreateSequence,  // args = name, start, increment
    DropSequence,    // args = name
    CommentOn,       // args = object, text
    AlterSession,    // args = name, value, name, value, ...
    Commit,
    Rollback,
};

struct Translation {
    StatementKind kind = StatementKind::Select;
    QString sql;             // SQLite text; parameters as ?1, ?2, ...
    QStringList parameters;  // distinct upper-case names; parameters[i] is ?(i+1)
    QStringList args;        // parsed operands of the statements the driver runs itself
    // For a select: which items of the select list yield dates when SQLite cannot tell
    // (expressions, columns of sub-selects).
    std::vector<bool> dateColumns;
    // The index in dateColumns of a `*` whose columns only SQLite knows (a table's): it stands for
    // as many result columns as the statement has beyond the other items. -1: none.
    int starColumn = -1;
};

struct TranslatorContext {
    // Whether a dotted upper-case name ("NORDA.PKG_NORDA.GET_EMPRESA") is a stored function, or a
    // stored procedure (which SQL may not call).
    std::function<bool(const QString&)> isFunction;
    std::function<bool(const QString&)> isProcedure;
    // Upper-case names of columns declared DATE in any table.
    const QSet<QString>* dateColumnNames = nullptr;
};

// The ERP schemas whose tables the stand-in keeps as SCHEMA__TABLE.
bool isErpSchema(QStringView upperName);
// "NORDA_PCP.PALLET" -> "NORDA_PCP__PALLET"
QString storedName(const QString& qualifiedName);

// Throws OraError (ORA-00900 and others) naming the statement when it cannot translate it.
Translation translate(const QString& oracleSql, const TranslatorContext& context);

// Kind of a statement from its first keywords, without translating it.
StatementKind statementKind(const QString& oracleSql);

}  // namespace erpdb
