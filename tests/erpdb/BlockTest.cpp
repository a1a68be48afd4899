// Anonymous blocks: package calls, DML, COMMIT inside the block, exception handlers, output
// variables, that a failed block never commits behind its caller's back, and that only blocks
// that write wait for another terminal's transaction.
#include "db/DatabaseError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "erpdb/sqlite/SqliteSession.h"
#include "support/ErpDbFixture.h"
#include "support/Errors.h"

#include <sqlite3.h>

using testsupport::databaseErrorOf;
using testsupport::ErpDbTest;

namespace {

// One arg() call fills both places of %1, so code 2 gives (2, 'E2'). The closing semicolon belongs
// to the block syntax; tests that execute the insert as a plain statement cut it off with
// chopped(1).
QString insertCompany(int code) {
    return QStringLiteral("insert into norda_fis.empresa (codigo_empresa, razao_social) values (%1, 'E%1');")
        .arg(code);
}
const QString kFailingCall = QStringLiteral("norda.pkg_norda.set_empresa(99);");  // no company 99
const QString kCancelando = QStringLiteral("NORDA_PCP.PKG_LOTE_ENTRADA.V_CANCELANDO_IMPRESSAO");

}  // namespace

// The blocks go through db::Query as application code would send them, while session() lets a test
// look at the transaction state and the package variables behind it.
class BlockTest : public ErpDbTest {
protected:
    int companies() { return value(QStringLiteral("select count(*) from norda_fis.empresa")).toInt(); }
    // Turns a database error into its message, and an empty string stands for success. Tests can
    // therefore check both outcomes with one call; other kinds of exception still leave the
    // method.
    QString run(const QString& block) {
        db::Query q(database());
        q.setSql(block);
        try {
            q.execSQL();
        } catch (const db::DatabaseError& e) {
            return e.message();
        }
        return {};
    }
};

TEST_F(BlockTest, runs_calls_dml_and_package_assignments_in_order) {
    // The order matters: set_empresa(2) needs a company that exists, and company 2 is inserted by
    // the statement just before it in the same block. The leading and trailing blanks and line
    // breaks must not disturb the parsing.
    const QString error = run(
        QStringLiteral(" begin\n") + insertCompany(2) +
        QStringLiteral("\n norda.pkg_norda.set_empresa(2);\n"
                       " norda_pcp.pkg_lote_entrada.v_cancelando_impressao := 1;\n"
                       " norda_pcp.pkg_lote_entrada.v_motivo_nao_impressao := 'Sem ' || 'papel';\n end; "));
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(companies(), 2);
    EXPECT_EQ(value(QStringLiteral("select norda.pkg_norda.get_empresa from dual")).toInt(), 2);
    // One variable is read back by its upper-case name and the next by its lower-case name, though
    // the block writes both in lower case: names do not depend on case.
    EXPECT_EQ(session()
                  .packageVariable(QStringLiteral("NORDA_PCP.PKG_LOTE_ENTRADA.V_CANCELANDO_IMPRESSAO"))
                  .toInt(),
              1);
    EXPECT_EQ(session()
                  .packageVariable(QStringLiteral("norda_pcp.pkg_lote_entrada.v_motivo_nao_impressao"))
                  .toString(),
              QStringLiteral("Sem papel"));
}

TEST_F(BlockTest, a_failed_block_undoes_its_work_and_leaves_the_callers_transaction_open) {
    // Outside a transaction: the block is one unit.
    EXPECT_FALSE(
        run(QStringLiteral("BEGIN ") + insertCompany(2) + kFailingCall + QStringLiteral(" END;")).isEmpty());
    // The insert of company 2 succeeded before the call for company 99 failed, so a count of 1
    // shows that the block's finished statements were undone with it.
    EXPECT_EQ(companies(), 1);
    EXPECT_FALSE(session().inTransaction());

    // Inside the caller's transaction: its earlier work stays, the transaction stays open.
    session().begin();
    // The cases differ in who owns the row: company 3 comes from the caller and stays, company 4
    // comes from the failed block and goes. That gives 1 + 1 = 2 until the caller's own rollback.
    exec(insertCompany(3).chopped(1));
    EXPECT_FALSE(
        run(QStringLiteral("BEGIN ") + insertCompany(4) + kFailingCall + QStringLiteral(" END;")).isEmpty());
    EXPECT_TRUE(session().inTransaction());
    EXPECT_EQ(companies(), 2);
    session().rollback();
    EXPECT_EQ(companies(), 1);
}

