// Sessions of the stand-in seen through the data layer: Oracle behaviour of values and errors,
// sequences, session-private key lists, credentials and roles, and who may read the database files.
#include "db/DatabaseError.h"
#include "db/Query.h"
#include "erpdb/Catalog.h"
#include "erpdb/ErpDatabase.h"
#include "erpdb/sqlite/SqliteSession.h"
#include "platform/DayNumber.h"
#include "support/ErpDbFixture.h"
#include "support/Errors.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

using testsupport::databaseErrorOf;
using testsupport::ErpDbTest;

// Adds nothing to ErpDbTest and only gives these tests a suite name of their own. They work
// through inherited helpers: exec and value run one statement, session() and database() reach the
// session under test, openSession() yields a further session on the same data, and path() names
// the database for calls that open it directly.
class SessionTest : public ErpDbTest {};

TEST_F(SessionTest, creates_every_table_with_a_comment) {
    // sqlite_master is SQLite's own schema table, so the query below has nothing to read on a
    // server.
    if (onServer())
        GTEST_SKIP() << "reads the file's own table list";
    // Tables of a module schema carry the schema in their stored name, as in NORDA_PCP__PALLET, so
    // the prefix selects them and passes over bookkeeping tables such as erpdb_comment.
    const QVariant tables = value(
        QStringLiteral("select count(*) from sqlite_master where type = 'table' and name like 'NORDA%'"));
    const QVariant comments =
        value(QStringLiteral("select count(*) from erpdb_comment where kind = 'TABLE'"));
    // Without a lower bound the comparison below would also hold for an empty schema, 0 tables
    // against 0 comments.
    EXPECT_GT(tables.toInt(), 30);
    // Only the counts are compared, so a table added without its comment shows up as a difference
    // of one.
    EXPECT_EQ(tables.toInt(), comments.toInt());
}

