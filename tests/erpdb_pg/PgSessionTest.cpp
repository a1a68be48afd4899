// Sessions of the stand-in on the server: the same Oracle SQL, blocks and packages as on a file,
// with Oracle's statement atomicity inside a transaction, row locks between terminals, server roles
// for users, and a connection that breaks under a terminal.
#include "PgServer.h"

#include "db/DatabaseError.h"
#include "erpdb/ErpDatabase.h"
#include "erpdb/Session.h"
#include "platform/DayNumber.h"
#include "support/PgFixtureUrl.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>

#include <memory>

namespace {

using erpdb::Session;

// Gives the message of the DatabaseError that `f` throws, or an empty string when it returns
// normally. An exception of another type passes through and fails the test.
QString errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const db::DatabaseError& e) {
        return e.message();
    }
    return {};
}

// One database serves the whole suite, and each test gets a new session on it with company 1
// selected. Tables that a test creates are not dropped before the next test, so each test needs
// table names of its own.
class PgSessionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The process id in the name keeps two runs on the same server apart.
        url_ = testsupport::pgFixtureUrl(
            QStringLiteral("norda_session_%1").arg(QCoreApplication::applicationPid()));
        // Process ids come round again, so an interrupted run may have left a database of this
        // name; it goes before the new one is made.
        erpdb::removeDatabase(url_);
        erpdb::createDatabase(url_);
        // The company that SetUp selects, and the row that the log-on test counts. The session
        // lives for this one statement.
        Session::openTrusted(url_)->execute(QStringLiteral(
            "INSERT INTO NORDA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'FRIGORIFICO TESTE')"));
    }
    static void TearDownTestSuite() { erpdb::removeDatabase(url_); }

    void SetUp() override {
        session_ = Session::openTrusted(url_);
        // The company belongs to the session and not to the database, so each new session has to
        // set it again.
        session_->execute(QStringLiteral("BEGIN NORDA.PKG_NORDA.SET_EMPRESA(1); END;"));
    }

    static QString url_;
    std::unique_ptr<Session> session_;
};

QString PgSessionTest::url_;

