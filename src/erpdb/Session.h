#pragma once
// One session of the ERP database stand-in, whichever back end serves the database: the state
// Oracle keeps per session (user, NLS settings, company context, package variables, enabled roles,
// sequence values drawn), the statements it prepares, and the session the stored packages run
// against. A file path opens the SQLite back end (sqlite/SqliteSession.h), a postgresql:// URL the
// server back end (postgres/PgSession.h); see BackEnd.h.

#include "db/Connection.h"
#include "erpdb/Nls.h"
#include "erpdb/PackageSession.h"
#include "erpdb/front/OracleStatement.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace erpdb {

class Session : public db::Connection, public PackageSession {
public:
    // Opens a session as `user` on the database named `database` (a file path or a server URL).
    // Refused with ORA-01017 unless the password matches, and with ORA-12154 for a missing file, an
    // unusable URL or a server that cannot be reached.
    static std::unique_ptr<Session> open(const QString& database, const QString& user,
                                         const QString& password);
    // Opens a session without a password of the ERP user: for a file, as its local administrator
    // (who can read the file anyway); for a server, as the server role that libpq's own settings
    // name (PGUSER, the password file, NORDA_PASSWORD) acting as `user`. The command-line tool, the
    // generators and the tests.
    static std::unique_ptr<Session> openTrusted(const QString& database,
                                                const QString& user = QStringLiteral("NORDA"));
    ~Session() override;

    // db::Connection: the front end reads the statement; a block runs here, the statements the
    // stand-in answers itself in SessionStatement, the others on the back end (prepareRead).
    // begin, commit, rollback and inTransaction are the back end's.
    std::unique_ptr<db::Statement> prepare(const QString& sql) final;
    QString userName() const override { return user_; }

    const NlsSettings& nls() const { return nls_; }

    // The company context of NORDA.PKG_NORDA; empty until SET_EMPRESA.
    std::optional<double> company;

    // PackageSession
    qint64 execute(const QString& oracleSql, const Params& params = {}) override;
    db::ResultSet query(const QString& oracleSql, const Params& params = {}) override;
    std::optional<double> currentCompany() const override { return company; }
    void setCurrentCompany(double code) override { company = code; }
    NlsSettings& nls() override { return nls_; }
    // A variable this session never assigned has its declared initial value.
    QVariant packageVariable(const QString& name) const override;
    void setPackageVariable(const QString& name, const QVariant& value) override {
        packageVariables_.insert(name.toUpper(), value);
    }

    // SET ROLE: refused with ORA-01979 unless the password is the role's.
    virtual void setRole(const QString& role, const QString& password) = 0;
    bool roleEnabled(const QString& role) const { return roles_.contains(role.toUpper()); }

    // A value of the sequence that no session anywhere had before. ORA-02289 for an unknown one.
    virtual qint64 nextValue(const QString& sequence) = 0;
    // ORA-08002 until this session drew a value of the sequence.
    qint64 currentValue(const QString& sequence) const;

    // The stand-in clock: this machine's clock plus ERPDB_CLOCK_OFFSET_SECONDS, in whole seconds
    // (Oracle dates hold no fractions of a second), as a day number.
    static double sysdate();

    // What the Oracle front end needs to know of this session's database.
    front::Context frontEndContext();
    // Call after a statement changed the schema.
    void schemaChanged() { dateColumns_.reset(); }

    // A select, DML or DDL statement the front end read, prepared on this back end: the steps of
    // an anonymous block.
    virtual std::unique_ptr<db::Statement> prepareRead(const front::OracleStatement& statement) = 0;

    // The unit of work of an anonymous block. beginUnit() starts a transaction; `writes` says the
    // block may write, so that a back end with one writer takes that lock at once.
    virtual void beginUnit(bool writes) = 0;
    virtual void savepoint(const QString& name) = 0;
    virtual void releaseSavepoint(const QString& name) = 0;
    // Undoes what was done since the savepoint, and releases it.
    virtual void rollbackToSavepoint(const QString& name) = 0;

    // CREATE SEQUENCE, DROP SEQUENCE and COMMENT ON, as the front end read them (args).
    virtual void runCatalogStatement(StatementKind kind, const QStringList& args) = 0;

protected:
    explicit Session(QString user) : user_(std::move(user)) {}
    // Copies the settings that a second session of the same user starts with.
    void copySettingsFrom(const Session& other);
    // Upper-case names of the date columns of the ERP's tables.
    virtual QSet<QString> readDateColumnNames() = 0;
    // Notes the value a sequence gave this session, for currentValue().
    void drew(const QString& sequence, qint64 value) { currentValues_.insert(sequence.toUpper(), value); }
    void enableRole(const QString& role) { roles_.insert(role.toUpper()); }

    QString user_;
    NlsSettings nls_;
    QHash<QString, QVariant> packageVariables_;
    QSet<QString> roles_;

private:
    QHash<QString, qint64> currentValues_;
    std::optional<QSet<QString>> dateColumns_;
};

}  // namespace erpdb
