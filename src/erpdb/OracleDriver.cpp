// The "ORACLE" driver: the database's name chooses the back end.
#include "erpdb/OracleDriver.h"

#include "db/DatabaseError.h"
#include "db/Driver.h"
#include "erpdb/OraError.h"
#include "erpdb/Session.h"

namespace erpdb {

std::unique_ptr<db::Connection> openDatabase(const QStringList& params) {
    const QString name = db::parameterValue(params, QStringLiteral("SERVER NAME"));
    const QString user = db::parameterValue(params, QStringLiteral("USER NAME"));
    const QString password = db::parameterValue(params, QStringLiteral("PASSWORD"));
    // Refused here, before a back end is chosen from the name. The number 12154 goes in twice: in
    // the message as "ORA-12154: ..." and as the error's code, for callers that test the code
    // instead of the text.
    if (name.isEmpty())
        throw db::DatabaseError(
            OraError::format(12154, QStringLiteral("TNS:could not resolve the connect identifier specified")),
            12154);
    return Session::open(name, user, password);
}

void registerDriver() {
    db::registerDriver(QStringLiteral("ORACLE"), openDatabase);
}

}  // namespace erpdb
