#pragma once
// The tests' connection to the throwaway PostgreSQL server of the `pg` test fixture, through libpq.
// It runs the module's Oracle SQL as the server back end will: the Oracle front end reads it, the
// PostgreSQL dialect renders it, and every value is bound as a parameter. Results come back as text
// with Oracle's upper-case column names, so that a table of cases can say what it expects.

#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

struct pg_conn;

namespace pgtest {

using Params = QList<QPair<QString, QString>>;

class PgConnection {
public:
    // Connects to `database` on the fixture's server, or to the database of its URL when empty.
    // Throws std::runtime_error naming what is missing or what the server said.
    explicit PgConnection(const QString& database = {});
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    // Runs server SQL, maybe several statements, without values.
    void exec(const QString& serverSql);

    // Runs server SQL with `values` bound to $1..$n (an empty value is NULL, as Oracle's ''), and
    // returns "COLUMN,...|value,...|..." with one field per row; NULL is written "null", numbers
    // without trailing zeros, and column names as Oracle reports them.
    QString query(const QString& serverSql, const QStringList& values = {});

    // Runs one Oracle statement of the module through the front end and the dialect, binding
    // `params` by name. Returns what query() returns.
    QString oracle(const QString& oracleSql, const Params& params = {});

private:
    // Upper-case names of the ERP tables' date columns, for the front end's date typing; read again
    // after DDL.
    const QSet<QString>& dateColumnNames();

    pg_conn* conn_ = nullptr;
    std::optional<QSet<QString>> dateColumns_;
};

}  // namespace pgtest
