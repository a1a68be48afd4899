// ROWNUM row limits: the rows each form yields on a small table, Oracle's order of cutting before
// sorting, the SQLite text the cut becomes, and the refusals that name what has no translation.
#include "erpdb/OraError.h"
#include "erpdb/front/OracleFrontEnd.h"
#include "erpdb/sqlite/SqliteDialect.h"
#include "support/ErpDbFixture.h"

#include <gtest/gtest.h>

using testsupport::ErpDbTest;

namespace {

erpdb::front::OracleStatement read(const char* sql) {
    return erpdb::front::parse(QString::fromUtf8(sql), erpdb::front::Context{});
}

}  // namespace

class RowLimitTest : public ErpDbTest {
protected:
    void SetUp() override {
        ErpDbTest::SetUp();
        exec(QStringLiteral("create table norda.rn (id number(10), nome varchar2(10), grupo number(5))"));
        // Stored out of the order of ID, so that cutting before sorting shows.
        const std::tuple<int, const char*, int> rows[] = {
            {3, "c", 2}, {1, "a", 1}, {4, "d", 2}, {2, "b", 1}, {5, "e", 1}};
        for (const auto& [id, nome, grupo] : rows)
            exec(QStringLiteral("insert into norda.rn (id, nome, grupo) values (:id, :nome, :grupo)"),
                 {{QStringLiteral("id"), id},
                  {QStringLiteral("nome"), QString::fromUtf8(nome)},
                  {QStringLiteral("grupo"), grupo}});
    }

    // The rows as "v v|v v".
    QString rows(const QString& sql, const erpdb::Session::Params& params = {}) {
        const db::ResultSet result = session().query(sql, params);
        QStringList lines;
        for (int r = 0; r < result.rowCount; ++r) {
            QStringList values;
            for (size_t c = 0; c < result.columns.size(); ++c)
                values.push_back(result.at(r, static_cast<int>(c)).toString());
            lines.push_back(values.join(u' '));
        }
        return lines.join(u'|');
    }
};

