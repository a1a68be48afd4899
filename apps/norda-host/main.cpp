// norda-host: the stand-in for the host ERP program. Opens the ERP database as a user, writes the
// session rows, loads the pallet module and drives its three entry points.
#include "HostSession.h"
#include "common/Login.h"

#include "db/DatabaseError.h"
#include "demo/Demo.h"
#include "erpdb/OracleDriver.h"
#include "platform/QtTranslation.h"
#include "session/SharedRoutines.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <QTimer>
#include <QTranslator>
#include <QWidget>

#include <dlfcn.h>

#include <cstdint>
#include <memory>

namespace {

using DBSyncFn = void (*)(void*, void*, void*);
using ExFPalletFn = void (*)(void*, std::uint8_t);
using LibExitFn = void (*)();

// Returns the exit status, so a caller can write `return fail(...)`, or keep the value in `rc`
// while there is still work to do. The stream is a temporary, so the text is flushed when the
// statement ends.
int fail(const QString& message) {
    QTextStream(stderr) << "norda-host: " << message << '\n';
    return 1;
}

}  // namespace

// Everything up to the module's symbols being found can end the program with status 1 before an
// entry point has run. After that point LibExit is called on the way out, whether or not the two
// calls before it threw one of the exceptions caught here.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("norda-host"));
    erpdb::registerDriver();
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Stand-in for the host ERP program of the pallet module."));
    parser.addHelpOption();
    const QCommandLineOption database(QStringLiteral("database"), QStringLiteral("ERP database file."),
                                      QStringLiteral("FILE"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("Database user."),
                                  QStringLiteral("NAME"));
    const QCommandLineOption language(QStringLiteral("language"),
                                      QStringLiteral("1 Portuguese, 2 Spanish, 3 English."),
                                      QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption company(QStringLiteral("company"), QStringLiteral("Company code."),
                                     QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption terminal(
        QStringLiteral("terminal"),
        QStringLiteral("Terminal name the module sees (as a remote desktop client's)."),
        QStringLiteral("NAME"));
    const QCommandLineOption nonModal(QStringLiteral("non-modal"),
                                      QStringLiteral("Open the window without waiting."));
    const QCommandLineOption createDemo(
        QStringLiteral("create-demo"),
        QStringLiteral("Create the demo database when the file does not exist."));
    const QCommandLineOption module(
        QStringLiteral("module"), QStringLiteral("The module to load."), QStringLiteral("FILE"),
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libnorda_pallet.so")));
    const QCommandLineOption quitAfter(
        QStringLiteral("quit-after"),
        QStringLiteral("Close every window after MS milliseconds (smoke tests)."), QStringLiteral("MS"));
    parser.addOptions({database, user, language, company, terminal, nonModal, createDemo, module, quitAfter});
    parser.process(app);
    // Qt's own texts in the host's windows in Portuguese, as in the module's. Installed after the
    // command line was read: its help stays in one language with the options it lists.
    const std::unique_ptr<QTranslator> qtTranslation = platform::installQtTranslation();
    // The Qt parser has no notion of a required option, so this is checked by hand. process() has
    // already ended the program for --help and for unknown options.
    if (!parser.isSet(database) || !parser.isSet(user))
        return fail(QStringLiteral("--database and --user are required (see --help)."));

    // Set in this process's environment, which the module loaded below shares.
    if (parser.isSet(terminal))
        qputenv("ClientName", parser.value(terminal).toLocal8Bit());

    HostOptions options;
    options.database = parser.value(database);
    options.user = parser.value(user);
    options.language = parser.value(language).toInt();
    options.company = parser.value(company).toDouble();
    try {
        // An existing file is left as it is, even with --create-demo. The creation comes before
        // the login because the session is opened on this same file.
        if (parser.isSet(createDemo) && !QFileInfo::exists(options.database)) {
            erpdb::demo::createDemoDatabase(options.database, session::NomeTerminal());
        }
        options.password = apps::loginPassword("Senha: ");
        // The session belongs to this block and the module gets only a raw pointer to it. It is
        // destroyed when the block is left, which is after LibExit has returned.
        auto session = openHostSession(options);
        options.password.fill(u'\0');

        // RTLD_NOW resolves the module's undefined functions at once, so a missing one fails here
        // with a message instead of at its first call. RTLD_LOCAL keeps the module's symbols from
        // serving libraries loaded later.
        void* library = dlopen(QFile::encodeName(parser.value(module)).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return fail(QStringLiteral("cannot load the module: %1").arg(QString::fromLocal8Bit(dlerror())));
        auto dbSync = reinterpret_cast<DBSyncFn>(dlsym(library, "DBSync"));
        auto exFPallet = reinterpret_cast<ExFPalletFn>(dlsym(library, "Ex_F_Pallet"));
        auto libExit = reinterpret_cast<LibExitFn>(dlsym(library, "LibExit"));
        // dlsym gives null for a name it does not find. All three are checked before the first
        // call, so the module is never entered without a way to call LibExit.
        if (!dbSync || !exFPallet || !libExit)
            return fail(QStringLiteral("the module does not export DBSync, Ex_F_Pallet and LibExit."));

        // Armed before the entry points are called, since a modal Ex_F_Pallet does not return
        // until its window closes. The timer fires in whichever event loop is running by then.
        if (parser.isSet(quitAfter)) {
            QTimer::singleShot(parser.value(quitAfter).toInt(), [] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    w->close();
            });
        }
        int rc = 0;
        // A try of its own, so that an error from the module becomes a status in `rc` and control
        // still reaches LibExit below.
        try {
            dbSync(nullptr, session.get(), nullptr);
            exFPallet(nullptr, parser.isSet(nonModal) ? 0 : 1);
            // With 0 passed above, the call returns while the window is open. The event loop has
            // to run here to keep the window alive, and its result becomes the exit status.
            if (parser.isSet(nonModal))
                rc = QApplication::exec();
        } catch (const db::DatabaseError& e) {
            rc = fail(e.message());
        } catch (const std::exception& e) {
            rc = fail(QString::fromUtf8(e.what()));
        }
        libExit();
        return rc;
    } catch (const db::DatabaseError& e) {
        return fail(e.message());
    } catch (const std::exception& e) {
        return fail(QString::fromUtf8(e.what()));
    }
}
