// The "ORACLE" driver: the database's name chooses the back end, and a server URL is refused
// clearly, never showing a password, until the server back end is built.
#include "db/Database.h"
#include "db/Query.h"
#include "erpdb/BackEnd.h"
#include "erpdb/Session.h"
#include "support/Errors.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using testsupport::databaseErrorOf;

TEST(OracleDriver, the_database_name_chooses_the_back_end) {
    const struct {
        const char* name;
        erpdb::BackEnd backEnd;
    } cases[] = {
        {"/var/lib/norda/erp.db", erpdb::BackEnd::Sqlite},
        {"erp.db", erpdb::BackEnd::Sqlite},
        {"postgresql://erp.frigorifico.local/norda", erpdb::BackEnd::PostgreSql},
        {" POSTGRES://erp:5432/norda", erpdb::BackEnd::PostgreSql},
        {"postgresql.db", erpdb::BackEnd::Sqlite},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(erpdb::backEndFor(QString::fromUtf8(c.name)), c.backEnd);
    }
}

TEST(OracleDriver, an_unreachable_server_or_a_url_with_a_password_gives_one_message_without_the_password) {
    // Nothing listens on port 1 of the loopback: libpq is refused at once.
    const QString url = QStringLiteral("postgresql://127.0.0.1:1/norda");
    // A URL that carries a password is refused for that, first, without showing it.
    const QString withPassword =
        QStringLiteral("postgresql://norda:Segredo1@erp.frigorifico.local:5432/norda?password=Segredo2");
    const QString opened = databaseErrorOf([&] { erpdb::Session::openTrusted(withPassword); });
    EXPECT_TRUE(opened.contains(QStringLiteral("a password does not belong"))) << opened.toStdString();
    EXPECT_FALSE(opened.contains(QStringLiteral("Segredo"))) << opened.toStdString();

    db::Database own(QStringLiteral("Server_Base"));
    own.setParams({QStringLiteral("SERVER NAME=") + url, QStringLiteral("USER NAME=NORDA_MODULO"),
                   QStringLiteral("PASSWORD=Segredo3")});
    db::Query q(own);
    q.setSql(QStringLiteral("select user from dual"));
    const QString refused = databaseErrorOf([&] { q.open(); });
    EXPECT_TRUE(
        refused.startsWith(QStringLiteral("ORA-12541: TNS:no listener at postgresql://127.0.0.1:1/norda")))
        << refused.toStdString();
    EXPECT_FALSE(refused.contains(QStringLiteral("Segredo"))) << refused.toStdString();
    EXPECT_FALSE(own.connected());
    EXPECT_TRUE(
        databaseErrorOf([&] { erpdb::Session::openTrusted(url); }).startsWith(QStringLiteral("ORA-12541")));
}
