#pragma once
// The module's data module: the database component "Data_Base" through which every query of the
// module runs, the language dispatcher and the grid translations. One exists from the module's
// load to LibExit.

#include "db/Database.h"
#include "session/LanguageDispatcher.h"

#include <QString>
#include <QStringList>

namespace session {

class TDataModule_Library {
public:
    // Runs the creation step: loads the grid translations next to the host program.
    explicit TDataModule_Library(const QString& settingsFile = {});
    ~TDataModule_Library();
    TDataModule_Library(const TDataModule_Library&) = delete;
    TDataModule_Library& operator=(const TDataModule_Library&) = delete;

    // Database name "Data_Base"; its parameters are the defaults below until DBSync replaces them.
    db::Database Database1{QStringLiteral("Data_Base")};
    LanguageDispatcher siLangDispatcher_Main;
    bool cxLocalizerActive = false;

    // Makes `codigo_empresa` the session's current company.
    void SetEmpresa(double codigo_empresa);
    // Prepares a connection the component opened itself: role, NLS settings, default company.
    // Any failure throws; the component then closes that connection and tries anew on next use.
    void Database1AfterConnect(db::Database& database);

    // The parameters of a connection of the module's own, before the installation's settings.
    static QStringList defaultParams();

private:
    void Database1BeforeConnect(db::Database& database);
    QString settingsFile_;
    QString rolePassword_;
};

// The module-wide data module; nullptr before the module is loaded and after LibExit.
TDataModule_Library* DataModule_Library();
void setDataModule_Library(TDataModule_Library* dataModule);

}  // namespace session
