// The demo plant loaded once per test program and its copies.
#include "support/DemoDatabase.h"

#include "demo/Demo.h"
#include "erpdb/ErpDatabase.h"
#include "support/PgFixtureUrl.h"

#include <QCoreApplication>

namespace testsupport {

namespace {

QString demoTemplate() {
    static QTemporaryDir dir;
    // The initializer runs once, even with concurrent first calls; if loading throws, the next
    // call tries again.
    static const QString path = [] {
        const QString p =
            serverRun()
                ? pgFixtureUrl(
                      QStringLiteral("norda_demo_template_%1").arg(QCoreApplication::applicationPid()))
                : dir.filePath(QStringLiteral("demo.db"));
        if (serverRun()) {
            // Process ids recur, so an earlier run may have left a database under this name.
            erpdb::removeDatabase(p);
            // Registered before loading, so a half-loaded database is dropped too.
            removeWhenTestsEnd(p);
        }
        erpdb::demo::createDemoDatabase(p, QStringLiteral("caixa-01"));
        return p;
    }();
    return path;
}

}  // namespace

DemoDatabase::DemoDatabase(const QTemporaryDir& dir) : OwnDatabase(dir, QStringLiteral("demo")) {
    // The base class has only chosen the path; the copy creates the database there.
    erpdb::copyDatabase(demoTemplate(), path());
}

}  // namespace testsupport
