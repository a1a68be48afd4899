// Databases and threads: a worker works on a sibling of the user-interface thread's database
// while that thread goes on with its own connection; using another thread's database is refused
// with a clear error; a sibling is opened by the owner of its parent (also at a worker's request),
// handed over, owned and closed by the thread that uses it.
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "session/SharedRoutines.h"
#include "support/ErpDbFixture.h"
#include "support/Errors.h"
#include "support/WorkerThread.h"
#include "ui/UiThread.h"

#include <functional>
#include <thread>

using testsupport::databaseErrorOf;
using testsupport::ErpDbTest;
using testsupport::runWorker;

namespace {

// Runs `work` on a new thread and waits for it (no user-interface calls involved).
void onAnotherThread(const std::function<void()>& work) {
    std::thread worker(work);
    worker.join();
}

bool isThreadError(const QString& message) {
    return message.contains(QLatin1String("belongs to another thread"));
}

}  // namespace

class DatabaseThreadsTest : public ErpDbTest {
protected:
    void SetUp() override {
        ErpDbTest::SetUp();
        // The counter is a NUMBER(10): a server holds a column to its precision, as Oracle does.
        exec(QStringLiteral("insert into norda_ven.layout_exp (id_layout_exp, id_idioma) values (1, 0)"));
    }
    // The shared counter row that both threads read and raise.
    static constexpr const char* kCounter =
        "select id_idioma from norda_ven.layout_exp where id_layout_exp = 1";
};

TEST_F(DatabaseThreadsTest, a_worker_reads_and_writes_on_its_sibling_while_the_ui_thread_uses_its_own) {
    db::Database& ui = database();
    session::InsereClausulaIn(ui, 1, 5);  // session-private: must not reach the sibling
    exec(QStringLiteral("insert into norda_ven.layout_exp (id_layout_exp, ativo) values (2, 1)"));
    std::unique_ptr<db::Database> sibling = ui.openSibling();

    constexpr int kRounds = 60;
    // One unit of work: read the counter, raise it and record the round, in one transaction.
    auto round = [](db::Database& database, int id) {
        db::Transaction::run(database, [&] {
            // Locked as it is read: another terminal's round waits for this one's end.
            const double seen =
                db::selectValue(database, QString::fromLatin1(kCounter) + QStringLiteral(" for update"))
                    .toDouble();
            db::Query raise(database);
            raise.setSql(
                QStringLiteral("update norda_ven.layout_exp set id_idioma = :v where id_layout_exp = 1"));
            raise.paramByName(QStringLiteral("v")).setAsFloat(seen + 1);
            raise.execSQL();
            db::Query record(database);
            record.setSql(
                QStringLiteral("insert into norda_ven.layout_exp (id_layout_exp, ativo) values (:id, 1)"));
            record.paramByName(QStringLiteral("id")).setAsInteger(id);
            record.execSQL();
        });
    };
    QString workerFailure;
    QVariant committedBeforeStart, workerCompany, workerUser, workerKeys;
    std::thread worker([&] {
        try {
            committedBeforeStart = db::selectValue(
                *sibling, QStringLiteral("select ativo from norda_ven.layout_exp where id_layout_exp = 2"));
            workerCompany = session::RetornaEmpresa(*sibling);
            workerUser = session::RetornaUsuarioBanco(*sibling);
            workerKeys = db::selectValue(*sibling, QStringLiteral("select count(*) from norda.clausula_in"));
            for (int i = 0; i < kRounds; ++i)
                round(*sibling, 1000 + i);
        } catch (const db::DatabaseError& e) {
            workerFailure = e.message();
        }
        sibling.reset();  // the worker closes what it owns
    });
    QString uiFailure;
    try {
        for (int i = 0; i < kRounds; ++i)
            round(ui, 2000 + i);
    } catch (const db::DatabaseError& e) {
        uiFailure = e.message();
    }
    worker.join();

    EXPECT_TRUE(workerFailure.isEmpty()) << workerFailure.toStdString();
    EXPECT_TRUE(uiFailure.isEmpty()) << uiFailure.toStdString();
    EXPECT_EQ(committedBeforeStart.toInt(), 1);
    EXPECT_EQ(workerCompany.toInt(), 1);
    EXPECT_EQ(workerUser.toString(), QStringLiteral("NORDA"));
    EXPECT_EQ(workerKeys.toInt(), 0);
    EXPECT_EQ(value(QString::fromLatin1(kCounter)).toInt(), 2 * kRounds);
    EXPECT_EQ(value(QStringLiteral("select count(*) from norda_ven.layout_exp where id_layout_exp >= 1000"))
                  .toInt(),
              2 * kRounds);
}

