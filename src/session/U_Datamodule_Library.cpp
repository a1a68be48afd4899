// The data module: creation, the preparation of the module's own connections, the company switch.
#include "session/U_Datamodule_Library.h"

#include "db/DatabaseError.h"
#include "db/Driver.h"
#include "db/Query.h"
#include "platform/NumberFormat.h"
#include "session/GridTexts.h"
#include "session/ModuleSettings.h"

#include <QCoreApplication>
#include <QDir>

namespace session {
namespace {

// Keeps one Oracle connection component ready for the module and registers the module-wide
// reference to its holder. The constructor only configures that component and loads the grid
// texts; it does not connect. Two hooks surround each connect: the one before fills in server,
// user and password from the settings, and the one after enables the role, sets the NLS parameters
// and selects the company, in that order. The role password travels between the hooks in
// rolePassword_, so the second hook depends on the first having run.
TDataModule_Library* g_dataModule = nullptr;

// SET ROLE takes no bind variables: the password goes into the statement as a quoted identifier,
// so it must be one that cannot end the quotes early.
void requireSafeRolePassword(const QString& password) {
    // The first double quote or control character, such as a tab or line feed, ends the check with
    // an exception, before any statement text is built.
    for (const QChar c : password)
        if (c == u'"' || c.category() == QChar::Other_Control)
            throw db::DatabaseError(
                QStringLiteral("A senha do papel NORDA_USER na configuração contém caracteres "
                               "não permitidos (aspas ou controle)."));
}

}  // namespace

TDataModule_Library* DataModule_Library() {
    return g_dataModule;
}

// Takes no ownership: whoever created the object must also delete it, and the destructor then
// clears the reference.
void setDataModule_Library(TDataModule_Library* dataModule) {
    g_dataModule = dataModule;
}

// Entries have the form NAME=VALUE. Server, user and password are absent because
// Database1BeforeConnect supplies them, while DEFAULT COMPANY is read back in
// Database1AfterConnect.
QStringList TDataModule_Library::defaultParams() {
    return {QStringLiteral("NET PROTOCOL=TNS"),      QStringLiteral("OPEN MODE=READ/WRITE"),
            QStringLiteral("SCHEMA CACHE SIZE=8"),   QStringLiteral("LANGDRIVER=BLLT1PT0"),
            QStringLiteral("SQLQRYMODE=SERVER"),     QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT"),
            QStringLiteral("SCHEMA CACHE TIME=-1"),  QStringLiteral("MAX ROWS=-1"),
            QStringLiteral("BATCH COUNT=200"),       QStringLiteral("ENABLE SCHEMA CACHE=FALSE"),
            QStringLiteral("SCHEMA CACHE DIR="),     QStringLiteral("ENABLE BCD=FALSE"),
            QStringLiteral("ENABLE INTEGERS=FALSE"), QStringLiteral("LIST SYNONYMS=NONE"),
            QStringLiteral("ROWSET SIZE=20"),        QStringLiteral("BLOBS TO CACHE=6144"),
            QStringLiteral("BLOB SIZE=8192"),        QStringLiteral("DEFAULT COMPANY=1")};
}

TDataModule_Library::TDataModule_Library(const QString& settingsFile) : settingsFile_(settingsFile) {
    Database1.driverName = QStringLiteral("ORACLE");
    Database1.loginPrompt = false;
    Database1.sessionName = QStringLiteral("Default");
    Database1.setParams(defaultParams());
    // Both hooks capture this, which stays valid because the class cannot be copied and its
    // destructor closes the connection.
    Database1.beforeConnect = [this](db::Database& d) { Database1BeforeConnect(d); };
    Database1.afterConnect = [this](db::Database& d) { Database1AfterConnect(d); };
    // The grids' translations live next to the host program; without the file they keep their texts.
    const QString folder = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    // Without an application object there is no program folder, so the load is skipped and the
    // flag stays false.
    cxLocalizerActive =
        !folder.isEmpty() && GridTexts::load(QDir(folder).filePath(QStringLiteral("traducaodevexpress.ini")));
}

TDataModule_Library::~TDataModule_Library() {
    // Closing here, in the body, happens while the settings and password members still exist; they
    // are destroyed before Database1.
    Database1.close();
    // If another data module has been registered meanwhile, its reference is left alone.
    if (g_dataModule == this)
        g_dataModule = nullptr;
}

void TDataModule_Library::Database1BeforeConnect(db::Database& database) {
    ModuleSettings settings;
    try {
        settings = ModuleSettings::load(settingsFile_);
    } catch (const SettingsError& e) {
        // A settings failure leaves as a DatabaseError, so the code that opened the connection has
        // one kind of error to handle.
        throw db::DatabaseError(e.message());
    }
    // Works on a copy of the current list, so entries such as DEFAULT COMPANY survive the change.
    QStringList params = database.params();
    db::setParameterValue(params, QStringLiteral("SERVER NAME"), settings.server);
    db::setParameterValue(params, QStringLiteral("USER NAME"), settings.user);
    db::setParameterValue(params, QStringLiteral("PASSWORD"), settings.password);
    database.setParams(params);
    // Kept in a member because the role password is not a connection parameter and the later hook
    // receives just the database.
    rolePassword_ = settings.rolePassword;
}

void TDataModule_Library::Database1AfterConnect(db::Database& database) {
    {
        // Must precede the concatenation below, which puts the password into the SQL text as it
        // is.
        requireSafeRolePassword(rolePassword_);
        db::Query role(database);
        role.setSql(QStringLiteral("SET ROLE NORDA_USER IDENTIFIED BY \"") + rolePassword_ + u'"');
        role.execSQL();
    }
    {
        db::Query nls(database);
        nls.setSql(QStringLiteral("BEGIN NORDA.SET_NLS_PARAMETERS; END;"));
        nls.execSQL();
    }
    double company = 1;
    // A value of 3 selects company 3; text that is not a number selects 1, whatever the failed
    // conversion left in the variable.
    if (!platform::tryStrToFloat(database.param(QStringLiteral("DEFAULT COMPANY")), company))
        company = 1;
    db::Query setCompany(database);
    setCompany.setSql(QStringLiteral("BEGIN NORDA.PKG_NORDA.SET_EMPRESA(:empresa); END;"));
    setCompany.paramByName(QStringLiteral("empresa")).setAsFloat(company);
    setCompany.execSQL();
}

// Changes the current session and does not touch the parameters, so after a reconnect
// Database1AfterConnect selects DEFAULT COMPANY again.
void TDataModule_Library::SetEmpresa(double codigo_empresa) {
    db::Query q(Database1);
    q.setSql(QStringLiteral("BEGIN NORDA.PKG_NORDA.SET_EMPRESA(:empresa); END;"));
    q.paramByName(QStringLiteral("empresa")).setAsFloat(codigo_empresa);
    q.execSQL();
}

}  // namespace session
