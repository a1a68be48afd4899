#pragma once
// What a stored package may ask of the session that calls it, whichever back end serves the
// database: Oracle SQL with parameters by name, the session's user, company, NLS settings and
// package variables, and locks on the rows it is about to check. The packages are written against
// this rather than against one back end's session, so that the SQLite stand-in and a database
// server run the same package code.

#include "db/Statement.h"
#include "erpdb/Nls.h"

#include <QString>
#include <QVariant>

#include <optional>
#include <utility>
#include <vector>

namespace erpdb {

class PackageSession {
public:
    using Params = std::vector<std::pair<QString, QVariant>>;

    virtual ~PackageSession() = default;

    // Runs Oracle SQL of the front end's subset with values for its parameters by name (without
    // regard to case). Throws db::DatabaseError (ORA-) when the statement is refused or fails.
    // execute() returns the number of rows changed; query() every row.
    virtual qint64 execute(const QString& oracleSql, const Params& params = {}) = 0;
    virtual db::ResultSet query(const QString& oracleSql, const Params& params = {}) = 0;
    // The first column of the first row; null when there is no row.
    QVariant queryValue(const QString& oracleSql, const Params& params = {});

    // Locks the rows of `table` (an ERP table: "NORDA_PCP.PALLET") whose key columns hold the given
    // values until the transaction ends, as SELECT ... FOR UPDATE does: another session that locks
    // or changes them waits, so what the package checks next stays true until it commits. The
    // names of the table and of the columns are constants of the package, never input. Must be
    // called inside a transaction (a writing block is one). Throws db::DatabaseError: ORA-00054
    // when the rows stay locked by another session too long, ORA-00600 outside a transaction. A
    // database server may take the lock with the session's next statement, savepoint or commit
    // rather than at once, to save a round trip; then the wait and ORA-00054 come there, and a
    // refused lock undoes nothing else.
    virtual void lockRows(const QString& table, const Params& key) = 0;

    // The database user of the session, upper case.
    virtual QString userName() const = 0;
    // The company context of NORDA.PKG_NORDA; empty until SET_EMPRESA.
    virtual std::optional<double> currentCompany() const = 0;
    virtual void setCurrentCompany(double code) = 0;
    // The session's NLS settings, which the package may change for the rest of the session.
    virtual NlsSettings& nls() = 0;
    // Package variables by their dotted name, without regard to case; a variable the session never
    // set has the initial value its package declares (null when it declares none).
    virtual QVariant packageVariable(const QString& name) const = 0;
    virtual void setPackageVariable(const QString& name, const QVariant& value) = 0;
};

}  // namespace erpdb
