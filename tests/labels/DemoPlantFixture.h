#pragma once
// What the tests that drive the label tool on the demo plant share: a demo database of their own, the
// tool started on it as the demo user, and a column of the database read as a set.

#include "demo/Demo.h"
#include "erpdb/Session.h"

#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace labelstest {

class DemoPlantTest : public ::testing::Test {
protected:
    void SetUp() override {
        // These tests run the tools on a file; the server run of the program would repeat them.
        if (qEnvironmentVariable("NORDA_TEST_BACK_END") == u"server")
            GTEST_SKIP() << "runs on the file back end";
        path = dir.filePath(QStringLiteral("demo.db"));
        erpdb::demo::createDemoDatabase(path, QStringLiteral("caixa-01"));
    }

    // norda-label on the demo database as the demo user, `args` after those; `settings` is the
    // settings file it reads (none when empty).
    std::unique_ptr<QProcess> startLabel(const QStringList& args, const QString& settings = {}) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("NORDA_PASSWORD"), QString::fromLatin1(erpdb::demo::kDemoPassword));
        if (settings.isEmpty())
            env.remove(QStringLiteral("NORDA_PALLET_CONFIG"));
        else
            env.insert(QStringLiteral("NORDA_PALLET_CONFIG"), settings);
        p->setProcessEnvironment(env);
        p->start(QStringLiteral(NORDA_LABEL_PATH),
                 QStringList{QStringLiteral("--database"), path, QStringLiteral("--user"),
                             QString::fromLatin1(erpdb::demo::kDemoUser)} +
                     args);
        EXPECT_TRUE(p->waitForStarted());
        return p;
    }

    // The first column of `sql` over the demo database, as text.
    QSet<QString> column(const QString& sql, const erpdb::Session::Params& params = {}) {
        auto session = erpdb::Session::openTrusted(path);
        const db::ResultSet rows = session->query(sql, params);
        QSet<QString> values;
        for (int row = 0; row < rows.rowCount; ++row)
            values.insert(rows.at(row, 0).toString());
        return values;
    }

    QTemporaryDir dir;
    QString path;
};

}  // namespace labelstest
