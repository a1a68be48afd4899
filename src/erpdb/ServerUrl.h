#pragma once
// A database server named by a postgresql:// URL: host, port and database. The URL never carries a
// password (nor a user: the module's login names the user), so a URL written into a settings file, a
// command line or a log gives nothing away; the password comes from NORDA_PASSWORD, the login prompt
// or the server's usual password file.

#include <QString>

namespace erpdb {

struct ServerUrl {
    QString host;
    int port = 5432;
    QString database;

    // postgresql://host:port/database, as the module writes it.
    QString toString() const;
};

// Reads postgresql://host[:port]/database (postgres:// too; a host in brackets for IPv6). Throws
// db::DatabaseError ORA-12154 with a message naming what is wrong, without echoing a user, password
// or option the URL carried.
ServerUrl parseServerUrl(const QString& url);

}  // namespace erpdb