TEST_F(SessionTest, sysdate_is_a_date_in_whole_seconds_that_follows_the_clock_offset) {
    db::Query q(database());
    q.setSql(QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL"));
    q.open();
    // The type has to be a date even though SYSDATE is an expression with no column declaration
    // behind it.
    EXPECT_EQ(q.fieldByName(QStringLiteral("Data")).dataType(), db::ftDateTime);
    const QDateTime server = q.fieldByName(QStringLiteral("Data")).asDateTime();
    // Two seconds allow for the time between the two clock readings and for the fraction cut off
    // the first one.
    EXPECT_LE(std::abs(server.secsTo(QDateTime::currentDateTime())), 2);
    // An Oracle DATE holds no fraction of a second.
    EXPECT_EQ(server.time().msec(), 0);

    // The offset is in seconds and is added to the clock: -10800 puts SYSDATE three hours back, so
    // the distance from it to the present is +10800.
    qputenv("ERPDB_CLOCK_OFFSET_SECONDS", "-10800");
    // Opening the same query again runs it anew on the same session, so the offset has to be read
    // when the statement runs and not when the session is opened.
    q.open();
    const QDateTime shifted = q.fieldByName(QStringLiteral("Data")).asDateTime();
    // The environment belongs to the whole process; left set, the offset would shift SYSDATE for
    // the tests that follow.
    qunsetenv("ERPDB_CLOCK_OFFSET_SECONDS");
    EXPECT_NEAR(shifted.secsTo(QDateTime::currentDateTime()), 10800, 2);
}

TEST_F(SessionTest, result_columns_are_upper_case_unless_quoted_and_typed_from_the_schema) {
    // Company 1 comes with the fixture, as the duplicate-key test relies on, so further companies
    // start at 2.
    exec(QStringLiteral("insert into norda_fis.empresa (codigo_empresa, razao_social) values (2, 'Outra')"));
    db::Query q(database());
    q.setSql(
        QStringLiteral("select codigo_empresa, razao_social nome, 'x' \"Texto\" from norda_fis.empresa "
                       "where codigo_empresa = :c"));
    // Bound as the floating-point value 2.0, the key still has to match the row inserted with the
    // literal 2.
    q.paramByName(QStringLiteral("c")).setAsFloat(2);
    q.open();
    // As in Oracle, unquoted names are folded to upper case, an alias replaces the column name,
    // and a quoted alias keeps its spelling.
    EXPECT_EQ(q.fieldNames(), (QStringList{"CODIGO_EMPRESA", "NOME", "Texto"}));
    // The type follows the declared column and not the value: the 2 stored here is a whole number,
    // yet the field is a float.
    EXPECT_EQ(q.field(0).dataType(), db::ftFloat);
    EXPECT_EQ(q.field(1).dataType(), db::ftString);
    EXPECT_EQ(q.field(1).asString(), QStringLiteral("Outra"));
}

TEST_F(SessionTest, empty_strings_are_stored_as_null) {
    // QString() is a null string that Qt also counts as empty. It has to arrive as SQL NULL, since
    // Oracle makes no difference between an empty string and NULL.
    exec(QStringLiteral("insert into norda_fis.empresa (codigo_empresa, razao_social) values (3, :n)"),
         {{QStringLiteral("n"), QString()}});
    EXPECT_TRUE(value(QStringLiteral("select razao_social from norda_fis.empresa where codigo_empresa = 3"))
                    .isNull());
    // The row must also be found by IS NULL inside SQL, and it must be the only one: the company
    // that comes with the fixture has a name.
    EXPECT_EQ(
        value(QStringLiteral("select count(*) from norda_fis.empresa where razao_social is null")).toInt(),
        1);
}

TEST_F(SessionTest, errors_come_in_oracle_words_with_the_module_names) {
    // databaseErrorOf runs the callable and returns the message of the database error it raised,
    // so the text can be examined without a try block in the test.
    const QString duplicate = databaseErrorOf([&] {
        // Key 1 is already taken by the fixture's company.
        exec(
            QStringLiteral("insert into norda_fis.empresa (codigo_empresa, razao_social) values (1, 'Dup')"));
    });
    // Only the start is fixed, because what follows in the parentheses differs between the file
    // and the server.
    EXPECT_TRUE(duplicate.startsWith(QLatin1String("ORA-00001: unique constraint")))
        << duplicate.toStdString();
    // The file names the key's columns, the server (as Oracle) the constraint: both in the module's names.
    EXPECT_TRUE(duplicate.contains(QLatin1String("(NORDA_FIS.")) &&
                duplicate.contains(QLatin1String("EMPRESA")))
        << duplicate.toStdString();

    const QString missing =
        databaseErrorOf([&] { value(QStringLiteral("select * from norda_pcp.nao_existe")); });
    EXPECT_TRUE(missing.startsWith(QLatin1String("ORA-00942"))) << missing.toStdString();
    // The statement runs with the stored name, which has two underscores between schema and table.
    // The error has to turn that back into the dotted name the caller wrote, in upper case.
    EXPECT_TRUE(missing.contains(QLatin1String("NORDA_PCP.NAO_EXISTE"))) << missing.toStdString();

    const QString column =
        databaseErrorOf([&] { value(QStringLiteral("select nao_existe from norda_fis.empresa")); });
    // An unknown column has its own code, ORA-00904, and must not be reported as a missing table.
    EXPECT_TRUE(column.startsWith(QLatin1String("ORA-00904"))) << column.toStdString();
}

// The values run 10 here, 11 in the other session, 12 inside the transaction that is rolled back
// and 13 after it. A gap is allowed, a repeated value is not, because two records would then
// receive the same key.
TEST_F(SessionTest, sequences_never_hand_out_a_value_twice_not_even_after_a_rollback) {
    exec(QStringLiteral("create sequence norda_pcp.sq_teste start with 10"));
    auto other = openSession();
    const QString next = QStringLiteral("SELECT NORDA_PCP.SQ_TESTE.NEXTVAL SEQUENCIAL FROM DUAL");
    // The first NEXTVAL returns the start value itself, not start plus increment.
    EXPECT_EQ(value(next).toInt(), 10);
    // The counter is shared between sessions, so the other one continues at 11.
    EXPECT_EQ(other->queryValue(next).toInt(), 11);

    session().begin();
    EXPECT_EQ(value(next).toInt(), 12);
    // The rollback must not give 12 back. The sequence therefore has to advance independently of
    // the caller's transaction.
    session().rollback();
    EXPECT_EQ(value(next).toInt(), 13);
    EXPECT_EQ(value(QStringLiteral("SELECT NORDA_PCP.SQ_TESTE.CURRVAL FROM DUAL")).toInt(), 13);
    // CURRVAL is the last value this session drew, not the state of the sequence: the other
    // session still sees 11 although the sequence has reached 13.
    EXPECT_EQ(other->queryValue(QStringLiteral("SELECT NORDA_PCP.SQ_TESTE.CURRVAL FROM DUAL")).toInt(), 11);

    // An unknown sequence is reported as such, not as a missing table or column.
    EXPECT_TRUE(databaseErrorOf([&] {
                    value(QStringLiteral("select norda_pcp.sq_nada.nextval from dual"));
                }).startsWith(QLatin1String("ORA-02289")));
    // A session that has not yet called NEXTVAL has no current value, whatever other sessions have
    // drawn, so CURRVAL is an error there.
    auto fresh = openSession();
    EXPECT_TRUE(databaseErrorOf([&] {
                    fresh->queryValue(QStringLiteral("select norda_pcp.sq_teste.currval from dual"));
                }).startsWith(QLatin1String("ORA-08002")));
}

TEST_F(SessionTest, key_lists_are_private_to_each_session_and_convert_text_with_the_session_format) {
    auto other = openSession();
    // Both sessions run this same text. DADOS is bound as text although NUMERO is numeric, so the
    // conversion is left to the session's number format.
    const QString insert =
        QStringLiteral("INSERT INTO NORDA.CLAUSULA_IN ( CHAVE , NUMERO ) VALUES ( :CHAVE , :DADOS )");
    // The comma is the decimal separator here, so this text becomes 1.5; with the 1234 of the next
    // row the sum is 1235.5.
    exec(insert, {{QStringLiteral("CHAVE"), 0}, {QStringLiteral("DADOS"), QStringLiteral("1,5")}});
    exec(insert, {{QStringLiteral("CHAVE"), 0}, {QStringLiteral("DADOS"), QStringLiteral("1234")}});
    // The other session uses the same CHAVE 0, so the key cannot be what keeps the two lists
    // apart.
    other->execute(insert, {{QStringLiteral("CHAVE"), 0}, {QStringLiteral("DADOS"), QStringLiteral("7")}});

    EXPECT_DOUBLE_EQ(
        value(QStringLiteral("select sum(numero) from norda.clausula_in where chave = 0")).toDouble(),
        1235.5);
    // No filter on CHAVE: even a read of the whole table must show only the session's own row.
    EXPECT_DOUBLE_EQ(
        other->queryValue(QStringLiteral("select sum(numero) from norda.clausula_in")).toDouble(), 7);

    // The text is day first with a 24-hour time and goes into a date column, which stores a day
    // number.
    exec(QStringLiteral("INSERT INTO NORDA.CLAUSULA_IN ( CHAVE , DATA ) VALUES ( :CHAVE , :DADOS )"),
         {{QStringLiteral("CHAVE"), 1}, {QStringLiteral("DADOS"), QStringLiteral("15/12/2026 10:30:00")}});
    const double day = value(QStringLiteral("select data from norda.clausula_in where chave = 1")).toDouble();
    // Turning the day number back into a date shows that day and month were not swapped and that
    // the time of day was kept.
    EXPECT_EQ(platform::fromDayNumber(day), QDateTime(QDate(2026, 12, 15), QTime(10, 30)));

    // Text that is no number has to fail on insert; stored as it stands, it would spoil later
    // comparisons with numeric keys.
    const QString bad = databaseErrorOf([&] {
        exec(insert, {{QStringLiteral("CHAVE"), 0}, {QStringLiteral("DADOS"), QStringLiteral("doze")}});
    });
    EXPECT_TRUE(bad.startsWith(QLatin1String("ORA-01722"))) << bad.toStdString();
}

TEST_F(SessionTest, mensagem_erro_gives_the_operator_a_readable_text) {
    // One case for each way of treating a message. A user error loses its code and the ORA-06512
    // call trace; a duplicate key is translated but keeps the constraint name; a busy resource is
    // replaced as a whole; text without a code passes unchanged.
    const struct {
        const char* error;
        const char* expected;
    } cases[] = {
        {"ORA-20001: Caixa já está no pallet 12.\nORA-06512: at line 1", "Caixa já está no pallet 12."},
        {"ORA-00001: unique constraint (NORDA_PCP.PALLET) violated",
         "Registro duplicado: já existe um registro com estes dados (NORDA_PCP.PALLET)."},
        {"ORA-00054: resource busy",
         "Registro em uso por outro usuário. Aguarde um instante e tente novamente."},
        {"Erro sem código", "Erro sem código"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        db::Query q(database());
        q.setSql(QStringLiteral("select norda.pkg_erro.mensagem_erro(:1) mensagem from dual"));
        // The literals contain accented letters, so they are decoded as UTF-8 on the way in and
        // again for the comparison.
        q.paramByName(QStringLiteral("1")).setAsString(QString::fromUtf8(c.error));
        q.open();
        EXPECT_EQ(q.fieldByName(QStringLiteral("mensagem")).asString(), QString::fromUtf8(c.expected));
    }
}

// A window raises a database error again with lines of its own after it (the addressing window's
// "Operação cancelada!", the box dialog's "Processo Cancelado!"): the operator reads them all; only
// the code and the call stack of the database's part go.
TEST_F(SessionTest, mensagem_erro_keeps_every_line_a_window_added_to_the_database_error) {
    const struct {
        const char* error;
        const char* expected;
    } cases[] = {
        {"ORA-20001: Pallet 13 não encontrado.\n\nOperação cancelada!",
         "Pallet 13 não encontrado.\n\nOperação cancelada!"},
        {"ORA-20001: A caixa 00003681101 já está em outro pallet.\nORA-06512: at \"NORDA_PCP.PKG_PALLET\", "
         "line 40\nORA-06512: at line 1\nProblemas na inserção da Etiqueta.\nProcesso Cancelado!",
         "A caixa 00003681101 já está em outro pallet.\nProblemas na inserção da Etiqueta.\nProcesso "
         "Cancelado!"},
        {"ORA-20001: Caixa 7 não encontrada.\rProblemas na exclusão da Etiqueta.\rProcesso Cancelado!",
         "Caixa 7 não encontrada.\nProblemas na exclusão da Etiqueta.\nProcesso Cancelado!"},
        {"ORA-20001: Pallet 2 está encerrado.\r\n\r\nOperação cancelada!\r\n",
         "Pallet 2 está encerrado.\n\nOperação cancelada!"},
        {"ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired\n\nOperação "
         "cancelada!",
         "Registro em uso por outro usuário. Aguarde um instante e tente novamente.\n\nOperação cancelada!"},
        {"Gravação do pallet: ORA-00001: unique constraint (NORDA_PCP.PK_PALLET) violated",
         "Gravação do pallet: Registro duplicado: já existe um registro com estes dados "
         "(NORDA_PCP.PK_PALLET)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        db::Query q(database());
        q.setSql(QStringLiteral("select norda.pkg_erro.mensagem_erro(:1) mensagem from dual"));
        q.paramByName(QStringLiteral("1")).setAsString(QString::fromUtf8(c.error));
        q.open();
        EXPECT_EQ(q.fieldByName(QStringLiteral("mensagem")).asString(), QString::fromUtf8(c.expected));
    }
}

TEST_F(SessionTest, company_context_is_per_session_and_refuses_unknown_companies) {
    // SET_EMPRESA refuses a company that is not in this table, so the second one has to exist
    // before it is chosen.
    exec(QStringLiteral("insert into norda_fis.empresa (codigo_empresa, razao_social) values (2, 'Filial')"));
    auto other = openSession();
    exec(QStringLiteral("BEGIN NORDA.PKG_NORDA.SET_EMPRESA(:empresa); END;"),
         {{QStringLiteral("empresa"), 2.0}});
    EXPECT_EQ(value(QStringLiteral("select NORDA.PKG_NORDA.Get_Empresa EMPRESA from dual")).toInt(), 2);
    // The other session keeps company 1, which it had from openSession(); the choice made above
    // must not reach it.
    EXPECT_EQ(
        other->queryValue(QStringLiteral("select NORDA.PKG_NORDA.Get_Empresa EMPRESA from dual")).toInt(), 1);

    const QString unknown = databaseErrorOf([&] {
        exec(QStringLiteral("BEGIN NORDA.PKG_NORDA.SET_EMPRESA(:empresa); END;"), {{"empresa", 99.0}});
    });
    EXPECT_TRUE(unknown.startsWith(QLatin1String("ORA-20000"))) << unknown.toStdString();

    // Opened directly and not through openSession(), this session has had no company chosen.
    // Asking for it has to be an error, because a default would quietly tie records to the wrong
    // company.
    auto bare = erpdb::Session::openTrusted(path());
    EXPECT_FALSE(databaseErrorOf([&] {
                     bare->queryValue(QStringLiteral("select norda.pkg_norda.get_empresa from dual"));
                 }).isEmpty());
}

TEST_F(SessionTest, credentials_are_judged_by_the_database) {
    // The user is stored in lower case and signs in below in upper case: user names ignore case,
    // passwords do not.
    erpdb::setUserPassword(path(), QStringLiteral("operador"), QStringLiteral("Senha-123"),
                           erpdb::HashStrength::Minimal);
    auto s = erpdb::Session::open(path(), QStringLiteral("OPERADOR"), QStringLiteral("Senha-123"));
    EXPECT_EQ(s->userName(), QStringLiteral("OPERADOR"));
    // USER is a reserved word in Oracle and can serve as an alias only in quotes.
    EXPECT_EQ(s->queryValue(QStringLiteral("select user \"USER\" from dual")).toString(),
              QStringLiteral("OPERADOR"));

    // Among the pairs are the right password in the wrong case and the right password for an
    // unknown user.
    for (const auto& [user, password] : {std::pair{"operador", "senha-123"}, std::pair{"operador", ""},
                                         std::pair{"ninguem", "Senha-123"}, std::pair{"", "Senha-123"}}) {
        const QString refused = databaseErrorOf(
            [&] { erpdb::Session::open(path(), QString::fromUtf8(user), QString::fromUtf8(password)); });
        // The code is the same for each pair, so the refusal does not tell whether the user or the
        // password was wrong.
        EXPECT_TRUE(refused.startsWith(QLatin1String("ORA-01017"))) << refused.toStdString();
        // An encoded Argon2 hash carries the name of its algorithm, so a message that quoted the
        // stored hash would contain this word.
        EXPECT_FALSE(refused.contains(QLatin1String("argon2")));
    }
    EXPECT_TRUE(databaseErrorOf([&] {
                    value(QStringLiteral("select * from users"));
                }).startsWith(QLatin1String("ORA-00942")));
}

TEST_F(SessionTest, set_role_needs_the_configured_role_password_and_never_shows_it) {
    erpdb::setRolePassword(path(), QStringLiteral("NORDA_USER"), QStringLiteral("Papel#1"),
                           erpdb::HashStrength::Minimal);
    db::Query q(database());
    // The password stands in double quotes because of the # and because its case counts.
    q.setSql(QStringLiteral("SET ROLE NORDA_USER IDENTIFIED BY \"Papel#1\""));
    q.execSQL();
    // The role is asked for in lower case although it was granted in upper case; role names ignore
    // case.
    EXPECT_TRUE(session().roleEnabled(QStringLiteral("norda_user")));

    // A role is enabled for one session only, so the wrong password is tried in one that does not
    // hold the role yet.
    auto other = openSession();
    // Caught by hand because the statement kept in the exception is examined as well as its
    // message.
    try {
        other->execute(QStringLiteral("SET ROLE NORDA_USER IDENTIFIED BY \"Errada#2\""));
        FAIL() << "role granted with a wrong password";
    } catch (const db::DatabaseError& e) {
        EXPECT_TRUE(e.message().startsWith(QLatin1String("ORA-01979"))) << e.message().toStdString();
        EXPECT_FALSE(e.message().contains(QLatin1String("Errada")));
        // The exception carries the statement that failed, and for SET ROLE that text contains the
        // password, so it has to be withheld there too.
        EXPECT_FALSE(e.statement().contains(QLatin1String("Errada")));
    }
    // A refused SET ROLE leaves the role off.
    EXPECT_FALSE(other->roleEnabled(QStringLiteral("NORDA_USER")));
}

TEST_F(SessionTest, concatenation_and_division_behave_as_in_oracle) {
    db::Query q(database());
    // In Oracle a null operand of || counts as empty text, so 'a' || null || 'b' is 'ab', and only
    // a chain of nulls gives null. SQLite would make the whole chain null. The padded 7 becomes
    // 007, and the null bound to :d adds nothing after the dash.
    q.setSql(
        QStringLiteral("select 'a' || null || 'b' ab, null || null nada, lpad(7, 3, '0') || ' - ' || :d x, "
                       "7 / 2 metade from dual"));
    q.paramByName(QStringLiteral("d")).setAsString(QString());
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("AB")).asString(), QStringLiteral("ab"));
    EXPECT_TRUE(q.fieldByName(QStringLiteral("NADA")).isNull());
    EXPECT_EQ(q.fieldByName(QStringLiteral("X")).asString(), QStringLiteral("007 - "));
    // SQLite divides whole numbers to a whole number, which would give 3 here.
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("METADE")).asFloat(), 3.5);
}

