// Creating the demo database: the schema, every topic's rows in one transaction, then the demo
// user and role passwords.
#include "erpdb/demo/Demo.h"

#include "db/DatabaseError.h"
#include "erpdb/ErpDatabase.h"
#include "erpdb/Session.h"

namespace erpdb::demo {

void createDemoDatabase(const QString& path, const QString& terminal) {
    createDatabase(path);
    try {
        auto session = Session::openTrusted(path, QStringLiteral("NORDA"));
        session->begin();
        addCompany(*session);
        addPeripherals(*session, terminal.toUpper());
        session->commit();
        setUserPassword(path, QString::fromLatin1(kDemoUser), QString::fromLatin1(kDemoPassword));
        setRolePassword(path, QStringLiteral("NORDA_USER"), QString::fromLatin1(kDemoRolePassword));
    } catch (...) {
        removeDatabase(path);
        throw;
    }
}

}  // namespace erpdb::demo
