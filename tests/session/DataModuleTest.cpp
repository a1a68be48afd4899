// The data module's own connection (settings file, role, NLS, default company), the settings
// file's protection of its passwords, and the grid translations.
#include "db/DatabaseError.h"
#include "db/Driver.h"
#include "db/Query.h"
#include "erpdb/ErpDatabase.h"
#include "session/GridTexts.h"
#include "session/ModuleSettings.h"
#include "session/SharedRoutines.h"
#include "session/U_Datamodule_Library.h"
#include "support/ErpDbFixture.h"
#include "support/Errors.h"

#include <QFile>

#include <thread>

using testsupport::databaseErrorOf;
using testsupport::ErpDbTest;

namespace {

// Replaces the whole file and then sets its mode, so one test can rewrite the same path with other
// contents. A failed ASSERT_TRUE returns only from this helper: the test is marked as failed, but
// its caller goes on.
void writeFile(const QString& path, const QByteArray& text, QFile::Permissions permissions) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
    f.close();
    // The mode is set explicitly because a new file gets its mode from the process's umask and a
    // rewritten one keeps the mode it had, while the tests depend on the exact bits.
    QFile::setPermissions(path, permissions);
}

// Mode 0600, the one that the refusal of a readable file asks for with "chmod 600".
constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

}  // namespace

// Gives the database a user and a role with different passwords, and each test writes the settings
// file before it builds the data module. The constructor does not report connection trouble: the
// first open() of a query connects and prepares the session, so the tests catch errors there.
class DataModuleTest : public ErpDbTest {
protected:
    void SetUp() override {
        ErpDbTest::SetUp();
        erpdb::setUserPassword(path(), QStringLiteral("MODULO"), QStringLiteral("Mod#123"),
                               erpdb::HashStrength::Minimal);
        erpdb::setRolePassword(path(), QStringLiteral("NORDA_USER"), QStringLiteral("Papel#9"),
                               erpdb::HashStrength::Minimal);
        // Only the path is chosen here; the file does not exist until a test writes it.
        settings_ = testFile(QStringLiteral("erp.ini"));
    }
    // Only the role password and the file mode vary. The user is written in lower case, although
    // it was set up as MODULO and the database reports it in capitals.
    void writeSettings(const QByteArray& rolePassword, QFile::Permissions permissions = kOwnerOnly) {
        writeFile(settings_,
                  "[Database]\nServer=" + path().toUtf8() +
                      "\nUser=modulo\nPassword=Mod#123\nRolePassword=" + rolePassword + "\n",
                  permissions);
    }
    QString settings_;
};

TEST_F(DataModuleTest, its_own_connection_enables_the_role_and_sets_nls_and_the_default_company) {
    writeSettings("Papel#9");
    session::TDataModule_Library dm(settings_);
    db::Query q(dm.Database1);
    // One column for each preparation step: who logged in, which company the package holds, and
    // which decimal mark to_char takes from the NLS settings.
    q.setSql(QStringLiteral("select user u, norda.pkg_norda.get_empresa e, to_char(1.5) n from dual"));
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("U")).asString(), QStringLiteral("MODULO"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("E")).asInteger(), 1);
    EXPECT_EQ(q.fieldByName(QStringLiteral("N")).asString(), QStringLiteral("1,5"));
    EXPECT_EQ(db::parameterValue(dm.Database1.params(), QStringLiteral("SQLPASSTHRU MODE")),
              QStringLiteral("SHARED AUTOCOMMIT"));
}

TEST_F(DataModuleTest, default_company_comes_from_the_parameters_and_falls_back_to_one) {
    writeSettings("Papel#9");
    exec(QStringLiteral("insert into norda_fis.empresa (codigo_empresa, razao_social) values (2, 'Filial')"));
    // A number is taken as it is (2). A value that is no number (x) and a list without the key
    // both end at company 1.
    for (const auto& [param, expected] :
         {std::pair{"DEFAULT COMPANY=2", 2}, std::pair{"DEFAULT COMPANY=x", 1},
          std::pair{"NET PROTOCOL=TNS", 1}}) {
        SCOPED_TRACE(param);
        // A new module for each case, with its parameters set before the first open(), because the
        // company is chosen while the connection is being prepared.
        session::TDataModule_Library dm(settings_);
        dm.Database1.setParams({QString::fromUtf8(param)});
        db::Query q(dm.Database1);
        q.setSql(QStringLiteral("select norda.pkg_norda.get_empresa e from dual"));
        q.open();
        EXPECT_EQ(q.field(0).asInteger(), expected);
    }
}