TEST_F(PgSessionTest, oracle_sql_runs_with_oracle_values_names_and_semantics) {
    Session& s = *session_;
    s.execute(
        QStringLiteral("CREATE TABLE NORDA_PCP.T_SEMANTICA (ID NUMBER(10) PRIMARY KEY, NOME VARCHAR2(30), "
                       "DATA DATE, PESO NUMBER(15,3))"));
    // A time in whole seconds, because a DATE column keeps no fraction and the value is compared
    // for equality below.
    const QDateTime when(QDate(2026, 12, 18), QTime(10, 11, 12));
    s.execute(
        QStringLiteral(
            "INSERT INTO NORDA_PCP.T_SEMANTICA (ID, NOME, DATA, PESO) VALUES (:id, :nome, :data, :peso)"),
        {{QStringLiteral("id"), 1},
         {QStringLiteral("nome"), QString()},
         {QStringLiteral("data"), when},
         {QStringLiteral("peso"), 15.25}});
    // The parameter takes part in date arithmetic: one day is added, so row 2 holds 19 December
    // 10:11:12.
    s.execute(
        QStringLiteral("INSERT INTO NORDA_PCP.T_SEMANTICA (ID, NOME, DATA) VALUES (2, 'Caixa', :data + 1)"),
        {{QStringLiteral("data"), when}});

    // :data is bound to the date of row 1, so DIAS is 0 for that row and 1 for row 2. The
    // parameter and the column share a name without being confused.
    const db::ResultSet rows = s.query(
        QStringLiteral(
            "SELECT id, nome, data, peso, data - :data AS dias, USER FROM NORDA_PCP.T_SEMANTICA ORDER BY ID"),
        {{QStringLiteral("data"), when}});
    ASSERT_EQ(rows.rowCount, 2);
    ASSERT_EQ(rows.columns.size(), 6u);
    EXPECT_EQ(rows.columns[0].name, QStringLiteral("ID"));
    EXPECT_EQ(rows.columns[4].name, QStringLiteral("DIAS"));
    EXPECT_TRUE(db::isDateType(rows.columns[2].type));
    EXPECT_TRUE(rows.at(0, 1).isNull()) << "'' is NULL";
    // A date arrives as a day number in a double; turning it back must give the same second that
    // was bound.
    EXPECT_EQ(platform::fromDayNumber(rows.at(0, 2).toDouble()), when);
    EXPECT_DOUBLE_EQ(rows.at(0, 3).toDouble(), 15.25);
    EXPECT_DOUBLE_EQ(rows.at(1, 4).toDouble(), 1.0);
    EXPECT_EQ(rows.at(1, 1).toString(), QStringLiteral("Caixa"));
    EXPECT_EQ(rows.at(0, 5).toString(), QStringLiteral("NORDA"));

    // A value the server cannot type alone, and an optional filter.
    const QString optional = QStringLiteral(
        "SELECT COUNT(*) FROM NORDA_PCP.T_SEMANTICA WHERE (:id IS NULL OR ID = :id) AND NVL(:nome, 'Caixa') "
        "= NVL(NOME, 'Caixa')");
    // With :id NULL the first condition lets both rows through. NVL turns the NULL :nome into
    // 'Caixa', and the NULL name of row 1 as well, so both rows match.
    EXPECT_EQ(
        s.queryValue(optional, {{QStringLiteral("id"), QVariant()}, {QStringLiteral("nome"), QString()}})
            .toInt(),
        2);
    // Now :id = 2 leaves row 2 alone, whose name is the one bound.
    EXPECT_EQ(
        s.queryValue(optional, {{QStringLiteral("id"), 2}, {QStringLiteral("nome"), QStringLiteral("Caixa")}})
            .toInt(),
        1);
    // ROWNUM cuts what the inner query has already sorted, so the highest ID comes out. A cut
    // before the sort could return 1.
    EXPECT_EQ(s.queryValue(QStringLiteral("SELECT T.ID FROM (SELECT ID FROM NORDA_PCP.T_SEMANTICA ORDER BY "
                                          "ID DESC) T WHERE ROWNUM = 1"))
                  .toInt(),
              2);
    EXPECT_EQ(s.queryValue(QStringLiteral("SELECT NORDA.PKG_NORDA.GET_EMPRESA FROM DUAL")).toInt(), 1);

    const double now = Session::sysdate();
    // Dates count in days, so 5.0 / 86400 allows five seconds between the two readings of the
    // clock.
    EXPECT_NEAR(s.queryValue(QStringLiteral("SELECT SYSDATE FROM DUAL")).toDouble(), now, 5.0 / 86400);
    // nextValue() and NEXTVAL draw from one sequence, so the second value follows the first
    // directly. Values set aside for one of the two ways would leave a gap here.
    const qint64 first = s.nextValue(QStringLiteral("NORDA_PCP.SQ_PALLET"));
    EXPECT_EQ(s.queryValue(QStringLiteral("SELECT NORDA_PCP.SQ_PALLET.NEXTVAL FROM DUAL")).toLongLong(),
              first + 1);
}

TEST_F(PgSessionTest, a_failed_statement_undoes_only_itself_and_a_failed_block_all_of_its_work) {
    Session& s = *session_;
    s.execute(QStringLiteral("CREATE TABLE NORDA_PCP.T_ATOMICA (ID NUMBER(10) PRIMARY KEY)"));
    s.begin();
    s.execute(QStringLiteral("INSERT INTO NORDA_PCP.T_ATOMICA (ID) VALUES (1)"));
    // PostgreSQL alone would refuse every further statement of a transaction after an error. The
    // insert of 2 and the commit below succeed only if the session has undone the failed insert by
    // itself and kept row 1.
    const QString duplicate =
        errorOf([&] { s.execute(QStringLiteral("INSERT INTO NORDA_PCP.T_ATOMICA (ID) VALUES (1)")); });
    EXPECT_TRUE(duplicate.startsWith(QStringLiteral("ORA-00001: unique constraint (NORDA_PCP.")))
        << duplicate.toStdString();
    s.execute(QStringLiteral("INSERT INTO NORDA_PCP.T_ATOMICA (ID) VALUES (2)"));
    s.commit();
    EXPECT_EQ(s.queryValue(QStringLiteral("SELECT COUNT(*) FROM NORDA_PCP.T_ATOMICA")).toInt(), 2);

    // No begin() stands before this block, so the block is its own unit of work: row 3 goes in,
    // the raised error takes it out again, and the count stays at 2 with no transaction left open.
    const QString failed = errorOf([&] {
        s.execute(
            QStringLiteral("BEGIN INSERT INTO NORDA_PCP.T_ATOMICA (ID) VALUES (3); "
                           "RAISE_APPLICATION_ERROR(-20102, 'Caixa já está em outro pallet'); END;"));
    });
    EXPECT_EQ(failed, QStringLiteral("ORA-20102: Caixa já está em outro pallet"));
    EXPECT_EQ(s.queryValue(QStringLiteral("SELECT COUNT(*) FROM NORDA_PCP.T_ATOMICA")).toInt(), 2);
    EXPECT_FALSE(s.inTransaction());
}