TEST_F(DatabaseThreadsTest, every_use_of_the_ui_threads_database_from_a_worker_is_refused_clearly) {
    db::Database& ui = database();
    db::Database dataBase(QStringLiteral("Data_Base"));  // what the shared routines find by name
    dataBase.bindHandle(&session());
    db::Query open(ui);
    open.setSql(QStringLiteral("select count(*) from norda_ven.layout_exp"));

    const std::vector<std::pair<const char*, std::function<void()>>> uses = {
        {"open a query", [&] { open.open(); }},
        {"exec a statement",
         [&] {
             db::Query q(ui);
             q.setSql(QStringLiteral("update norda_ven.layout_exp set ativo = 5"));
             q.execSQL();
         }},
        {"select a value", [&] { db::selectValue(ui, QStringLiteral("select 1 from dual")); }},
        {"start a transaction", [&] { ui.startTransaction(); }},
        {"run a transaction", [&] { db::Transaction::run(ui, [] {}); }},
        {"ask for a transaction", [&] { ui.inTransaction(); }},
        {"commit", [&] { ui.commit(); }},
        {"roll back", [&] { ui.rollback(); }},
        {"open", [&] { ui.open(); }},
        {"close", [&] { ui.close(); }},
        {"close its queries", [&] { ui.closeDataSets(); }},
        {"bind another handle", [&] { ui.bindHandle(nullptr); }},
        {"detach its handle", [&] { ui.detachHandle(); }},
        {"open a sibling", [&] { ui.openSibling(); }},
        {"hand it over", [&] { ui.releaseThread(); }},
        {"a routine on Data_Base", [&] { session::RetornaEmpresa(); }},
        {"a routine that hides its causes",
         [&] { session::ProximoSequencial(QStringLiteral("NORDA_PCP.SQ_X")); }},
        {"a routine that swallows failures", [&] { session::RetornaLogotipoEmpresa(); }},
    };
    // Both belong to this thread from their first use on.
    db::selectValue(ui, QStringLiteral("select 1 from dual"));
    session::RetornaUsuarioBanco();
    for (const auto& [what, use] : uses) {
        SCOPED_TRACE(what);
        QString error;
        onAnotherThread([&] { error = databaseErrorOf(use); });
        EXPECT_TRUE(isThreadError(error)) << error.toStdString();
    }
    // Nothing was touched: this thread goes on as before.
    EXPECT_TRUE(ui.connected());
    EXPECT_FALSE(ui.inTransaction());
    EXPECT_EQ(value(QStringLiteral("select sum(ativo) from norda_ven.layout_exp")).toInt(), 0);
    open.open();
    EXPECT_EQ(open.field(0).asInteger(), 1);
    EXPECT_EQ(session::RetornaUsuarioBanco(), QStringLiteral("NORDA"));
}

TEST_F(DatabaseThreadsTest, a_worker_opens_its_sibling_through_the_ui_thread_when_it_starts) {
    db::Database& ui = database();
    db::selectValue(ui, QStringLiteral("select 1 from dual"));  // the ui thread's from now on
    QString user;
    bool ownedByWorker = false;
    runWorker([&] {
        // As the label thread starts: the owner of the connection copies its settings.
        std::unique_ptr<db::Database> own = ui::callOnUiThread([&] { return ui.openSibling(); });
        user = session::RetornaUsuarioBanco(*own);
        ownedByWorker = own->ownedByCurrentThread();
    });
    EXPECT_EQ(user, QStringLiteral("NORDA"));
    EXPECT_TRUE(ownedByWorker);
    EXPECT_TRUE(ui.ownedByCurrentThread());
}