TEST_F(SessionTest, nulls_sort_as_oracle_sorts_them) {
    // Inserted as 1, null, 2, an order that matches neither expected result, so rows returned
    // unsorted would fail.
    for (const QVariant& n : {QVariant(1), QVariant(), QVariant(2)})
        exec(QStringLiteral("insert into norda.clausula_in (chave, numero) values (5, :n)"), {{"n", n}});
    const auto order = [&](const char* direction) {
        // The direction is a keyword, which cannot be bound as a parameter, so it is appended to
        // the text.
        const db::ResultSet rows = session().query(
            QStringLiteral("select numero from norda.clausula_in where chave = 5 order by numero ") +
            QLatin1String(direction));
        QStringList values;
        // A null is written out as a word, because its toString() would be an empty string and
        // hard to see in a failure.
        for (int r = 0; r < rows.rowCount; ++r)
            values << (rows.at(r, 0).isNull() ? QStringLiteral("null") : rows.at(r, 0).toString());
        return values;
    };
    // Oracle ranks null above all values, first when descending and last when ascending. SQLite
    // ranks it lowest, so its default would give the reverse.
    EXPECT_EQ(order("desc"), (QStringList{"null", "2", "1"}));
    EXPECT_EQ(order("asc"), (QStringList{"1", "2", "null"}));
}

