// Transactions: a unit of work commits when it returns and rolls back on any exception, a joined
// transaction is left to its owner, a failed statement leaves the transaction to its owner, and
// two connections writing at once lose nothing.
#include "db/DatabaseError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "support/ErpDbFixture.h"

#include <functional>
#include <stdexcept>
#include <thread>

using testsupport::ErpDbTest;

// Each test begins with one company in the table, so companies() gives 1 when everything was
// undone and one more for each row that stayed. Codes 2 and 3 are free for insert(), and inserting
// the same code twice is how the tests make a statement fail.
class TransactionTest : public ErpDbTest {
protected:
    int companies() { return value(QStringLiteral("select count(*) from norda_fis.empresa")).toInt(); }
    void insert(int code) {
        exec(QStringLiteral("insert into norda_fis.empresa (codigo_empresa, razao_social) values (:c, 'x')"),
             {{QStringLiteral("c"), code}});
    }
};

TEST_F(TransactionTest, rolls_back_unless_committed_also_on_an_exception) {
    try {
        // Leaving the block by the exception destroys t before the catch body runs. As commit()
        // was not reached, its destructor rolls back, and company 2 can be inserted again below
        // without a duplicate key.
        db::Transaction t(database());
        insert(2);
        throw std::runtime_error("operator cancelled");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(database().inTransaction());
    EXPECT_EQ(companies(), 1);

    {
        db::Transaction t(database());
        insert(2);
        t.commit();
    }
    EXPECT_EQ(companies(), 2);
}

TEST_F(TransactionTest, joins_an_open_transaction_and_leaves_its_end_to_the_owner) {
    database().startTransaction();
    {
        // The transaction was started by hand, so inner finds it open and owns() is false. Its
        // destructor runs without a commit() and must still not roll back; the owner's rollback()
        // then removes company 2 as well.
        db::Transaction inner(database());
        EXPECT_FALSE(inner.owns());
        insert(2);
    }
    EXPECT_TRUE(database().inTransaction());
    database().rollback();
    EXPECT_EQ(companies(), 1);
}

TEST_F(TransactionTest, a_failed_statement_leaves_the_transaction_open_with_earlier_work) {
    database().startTransaction();
    insert(2);
    // The second insert of code 2 breaks the key. Only that statement is undone: the count of 2
    // inside the open transaction shows the first row still there, ready to be committed.
    EXPECT_THROW(insert(2), db::DatabaseError);
    EXPECT_TRUE(database().inTransaction());
    EXPECT_EQ(companies(), 2);
    database().commit();
    EXPECT_EQ(companies(), 2);
}

TEST_F(TransactionTest, two_connections_writing_at_once_neither_fail_nor_lose_a_write) {
    // The counter is a NUMBER(10): a server holds a column to its precision, as Oracle does.
    exec(QStringLiteral("insert into norda_ven.layout_exp (id_layout_exp, id_idioma) values (1, 0)"));
    constexpr int kPerThread = 150;
    // Each thread opens its own session and reports through its own string, which is read only
    // after join(). The database error is caught here because an exception that leaves a thread
    // function ends the whole program.
    auto worker = [this](bool explicitTransactions, QString* failure) {
        auto s = openSession();
        try {
            for (int i = 0; i < kPerThread; ++i) {
                if (explicitTransactions)
                    s->begin();
                // Reading first makes the explicit transaction start as a reader and turn into a
                // writer at the update. On SQLite that change can fail when the other connection
                // has written in between.
                s->execute(
                    QStringLiteral("select id_idioma from norda_ven.layout_exp where id_layout_exp = 1"));
                s->execute(QStringLiteral(
                    "update norda_ven.layout_exp set id_idioma = id_idioma + 1 where id_layout_exp = 1"));
                if (explicitTransactions)
                    s->commit();
            }
        } catch (const db::DatabaseError& e) {
            *failure = e.message();
        }
    };
    QString failureA, failureB;
    std::thread a(worker, true, &failureA);
    std::thread b(worker, false, &failureB);
    a.join();
    b.join();
    EXPECT_TRUE(failureA.isEmpty()) << failureA.toStdString();
    EXPECT_TRUE(failureB.isEmpty()) << failureB.toStdString();
    // The counter starts at 0 and both threads add 1 in 150 rounds, so 300 is right and anything
    // lower means a lost update.
    EXPECT_EQ(value(QStringLiteral("select id_idioma from norda_ven.layout_exp")).toInt(), 2 * kPerThread);
}

TEST_F(TransactionTest, run_commits_when_the_work_returns_and_gives_back_its_result) {
    const int result = db::Transaction::run(database(), [&] {
        insert(2);
        EXPECT_TRUE(database().inTransaction());
        return 42;
    });
    EXPECT_EQ(result, 42);
    EXPECT_FALSE(database().inTransaction());
    auto other = openSession();  // committed: another connection sees it
    EXPECT_EQ(other->queryValue(QStringLiteral("select count(*) from norda_fis.empresa")).toInt(), 2);
}

TEST_F(TransactionTest, run_rolls_back_on_any_exception_and_lets_it_go_on) {
    // NotStd has no standard base class, so a run() that caught only std::exception would miss it
    // and leave the transaction open.
    struct NotStd {
        int code;
    };
    const std::function<void()> throwers[] = {
        [] { throw db::DatabaseError(QStringLiteral("ORA-00001: unique constraint violated")); },
        [] { throw std::runtime_error("operator cancelled"); },
        [] { throw NotStd{7}; },
    };
    for (const auto& fail : throwers) {
        bool caught = false;
        try {
            db::Transaction::run(database(), [&] {
                // Code 2 is inserted again in every round. Had an earlier round kept its row, this
                // insert would fail first and its error would replace the one thrown by fail().
                insert(2);
                fail();
            });
        } catch (const db::DatabaseError& e) {
            caught = e.message().startsWith(QLatin1String("ORA-00001"));
        } catch (const std::runtime_error& e) {
            caught = std::string(e.what()) == "operator cancelled";
        } catch (const NotStd& e) {
            caught = e.code == 7;
        }
        EXPECT_TRUE(caught);
        EXPECT_FALSE(database().inTransaction());
        EXPECT_EQ(companies(), 1);
    }
}

TEST_F(TransactionTest, run_inside_an_open_transaction_joins_it_and_leaves_the_end_to_its_owner) {
    auto outer = [&] {
        insert(2);
        db::Transaction::run(database(), [&] { insert(3); });
        EXPECT_TRUE(database().inTransaction());  // the inner one did not commit
        insert(3);                                // fails: the outer one rolls back both rows
    };
    EXPECT_THROW(db::Transaction::run(database(), outer), db::DatabaseError);
    EXPECT_FALSE(database().inTransaction());
    EXPECT_EQ(companies(), 1);

    database().startTransaction();
    try {
        db::Transaction::run(database(), [&] {
            // Here the owner swallows the inner failure and commits. run() joined, so it passes
            // the exception on without a rollback, and company 2 is kept: 1 + 1 = 2.
            insert(2);
            throw std::runtime_error("inner failure");
        });
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(database().inTransaction());  // still the owner's to end
    database().commit();
    EXPECT_EQ(companies(), 2);
}
