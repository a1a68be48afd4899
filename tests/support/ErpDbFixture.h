#pragma once
// A fresh ERP database stand-in for every test: a copy of a template that each test program
// builds once, so a test pays for a copy instead of creating the whole schema. The same tests run
// on either back end: a file by default, or databases on the `pg` test fixture's server when
// NORDA_TEST_BACK_END=server (ctest runs the programs that use the stand-in both ways).

#include "db/Database.h"
#include "erpdb/Session.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace testsupport {

// Whether this run's databases are on the server (NORDA_TEST_BACK_END=server).
bool serverRun();

// A database of a test's own beside the fixture's copy (a plant it loads, a copy of the demo): the
// file `name`.db in `dir`, or in the server run a database on the fixture's server named after `name`,
// the program and a counter, dropped when this goes. Only names it: creating it is the test's.
class OwnDatabase {
public:
    OwnDatabase(const QTemporaryDir& dir, const QString& name);
    ~OwnDatabase();
    OwnDatabase(const OwnDatabase&) = delete;
    OwnDatabase& operator=(const OwnDatabase&) = delete;

    // A file path, or a server URL.
    const QString& path() const { return path_; }

private:
    QString path_;
};

// Drops the server database `url` when the program's tests end (a template its tests copy).
void removeWhenTestsEnd(const QString& url);

class ErpDbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The database of this test: a file path, or a server URL.
    const QString& path() const { return path_; }
    // Whether this run's databases are on the server.
    static bool onServer();
    // A file of this test's own folder (settings, exports), whichever back end holds the database.
    QString testFile(const QString& name) const { return dir_.filePath(name); }
    // A trusted session as user NORDA with the plant's NLS settings and company 1 (which the
    // fixture creates), opened on first use.
    erpdb::Session& session();
    // A database component named "Test_Base" bound to session().
    db::Database& database();
    // Another trusted session on the same file (a second terminal).
    std::unique_ptr<erpdb::Session> openSession(const QString& user = QStringLiteral("NORDA"));
    // Runs Oracle SQL on session().
    qint64 exec(const QString& sql, const erpdb::Session::Params& params = {});
    QVariant value(const QString& sql, const erpdb::Session::Params& params = {});

    // The template every test copies: the schema and company 1 "FRIGORIFICO TESTE".
    static QString templatePath();

private:
    QTemporaryDir dir_;
    QString path_;
    std::unique_ptr<erpdb::Session> session_;
    std::unique_ptr<db::Database> database_;
};

}  // namespace testsupport