// On SQLite a row lock is the file's write lock: held already by a writing transaction, taken by a
// transaction that has only read, and refused outside a transaction, where nothing could hold it.
TEST_F(SessionTest, locking_rows_holds_the_write_lock_until_the_transaction_ends) {
    if (onServer())
        GTEST_SKIP() << "the file's write lock; the server locks rows (PgSessionTest)";
    const erpdb::Session::Params key{{QStringLiteral("ID_PALLET"), 1}};
    // Asks SQLite itself for the transaction state of the session's connection, so the test does
    // not depend on what the session believes it holds.
    const auto writeLocked = [&] {
        return sqlite3_txn_state(erpdb::sqlite::sqliteSession(session()).handle(), "main") ==
               SQLITE_TXN_WRITE;
    };

    session().begin();
    session().lockRows(QStringLiteral("NORDA_PCP.PALLET"), key);
    EXPECT_TRUE(writeLocked());
    session().rollback();

    // Sent raw to get a transaction that starts without a lock: a deferred one takes its lock with
    // the first statement, and the query below needs only a read lock.
    erpdb::sqlite::sqliteSession(session()).execRaw(QStringLiteral("BEGIN DEFERRED"));
    value(QStringLiteral("select count(*) from norda_pcp.pallet"));
    // Confirms the starting point. If the write lock were already held here, the check after
    // lockRows would prove nothing.
    EXPECT_FALSE(writeLocked());
    session().lockRows(QStringLiteral("NORDA_PCP.PALLET"), key);
    EXPECT_TRUE(writeLocked());
    session().rollback();

    // The whole message is compared, including the table in its dotted form.
    EXPECT_EQ(databaseErrorOf([&] { session().lockRows(QStringLiteral("NORDA_PCP.PALLET"), key); }),
              QStringLiteral("ORA-00600: internal error: rows of NORDA_PCP.PALLET locked outside a "
                             "transaction"));
}

