#pragma once
// Making, copying and removing stand-in databases (the SQLite back end's files), and their users
// and role passwords.

#include "erpdb/Catalog.h"

#include <QString>
#include <QStringList>

namespace erpdb {

// Creates an empty ERP database with the whole schema (and its catalog) at `path`, readable and
// writable by its owner only (0600). Throws DatabaseError when the file exists or cannot be made.
void createDatabase(const QString& path);
// Copies a database that no session is writing (and its catalog) to a new path.
void copyDatabase(const QString& from, const QString& to);
// Removes a database with its catalog and journal files.
void removeDatabase(const QString& path);
// After a bulk load: brings a server database's planner statistics up to date. A file needs none.
void analyzeDatabase(const QString& path);

// Database users and role passwords (Argon2id hashes in the catalog).
void setUserPassword(const QString& path, const QString& user, const QString& password,
                     HashStrength strength = HashStrength::Interactive);
void setRolePassword(const QString& path, const QString& role, const QString& password,
                     HashStrength strength = HashStrength::Interactive);

// Splits a script of plain statements (no blocks) at the semicolons outside strings and
// comments.
QStringList splitScript(const QString& script);

}  // namespace erpdb
