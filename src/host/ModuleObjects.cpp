// Start-up, the entry points' work, and tear-down of the module.
#include "host/ModuleObjects.h"

#include "db/Connection.h"
#include "db/DatabaseError.h"
#include "db/Driver.h"
#include "erpdb/OracleDriver.h"
#include "labels/PrinterPort.h"
#include "labels/U_GeraEtiquetaProducao.h"
#include "pallets/U_Pallet.h"
#include "platform/FormatSettings.h"
#include "platform/QtTranslation.h"
#include "platform/gui/SoundPlayer.h"
#include "session/ClockCheck.h"
#include "session/ModuleSettings.h"
#include "session/SharedRoutines.h"
#include "session/U_Datamodule_Library.h"
#include "ui/C_PesquisaGlobal5.h"
#include "ui/Dialogs.h"
#include "ui/Exceptions.h"
#include "ui/Modal.h"
#include "ui/U_Erro.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QTranslator>

#include <dlfcn.h>

#include <memory>
#include <vector>

namespace host {
namespace {

struct Objects {
    bool loaded = false;
    std::unique_ptr<QApplication> ownApplication;
    // Qt's own texts in Portuguese for the module's windows, whatever the host loaded; it lives
    // in the module, so it goes before the module can be unloaded.
    std::unique_ptr<QTranslator> qtTranslation;
    std::unique_ptr<ui::TF_PesquisaGlobal5> pesquisaGlobal5;
    std::unique_ptr<ui::TF_Erro> erro;
    std::unique_ptr<session::TDataModule_Library> dataModule;
    std::vector<QPointer<pallets::TF_Pallet>> nonModalWindows;
};

Objects& objects() {
    static Objects o;
    return o;
}

// Module windows and message boxes need an application object; a host without one gets the
// module's own.
void ensureApplication() {
    if (QApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "norda_pallet";
    static char* argv[] = {name, nullptr};
    objects().ownApplication = std::make_unique<QApplication>(argc, argv);
}

}  // namespace

QString moduleFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&moduleFolder), &info) == 0 || !info.dli_fname)
        return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

void ensureLoaded() {
    Objects& o = objects();
    if (o.loaded || !QApplication::instance())
        return;  // without an application object, the first entry point loads after making one
    o.loaded = true;
    // The module links the ERP database stand-in; its own connections (the settings' database, the
    // credential check) open through this driver.
    erpdb::registerDriver();
    o.qtTranslation = platform::installQtTranslation();
    o.pesquisaGlobal5 = std::make_unique<ui::TF_PesquisaGlobal5>();
    ui::setF_PesquisaGlobal5(o.pesquisaGlobal5.get());
    o.erro = std::make_unique<ui::TF_Erro>();
    const QString settingsFile = session::ModuleSettings::defaultFile(moduleFolder());
    o.dataModule = std::make_unique<session::TDataModule_Library>(settingsFile);
    session::setDataModule_Library(o.dataModule.get());
    platform::FormatSettings::process().shortDateFormat = QStringLiteral("dd/mm/yyyy");
    const session::ModuleSettings sounds = session::ModuleSettings::loadSounds(settingsFile);
    if (!sounds.errorSound.isEmpty())
        platform::SoundPlayer::setSoundFile(platform::SoundPlayer::Sound::Erro, sounds.errorSound);
    if (!sounds.okSound.isEmpty())
        platform::SoundPlayer::setSoundFile(platform::SoundPlayer::Sound::Ok, sounds.okSound);
    labels::usePortSettings(session::ModuleSettings::loadPorts(settingsFile));
    labels::usePrinterStatusSettings(session::ModuleSettings::loadPrinterStatus(settingsFile));
}

void dbSync(void* databaseHandle) {
    ensureApplication();
    ensureLoaded();
    ui::TF_Erro* erro = objects().erro.get();
    ui::setExceptionHandler([erro](const std::exception& e) { erro->Translate(e); });
    auto* connection = static_cast<db::Connection*>(databaseHandle);
    if (!connection)
        throw db::DatabaseError(QStringLiteral("DBSync: the host passed no database connection."));
    db::Database& database = objects().dataModule->Database1;
    database.closeDataSets();
    database.close();
    database.bindHandle(connection);
    // An error here leaves the component bound to the host with its previous parameters.
    const QStringList params = session::LeParametrosSessao();
    database.detachHandle();
    database.setParams(params);
    database.bindHandle(connection);
    bool numeric = false;
    const int language = db::parameterValue(params, QStringLiteral("LANGUAGE")).trimmed().toInt(&numeric);
    objects().dataModule->siLangDispatcher_Main.setActiveLanguage(numeric ? language : 1);
}

void exFPallet(bool modal) {
    ensureApplication();
    ensureLoaded();
    auto* window = new pallets::TF_Pallet();
    pallets::setF_Pallet(window);
    if (!modal) {
        objects().nonModalWindows.emplace_back(window);
        window->show();
        return;
    }
    std::unique_ptr<pallets::TF_Pallet> owner(window);
    struct ClearReference {
        ~ClearReference() { pallets::setF_Pallet(nullptr); }
    } clearReference;
    const QDateTime server = session::DataHoraServidor();
    const QDateTime local = QDateTime::currentDateTime();
    if (session::clockWithinBand(server, local))
        ui::execModal(*window);
    else
        ui::Dialogs::warning(QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
}

void libExit() {
    Objects& o = objects();
    // Label runs still going stop before their next label and leave the windows alone; the
    // module waits for them before anything they use goes.
    labels::AguardaEtiquetas();
    for (QPointer<pallets::TF_Pallet>& w : o.nonModalWindows)
        delete w.data();
    o.nonModalWindows.clear();
    pallets::setF_Pallet(nullptr);
    ui::setExceptionHandler({});
    ui::setF_PesquisaGlobal5(nullptr);
    o.pesquisaGlobal5.reset();
    o.erro.reset();
    session::setDataModule_Library(nullptr);
    o.dataModule.reset();
    o.qtTranslation.reset();
    o.loaded = false;
    o.ownApplication.reset();
}

}  // namespace host
