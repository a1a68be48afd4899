#pragma once
// The stand-in's own catalog, kept in a companion file beside the database ("<file>-catalog"):
// sequences, database users and password-protected roles. Sequences live outside the data file
// so that a number drawn inside a transaction stays drawn when that transaction rolls back,
// as Oracle's do, without waiting for the writer of the data file. Password hashes live
// outside it so that no statement of the module can ever read them.

#include <QString>

struct sqlite3;

namespace erpdb {

enum class HashStrength {
    Interactive,  // Argon2id with libsodium's interactive limits: every real account
    Minimal,      // the smallest limits libsodium allows: test fixtures only
};

class Catalog {
public:
    // Opens the catalog of the database at `databasePath`; `create` makes it when missing.
    // Throws OraError when it cannot.
    explicit Catalog(const QString& databasePath, bool create = false);
    ~Catalog();
    Catalog(const Catalog&) = delete;
    Catalog& operator=(const Catalog&) = delete;

    static QString pathFor(const QString& databasePath);

    // Sequence names are upper-case and schema-qualified ("NORDA_PCP.SQ_PALLET").
    void createSequence(const QString& name, qint64 start, qint64 increment);
    void dropSequence(const QString& name);
    bool sequenceExists(const QString& name);
    // A value no caller anywhere has had before. Throws OraError 2289 for an unknown sequence.
    qint64 nextValue(const QString& name);

    // Creates the user or replaces its password. Names are kept upper case.
    void setUserPassword(const QString& user, const QString& password, HashStrength strength);
    bool userExists(const QString& user);
    bool verifyUser(const QString& user, const QString& password);

    enum class RoleCheck { Granted, UnknownRole, WrongPassword };
    void setRolePassword(const QString& role, const QString& password, HashStrength strength);
    RoleCheck checkRole(const QString& role, const QString& password);

private:
    void exec(const char* sql);
    sqlite3* db_ = nullptr;
};

}  // namespace erpdb
