#pragma once
// One session of the ERP database stand-in on its SQLite back end: a SQLite connection to the
// database file with the state Oracle keeps per session (user, NLS settings, company context,
// package variables, enabled roles, session-private key lists), the statements it prepares, and
// the session the stored packages run against.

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

struct sqlite3;

namespace erpdb {

class Catalog;

class Session : public db::Connection, public PackageSession {
public:
    // Opens a session as `user`; refused with ORA-01017 unless the password matches, and with
    // ORA-12154 for a missing file or a server URL (not a file of this back end).
    static std::unique_ptr<Session> open(const QString& path, const QString& user, const QString& password);
    // Opens a session without a password, as the local administrator of the database file (who
    // can read the file anyway): the command-line tool, the generators and the tests.
    static std::unique_ptr<Session> openTrusted(const QString& path,
                                                const QString& user = QStringLiteral("NORDA"));
    ~Session() override;

    // db::Connection
    std::unique_ptr<db::Statement> prepare(const QString& sql) override;
    void begin() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override;
    QString userName() const override { return user_; }
    std::unique_ptr<db::Connection> openSibling(const QStringList& params) override;
    SiblingOpener siblingOpener() override;

    const QString& path() const { return path_; }
    sqlite3* handle() const { return db_; }
    const NlsSettings& nls() const { return nls_; }

    // The company context of NORDA.PKG_NORDA; empty until SET_EMPRESA.
    std::optional<double> company;

    // PackageSession
    qint64 execute(const QString& oracleSql, const Params& params = {}) override;
    db::ResultSet query(const QString& oracleSql, const Params& params = {}) override;
    // The write lock of the file that a writing transaction holds covers every row.
    void lockRows(const QString& table, const Params& key) override;
    std::optional<double> currentCompany() const override { return company; }
    void setCurrentCompany(double code) override { company = code; }
    NlsSettings& nls() override { return nls_; }
    // A variable this session never assigned has its declared initial value.
    QVariant packageVariable(const QString& name) const override;
    void setPackageVariable(const QString& name, const QVariant& value) override {
        packageVariables_.insert(name.toUpper(), value);
    }

    // SET ROLE: refused with ORA-01979 unless the password is the role's.
    void setRole(const QString& role, const QString& password);
    bool roleEnabled(const QString& role) const { return roles_.contains(role.toUpper()); }

    Catalog& catalog();
    qint64 nextValue(const QString& sequence);
    // ORA-08002 until this session drew a value of the sequence.
    qint64 currentValue(const QString& sequence) const;

    // The stand-in clock: this machine's clock plus ERPDB_CLOCK_OFFSET_SECONDS, in whole seconds
    // (Oracle dates hold no fractions of a second), as a day number.
    static double sysdate();

    // What the Oracle front end needs to know of this session's database.
    front::Context frontEndContext();
    // Call after a statement changed the schema.
    void schemaChanged() { dateColumns_.reset(); }

    // SQLite text as it is, for the stand-in's own bookkeeping. Throws DatabaseError.
    void execRaw(const QString& sqliteSql);

private:
    Session(QString path, QString user);
    void connect();
    void registerFunctions();
    const QSet<QString>& dateColumnNames();

    QString path_;
    QString user_;
    sqlite3* db_ = nullptr;
    NlsSettings nls_;
    QHash<QString, QVariant> packageVariables_;
    QSet<QString> roles_;
    QHash<QString, qint64> currentValues_;
    std::unique_ptr<Catalog> catalog_;
    std::optional<QSet<QString>> dateColumns_;
};

}  // namespace erpdb
