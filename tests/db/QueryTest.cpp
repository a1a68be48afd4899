// The query component: parameters, fields and their conversions, the cursor, and finding a
// database component by name.
#include "db/DatabaseError.h"
#include "db/Driver.h"
#include "db/Query.h"
#include "erpdb/ErpDatabase.h"
#include "platform/FormatSettings.h"
#include "support/ErpDbFixture.h"
#include "support/Errors.h"

using testsupport::databaseErrorOf;
using testsupport::ErpDbTest;

// Runs db::Query and db::Database against the fixture's database. SetUp() adds companies 2 to 4 to
// company 1, which is already there, and the row counts expected in the tests rest on those four
// codes. The earlier tests use the fixture's own session; those on connections create databases of
// their own, which find, open or borrow a connection. Errors are compared by message text, so the
// wording is part of what is checked.
class QueryTest : public ErpDbTest {
protected:
    void SetUp() override {
        ErpDbTest::SetUp();
        for (int code = 2; code <= 4; ++code)
            exec(
                QStringLiteral(
                    "insert into norda_fis.empresa (codigo_empresa, razao_social) values (:c, :n)"),
                {{QStringLiteral("c"), code}, {QStringLiteral("n"), QStringLiteral("Empresa %1").arg(code)}});
    }
};

TEST_F(QueryTest, parameters_come_from_the_text_once_per_name_and_keep_values_across_edits) {
    db::Query q(database());
    q.addSql(QStringLiteral("select razao_social from norda_fis.empresa"));
    // Gives two parameters: ":Cod" and ":cod" are one name, kept as COD, and ":nao" stands in an
    // SQL comment and does not count.
    q.addSql(QStringLiteral("where codigo_empresa = :1 or (codigo_empresa = :Cod and :cod > 0) -- :nao"));
    ASSERT_EQ(q.paramCount(), 2);
    EXPECT_EQ(q.params()[0].name(), QStringLiteral("1"));
    EXPECT_EQ(q.params()[1].name(), QStringLiteral("COD"));

    q.paramByName(QStringLiteral("cod")).setAsFloat(3);
    // clear() sets a null, which counts as a value, so the open succeeds. Comparing with null
    // matches no row, which leaves only the branch on COD, with 3.
    q.paramByName(QStringLiteral("1")).clear();
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.fieldByName(QStringLiteral("razao_social")).asString(), QStringLiteral("Empresa 3"));

    // The new text still has COD, so its value 3 carries over without being set again; codes 3 and
    // 4 make the count 2.
    q.setSql(QStringLiteral("select count(*) n from norda_fis.empresa where codigo_empresa >= :COD"));
    EXPECT_DOUBLE_EQ(q.paramByName(QStringLiteral("COD")).asFloat(), 3);
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("N")).asInteger(), 2);
}

TEST_F(QueryTest, unknown_and_unset_parameters_and_unknown_fields_are_errors) {
    db::Query q(database());
    q.setSql(QStringLiteral("select razao_social from norda_fis.empresa where codigo_empresa = :c"));
    EXPECT_EQ(databaseErrorOf([&] { q.paramByName(QStringLiteral("x")); }),
              QStringLiteral("Parameter 'x' not found"));
    // This message gives the name in upper case, as it is stored, while the lookup above repeats
    // it as the caller wrote it.
    EXPECT_EQ(databaseErrorOf([&] { q.open(); }), QStringLiteral("No value for parameter 'C'"));
    q.paramByName(QStringLiteral("c")).setAsInteger(1);
    q.open();
    EXPECT_EQ(databaseErrorOf([&] { q.fieldByName(QStringLiteral("nada")); }),
              QStringLiteral("Field 'nada' not found"));
}