TEST_F(BlockTest, commit_inside_the_block_keeps_what_came_before_it) {
    // COMMIT splits the block's work. Company 2 lies before it and is permanent; company 3 lies
    // after it and is undone when the call fails, so one of the two codes is found.
    const QString error =
        run(QStringLiteral("begin /*PRG# 6312*/ ") + insertCompany(2) + QStringLiteral(" commit; ") +
            insertCompany(3) + kFailingCall + QStringLiteral(" end;"));
    EXPECT_TRUE(error.startsWith(QLatin1String("ORA-20000"))) << error.toStdString();
    EXPECT_EQ(value(QStringLiteral("select count(*) from norda_fis.empresa where codigo_empresa in (2, 3)"))
                  .toInt(),
              1);
    EXPECT_FALSE(session().inTransaction());
}

TEST_F(BlockTest, exception_handlers_run_their_statements_and_raise_again_when_told) {
    // Handled: the work before the failure stays.
    EXPECT_TRUE(run(QStringLiteral("BEGIN ") + insertCompany(2) + kFailingCall +
                    QStringLiteral(" EXCEPTION WHEN OTHERS THEN ") + kCancelando +
                    QStringLiteral(" := 1; END;"))
                    .isEmpty());
    // The handler ends normally, so the block counts as successful and company 2 is kept, although
    // the same two statements without a handler would leave nothing.
    EXPECT_EQ(companies(), 2);
    EXPECT_EQ(session().packageVariable(kCancelando).toInt(), 1);

    // Re-raised: the original error reaches the caller and nothing stays.
    const QString error = run(QStringLiteral("BEGIN ") + insertCompany(3) + kFailingCall +
                              QStringLiteral(" EXCEPTION WHEN OTHERS THEN ") + kCancelando +
                              QStringLiteral(" := 0; RAISE; END;"));
    EXPECT_TRUE(error.contains(QLatin1String("Empresa 99"))) << error.toStdString();
    EXPECT_EQ(companies(), 2);
    // RAISE undoes the insert of company 3 but not the handler's assignment. Package variables are
    // session state outside the transaction; had this one been rolled back too, it would still
    // hold the 1 from the first block.
    EXPECT_EQ(session().packageVariable(kCancelando).toInt(), 0);
}

TEST_F(BlockTest, raise_application_error_carries_its_number_and_text) {
    EXPECT_EQ(
        run(QStringLiteral("begin raise_application_error(-20010, 'Pallet ' || :id || ' fechado'); end;")
                .replace(QLatin1String(":id"), QLatin1String("'7'"))),
        QStringLiteral("ORA-20010: Pallet 7 fechado"));
}

TEST_F(BlockTest, select_into_and_assignments_write_output_parameters_back) {
    db::Query q(database());
    q.setSql(QStringLiteral(
        "begin select razao_social into :nome from norda_fis.empresa where codigo_empresa = :c;"
        " :dobro := :c * 2; end;"));
    // Every parameter gets a value first, the two output ones included, and execSQL() then
    // overwrites those. :c occurs twice in the block but is one parameter, so setting 1 serves the
    // query and gives 1 * 2 = 2.
    q.paramByName(QStringLiteral("c")).setAsFloat(1);
    q.paramByName(QStringLiteral("nome")).setAsString(QString());
    q.paramByName(QStringLiteral("dobro")).setAsFloat(0);
    q.execSQL();
    EXPECT_EQ(q.paramByName(QStringLiteral("nome")).value().toString(), QStringLiteral("Frigorifico Teste"));
    EXPECT_DOUBLE_EQ(q.paramByName(QStringLiteral("dobro")).value().toDouble(), 2);

    // The same query object runs again with another value. No company 42 exists, and a SELECT INTO
    // without a row is an error instead of leaving the old name in place.
    q.paramByName(QStringLiteral("c")).setAsFloat(42);
    try {
        q.execSQL();
        FAIL() << "no row but no error";
    } catch (const db::DatabaseError& e) {
        EXPECT_TRUE(e.message().startsWith(QLatin1String("ORA-01403")));
    }
}

