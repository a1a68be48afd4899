// The helpers every package session shares.
#include "erpdb/PackageSession.h"

namespace erpdb {

QVariant PackageSession::queryValue(const QString& oracleSql, const Params& params) {
    const db::ResultSet rows = query(oracleSql, params);
    return rows.rowCount > 0 && !rows.columns.empty() ? rows.at(0, 0) : QVariant();
}

}  // namespace erpdb
