#pragma once
// What the tests that drive the label tool on the demo plant share: a demo database of their own on
// this run's back end, the tool started on it as the demo user (a server role on the server), and a
// column of the database read as a set.

#include "demo/Demo.h"
#include "erpdb/Session.h"

#include "support/DemoDatabase.h"

#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace labelstest {

class DemoPlantTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        demo = std::make_unique<testsupport::DemoDatabase>(dir);
        path = demo->path();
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
    std::unique_ptr<testsupport::DemoDatabase> demo;
    QString path;
};

}  // namespace labelstest
