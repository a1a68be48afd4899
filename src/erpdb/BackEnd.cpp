// Choosing the back end by the database's name.
#include "erpdb/BackEnd.h"

#include "db/DatabaseError.h"
#include "erpdb/OraError.h"
#include "erpdb/ServerUrl.h"

namespace erpdb {

BackEnd backEndFor(const QString& databaseName) {
    const QString name = databaseName.trimmed();
    if (name.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
        name.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive))
        return BackEnd::PostgreSql;
    return BackEnd::Sqlite;
}

void refuseUnbuiltBackEnd(const QString& databaseName) {
    // A URL that could never be used says why first; parseServerUrl never echoes a password.
    const ServerUrl server = parseServerUrl(databaseName);
    const QString text = QStringLiteral(
                             "TNS:the PostgreSQL back end of the ERP database stand-in is not built into "
                             "this program (%1)")
                             .arg(server.toString());
    throw db::DatabaseError(OraError::format(12154, text), 12154);
}

}  // namespace erpdb