TEST_F(PgSessionTest, a_row_one_terminal_locks_is_refused_to_another_that_will_not_wait) {
    Session& a = *session_;
    auto b = Session::openTrusted(url_);
    a.execute(QStringLiteral("CREATE TABLE NORDA_PCP.T_TRAVA (ID NUMBER(10) PRIMARY KEY, N NUMBER)"));
    a.execute(QStringLiteral("INSERT INTO NORDA_PCP.T_TRAVA (ID, N) VALUES (1, 0)"));
    a.begin();
    a.lockRows(QStringLiteral("NORDA_PCP.T_TRAVA"), {{QStringLiteral("ID"), 1}});
    // The lock goes with the next statement, the one that reads what it locked.
    EXPECT_EQ(a.queryValue(QStringLiteral("SELECT N FROM NORDA_PCP.T_TRAVA WHERE ID = 1")).toInt(), 0);
    // NOWAIT makes the server answer at once instead of waiting for terminal a, and the session
    // reports that as ORA-00054.
    const QString busy = errorOf(
        [&] { b->query(QStringLiteral("SELECT N FROM NORDA_PCP.T_TRAVA WHERE ID = 1 FOR UPDATE NOWAIT")); });
    EXPECT_TRUE(busy.startsWith(QStringLiteral("ORA-00054"))) << busy.toStdString();
    // N goes from 0 to 1 under the lock. Terminal b can lock the row only after this commit, and
    // must then read 1.
    a.execute(QStringLiteral("UPDATE NORDA_PCP.T_TRAVA SET N = N + 1 WHERE ID = 1"));
    a.commit();
    b->begin();
    b->lockRows(QStringLiteral("NORDA_PCP.T_TRAVA"), {{QStringLiteral("ID"), 1}});
    EXPECT_EQ(b->queryValue(QStringLiteral("SELECT N FROM NORDA_PCP.T_TRAVA WHERE ID = 1")).toInt(), 1);
    b->rollback();
    // The lock's text is prepared once a connection: it serves after a rollback, and a connection
    // made again prepares it anew.
    const auto lockedRead = [&] {
        // Each call is a complete transaction, so the lock is released at the end and the helper
        // can run again, also on a new connection.
        b->begin();
        b->lockRows(QStringLiteral("NORDA_PCP.T_TRAVA"), {{QStringLiteral("ID"), 1}});
        const int n = b->queryValue(QStringLiteral("SELECT N FROM NORDA_PCP.T_TRAVA WHERE ID = 1")).toInt();
        b->commit();
        return n;
    };
    EXPECT_EQ(lockedRead(), 1);
    // The inner query runs first and gives the process id of b's connection, which terminal a then
    // ends from outside.
    a.queryValue(QStringLiteral("SELECT pg_terminate_backend(:pid) FROM DUAL"),
                 {{QStringLiteral("pid"),
                   b->queryValue(QStringLiteral("SELECT pg_backend_pid() FROM DUAL")).toString()}});
    // The first statement after the break reports the loss and is not repeated silently; the
    // locked read that follows it is what runs on a new connection.
    EXPECT_TRUE(errorOf([&] {
                    b->queryValue(QStringLiteral("SELECT 1 FROM DUAL"));
                }).startsWith(QStringLiteral("ORA-03113")));
    EXPECT_EQ(lockedRead(), 1);
    // Terminal a has committed, so it has no transaction that could hold a lock. The refusal comes
    // from lockRows() itself, without a following statement.
    EXPECT_TRUE(errorOf([&] {
                    a.lockRows(QStringLiteral("NORDA_PCP.T_TRAVA"), {{QStringLiteral("ID"), 1}});
                }).startsWith(QStringLiteral("ORA-00600")));
}