TEST_F(QueryTest, queries_opened_together_each_get_their_own_rows_or_all_stay_closed) {
    db::Query names(database());
    names.setSql(
        QStringLiteral("select razao_social from norda_fis.empresa where codigo_empresa >= :c "
                       "order by codigo_empresa"));
    db::Query count(database());
    // A number written as text, which a server must type from where it stands.
    count.setSql(QStringLiteral("select count(*) n from norda_fis.empresa where codigo_empresa < :c"));
    int opened = 0;
    // Both queries share one callback, so `opened` counts the opens of either.
    names.afterOpen = count.afterOpen = [&opened](db::Query&) { ++opened; };
    for (int round = 0; round < 2; ++round) {  // the second with both statements prepared
        names.paramByName(QStringLiteral("c")).setAsFloat(3 + round);
        count.paramByName(QStringLiteral("c")).setAsString(QString::number(3 + round));
        db::Query::openTogether({&names, &count});
        ASSERT_TRUE(names.active() && count.active());
        // Round 0 asks for codes from 3, which are 3 and 4; round 1 asks from 4 and gets one row.
        EXPECT_EQ(names.recordCount(), 2 - round);
        EXPECT_EQ(names.fieldByName(QStringLiteral("razao_social")).asString(),
                  QStringLiteral("Empresa %1").arg(3 + round));
        // The codes below 3 are 1 and 2; below 4 there are three.
        EXPECT_EQ(count.fieldByName(QStringLiteral("n")).asInteger(), 2 + round);
    }
    // Two queries in each of two rounds, with one afterOpen call for each query and round.
    EXPECT_EQ(opened, 4);

    // A read that fails says what its own open() says, and no query keeps rows of the round.
    db::Query failing(database());
    failing.setSql(QStringLiteral("select to_number(:c) from dual"));
    failing.paramByName(QStringLiteral("c")).setAsString(QStringLiteral("doze"));
    // The message of a plain open() is taken first, as the measure for the joint one.
    const QString alone = databaseErrorOf([&] { failing.open(); });
    ASSERT_FALSE(alone.isEmpty());
    EXPECT_EQ(databaseErrorOf([&] { db::Query::openTogether({&names, &failing}); }), alone);
    // `names` was open from the last round and its own statement is valid, yet it ends up closed
    // because its partner failed.
    EXPECT_FALSE(names.active());
    EXPECT_TRUE(names.isEmpty());
    EXPECT_FALSE(failing.active());

    // Inside a transaction the reads see its work.
    session().begin();
    // Both queries still hold 4 from the last round. With company 4 gone, `names` finds nothing
    // from 4 up, and `count` still finds 1, 2 and 3 below it.
    exec(QStringLiteral("delete from norda_fis.empresa where codigo_empresa = 4"));
    db::Query::openTogether({&count, &names});
    EXPECT_EQ(names.recordCount(), 0);
    EXPECT_EQ(count.fieldByName(QStringLiteral("n")).asInteger(), 3);
    // Undoes the delete along with the transaction.
    session().rollback();
}

