// Choosing the back end by the database's name.
#include "erpdb/BackEnd.h"

namespace erpdb {

BackEnd backEndFor(const QString& databaseName) {
    const QString name = databaseName.trimmed();
    if (name.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
        name.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive))
        return BackEnd::PostgreSql;
    return BackEnd::Sqlite;
}

}  // namespace erpdb