// A lock waits for the session's next statement, savepoint or commit; when it is refused there,
// only the lock is undone, or at a commit the whole transaction, and nothing is reported as done.
TEST_F(PgSessionTest, a_lock_refused_with_a_later_command_undoes_only_what_it_must) {
    Session& a = *session_;
    auto b = Session::openTrusted(url_);
    a.execute(QStringLiteral("CREATE TABLE NORDA_PCP.T_ESPERA (ID NUMBER(10) PRIMARY KEY, N NUMBER)"));
    a.execute(QStringLiteral("INSERT INTO NORDA_PCP.T_ESPERA (ID, N) VALUES (1, 0)"));
    a.execute(QStringLiteral("INSERT INTO NORDA_PCP.T_ESPERA (ID, N) VALUES (2, 0)"));
    a.execute(QStringLiteral("INSERT INTO NORDA_PCP.T_ESPERA (ID, N) VALUES (3, 0)"));
    // Waiting for terminal b fails within a moment instead of after the 30 s of a real session.
    a.queryValue(QStringLiteral("SELECT set_config('lock_timeout', '300', false) FROM DUAL"));
    // This only asks for the lock. Each step below depends on which later command carries it to
    // the server.
    const auto lock = [](Session& s, int id) {
        s.lockRows(QStringLiteral("NORDA_PCP.T_ESPERA"), {{QStringLiteral("ID"), id}});
    };
    // Counted through b, so it sees what a has committed and nothing that a still has open.
    const auto count = [&](const char* where) {
        return b
            ->queryValue(QStringLiteral("SELECT COUNT(*) FROM NORDA_PCP.T_ESPERA WHERE ") +
                         QLatin1String(where))
            .toInt();
    };
    // Probes from b whether a holds the row. The refused probe undoes only itself, so b keeps its
    // transaction and its lock on row 2. If the row were free, b would take the lock itself.
    const auto heldByA = [&](int id) {
        return errorOf([&] {
                   b->query(QStringLiteral("SELECT N FROM NORDA_PCP.T_ESPERA WHERE ID = %1 FOR UPDATE NOWAIT")
                                .arg(id));
               })
            .startsWith(QStringLiteral("ORA-00054"));
    };
    // The query after the lock sends it, so b really holds row 2 from here until its rollback, and
    // each lock that a asks for on that row has to fail.
    b->begin();
    lock(*b, 2);
    b->query(QStringLiteral("SELECT N FROM NORDA_PCP.T_ESPERA WHERE ID = 2"));

    // Refused with the next statement: the statement does not run, the transaction goes on with
    // the locks and the work before it.
    a.begin();
    lock(a, 1);
    // This carries the lock on row 1 and sets N to 1, the work that must survive the refusals
    // below.
    a.execute(QStringLiteral("UPDATE NORDA_PCP.T_ESPERA SET N = 1 WHERE ID = 1"));
    lock(a, 2);
    // The pending lock on row 2 goes first and runs into the timeout, so the update to 9 never
    // takes place and N is still 1.
    const QString refused =
        errorOf([&] { a.execute(QStringLiteral("UPDATE NORDA_PCP.T_ESPERA SET N = 9 WHERE ID = 1")); });
    EXPECT_TRUE(refused.startsWith(QStringLiteral("ORA-00054"))) << refused.toStdString();
    ASSERT_TRUE(a.inTransaction());
    EXPECT_EQ(a.queryValue(QStringLiteral("SELECT N FROM NORDA_PCP.T_ESPERA WHERE ID = 1")).toInt(), 1);
    EXPECT_TRUE(heldByA(1));

    // A savepoint sends the locks before it, so rolling back to it keeps them; a lock taken after it
    // goes with the rollback and no longer waits for b.
    lock(a, 3);
    // Row 3 is locked on the server before the savepoint is set, which puts the lock outside the
    // part that is rolled back.
    a.savepoint(QStringLiteral("DEPOIS_DA_TRAVA"));
    // Asked for and withdrawn before a command could send it.
    lock(a, 2);
    a.rollbackToSavepoint(QStringLiteral("DEPOIS_DA_TRAVA"));
    // A lock still pending on row 2 would make this read fail. The read itself asks for no lock,
    // so b does not hold it up.
    EXPECT_EQ(errorOf([&] { a.query(QStringLiteral("SELECT N FROM NORDA_PCP.T_ESPERA")); }), QString());
    EXPECT_TRUE(heldByA(3));

    // A release sends the locks first: a refusal comes while the savepoint stands, so its caller
    // can still roll back to it.
    a.savepoint(QStringLiteral("CHAMADA"));
    // Work inside the savepoint, there to show that the rollback after the refused release still
    // reaches it: N goes from 1 to 7 and back to 1.
    a.execute(QStringLiteral("UPDATE NORDA_PCP.T_ESPERA SET N = 7 WHERE ID = 1"));
    lock(a, 2);
    const QString atRelease = errorOf([&] { a.releaseSavepoint(QStringLiteral("CHAMADA")); });
    EXPECT_TRUE(atRelease.startsWith(QStringLiteral("ORA-00054"))) << atRelease.toStdString();
    a.rollbackToSavepoint(QStringLiteral("CHAMADA"));
    EXPECT_EQ(a.queryValue(QStringLiteral("SELECT N FROM NORDA_PCP.T_ESPERA WHERE ID = 1")).toInt(), 1);
    // Terminal b gives row 2 back here; a has no lock pending any more, so its commit goes through
    // with N = 1.
    b->rollback();
    a.commit();
    EXPECT_EQ(count("ID = 1 AND N = 1"), 1);

    // Refused with the commit: nothing of the transaction stays.
    b->begin();
    // Row 2 is taken again, this time to have the refusal meet a commit.
    lock(*b, 2);
    b->query(QStringLiteral("SELECT N FROM NORDA_PCP.T_ESPERA WHERE ID = 2"));
    a.begin();
    a.execute(QStringLiteral("UPDATE NORDA_PCP.T_ESPERA SET N = 5 WHERE ID = 1"));
    lock(a, 2);
    // The commit sends the waiting lock first. Its refusal rolls back the update to 5 as well and
    // ends the transaction, so the caller has nothing left to roll back and N is still 1.
    const QString atCommit = errorOf([&] { a.commit(); });
    EXPECT_TRUE(atCommit.startsWith(QStringLiteral("ORA-00054"))) << atCommit.toStdString();
    EXPECT_FALSE(a.inTransaction());
    b->rollback();
    EXPECT_EQ(count("ID = 1 AND N = 1"), 1);
}