TEST_F(QueryTest, the_cursor_walks_materialised_rows_and_locate_finds_a_row) {
    db::Query q(database());
    q.setSql(
        QStringLiteral("select codigo_empresa, razao_social from norda_fis.empresa order by codigo_empresa"));
    int afterScroll = 0;
    q.afterScroll = [&](db::Query&) { ++afterScroll; };
    q.open();
    EXPECT_EQ(q.recordCount(), 4);
    // Opening puts the cursor on the first row, and that counts as one scroll.
    EXPECT_EQ(afterScroll, 1);
    QList<int> codes;
    // No call to first() is needed straight after the open.
    for (; !q.eof(); q.next())
        codes << static_cast<int>(q.fieldByName(QStringLiteral("CODIGO_EMPRESA")).asInteger());
    EXPECT_EQ(codes, (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(q.fieldByName(QStringLiteral("CODIGO_EMPRESA")).asInteger(), 4);  // stays on the last row

    // The third argument makes the search ignore case, so "empresa 2" finds "Empresa 2" in the
    // second row; recNo() counts from 1.
    EXPECT_TRUE(q.locate(QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("empresa 2"), true));
    EXPECT_EQ(q.recNo(), 2);
    // Without that argument case matters. A search that finds nothing returns false and leaves the
    // cursor where it was.
    EXPECT_FALSE(q.locate(QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("empresa 2")));
    EXPECT_EQ(q.recNo(), 2);

    q.setSql(QStringLiteral("select razao_social from norda_fis.empresa where codigo_empresa < 0"));
    q.open();
    EXPECT_TRUE(q.eof() && q.bof() && q.isEmpty());
    // An empty result still has its fields, and they read as null; only an unknown field name is
    // an error.
    EXPECT_TRUE(q.fieldByName(QStringLiteral("RAZAO_SOCIAL")).isNull());
    EXPECT_EQ(q.fieldByName(QStringLiteral("RAZAO_SOCIAL")).asString(), QString());
}

TEST_F(QueryTest, fields_convert_with_the_process_number_format_and_dates) {
    platform::FormatSettings& fs = platform::FormatSettings::process();
    // The separator is shared by the whole process, so it is saved here and put back at the end
    // for the tests that follow.
    const QChar saved = fs.decimalSeparator;
    db::Query q(database());
    q.setSql(
        QStringLiteral("select 1.5 peso, to_date('15/12/2026 08:05:09', 'DD/MM/YYYY HH24:MI:SS') quando, "
                       "'2,25' texto, cast(null as number) nada from dual"));
    q.open();
    fs.decimalSeparator = QLatin1Char(',');
    // The separator was changed after the open, so the text is made when it is read and not when
    // the row is fetched.
    EXPECT_EQ(q.fieldByName(QStringLiteral("PESO")).asString(), QStringLiteral("1,5"));
    // Text is read with the same separator: "2,25" is 2.25 while the comma is set.
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("TEXTO")).asFloat(), 2.25);
    EXPECT_EQ(q.fieldByName(QStringLiteral("QUANDO")).dataType(), db::ftDateTime);
    EXPECT_EQ(q.fieldByName(QStringLiteral("QUANDO")).asDateTime(),
              QDateTime(QDate(2026, 12, 15), QTime(8, 5, 9)));
    EXPECT_EQ(q.fieldByName(QStringLiteral("QUANDO")).value(),
              QVariant(QDateTime(QDate(2026, 12, 15), QTime(8, 5, 9))));
    // A null number reads as 0; isNull() is what tells it from a real zero.
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("NADA")).asFloat(), 0);
    fs.decimalSeparator = QLatin1Char('.');
    EXPECT_EQ(q.fieldByName(QStringLiteral("PESO")).asString(), QStringLiteral("1.5"));
    // A failed EXPECT does not leave the test, so this line is still reached.
    fs.decimalSeparator = saved;
}

