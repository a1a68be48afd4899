// Creating the demo database: the schema, every topic's rows in one transaction, then the demo
// users' and the role's passwords.
#include "demo/Demo.h"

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
        addPlant(*session);
        addPallets(*session);
        addPeople(*session);
        addHistories(*session);
        addGrfPackages(*session);
        addProduction(*session);
        session->commit();
        session.reset();
        setDemoPasswords(path);
        analyzeDatabase(path);
    } catch (...) {
        removeDatabase(path);
        throw;
    }
}

}  // namespace erpdb::demo
