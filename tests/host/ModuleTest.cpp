// The module loaded as the host program loads it: the three entry points in order, the session
// hand-over, the language, the clock check and the window references.
#include "db/DatabaseError.h"
#include "db/Driver.h"
#include "erpdb/sqlite/SqliteSession.h"
#include "pallets/U_Pallet.h"
#include "session/ClockCheck.h"
#include "session/U_Datamodule_Library.h"
#include "support/ErpDbFixture.h"
#include "ui/Dialogs.h"
#include "ui/Exceptions.h"
#include "ui/Modal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QInputDialog>

#include <dlfcn.h>

#include <cstdint>

using testsupport::ErpDbTest;

namespace {

// Loads the module with dlopen and drives it only through its exported functions, then reads what
// they did from the module's data module, its pallet window reference and the recorded windows and
// boxes. A typical test writes session rows, calls DBSync with the fixture's session, and may then
// open the pallet window with Ex_F_Pallet. LibExit ends each ModuleTest in TearDown, before the
// fixture takes its database away. Session rows, environment variables and the loaded library are
// shared state, so the order of these steps matters. The ClockCheck tests call the band function
// directly and need neither module nor database.
struct Module {
    void (*DBSync)(void*, void*, void*) = nullptr;
    void (*Ex_F_Pallet)(void*, std::uint8_t) = nullptr;
    void (*LibExit)() = nullptr;
};

// The module stays loaded for the whole test program, as a host keeps it.
const Module& module() {
    // A function-local static, so dlopen runs once however many tests call this. If the lambda
    // throws, the static stays uninitialised and the next call tries again.
    static const Module m = [] {
        // RTLD_NOW resolves the library's undefined functions at load, so a missing one fails here
        // with dlerror's text instead of in the middle of a test. RTLD_LOCAL keeps its symbols out
        // of the lookup for libraries loaded later.
        void* library = dlopen(NORDA_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
        if (!library)
            throw std::runtime_error(dlerror());
        Module loaded;
        // dlsym gives null for a name the library does not export. Nothing is checked here; SetUp
        // asserts all three pointers.
        loaded.DBSync = reinterpret_cast<decltype(loaded.DBSync)>(dlsym(library, "DBSync"));
        loaded.Ex_F_Pallet = reinterpret_cast<decltype(loaded.Ex_F_Pallet)>(dlsym(library, "Ex_F_Pallet"));
        loaded.LibExit = reinterpret_cast<decltype(loaded.LibExit)>(dlsym(library, "LibExit"));
        return loaded;
    }();
    return m;
}

// Fetched anew on each call because LibExit leaves DataModule_Library() null. Call it only between
// DBSync and LibExit.
db::Database& dataBase() {
    return session::DataModule_Library()->Database1;
}

}  // namespace

class ModuleTest : public ErpDbTest {
protected:
    void SetUp() override {
        ErpDbTest::SetUp();
        ui::Dialogs::setTestMode(true);
        ui::Modal::setTestMode(true);
        // The offset lives in the process environment, so a value left from another test would
        // shift the clock check of this one.
        qunsetenv("ERPDB_CLOCK_OFFSET_SECONDS");
        ASSERT_TRUE(module().DBSync && module().Ex_F_Pallet && module().LibExit);
    }
    void TearDown() override {
        // The module holds the fixture's session as its database handle, so it has to let go
        // before ErpDbTest::TearDown runs. Some tests have already called LibExit themselves; this
        // is then a second call.
        module().LibExit();
        ui::Dialogs::setTestMode(false);
        ui::Modal::setTestMode(false);
        qunsetenv("ERPDB_CLOCK_OFFSET_SECONDS");
        ErpDbTest::TearDown();
    }
    // The prefix marks a row as a connection parameter and is gone from the result:
    // "*BDE*LANGUAGE" with value "2" comes back as "LANGUAGE=2". The order goes into n_value.
    void writeSessionRow(const QString& name, const QString& value, int order) {
        exec(QStringLiteral("insert into norda.norda_session (name, c_value, n_value) values (:n, :v, :o)"),
             {{"n", QStringLiteral("*BDE*") + name}, {"v", value}, {"o", order}});
    }
    // Writes the rows first, since DBSync reads and empties the table. A null language writes no
    // LANGUAGE row at all, which differs from a row with unusable text.
    int syncWithLanguage(const char* language) {
        writeSessionRow(QStringLiteral("SERVER NAME"), path(), 1);
        if (language)
            writeSessionRow(QStringLiteral("LANGUAGE"), QString::fromUtf8(language), 2);
        module().DBSync(nullptr, &session(), nullptr);
        return session::DataModule_Library()->siLangDispatcher_Main.activeLanguage();
    }
};

TEST_F(ModuleTest, dbsync_adopts_the_host_connection_and_its_session_rows) {
    EXPECT_EQ(syncWithLanguage("2"), 2);
    EXPECT_EQ(dataBase().handle(), &session());
    EXPECT_EQ(dataBase().params(), (QStringList{QStringLiteral("SERVER NAME=") + path(), "LANGUAGE=2"}));
    // The rows are used up by the sync, which lets a test sync again without rows left from the
    // sync before.
    EXPECT_EQ(value(QStringLiteral("select count(*) from norda.norda_session")).toInt(), 0);

    // From now on an exception that reaches a handler is shown by the error window.
    ui::Modal::takeShown();
    ui::guarded([] { throw db::DatabaseError(QStringLiteral("ORA-20001: Pallet fechado.")); });
    const auto windows = ui::Modal::takeShown();
    ASSERT_EQ(windows.size(), 1);
    EXPECT_EQ(windows[0].className, QStringLiteral("ui::TF_Erro"));
    EXPECT_TRUE(ui::Dialogs::takeShown().isEmpty());
}

// Three syncs in one test: each replaces the language of the one before, so "3" takes effect after
// two fallbacks to 1.
TEST_F(ModuleTest, language_absent_or_not_a_number_selects_portuguese) {
    EXPECT_EQ(syncWithLanguage(nullptr), 1);
    EXPECT_EQ(syncWithLanguage("abc"), 1);
    EXPECT_EQ(syncWithLanguage("3"), 3);
}

TEST_F(ModuleTest, dbsync_without_the_session_table_raises_and_keeps_the_previous_parameters) {
    // A successful sync first, so that there are parameters and a language other than the fallback
    // 1 to lose.
    syncWithLanguage("2");
    const QStringList before = dataBase().params();
    // The session table has a different home on each back end: a table in the NORDA schema on the
    // server, a temporary table with a joined name in SQLite, dropped there by its SQLite name.
    if (onServer())
        session().execute(QStringLiteral("DROP TABLE NORDA.NORDA_SESSION"));
    else
        erpdb::sqlite::sqliteSession(session()).execRaw(
            QStringLiteral("DROP TABLE temp.NORDA__NORDA_SESSION"));
    EXPECT_THROW(module().DBSync(nullptr, &session(), nullptr), db::DatabaseError);
    EXPECT_EQ(dataBase().params(), before);
    EXPECT_EQ(dataBase().handle(), &session());
    EXPECT_EQ(session::DataModule_Library()->siLangDispatcher_Main.activeLanguage(), 2);
}

TEST_F(ModuleTest, a_modal_window_opens_only_when_the_clocks_agree) {
    syncWithLanguage("1");
    bool shown = false;
    // The action runs while the window is up, the one moment when its visibility and the reference
    // can be compared; after the call F_Pallet() is null again.
    ui::Modal::setNextAction([&](QDialog& window) {
        shown = &window == pallets::F_Pallet() && window.isVisible();
        window.close();
    });
    module().Ex_F_Pallet(nullptr, 1);
    EXPECT_TRUE(shown);
    EXPECT_EQ(pallets::F_Pallet(), nullptr);
    EXPECT_TRUE(ui::Dialogs::takeShown().isEmpty());

    qputenv("ERPDB_CLOCK_OFFSET_SECONDS", "-10801");  // the server 3 hours and 1 second behind
    module().Ex_F_Pallet(nullptr, 1);
    const auto shownBoxes = ui::Dialogs::takeShown();
    ASSERT_EQ(shownBoxes.size(), 1);
    EXPECT_EQ(shownBoxes[0].kind, QStringLiteral("warning"));
    EXPECT_EQ(shownBoxes[0].text,
              QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
    EXPECT_EQ(pallets::F_Pallet(), nullptr);
}

// The texts Qt itself shows (here the input box's buttons, as "Código de Barras - Manual" shows them)
// are Portuguese while the module is loaded, and its translation leaves with it.
TEST_F(ModuleTest, qt_s_own_texts_are_portuguese_while_the_module_is_loaded) {
    const auto buttonTexts = [] {
        QInputDialog box;
        box.setWindowTitle(QStringLiteral("Código de Barras - Manual"));
        box.show();
        QStringList texts;
        // The button order follows the platform's style, so the texts are sorted before they are
        // compared.
        for (const QAbstractButton* b : box.findChildren<QDialogButtonBox*>().value(0)->buttons())
            texts << b->text();
        texts.sort();
        return texts;
    };
    syncWithLanguage("1");
    EXPECT_EQ(buttonTexts(), (QStringList{QStringLiteral("Cancelar"), QStringLiteral("OK")}));
    module().LibExit();
    EXPECT_EQ(buttonTexts(), (QStringList{QStringLiteral("Cancel"), QStringLiteral("OK")}));
}

TEST(ClockCheck, the_band_is_three_hours_either_way_with_both_bounds_included) {
    const QDateTime server(QDate(2026, 12, 15), QTime(12, 0, 0));
    EXPECT_TRUE(session::clockWithinBand(server, server.addSecs(3 * 3600)));
    EXPECT_TRUE(session::clockWithinBand(server, server.addSecs(-3 * 3600)));
    EXPECT_FALSE(session::clockWithinBand(server, server.addSecs(-3 * 3600 - 1)));
    EXPECT_FALSE(session::clockWithinBand(server, server.addSecs(3 * 3600 + 1)));
    EXPECT_TRUE(session::clockWithinBand(server, server.addMSecs(3 * 3600 * 1000 + 999)));
}

// At -10800700 ms the clocks are less than 10801 seconds apart, and cutting that difference to
// seconds would give 10800, inside the band. The times themselves count by their whole seconds:
// 08:59:59 against 12:00:00 is 10801, outside.
TEST(ClockCheck, milliseconds_never_pull_a_clock_three_hours_and_a_second_off_into_the_band) {
    const QDateTime server(QDate(2026, 12, 15), QTime(12, 0, 0));
    const struct {
        qint64 offsetMs;  // local minus server
        bool opens;
    } cases[] = {
        {-(3 * 3600 + 1) * 1000 + 300, false},  // reads 08:59:59.300: a second past the band
        {-(3 * 3600 + 1) * 1000 + 999, false}, {-3 * 3600 * 1000, true},
        {(3 * 3600 + 1) * 1000 + 300, false},  {3 * 3600 * 1000 + 999, true},  // still 15:00:00 on the clock
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offsetMs);
        EXPECT_EQ(session::clockWithinBand(server, server.addMSecs(c.offsetMs)), c.opens);
    }
    // The server's date read back from its day fraction may fall a hair short of its second.
    EXPECT_TRUE(session::clockWithinBand(server.addMSecs(-1), server.addSecs(-3 * 3600)));
}

TEST_F(ModuleTest, non_modal_windows_open_without_a_clock_check_and_the_reference_names_the_newest) {
    syncWithLanguage("1");
    // 864000 seconds are ten days, so a clock check would refuse the window if one ran for
    // non-modal opening.
    qputenv("ERPDB_CLOCK_OFFSET_SECONDS", "-864000");  // days apart
    module().Ex_F_Pallet(nullptr, 0);
    pallets::TF_Pallet* first = pallets::F_Pallet();
    module().Ex_F_Pallet(nullptr, 0);
    pallets::TF_Pallet* second = pallets::F_Pallet();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_TRUE(first->isVisible() && second->isVisible());
    EXPECT_TRUE(ui::Dialogs::takeShown().isEmpty());
    second->close();
    EXPECT_FALSE(second->isVisible());
    EXPECT_EQ(pallets::F_Pallet(), second);  // closing hides; the window stays the module's

    // Both windows belong to the module; do not use first or second after this call.
    module().LibExit();
    EXPECT_EQ(pallets::F_Pallet(), nullptr);
    EXPECT_EQ(session::DataModule_Library(), nullptr);
}

TEST_F(ModuleTest, without_dbsync_and_without_settings_the_window_reports_a_clear_error) {
    // No DBSync has handed over a connection, so the module turns to its settings file, and this
    // path names one that does not exist.
    qputenv("NORDA_PALLET_CONFIG", QFile::encodeName(path() + QStringLiteral(".nao-existe.ini")));
    try {
        module().Ex_F_Pallet(nullptr, 1);
        ADD_FAILURE() << "opened without a database";
    } catch (const db::DatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Configuração do módulo não encontrada")))
            << e.message().toStdString();
    }
    // TearDown does not clear this variable, so the test has to.
    qunsetenv("NORDA_PALLET_CONFIG");
    EXPECT_EQ(pallets::F_Pallet(), nullptr);
}