TEST_F(BlockTest, what_it_cannot_run_is_refused_with_the_name_or_the_block) {
    // Each block is paired with a piece of text its error must contain, so the message points to
    // the cause. v_cancelando is the beginning of an existing variable's name, and that must not
    // be enough to match it.
    const struct {
        const char* block;
        const char* mentions;
    } cases[] = {
        {"begin norda_pcp.pkg_pallet.nao_existe(1); end;", "NORDA_PCP.PKG_PALLET.NAO_EXISTE"},
        {"begin norda_pcp.pkg_lote_entrada.v_cancelando := 1; end;",
         "PLS-00201: identifier 'NORDA_PCP.PKG_LOTE_ENTRADA.V_CANCELANDO'"},
        {"begin norda.pkg_norda.set_empresa(1, 2); end;", "SET_EMPRESA"},
        {"declare x number; begin null; end;", "DECLARE"},
        {"begin if 1 = 1 then null; end if; end;", "begin if"},
        {"begin select 1 from dual; end;", "INTO"},
        {"begin null; end; select 1 from dual", "after the end"},
        {"begin null;", "END"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.block);
        const QString error = run(QString::fromUtf8(c.block));
        EXPECT_TRUE(error.startsWith(QLatin1String("ORA-06550"))) << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.mentions), Qt::CaseInsensitive))
            << error.toStdString();
    }
}

TEST_F(BlockTest, registers_the_use_of_an_export_layout) {
    exec(QStringLiteral("insert into norda_ven.layout_exp (id_layout_exp, ativo) values (5, 1)"));
    db::Query q(database());
    q.setSql(
        QStringList{QStringLiteral(" begin "),
                    QStringLiteral("   norda_ven.pkg_layout_exp.setar_data_utilizacao(:id_layout_exp); "),
                    QStringLiteral(" end; ")});
    // The block is handed over as three lines and names the parameter in lower case, yet it is
    // found by its upper-case name. The row was inserted without data_utilizacao, so a value there
    // can only come from the procedure.
    q.paramByName(QStringLiteral("ID_LAYOUT_EXP")).setAsFloat(5);
    q.execSQL();
    EXPECT_FALSE(value(QStringLiteral("select data_utilizacao from norda_ven.layout_exp")).isNull());
}

