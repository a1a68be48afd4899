// The roles that every database of a server shares (the terminals' role, the demo users): loaders
// that run at once make each of them once, and the server's log stays free of their refusals, so
// that an error there is news.
#include "demo/Demo.h"
#include "erpdb/ErpDatabase.h"
#include "erpdb/Session.h"
#include "support/PgFixtureUrl.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <future>
#include <stdexcept>
#include <vector>

namespace {

// The lines the server logged after `from` bytes of its log that report an error.
QStringList errorsLoggedSince(qint64 from) {
    QFile log(testsupport::pgFixtureLog());
    if (!log.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the server's log " + log.fileName().toStdString());
    log.seek(from);
    QStringList errors;
    for (const QString& line : QString::fromUtf8(log.readAll()).split(u'\n'))
        if (line.contains(QLatin1String("ERROR:")))
            errors << line;
    return errors;
}

TEST(ServerRoles, two_demo_plants_loaded_at_once_make_their_roles_once_and_log_no_error) {
    const qint64 logged = QFile(testsupport::pgFixtureLog()).size();
    const QString pid = QString::number(QCoreApplication::applicationPid());
    const QStringList urls{testsupport::pgFixtureUrl(QStringLiteral("norda_roles_a_") + pid),
                           testsupport::pgFixtureUrl(QStringLiteral("norda_roles_b_") + pid)};
    // Twice: on a server that may not know the roles yet, and on one that surely does.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        std::vector<std::future<void>> loads;
        for (const QString& url : urls) {
            erpdb::removeDatabase(url);
            loads.push_back(std::async(std::launch::async, [url] {
                erpdb::demo::createDemoDatabase(url, QStringLiteral("caixa-01"));
            }));
        }
        for (auto& load : loads)
            EXPECT_NO_THROW(load.get());
        for (const QString& url : urls)
            EXPECT_NO_THROW(erpdb::Session::open(url, QString::fromLatin1(erpdb::demo::kDemoUser),
                                                 QString::fromLatin1(erpdb::demo::kDemoPassword)))
                << url.toStdString();
    }
    for (const QString& url : urls)
        erpdb::removeDatabase(url);
    const QStringList errors = errorsLoggedSince(logged);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

}  // namespace