TEST_F(QueryTest, parameters_of_every_type_bind_as_the_server_expects) {
    exec(QStringLiteral("insert into norda_ven.layout_exp (id_layout_exp, ativo) values (1, 1)"));
    db::Query q(database());
    q.setSql(
        QStringLiteral("update norda_ven.layout_exp set data_utilizacao = :d where id_layout_exp = :id"));
    q.paramByName(QStringLiteral("d")).setAsDateTime(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    // The declared type is a number while the value is given as text; the update has to find row 1
    // all the same.
    q.paramByName(QStringLiteral("id")).setDataType(db::ftFloat);
    q.paramByName(QStringLiteral("id")).setValue(QStringLiteral("1"));
    q.execSQL();
    EXPECT_EQ(q.rowsAffected(), 1);

    db::Query r(database());
    r.setSql(QStringLiteral("select data_utilizacao from norda_ven.layout_exp"));
    r.open();
    // The time of day survives the way through the parameter and back.
    EXPECT_EQ(r.field(0).asDateTime(), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
}

TEST_F(QueryTest, queries_find_their_database_by_name_without_regard_to_case) {
    db::Database named(QStringLiteral("Data_Base_Teste"));
    named.bindHandle(&session());
    // The lookup gives the very object, not a copy, and ignores case.
    EXPECT_EQ(db::Database::find(QStringLiteral("DATA_BASE_TESTE")), &named);
    db::Query q(QStringLiteral("data_base_teste"));
    q.setSql(QStringLiteral("select count(*) from norda_fis.empresa"));
    q.open();
    EXPECT_EQ(q.field(0).asInteger(), 4);

    // An unknown name is no error when the query is built; it is reported at the open, when the
    // database is needed.
    db::Query lost(QStringLiteral("Nao_Existe"));
    lost.setSql(QStringLiteral("select 1 from dual"));
    EXPECT_EQ(databaseErrorOf([&] { lost.open(); }), QStringLiteral("Database 'Nao_Existe' not found"));
}

TEST_F(QueryTest, a_database_opens_its_own_connection_with_checked_credentials_and_runs_after_connect) {
    erpdb::setUserPassword(path(), QStringLiteral("TESTE"), QStringLiteral("abc123"),
                           erpdb::HashStrength::Minimal);
    db::Database own(QStringLiteral("Own_Base"));
    // The password is wrong on purpose, for the failing open below.
    own.setParams({QStringLiteral("SERVER NAME=") + path(), QStringLiteral("USER NAME=TESTE"),
                   QStringLiteral("PASSWORD=errada")});
    int connects = 0;
    own.afterConnect = [&](db::Database&) { ++connects; };
    db::Query q(own);
    q.setSql(QStringLiteral("select user from dual"));
    // Opening a query connects its database when there is no connection yet, so the login error
    // comes out of q.open().
    EXPECT_TRUE(databaseErrorOf([&] { q.open(); }).startsWith(QLatin1String("ORA-01017")));
    // afterConnect runs only after a successful login.
    EXPECT_EQ(connects, 0);

    // The failed attempt left no connection, so the parameters may still be changed.
    own.setParams({QStringLiteral("SERVER NAME=") + path(), QStringLiteral("USER NAME=TESTE"),
                   QStringLiteral("PASSWORD=abc123")});
    q.open();
    EXPECT_EQ(q.field(0).asString(), QStringLiteral("TESTE"));
    EXPECT_EQ(connects, 1);
    EXPECT_TRUE(own.connected());
    // Once connected, a change of parameters is refused.
    EXPECT_FALSE(databaseErrorOf([&] { own.setParams({}); }).isEmpty());

    // Binding a borrowed connection closes the open queries; they run again on the new one.
    own.bindHandle(&session());
    EXPECT_FALSE(q.active());
    q.open();
    // The same query now answers as the user of the fixture's session, which shows that it runs on
    // the borrowed connection.
    EXPECT_EQ(q.field(0).asString(), QStringLiteral("NORDA"));
    // Binding a connection that is already open does not run afterConnect.
    EXPECT_EQ(connects, 1);
    // Neither the refused change nor the binding touched the parameters. They are looked up
    // without regard to case.
    EXPECT_EQ(db::parameterValue(own.params(), QStringLiteral("user name")), QStringLiteral("TESTE"));
}

TEST_F(QueryTest, a_failed_after_connect_closes_the_new_connection_and_the_next_use_tries_again) {
    erpdb::setUserPassword(path(), QStringLiteral("TESTE"), QStringLiteral("abc123"),
                           erpdb::HashStrength::Minimal);
    db::Database own(QStringLiteral("Own_Base"));
    own.setParams({QStringLiteral("SERVER NAME=") + path(), QStringLiteral("USER NAME=TESTE"),
                   QStringLiteral("PASSWORD=abc123")});
    int connects = 0;
    bool prepared = false;
    // Runs inside the connect started by q.open(). `step` uses the same database without starting
    // another connect, so `connects` grows by one for each attempt.
    own.afterConnect = [&](db::Database& d) {
        ++connects;
        db::Query step(d);
        step.setSql(QStringLiteral("BEGIN NORDA.PKG_NORDA.SET_EMPRESA(:empresa); END;"));
        // No company 99 exists, so the call fails until `prepared` is set; company 1 is there.
        step.paramByName(QStringLiteral("empresa")).setAsFloat(prepared ? 1 : 99);
        step.execSQL();
    };
    db::Query q(own);
    q.setSql(QStringLiteral("select norda.pkg_norda.get_empresa e from dual"));
    // A second try shows that the failure leaves nothing behind: it connects afresh, calls
    // afterConnect again and fails with the same message.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        const QString error = databaseErrorOf([&] { q.open(); });
        EXPECT_TRUE(error.contains(QLatin1String("Empresa 99"))) << error.toStdString();
        EXPECT_FALSE(own.connected());
        EXPECT_EQ(own.handle(), nullptr);
        // Equals the attempt number because each open makes one new connect.
        EXPECT_EQ(connects, attempt);
    }

    // The callback holds a reference to this variable, so the next connect picks the valid
    // company.
    prepared = true;
    q.open();
    // The company set in afterConnect is seen by the query that caused the connect, so both ran in
    // the same session.
    EXPECT_EQ(q.field(0).asInteger(), 1);
    EXPECT_TRUE(own.connected());
    EXPECT_EQ(connects, 3);
}

TEST_F(QueryTest, fields_read_by_name_as_values_and_flags) {
    db::Query q(database());
    q.setSql(
        QStringLiteral("select codigo_empresa codigo, razao_social, to_date('02/01/2026', 'DD/MM/YYYY') dia, "
                       "1 ligado, 0 desligado, 2 dois, cast(null as number) nada, '1' texto_um, 'S' texto "
                       "from norda_fis.empresa where codigo_empresa = 3"));
    q.open();
    EXPECT_EQ(q.value(QStringLiteral("codigo")).toInt(), 3);
    EXPECT_EQ(q.value(QStringLiteral("RAZAO_SOCIAL")), QVariant(QStringLiteral("Empresa 3")));
    // A date without a time of day comes back as a QDateTime at midnight.
    EXPECT_EQ(q.value(QStringLiteral("DIA")), QVariant(QDateTime(QDate(2026, 1, 2), QTime(0, 0))));
    EXPECT_TRUE(q.value(QStringLiteral("NADA")).isNull());

    // Only the value 1 is on, as a number or as text. A 2 is off although it is not zero, and so
    // is a null.
    const std::pair<const char*, bool> flags[] = {
        {"LIGADO", true}, {"DESLIGADO", false}, {"DOIS", false}, {"NADA", false}, {"TEXTO_UM", true}};
    for (const auto& [field, on] : flags) {
        SCOPED_TRACE(field);
        EXPECT_EQ(q.isOn(QString::fromLatin1(field)), on);
    }
    EXPECT_EQ(databaseErrorOf([&] { q.isOn(QStringLiteral("SEM_CAMPO")); }),
              QStringLiteral("Field 'SEM_CAMPO' not found"));
    EXPECT_EQ(databaseErrorOf([&] { q.value(QStringLiteral("SEM_CAMPO")); }),
              QStringLiteral("Field 'SEM_CAMPO' not found"));
    // Text that is not a number is an error here, not a silent "off".
    EXPECT_FALSE(databaseErrorOf([&] { q.isOn(QStringLiteral("TEXTO")); }).isEmpty());
}

TEST_F(QueryTest, select_value_gives_the_first_column_of_the_first_row_or_null) {
    const QString name =
        QStringLiteral("select razao_social from norda_fis.empresa where codigo_empresa = :codigo");
    EXPECT_EQ(db::selectValue(database(), name, {{QStringLiteral("codigo"), 2}}),
              QVariant(QStringLiteral("Empresa 2")));
    // No row matches 99, and that gives a null value, not an error. The parameter name may be
    // written in any case.
    EXPECT_TRUE(db::selectValue(database(), name, {{QStringLiteral("CODIGO"), 99}}).isNull());
    // Codes 4, 3 and 2 match in that order, and only the first row counts.
    EXPECT_EQ(db::selectValue(database(),
                              QStringLiteral("select codigo_empresa from norda_fis.empresa "
                                             "where codigo_empresa > :de order by 1 desc"),
                              {{QStringLiteral("de"), 1}})
                  .toInt(),
              4);
    // The type of the given value decides how it is bound: a string goes in as text, and the mask
    // reads it day first, as 3 April.
    EXPECT_EQ(db::selectValue(database(), QStringLiteral("select to_date(:dia, 'DD/MM/YYYY') from dual"),
                              {{QStringLiteral("dia"), QStringLiteral("03/04/2026")}}),
              QVariant(QDateTime(QDate(2026, 4, 3), QTime(0, 0))));

    // A parameter left out of the list is an error, not a null.
    EXPECT_EQ(databaseErrorOf([&] { db::selectValue(database(), name); }),
              QStringLiteral("No value for parameter 'CODIGO'"));
    EXPECT_EQ(
        databaseErrorOf([&] {
            // A name the statement does not have is refused too, so a misspelt parameter cannot go
            // unnoticed.
            db::selectValue(database(), name, {{QStringLiteral("codigo"), 2}, {QStringLiteral("outro"), 1}});
        }),
        QStringLiteral("Parameter 'outro' not found"));
}
