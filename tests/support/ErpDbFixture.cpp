// The per-test database copy and its template.
#include "support/ErpDbFixture.h"

#include "erpdb/ErpDatabase.h"
#include "erpdb/sqlite/SqliteSession.h"
#include "support/PgFixtureUrl.h"

#include <QCoreApplication>
#include <QDir>

#include <mutex>

namespace testsupport {

namespace {
// NLS settings belong to a session, so each new one needs this call before it runs a test's SQL.
void prepareSession(erpdb::Session& s) {
    s.execute(QStringLiteral("BEGIN NORDA.SET_NLS_PARAMETERS; END;"));
}
}  // namespace

bool serverRun() {
    // Read once and kept, so the back end can't change in the middle of a run. Any value but
    // exactly "server" means files.
    static const bool server = qEnvironmentVariable("NORDA_TEST_BACK_END") == u"server";
    return server;
}

bool ErpDbTest::onServer() {
    return serverRun();
}

namespace {

// A server database goes when the tests end, while the program still runs.
class ServerTemplate : public ::testing::Environment {
public:
    explicit ServerTemplate(QString url) : url_(std::move(url)) {}
    void TearDown() override { erpdb::removeDatabase(url_); }

private:
    QString url_;
};

// A database name of this program's own on the server, after `name`.
QString serverDatabase(const QString& name) {
    // The process id separates programs running at the same time, and the counter separates
    // databases within one program.
    static int counter = 0;
    return testsupport::pgFixtureUrl(
        QStringLiteral("norda_%1_%2_%3").arg(name).arg(QCoreApplication::applicationPid()).arg(++counter));
}

}  // namespace

// GoogleTest takes ownership of the registered object and deletes it, so nothing is freed here.
void removeWhenTestsEnd(const QString& url) {
    ::testing::AddGlobalTestEnvironment(new ServerTemplate(url));
}

OwnDatabase::OwnDatabase(const QTemporaryDir& dir, const QString& name)
    : path_(serverRun() ? serverDatabase(name) : dir.filePath(name + QStringLiteral(".db"))) {}

OwnDatabase::~OwnDatabase() {
    if (serverRun()) {
        // An exception leaving a destructor would end the program, so a failed drop is reported as
        // a test failure instead. In a file run the temporary folder takes the file with it.
        try {
            erpdb::removeDatabase(path_);
        } catch (const std::exception& e) {
            ADD_FAILURE() << "cannot drop " << path_.toStdString() << ": " << e.what();
        }
    }
}

QString ErpDbTest::templatePath() {
    static QTemporaryDir templateDir;
    static std::once_flag once;
    static QString path =
        onServer() ? testsupport::pgFixtureUrl(
                         QStringLiteral("norda_template_%1").arg(QCoreApplication::applicationPid()))
                   : templateDir.filePath(QStringLiteral("template.db"));
    // If the build throws, the flag stays unset and the next test tries again; on the server the
    // removal below then clears what was left.
    std::call_once(once, [] {
        if (onServer()) {
            erpdb::removeDatabase(path);
            removeWhenTestsEnd(path);
        }
        erpdb::createDatabase(path);
        auto s = erpdb::Session::openTrusted(path);
        s->execute(
            QStringLiteral("INSERT INTO NORDA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) "
                           "VALUES (1, 'Frigorifico Teste')"));
        // Moves the rows still in SQLite's write-ahead log into the main file, so that a copy of
        // that file holds the company too.
        if (!onServer())
            erpdb::sqlite::sqliteSession(*s).execRaw(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    });
    return path;
}

// The test body doesn't run when this assertion fails. No session is opened here; that waits for
// session().
void ErpDbTest::SetUp() {
    ASSERT_TRUE(dir_.isValid());
    path_ = onServer() ? serverDatabase(QStringLiteral("test")) : dir_.filePath(QStringLiteral("erp.db"));
    erpdb::copyDatabase(templatePath(), path_);
}

void ErpDbTest::TearDown() {
    // The component is bound to the session, so it goes first. Both go before the drop, because a
    // server can refuse to drop a database that still has connections.
    database_.reset();
    session_.reset();
    if (onServer())
        erpdb::removeDatabase(path_);
}

erpdb::Session& ErpDbTest::session() {
    if (!session_) {
        session_ = openSession();
    }
    return *session_;
}

// Each call opens a separate session that the caller owns, and in a server run it should be closed
// before TearDown drops the database. Company 1 is chosen per session and exists because the
// template inserts it.
std::unique_ptr<erpdb::Session> ErpDbTest::openSession(const QString& user) {
    auto s = erpdb::Session::openTrusted(path_, user);
    prepareSession(*s);
    s->execute(QStringLiteral("BEGIN NORDA.PKG_NORDA.SET_EMPRESA(1); END;"));
    return s;
}

db::Database& ErpDbTest::database() {
    if (!database_) {
        database_ = std::make_unique<db::Database>(QStringLiteral("Test_Base"));
        // The component gets a pointer to the fixture's own session, so its statements and those
        // of exec() and value() share one connection.
        database_->bindHandle(&session());
    }
    return *database_;
}

qint64 ErpDbTest::exec(const QString& sql, const erpdb::Session::Params& params) {
    return session().execute(sql, params);
}

QVariant ErpDbTest::value(const QString& sql, const erpdb::Session::Params& params) {
    return session().queryValue(sql, params);
}

}  // namespace testsupport