TEST_F(PgSessionTest, a_broken_connection_fails_the_statement_in_flight_and_the_next_one_reconnects) {
    Session& s = *session_;
    s.execute(QStringLiteral("CREATE TABLE NORDA_PCP.T_QUEDA (ID NUMBER(10) PRIMARY KEY)"));
    // The process id has to be read while the connection lives; the other session uses it to end
    // exactly this one.
    const QVariant pid = s.queryValue(QStringLiteral("SELECT pg_backend_pid() FROM DUAL"));
    s.begin();
    s.execute(QStringLiteral("INSERT INTO NORDA_PCP.T_QUEDA (ID) VALUES (1)"));
    auto other = Session::openTrusted(url_);
    other->queryValue(QStringLiteral("SELECT pg_terminate_backend(:pid) FROM DUAL"),
                      {{QStringLiteral("pid"), pid.toString()}});
    // The session learns of the break only when it next uses the connection. The insert cannot be
    // repeated on a new connection, because the insert of row 1 before it is lost too.
    const QString lost =
        errorOf([&] { s.execute(QStringLiteral("INSERT INTO NORDA_PCP.T_QUEDA (ID) VALUES (2)")); });
    EXPECT_TRUE(lost.startsWith(QStringLiteral("ORA-03113"))) << lost.toStdString();
    EXPECT_FALSE(s.inTransaction());
    // A caller's usual clean-up after an error: with the transaction already gone it must pass
    // without an error of its own.
    s.rollback();
    // The company context and the work of the lost transaction: the first is the session's, the
    // second is gone with the connection.
    EXPECT_EQ(s.queryValue(QStringLiteral("SELECT NORDA.PKG_NORDA.GET_EMPRESA FROM DUAL")).toInt(), 1);
    EXPECT_EQ(s.queryValue(QStringLiteral("SELECT COUNT(*) FROM NORDA_PCP.T_QUEDA")).toInt(), 0);
}