TEST_F(DataModuleTest, a_wrong_role_password_stops_the_preparation_with_the_database_error) {
    writeSettings("Errada");
    session::TDataModule_Library dm(settings_);
    db::Query q(dm.Database1);
    q.setSql(QStringLiteral("select 1 from dual"));
    // The user's own password is right, so the login passes and it is the role step that fails,
    // with Oracle's error for a wrong role password.
    const QString error = databaseErrorOf([&] { q.open(); });
    EXPECT_TRUE(error.startsWith(QLatin1String("ORA-01979"))) << error.toStdString();
    EXPECT_FALSE(error.contains(QLatin1String("Errada")));
    EXPECT_FALSE(dm.Database1.connected());

    // The next use prepares a new connection and meets the same refusal, never a session
    // without the role and the company.
    q.setSql(QStringLiteral("select norda.pkg_norda.get_empresa e from dual"));
    EXPECT_EQ(databaseErrorOf([&] { q.open(); }), error);
    EXPECT_FALSE(dm.Database1.connected());
}

TEST_F(DataModuleTest, settings_files_with_passwords_must_be_private_and_are_never_quoted) {
    // Mode 0644: the contents are valid, so only the reading rights of group and others can cause
    // the refusal.
    writeSettings("Papel#9", kOwnerOnly | QFile::ReadGroup | QFile::ReadOther);
    session::TDataModule_Library dm(settings_);
    db::Query q(dm.Database1);
    q.setSql(QStringLiteral("select 1 from dual"));
    const QString error = databaseErrorOf([&] { q.open(); });
    EXPECT_TRUE(error.contains(QLatin1String("chmod 600"))) << error.toStdString();
    EXPECT_FALSE(error.contains(QLatin1String("Mod#123")) || error.contains(QLatin1String("Papel#9")));
    EXPECT_FALSE(dm.Database1.connected());

    // This file is private, so the error has to come from its contents: it names a user but no
    // server. The last file below has a server and no user, and loads.
    writeFile(settings_, "[Database]\nUser=x\n", kOwnerOnly);
    EXPECT_THROW(session::ModuleSettings::load(settings_), session::SettingsError);
    EXPECT_THROW(session::ModuleSettings::load(settings_ + QStringLiteral(".nada")), session::SettingsError);

    writeFile(settings_, "[Database]\nServer=/srv/erp.db\n[Sounds]\nError=/snd/e.wav\n",
              kOwnerOnly | QFile::ReadGroup | QFile::ReadOther);  // no password: may be public
    const session::ModuleSettings s = session::ModuleSettings::load(settings_);
    EXPECT_EQ(s.server, QStringLiteral("/srv/erp.db"));
    EXPECT_EQ(s.errorSound, QStringLiteral("/snd/e.wav"));
}

TEST_F(DataModuleTest, a_role_password_that_would_break_the_statement_is_refused) {
    // Oracle quotes a password with double quotes, so the one inside this value would end the
    // password early and the words after it would be read as part of the statement.
    writeSettings("Papel\" IDENTIFIED BY x");
    session::TDataModule_Library dm(settings_);
    db::Query q(dm.Database1);
    q.setSql(QStringLiteral("select 1 from dual"));
    const QString error = databaseErrorOf([&] { q.open(); });
    EXPECT_TRUE(error.contains(QStringLiteral("não permitidos"))) << error.toStdString();
    EXPECT_FALSE(dm.Database1.connected());
    q.setSql(QStringLiteral("select norda.pkg_norda.get_empresa e from dual"));
    EXPECT_EQ(databaseErrorOf([&] { q.open(); }), error);
}