TEST_F(DatabaseThreadsTest, a_sibling_belongs_to_the_first_thread_that_uses_it_until_handed_over) {
    std::unique_ptr<db::Database> sibling = database().openSibling(QStringLiteral("Etiquetas_Base"));
    EXPECT_FALSE(sibling->ownedByCurrentThread());
    EXPECT_EQ(db::Database::find(QStringLiteral("ETIQUETAS_BASE")), sibling.get());

    QVariant seenByWorker;
    onAnotherThread([&] {
        db::Query q(QStringLiteral("Etiquetas_Base"));  // found by name on the worker too
        q.setSql(QStringLiteral("select count(*) from norda_ven.layout_exp"));
        q.open();
        seenByWorker = q.field(0).value();
    });
    EXPECT_EQ(seenByWorker.toInt(), 1);
    EXPECT_TRUE(isThreadError(
        databaseErrorOf([&] { db::selectValue(*sibling, QStringLiteral("select 1 from dual")); })));

    // Handed back: the worker gives it up, and this thread takes it over by using it.
    onAnotherThread([&] { sibling->releaseThread(); });
    EXPECT_EQ(db::selectValue(*sibling, QStringLiteral("select 2 from dual")).toInt(), 2);
    EXPECT_TRUE(sibling->ownedByCurrentThread());

    sibling.reset();
    EXPECT_EQ(db::Database::find(QStringLiteral("Etiquetas_Base")), nullptr);
}

TEST_F(DatabaseThreadsTest, of_two_threads_racing_for_a_handed_over_sibling_only_one_gets_it) {
    std::unique_ptr<db::Database> sibling = database().openSibling();
    std::atomic<int> owners{0};
    std::atomic<int> refused{0};
    auto contender = [&] {
        const QString error = databaseErrorOf([&] { sibling->requireThread(); });
        if (error.isEmpty())
            ++owners;
        else if (isThreadError(error))
            ++refused;
    };
    std::thread a(contender), b(contender);
    a.join();
    b.join();
    EXPECT_EQ(owners.load(), 1);
    EXPECT_EQ(refused.load(), 1);
}

TEST_F(DatabaseThreadsTest, a_sibling_sees_committed_work_only_and_cannot_reopen_once_closed) {
    db::Database& ui = database();
    ui.startTransaction();
    exec(QStringLiteral("update norda_ven.layout_exp set id_idioma = 7"));
    std::unique_ptr<db::Database> sibling = ui.openSibling();
    EXPECT_EQ(db::selectValue(*sibling, QString::fromLatin1(kCounter)).toInt(), 0);
    ui.commit();
    EXPECT_EQ(db::selectValue(*sibling, QString::fromLatin1(kCounter)).toInt(), 7);

    sibling->close();
    const QString error =
        databaseErrorOf([&] { db::selectValue(*sibling, QStringLiteral("select 1 from dual")); });
    EXPECT_TRUE(error.contains(QLatin1String("sibling"))) << error.toStdString();
}

TEST_F(DatabaseThreadsTest, a_sibling_name_must_be_free) {
    db::Database dataBase(QStringLiteral("Data_Base"));
    dataBase.bindHandle(&session());
    EXPECT_EQ(databaseErrorOf([&] { database().openSibling(QStringLiteral("data_base")); }),
              QStringLiteral("A database named 'data_base' already exists."));
    EXPECT_EQ(db::Database::find(QStringLiteral("Data_Base")), &dataBase);
}

TEST_F(DatabaseThreadsTest, a_sibling_opener_takes_the_settings_now_and_opens_on_the_worker) {
    db::Database& ui = database();
    auto abre = ui.siblingOpener();
    // Settings changed after the opener was made do not reach the sibling.
    session().company = 7;
    QVariant workerCompany;
    QString error;
    onAnotherThread([&] {
        try {
            std::unique_ptr<db::Database> sibling = abre();
            workerCompany = session::RetornaEmpresa(*sibling);
            db::Query q(*sibling);
            q.setSql(QStringLiteral("select count(*) n from norda_ven.layout_exp"));
            q.open();
            EXPECT_EQ(q.value(QStringLiteral("N")).toInt(), 1);
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
    });
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(workerCompany.toInt(), 1);
}
