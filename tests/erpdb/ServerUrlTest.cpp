// A server's URL: what it names, and what it must never carry or echo.
#include "erpdb/ServerUrl.h"
#include "support/Errors.h"

#include <gtest/gtest.h>

using testsupport::databaseErrorOf;

TEST(ServerUrl, names_host_port_and_database) {
    const struct {
        const char* url;
        const char* host;
        int port;
        const char* database;
    } cases[] = {
        {"postgresql://erp.frigorifico.local/norda", "erp.frigorifico.local", 5432, "norda"},
        {" postgres://127.0.0.1:55432/norda_demo ", "127.0.0.1", 55432, "norda_demo"},
        {"POSTGRESQL://[::1]:6000/norda", "::1", 6000, "norda"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const erpdb::ServerUrl server = erpdb::parseServerUrl(QString::fromUtf8(c.url));
        EXPECT_EQ(server.host, QString::fromUtf8(c.host));
        EXPECT_EQ(server.port, c.port);
        EXPECT_EQ(server.database, QString::fromUtf8(c.database));
        EXPECT_EQ(erpdb::parseServerUrl(server.toString()).host, server.host);
    }
}

TEST(ServerUrl, refuses_what_it_cannot_use_without_echoing_users_passwords_or_options) {
    const struct {
        const char* url;
        const char* says;
    } cases[] = {
        {"postgresql://norda:Segredo1@erp:5432/norda", "a password does not belong"},
        {"postgresql://erp:5432/norda?password=Segredo1", "a password does not belong"},
        {"postgresql://Segredo1@erp:5432/norda", "names no user"},
        {"postgresql://erp:5432/norda?sslmode=Segredo1", "takes no options"},
        {"postgresql:///norda", "names no host"},
        {"postgresql://erp:5432/", "no valid database"},
        {"postgresql://erp:5432/nor;da", "no valid database"},
        {"mysql://erp/norda", "not a postgresql:// URL"},
        {"postgresql://erp:99999/norda", "URL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const QString error = databaseErrorOf([&] { erpdb::parseServerUrl(QString::fromUtf8(c.url)); });
        EXPECT_TRUE(error.startsWith(QStringLiteral("ORA-12154: TNS:"))) << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.says))) << error.toStdString();
        EXPECT_FALSE(error.contains(QStringLiteral("Segredo1"))) << error.toStdString();
    }
}
