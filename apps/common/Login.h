#pragma once
// What the programs that log in to the ERP database as a user share: the password, read without
// echo, and the session prepared as the ERP's programs prepare theirs (NLS settings, company).

#include "erpdb/Session.h"

#include <QString>

#include <memory>

namespace apps {

// NORDA_PASSWORD when it is set; else one line of standard input, read without echo (after
// `prompt` on standard error) when that is a terminal.
QString loginPassword(const char* prompt);

// Opens `database` as `user` and prepares the session: the plant's NLS settings and `company`.
// Throws db::DatabaseError (a wrong password says so without quoting it).
std::unique_ptr<erpdb::Session> openUserSession(const QString& database, const QString& user,
                                                const QString& password, double company);

}  // namespace apps