TEST_F(DataModuleTest, a_worker_sibling_has_the_user_role_nls_and_company_of_the_connection_when_opened) {
    writeSettings("Papel#9");
    exec(QStringLiteral("insert into norda_fis.empresa (codigo_empresa, razao_social) values (2, 'Filial')"));
    session::TDataModule_Library dm(settings_);
    // Company 2 differs from the default of 1, so a sibling that merely prepared itself afresh
    // would report 1 and fail the check.
    dm.SetEmpresa(2);
    std::unique_ptr<db::Database> sibling = dm.Database1.openSibling();
    dm.SetEmpresa(1);  // later changes stay with their own connection

    // to_date has its own mask and does not depend on the session; the outer to_char has none, so
    // the date comes out in the session's NLS format.
    const QString settingsOf = QStringLiteral(
        "select user u, norda.pkg_norda.get_empresa e, to_char(1.5) n, "
        "to_char(to_date('2026-03-01', 'YYYY-MM-DD')) d from dual");
    // The worker only fills these variables. They are read after join(), which makes its writes
    // visible to this thread.
    QString failure, user, number, date;
    qint64 company = 0;
    bool role = false;
    std::thread worker([&] {
        try {
            db::Query q(*sibling);
            q.setSql(settingsOf);
            q.open();
            user = q.value(QStringLiteral("U")).toString();
            company = q.fieldByName(QStringLiteral("E")).asInteger();
            number = q.value(QStringLiteral("N")).toString();
            date = q.value(QStringLiteral("D")).toString();
            role = dynamic_cast<erpdb::Session&>(sibling->connection())
                       .roleEnabled(QStringLiteral("NORDA_USER"));
        } catch (const db::DatabaseError& e) {
            // An exception leaving a thread's function would end the whole process, so the error
            // is carried out as text.
            failure = e.message();
        }
        // The sibling is closed on the thread that used it, before join() returns.
        sibling.reset();
    });
    worker.join();
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    EXPECT_EQ(user, QStringLiteral("MODULO"));
    EXPECT_TRUE(role);
    EXPECT_EQ(number, QStringLiteral("1,5"));
    EXPECT_EQ(date, QStringLiteral("01/03/2026 00:00:00"));
    EXPECT_EQ(company, 2);
    EXPECT_EQ(session::RetornaEmpresa(dm.Database1).toInt(), 1);

    // A plain second connection of the same user has none of it: the sibling did not just
    // happen to match the defaults.
    auto plain = erpdb::Session::openTrusted(path(), QStringLiteral("MODULO"));
    EXPECT_FALSE(plain->roleEnabled(QStringLiteral("NORDA_USER")));
    EXPECT_EQ(plain->queryValue(QStringLiteral("select to_char(1.5) from dual")).toString(),
              QStringLiteral("1.5"));
    // Without the preparation, asking for the company is an error and not 1, so the worker's 2
    // must have been carried over.
    EXPECT_FALSE(databaseErrorOf([&] {
                     plain->queryValue(QStringLiteral("select norda.pkg_norda.get_empresa from dual"));
                 }).isEmpty());
}

TEST(GridTexts, translations_come_from_the_second_language_of_the_file) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("traducaodevexpress.ini"));
    const auto noData = [] {
        return session::GridTexts::text(session::GridTexts::kNoData, QStringLiteral("No data"));
    };
    // Without a file, load() reports false and the caller's own text is returned.
    EXPECT_FALSE(session::GridTexts::load(file));
    EXPECT_EQ(noData(), QStringLiteral("No data"));

    // Both sections have the same key, and the text of the second one, [1046], wins.
    writeFile(
        file,
        "[1033]\nscxGridNoDataInfoText=<No data to display>\n[1046]\nscxGridNoDataInfoText=<Sem dados>\n",
        kOwnerOnly);
    EXPECT_TRUE(session::GridTexts::load(file));
    EXPECT_EQ(noData(), QStringLiteral("<Sem dados>"));

    // With a single section its text is used, and it replaces the one loaded before.
    writeFile(file, "[1033]\nscxGridNoDataInfoText=<Nothing>\n", kOwnerOnly);
    EXPECT_TRUE(session::GridTexts::load(file));
    EXPECT_EQ(noData(), QStringLiteral("<Nothing>"));
    // The texts are held for the whole process, so they are dropped here or later tests would see
    // them.
    session::GridTexts::clear();
}