TEST_F(PgSessionTest, reads_run_together_go_in_one_round_trip_and_fail_like_one_read) {
    Session& s = *session_;
    // Reads sent in one pipeline with one sync run in one implicit transaction of the server; read
    // one after the other, each has its own.
    const QString text = QStringLiteral("SELECT txid_current() FROM DUAL WHERE 1 = :one");
    const std::unique_ptr<db::Statement> first = s.prepare(text);
    const std::unique_ptr<db::Statement> second = s.prepare(text);
    // The same text is bound once with a string and once with a number, and both must find 1 = 1
    // true and return a row.
    std::vector<db::BoundValue> firstValues{{QStringLiteral("1")}};  // typed by the server
    std::vector<db::BoundValue> secondValues{{1.0}};
    db::ResultSet firstRows;
    db::ResultSet secondRows;
    // Each entry holds pointers to its statement, values and result, so all of these must live as
    // long as `reads`, which serves four calls below.
    const std::vector<db::Connection::Read> reads{{first.get(), &firstValues, &firstRows},
                                                  {second.get(), &secondValues, &secondRows}};
    s.executeReads(reads);
    ASSERT_EQ(firstRows.rowCount, 1);
    ASSERT_EQ(secondRows.rowCount, 1);
    EXPECT_EQ(firstRows.at(0, 0), secondRows.at(0, 0));
    // Names the base class's version outright, passing by the session's own, to run the same reads
    // one after the other for comparison.
    s.Connection::executeReads(reads);
    EXPECT_NE(firstRows.at(0, 0), secondRows.at(0, 0));

    // A dropped connection fails them as it fails one statement; the next reads reconnect.
    const QVariant pid = s.queryValue(QStringLiteral("SELECT pg_backend_pid() FROM DUAL"));
    Session::openTrusted(url_)->queryValue(QStringLiteral("SELECT pg_terminate_backend(:pid) FROM DUAL"),
                                           {{QStringLiteral("pid"), pid.toString()}});
    const QString lost = errorOf([&] { s.executeReads(reads); });
    EXPECT_TRUE(lost.startsWith(QStringLiteral("ORA-03113"))) << lost.toStdString();
    // The same prepared statements are used again, so they have to work on the new connection
    // although they were prepared on the lost one.
    s.executeReads(reads);
    EXPECT_EQ(firstRows.at(0, 0), secondRows.at(0, 0));
}

TEST_F(PgSessionTest, users_log_on_as_server_roles_and_a_refusal_shows_no_password) {
    erpdb::setUserPassword(url_, QStringLiteral("OPERADOR"), QStringLiteral("Senha-123"));
    // The name is given in lower case and still finds the user; USER and userName() both report it
    // in upper case.
    auto s = Session::open(url_, QStringLiteral("operador"), QStringLiteral("Senha-123"));
    EXPECT_EQ(s->queryValue(QStringLiteral("SELECT USER FROM DUAL")).toString(), QStringLiteral("OPERADOR"));
    EXPECT_EQ(s->userName(), QStringLiteral("OPERADOR"));
    // SetUp set the company for its own session only; this one starts without it.
    s->execute(QStringLiteral("BEGIN NORDA.PKG_NORDA.SET_EMPRESA(1); END;"));
    EXPECT_GT(s->queryValue(QStringLiteral("SELECT COUNT(*) FROM NORDA_FIS.EMPRESA")).toInt(), 0);

    // The user exists and only the password is wrong, so the refusal concerns the password, and
    // its text must not repeat what was typed.
    const QString refused =
        errorOf([&] { Session::open(url_, QStringLiteral("OPERADOR"), QStringLiteral("Errada-9")); });
    EXPECT_TRUE(refused.startsWith(QStringLiteral("ORA-01017"))) << refused.toStdString();
    EXPECT_FALSE(refused.contains(QStringLiteral("Errada"))) << refused.toStdString();

    erpdb::setRolePassword(url_, QStringLiteral("NORDA_SUPERVISOR"), QStringLiteral("Papel-456"));
    // A wrong role password fails this statement alone: the session stays logged on, and the next
    // attempt with the right one enables the role.
    EXPECT_TRUE(errorOf([&] {
                    s->execute(QStringLiteral("SET ROLE NORDA_SUPERVISOR IDENTIFIED BY \"Errada-9\""));
                }).startsWith(QStringLiteral("ORA-01979")));
    s->execute(QStringLiteral("SET ROLE NORDA_SUPERVISOR IDENTIFIED BY \"Papel-456\""));
    // Asked in lower case for a role that was set in upper case.
    EXPECT_TRUE(s->roleEnabled(QStringLiteral("norda_supervisor")));
}

}  // namespace
