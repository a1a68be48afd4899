#pragma once
// The "ORACLE" driver of the data layer: sessions of the ERP database stand-in, on the back end that
// the database's name chooses (see BackEnd.h). A program that links the stand-in registers the
// driver at start-up itself (the host, the module, the tests): a static initialiser would register
// it in every program that links the library, at a time no one chooses.

#include "db/Connection.h"

#include <QStringList>

#include <memory>

namespace erpdb {

// Opens a session from a database component's parameters: SERVER NAME (a file path or a server
// URL), USER NAME, PASSWORD. Throws DatabaseError: ORA-12154 without a database name or for a back
// end this program lacks, ORA-01017 for refused credentials.
std::unique_ptr<db::Connection> openDatabase(const QStringList& params);

// Registers openDatabase as the "ORACLE" driver; calling it again does no harm.
void registerDriver();

}  // namespace erpdb