TEST_F(BlockTest, only_blocks_that_write_wait_for_another_terminals_transaction) {
    if (onServer())
        GTEST_SKIP() << "the file's one writer; the server locks rows (PgSessionTest)";
    exec(QStringLiteral("insert into norda_ven.layout_exp (id_layout_exp, ativo) values (5, 1)"));
    session().begin();  // terminal 1 holds the write lock in a long transaction
    exec(insertCompany(2).chopped(1));

    auto other = erpdb::Session::openTrusted(path());  // terminal 2 logs in meanwhile
    // Waiting for the lock fails within a moment instead of after the 30 s of a real session.
    sqlite3_busy_timeout(erpdb::sqlite::sqliteSession(*other).handle(), 50);
    // These blocks change session state such as the current company or a package variable, and at
    // most read tables. They must therefore get through while terminal 1 holds SQLite's single
    // write lock.
    const QString login[] = {
        QStringLiteral("BEGIN NORDA.SET_NLS_PARAMETERS; END;"),
        QStringLiteral("BEGIN NORDA.PKG_NORDA.SET_EMPRESA(:empresa); END;"),
        QStringLiteral("begin select razao_social into :nome from norda_fis.empresa where codigo_empresa = "
                       ":empresa; norda_pcp.pkg_lote_entrada.v_motivo_nao_impressao := :nome; end;"),
    };
    for (const QString& block : login) {
        SCOPED_TRACE(block.toStdString());
        const QString error = databaseErrorOf([&] {
            // One parameter list serves all three blocks, although the first block names none of
            // the parameters and the second only one.
            other->execute(block, {{QStringLiteral("empresa"), 1.0}, {QStringLiteral("nome"), QString()}});
        });
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        EXPECT_FALSE(other->inTransaction());
    }
    // Success alone would not prove that the blocks did anything, so their effects are read back:
    // the company, the decimal comma and the name copied into the package variable.
    EXPECT_EQ(other->queryValue(QStringLiteral("select norda.pkg_norda.get_empresa from dual")).toInt(), 1);
    EXPECT_EQ(other->queryValue(QStringLiteral("select to_char(1.5) from dual")).toString(),
              QStringLiteral("1,5"));
    EXPECT_EQ(other->packageVariable(QStringLiteral("NORDA_PCP.PKG_LOTE_ENTRADA.V_MOTIVO_NAO_IMPRESSAO"))
                  .toString(),
              QStringLiteral("Frigorifico Teste"));
    // Terminal 1 has inserted company 2 but not committed it, so terminal 2 still counts one
    // company.
    EXPECT_EQ(other->queryValue(QStringLiteral("select count(*) from norda_fis.empresa")).toInt(), 1);
    // The host's session rows are session-private too.
    const QString sessionRow = databaseErrorOf([&] {
        other->execute(
            QStringLiteral("insert into norda.norda_session (name, n_value) values ('*BDE*X', 1)"));
    });
    EXPECT_TRUE(sessionRow.isEmpty()) << sessionRow.toStdString();

    // Four ways to be a writer: a direct insert, a package procedure that updates, a delete in a
    // nested block, and a locking select. The delete matches no row, so what counts is the kind of
    // statement, not whether it changes something.
    const QString writers[] = {
        QStringLiteral("begin ") + insertCompany(3) + QStringLiteral(" end;"),
        QStringLiteral("begin norda_ven.pkg_layout_exp.setar_data_utilizacao(5); end;"),
        QStringLiteral(
            "begin norda.pkg_norda.set_empresa(1); begin delete from norda_fis.empresa where 1 = 0; "
            "end; end;"),
        QStringLiteral(
            "begin select ativo into :a from norda_ven.layout_exp where id_layout_exp = 5 for update; "
            "end;"),
    };
    for (const QString& block : writers) {
        SCOPED_TRACE(block.toStdString());
        const QString error = databaseErrorOf([&] {
            other->execute(block, {{QStringLiteral("a"), QVariant()}});
        });
        EXPECT_TRUE(error.startsWith(QLatin1String("ORA-00054"))) << error.toStdString();
        EXPECT_FALSE(other->inTransaction());
    }
    // Terminal 1 must give up its lock here. Otherwise the insert by terminal 2 below would wait
    // out its 50 ms and fail.
    session().rollback();

    // Inside terminal 2's own transaction a session block joins it and leaves it open.
    other->begin();
    other->execute(insertCompany(4).chopped(1));
    // Company 4 exists only in terminal 2's uncommitted work. set_empresa(4) can find it because
    // the block runs inside that transaction.
    other->execute(QStringLiteral("BEGIN NORDA.PKG_NORDA.SET_EMPRESA(:empresa); END;"), {{"empresa", 4.0}});
    EXPECT_TRUE(other->inTransaction());
    EXPECT_EQ(other->queryValue(QStringLiteral("select norda.pkg_norda.get_empresa from dual")).toInt(), 4);
    other->rollback();
    EXPECT_EQ(companies(), 1);
}
