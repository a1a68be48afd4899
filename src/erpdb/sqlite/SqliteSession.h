#pragma once
// A session of the stand-in on its SQLite back end: a SQLite connection to the database file, with
// the stand-in's SQL functions registered on it, its session-private tables, and the catalog file
// beside it (sequences, users, role passwords).

#include "erpdb/Session.h"

#include <memory>

struct sqlite3;

namespace erpdb {
class Catalog;
}

namespace erpdb::sqlite {

class SqliteSession : public Session {
public:
    // See Session::open and Session::openTrusted; `path` names the database file.
    static std::unique_ptr<SqliteSession> open(const QString& path, const QString& user,
                                               const QString& password);
    static std::unique_ptr<SqliteSession> openTrusted(const QString& path,
                                                      const QString& user = QStringLiteral("NORDA"));
    ~SqliteSession() override;

    // db::Connection
    void begin() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override;
    std::unique_ptr<db::Connection> openSibling(const QStringList& params) override;
    SiblingOpener siblingOpener() override;

    // The write lock of the file that a writing transaction holds covers every row.
    void lockRows(const QString& table, const Params& key) override;

    void setRole(const QString& role, const QString& password) override;
    qint64 nextValue(const QString& sequence) override;
    std::unique_ptr<db::Statement> prepareRead(const front::OracleStatement& statement) override;
    void beginUnit(bool writes) override;
    void savepoint(const QString& name) override;
    void releaseSavepoint(const QString& name) override;
    void rollbackToSavepoint(const QString& name) override;
    void runCatalogStatement(StatementKind kind, const QStringList& args) override;

    const QString& path() const { return path_; }
    sqlite3* handle() const { return db_; }
    Catalog& catalog();

    // SQLite text as it is, for the stand-in's own bookkeeping. Throws DatabaseError.
    void execRaw(const QString& sqliteSql);

protected:
    QSet<QString> readDateColumnNames() override;

private:
    SqliteSession(QString path, QString user);
    void connect();
    void registerFunctions();

    QString path_;
    sqlite3* db_ = nullptr;
    std::unique_ptr<Catalog> catalog_;
};

// The SQLite session under a session of the stand-in; throws DatabaseError (ORA-00600) for a
// session of another back end. For the stand-in's own tools and tests that work on the file.
SqliteSession& sqliteSession(Session& session);

}  // namespace erpdb::sqlite