TEST_F(RowLimitTest, each_form_yields_the_rows_oracle_numbers_first) {
    const struct {
        const char* sql;
        const char* rows;
    } cases[] = {
        {"select id from norda.rn where rownum = 1", "3"},
        {"select id from norda.rn where rownum <= 3", "3|1|4"},
        {"select id from norda.rn where rownum < 3", "3|1"},
        {"select id from norda.rn where 2 >= rownum", "3|1"},
        {"select id from norda.rn where 3 > rownum", "3|1"},
        {"select id from norda.rn where 1 = rownum", "3"},
        // No row is ever number 2 when number 1 is not kept.
        {"select id from norda.rn where rownum = 2", ""},
        {"select id from norda.rn where rownum < 1", ""},
        {"select id from norda.rn where rownum <= 0", ""},
        {"select id from norda.rn where rownum <= 99999999999999999999", "3|1|4|2|5"},
        {"select id from norda.rn where grupo = 1 and rownum <= 2", "1|2"},
        {"select id from norda.rn where rownum <= 2 and grupo = 1", "1|2"},
        {"select id from norda.rn where grupo = 1 and rownum <= 5 and id > 1", "2|5"},
        {"select id from norda.rn where rownum <= 5 and rownum < 3", "3|1"},
        {"select id from norda.rn where id between 2 and 4 and rownum <= 2", "3|4"},
        // Oracle cuts first and sorts the rows it kept.
        {"select id from norda.rn where rownum <= 3 order by id desc", "4|3|1"},
        {"select r.id codigo, r.nome from norda.rn r where rownum <= 3 order by r.nome desc", "4 d|3 c|1 a"},
        {"select nome, id from norda.rn r where rownum <= 3 order by r.id", "a 1|c 3|d 4"},
        {"select * from norda.rn r where rownum <= 2 order by r.id", "1 a 1|3 c 2"},
        {"select id, nome x from norda.rn where rownum <= 3 order by x desc, 1", "4 d|3 c|1 a"},
        // A sorted inline view cut outside is a top-n.
        {"select id from (select id from norda.rn order by id desc) where rownum <= 3", "5|4|3"},
        {"select * from (select id, nome from norda.rn order by nome) where rownum = 1", "1 a"},
        {"select id from (select id from norda.rn where rownum <= 4) where rownum <= 2 order by id", "1|3"},
        {"select (select nome from norda.rn where grupo = 2 and rownum = 1) from dual", "c"},
        {"select nome from norda.rn where id in (select id from norda.rn where grupo = 1 and rownum <= 2) "
         "order by nome",
         "a|b"},
        {"select id from norda.rn where rownum = 1 union all select id from norda.rn where grupo = 1 and "
         "rownum <= 2 order by 1",
         "1|2|3"},
        {"select id from norda.rn where rownum = 1 -- the first\nfor update", "3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(rows(QString::fromUtf8(c.sql)), QString::fromUtf8(c.rows));
    }
}

TEST_F(RowLimitTest, parameters_around_a_cut_stay_bound_by_name) {
    EXPECT_EQ(
        rows(QStringLiteral("select id, :tag from norda.rn where grupo = :g and rownum <= 2 and id > :m "
                            "order by id desc"),
             {{QStringLiteral("tag"), QStringLiteral("t")},
              {QStringLiteral("g"), 1},
              {QStringLiteral("m"), 1}}),
        QStringLiteral("5 t|2 t"));
    EXPECT_EQ(rows(QStringLiteral("select (select nome from norda.rn where grupo = :g and rownum = 1) n, id "
                                  "from norda.rn where id = :id"),
                   {{QStringLiteral("g"), 2}, {QStringLiteral("id"), 5}}),
              QStringLiteral("c 5"));
}

TEST(RowLimit, becomes_a_limit_on_its_block_and_a_sub_select_when_sorted) {
    const struct {
        const char* oracle;
        const char* sqlite;
    } cases[] = {
        {"select id from norda.rn where rownum = 1", "SELECT ID FROM NORDA__RN LIMIT 1"},
        {"select id from norda.rn where rownum = 2", "SELECT ID FROM NORDA__RN LIMIT 0"},
        {"select id from norda.rn where a = :a and rownum < 4 and b = 1",
         "SELECT ID FROM NORDA__RN WHERE A = ?1 AND B = 1 LIMIT 3"},
        {"select id from norda.rn where rownum <= 2 and a = 1",
         "SELECT ID FROM NORDA__RN WHERE A = 1 LIMIT 2"},
        {"select id, nome n from norda.rn r where rownum <= 2 order by n, r.id desc",
         "SELECT * FROM (SELECT ID, NOME N FROM NORDA__RN R LIMIT 2 OFFSET 0) ORDER BY 2 NULLS LAST, 1 DESC "
         "NULLS "
         "FIRST"},
        {"select r.* from norda.rn r where rownum <= 2 order by r.grupo",
         "SELECT * FROM (SELECT R.* FROM NORDA__RN R LIMIT 2 OFFSET 0) ORDER BY GRUPO NULLS LAST"},
        {"select x from (select x from t where rownum <= 3) where rownum = 1",
         "SELECT X FROM (SELECT X FROM T LIMIT 3) LIMIT 1"},
        {"select a from t union select a from u where rownum = 1 order by 1",
         "SELECT A FROM T UNION SELECT * FROM (SELECT A FROM U LIMIT 1 OFFSET 0) ORDER BY 1 NULLS LAST"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.oracle);
        EXPECT_EQ(erpdb::sqlite::render(read(c.oracle)), QString::fromUtf8(c.sqlite));
    }
}

TEST(RowLimit, what_has_no_limit_is_refused_naming_the_construct) {
    const struct {
        const char* sql;
        const char* construct;
    } cases[] = {
        {"select rownum, id from t", "ROWNUM in the select list"},
        {"select id from t where rownum > 5", "ROWNUM > 5"},
        {"select id from t where rownum >= 2", "ROWNUM >= 2"},
        {"select id from t where rownum <> 1", "ROWNUM <> 1"},
        {"select id from t where 3 < rownum", "3 < ROWNUM"},
        {"select id from t where id = 1 or rownum = 1", "ROWNUM under OR"},
        {"select id from t where id = 1 and (id = 2 or rownum = 1)", "ROWNUM under OR"},
        {"select id from t where (rownum = 1)", "ROWNUM inside an expression"},
        {"select id from t where rownum + 1 <= 3", "ROWNUM inside an expression"},
        {"select id from t where not rownum = 1", "ROWNUM inside an expression"},
        {"select id from t where rownum between 1 and 3", "ROWNUM BETWEEN"},
        {"select id from t where rownum <= id", "ROWNUM compared with id"},
        {"select id from t where rownum <= 2.5", "ROWNUM compared with 2.5"},
        {"select id from t where rownum <= :n", "ROWNUM compared with a bind variable"},
        {"select id from t order by rownum", "ROWNUM in ORDER BY"},
        {"select id from t group by rownum", "ROWNUM in GROUP BY"},
        {"select a from t union select b from u where b = 1 order by rownum", "ROWNUM in ORDER BY"},
        {"select id from t group by id having count(*) > rownum", "ROWNUM in HAVING"},
        {"select id from t a join u b on rownum = 1", "ROWNUM in the FROM clause"},
        {"select g, count(*) from t where rownum <= 3 group by g", "ROWNUM in a query with GROUP BY"},
        {"select count(*) from t where rownum = 1", "ROWNUM in a query with COUNT(...)"},
        {"select distinct g from t where rownum <= 3", "ROWNUM in a query with DISTINCT"},
        {"select id from t where rownum <= 3 order by nvl(g, 0)",
         "ROWNUM with ORDER BY nvl(g, 0) (not in the select list)"},
        {"select id from t r where rownum <= 3 order by r.g",
         "ROWNUM with ORDER BY r.g (not in the select list)"},
        {"delete from t where rownum = 1", "ROWNUM in DELETE"},
        {"update t set id = rownum", "ROWNUM in UPDATE"},
        {"insert into t (id) values (rownum)", "ROWNUM in INSERT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        try {
            read(c.sql);
            ADD_FAILURE() << "accepted";
        } catch (const erpdb::OraError& e) {
            EXPECT_EQ(e.message(),
                      QStringLiteral("ORA-00904: %1 is not supported by the database stand-in in "
                                     "statement: %2")
                          .arg(QString::fromUtf8(c.construct), QString::fromUtf8(c.sql)));
        }
    }
}