namespace {
// Takes day, month, year as dates are written in the data, while QDate wants the year first; the
// time defaults to midnight, which is what TRUNC yields.
QDateTime at(int day, int month, int year, int hour = 0, int minute = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}
}  // namespace

// Dates are day numbers in the file: only the statement tells that a value of a sub-select, a
// function or an expression is a date.
class DateTypeTest : public ErpDbTest {
protected:
    // The base SetUp has to run first, since exec needs its session. Pallet 1 has both dates, 45.5
    // hours apart; pallet 2 has no closing date, which makes NVL fall back to the opening date.
    void SetUp() override {
        ErpDbTest::SetUp();
        const QString insert = QStringLiteral(
            "insert into norda_pcp.pallet (id_pallet, situacao, tipo, origem, data_abertura, "
            "data_encerramento) values (:id, :situacao, 'N', 'P', :abertura, :encerramento)");
        exec(insert, {{"id", 1},
                      {"situacao", "A"},
                      {"abertura", at(15, 12, 2026, 10, 30)},
                      {"encerramento", at(17, 12, 2026, 8)}});
        exec(insert,
             {{"id", 2}, {"situacao", "E"}, {"abertura", at(14, 12, 2026, 6)}, {"encerramento", QVariant()}});
    }
};

// If the type were lost on the way, the caller would receive a bare day number. The cases
// therefore carry a date through sub-selects, functions, CASE, UNION and WITH, and end with
// expressions over dates that must not become dates.
TEST_F(DateTypeTest, dates_keep_their_type_through_sub_selects_functions_and_arithmetic) {
    // Some values worked out: LEAST of 17/12 08:00 and 15/12 10:30 plus 5 days is 17/12 08:00;
    // ADD_MONTHS crosses the year end to 15/01/2027 and keeps 10:30; the UNION is read at its
    // first row, pallet 1.
    const struct {
        const char* sql;
        const char* field;
        db::FieldType type;
        // A date and time for dates, days for differences: from 15/12 10:30 to 17/12 08:00 is 45.5
        // / 24 days, but exactly 2 between the truncated dates. A date minus itself plus 7 is the
        // number 7, not a date.
        QVariant value;
    } cases[] = {
        {"select d from (select data_abertura d from norda_pcp.pallet where id_pallet = 1)", "D",
         db::ftDateTime, at(15, 12, 2026, 10, 30)},
        {"select d from (select trunc(data_abertura) d from norda_pcp.pallet where id_pallet = 1)", "D",
         db::ftDateTime, at(15, 12, 2026)},
        {"select * from (select trunc(p.data_abertura) dia, p.id_pallet from norda_pcp.pallet p) "
         "where id_pallet = 1",
         "DIA", db::ftDateTime, at(15, 12, 2026)},
        {"select v.d from (select data_abertura + 1 d from norda_pcp.pallet where id_pallet = 1) v", "D",
         db::ftDateTime, at(16, 12, 2026, 10, 30)},
        {"select 1 + data_abertura d from norda_pcp.pallet where id_pallet = 1", "D", db::ftDateTime,
         at(16, 12, 2026, 10, 30)},
        {"select x.* from (select nvl(data_encerramento, data_abertura) d from norda_pcp.pallet "
         "where id_pallet = 2) x",
         "D", db::ftDateTime, at(14, 12, 2026, 6)},
        {"select \"Maior\" from (select max(data_abertura) \"Maior\" from norda_pcp.pallet)", "Maior",
         db::ftDateTime, at(15, 12, 2026, 10, 30)},
        {"select decode(situacao, 'A', data_abertura, data_encerramento) d from norda_pcp.pallet "
         "where id_pallet = 1",
         "D", db::ftDateTime, at(15, 12, 2026, 10, 30)},
        {"select case when id_pallet = 1 then data_encerramento end d from norda_pcp.pallet "
         "where id_pallet = 1",
         "D", db::ftDateTime, at(17, 12, 2026, 8)},
        {"select * from (select to_date('20/12/2026', 'DD/MM/YYYY') - 1 d from dual)", "D", db::ftDateTime,
         at(19, 12, 2026)},
        {"select d from (select add_months(data_abertura, 1) d from norda_pcp.pallet where id_pallet = 1)",
         "D", db::ftDateTime, at(15, 1, 2027, 10, 30)},
        {"select (select min(data_abertura) from norda_pcp.pallet) d from dual", "D", db::ftDateTime,
         at(14, 12, 2026, 6)},
        {"select * from (select trunc(data_abertura) d from norda_pcp.pallet where id_pallet = 1 "
         "union all select data_encerramento from norda_pcp.pallet where id_pallet = 2)",
         "D", db::ftDateTime, at(15, 12, 2026)},
        {"with v as (select greatest(data_abertura, data_encerramento) d from norda_pcp.pallet "
         "where id_pallet = 1) select d from v",
         "D", db::ftDateTime, at(17, 12, 2026, 8)},
        {"select p.*, trunc(p.data_abertura) dia from norda_pcp.pallet p where id_pallet = 1", "DIA",
         db::ftDateTime, at(15, 12, 2026)},
        {"select * from (select p.*, least(data_encerramento, data_abertura + 5) fim from norda_pcp.pallet p "
         "where id_pallet = 1)",
         "FIM", db::ftDateTime, at(17, 12, 2026, 8)},
        // A difference of dates is a number of days, and text stays text.
        {"select d from (select data_encerramento - data_abertura d from norda_pcp.pallet "
         "where id_pallet = 1)",
         "D", db::ftFloat, 45.5 / 24},
        {"select * from (select p.*, trunc(data_encerramento) - trunc(data_abertura) dias "
         "from norda_pcp.pallet p where id_pallet = 1)",
         "DIAS", db::ftFloat, 2.0},
        {"select * from (select to_char(data_abertura, 'DD') dia from norda_pcp.pallet where id_pallet = 1)",
         "DIA", db::ftString, QStringLiteral("15")},
        {"select * from (select id_pallet, data_abertura - data_abertura + 7 n from norda_pcp.pallet "
         "where id_pallet = 1)",
         "N", db::ftFloat, 7.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        db::Query q(database());
        q.setSql(QString::fromUtf8(c.sql));
        q.open();
        const db::Field f = q.fieldByName(QString::fromUtf8(c.field));
        EXPECT_EQ(f.dataType(), c.type);
        // 45.5 / 24 has no exact binary form, so numbers get a tolerance of 1e-9 day, less than a
        // tenth of a millisecond. Dates and text must match exactly.
        if (c.type == db::ftFloat)
            EXPECT_NEAR(f.asFloat(), c.value.toDouble(), 1e-9);
        else
            EXPECT_EQ(f.value(), c.value);
    }
}

TEST_F(DateTypeTest, the_lookup_dialogs_statement_shows_and_finds_dates_as_the_session_writes_them) {
    // The lines as the lookup dialog wraps a statement and adds a search condition.
    const QStringList base{
        QStringLiteral("SELECT * FROM ("),
        QStringLiteral(
            "SELECT ID_PALLET \"Pallet\", DATA_ABERTURA \"Abertura\", TRUNC(DATA_ABERTURA) \"Dia\" "
            "FROM NORDA_PCP.PALLET"),
        QStringLiteral(")"), QStringLiteral("/* Clausula WHERE */")};
    // LIKE compares text, so the date must be written as DD/MM/YYYY with the time before matching,
    // whether or not Upper or Lower surrounds it. Each pattern fits one pallet: %06:00% matches
    // 14/12/2026 06:00:00 but not 15/12/2026 10:30:00.
    const struct {
        const char* condition;
        const char* value;
        int pallet;
    } searches[] = {
        {"WHERE Upper(\"Abertura\") LIKE :VALOR_PESQUISA", "%15/12/2026%", 1},
        {"WHERE Lower(\"Abertura\") LIKE :VALOR_PESQUISA", "%06:00%", 2},
        {"WHERE \"Dia\" LIKE :VALOR_PESQUISA", "14/12/2026%", 2},
        {"WHERE Upper(\"Dia\") LIKE :VALOR_PESQUISA", "%15/12/2026 00:00:00", 1},
    };
    for (const auto& s : searches) {
        SCOPED_TRACE(s.condition);
        db::Query q(database());
        q.setSql(base + QStringList{QString::fromUtf8(s.condition), QStringLiteral("/* Clausula ORDER BY */"),
                                    QStringLiteral("ORDER BY \"Pallet\"")});
        q.paramByName(QStringLiteral("VALOR_PESQUISA")).setAsString(QString::fromUtf8(s.value));
        q.open();
        // Stops the test here, because the field checks below mean something only for the single
        // row expected.
        ASSERT_EQ(q.recordCount(), 1);
        EXPECT_EQ(q.fieldByName(QStringLiteral("Pallet")).asInteger(), s.pallet);
        // Written as text for the condition, the columns must still be delivered as dates.
        EXPECT_EQ(q.fieldByName(QStringLiteral("Abertura")).dataType(), db::ftDateTime);
        EXPECT_EQ(q.fieldByName(QStringLiteral("Dia")).dataType(), db::ftDateTime);
    }
}

namespace {
// The permission bits of a file; -1 when it does not exist.
int fileMode(const QString& path) {
    struct stat st {};
    // The mask drops the file type bits that st_mode also holds. The -1 for a missing file equals
    // no mode, so a file that was not created fails the comparison too.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}
}  // namespace

// Uses a database of its own in a temporary directory, since it has to watch the files being
// created.
TEST(DatabaseFiles, a_new_database_and_its_journal_files_are_private_whatever_the_umask) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("novo.db"));
    // The umask applies to the whole process, so the destructor puts the old one back even when an
    // ASSERT leaves the test early. Under 022 a file created with the common 0666 would end as
    // 0644, so 0600 can come only from code that asks for it.
    struct Umask {
        mode_t saved = ::umask(022);  // the usual umask: files readable by every local user
        ~Umask() { ::umask(saved); }
    } umask;
    erpdb::createDatabase(path);
    {
        auto s = erpdb::Session::openTrusted(path);  // WAL files exist while a session is open
        // A write, so that the session's journal files are in use when their modes are read.
        s->execute(
            QStringLiteral("insert into norda_fis.empresa (codigo_empresa, razao_social) values (1, 'E')"));
        // SQLite keeps -wal and -shm beside a database in WAL mode; they hold its data or index
        // it, so they need the same protection.
        for (const char* suffix : {"", "-wal", "-shm", "-catalog"}) {
            SCOPED_TRACE(suffix);
            EXPECT_EQ(fileMode(path + QLatin1String(suffix)), 0600);
        }
    }

    // A mode the administrator chose for an existing database is left as it is.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    {
        // The first session ended with its block, so this one opens the database with the new mode
        // already in place.
        auto s = erpdb::Session::openTrusted(path);
        s->execute(
            QStringLiteral("insert into norda_fis.empresa (codigo_empresa, razao_social) values (2, 'F')"));
        EXPECT_EQ(fileMode(path), 0640);
        // SQLite creates a journal file with the permissions of its database, so the
        // administrator's choice carries over to it.
        EXPECT_EQ(fileMode(path + QStringLiteral("-wal")), 0640);
    }
}
