// The driver registry: a program offers only the drivers it registered at start-up.
#include "db/Connection.h"
#include "db/Driver.h"
#include "support/Errors.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using testsupport::databaseErrorOf;

// Takes one driver name through the registry: unknown at first, then found whatever its case, with
// the parameters handed on unchanged.
TEST(Driver, a_driver_opens_connections_once_registered_under_its_name_in_any_case) {
    const QStringList params{QStringLiteral("SERVER NAME=/tmp/x.db")};
    EXPECT_EQ(databaseErrorOf([&] { db::openConnection(QStringLiteral("Teste_Driver"), params); }),
              QStringLiteral("Database driver 'Teste_Driver' is not available."));

    QStringList received;
    db::registerDriver(QStringLiteral("TESTE_DRIVER"),
                       [&](const QStringList& p) -> std::unique_ptr<db::Connection> {
                           received = p;
                           // A null connection is enough, since only the call and its parameters
                           // are checked.
                           return nullptr;
                       });
    EXPECT_EQ(db::openConnection(QStringLiteral("teste_driver"), params), nullptr);
    EXPECT_EQ(received, params);
    // Puts an empty factory in place of the lambda, which refers to the local `received` and must
    // not be called after the test.
    db::registerDriver(QStringLiteral("TESTE_DRIVER"), {});
}
