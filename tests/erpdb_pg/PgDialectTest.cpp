// The PostgreSQL dialect on a real server: the whole ERP schema created through it, and the module's
// Oracle SQL rendered and run with Oracle's results. Each run of this program works in a database of
// its own on the fixture's throwaway server, dropped at the end.
#include "PgServer.h"

#include "db/SqlLexer.h"
#include "erpdb/ErpDatabase.h"
#include "erpdb/postgres/PgDialect.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <memory>

namespace {

using pgtest::Params;
using pgtest::PgConnection;

bool createsTable(const QString& statement) {
    QStringList words;
    for (const db::sql::Token& t : db::sql::tokenize(statement)) {
        if (t.isSignificant())
            words << t.text(statement).toString().toUpper();
        if (words.size() == 2)
            break;
    }
    return words == QStringList{QStringLiteral("CREATE"), QStringLiteral("TABLE")};
}

class PgDialectTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        try {
            databaseName_ = QStringLiteral("norda_test_%1").arg(QCoreApplication::applicationPid());
            PgConnection admin;
            admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(databaseName_));
            admin.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0").arg(databaseName_));
            db_ = std::make_unique<PgConnection>(databaseName_);
            db_->exec(QStringLiteral("CREATE EXTENSION orafce"));
            db_->exec(erpdb::postgres::databaseSetup());
            runSchema();
        } catch (const std::exception& e) {
            setupError_ = QString::fromUtf8(e.what());
        }
    }

    static void TearDownTestSuite() {
        db_.reset();
        try {
            PgConnection admin;
            admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(databaseName_));
        } catch (const std::exception&) {
            // The cluster is removed after the run anyway.
        }
    }

    // Every statement of every schema file, as the stand-in's database creation runs them; a failing
    // one is noted with its file and the server's reason, and the rest go on.
    static void runSchema() {
        const QDir dir(QStringLiteral(":/erpdb/schema"));
        const QStringList files = dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
        if (files.isEmpty())
            throw std::runtime_error("the schema scripts are missing from the build");
        for (const QString& name : files) {
            QFile file(dir.filePath(name));
            if (!file.open(QIODevice::ReadOnly))
                throw std::runtime_error("cannot read a schema script");
            for (const QString& statement : erpdb::splitScript(QString::fromUtf8(file.readAll()))) {
                try {
                    db_->oracle(statement);
                    if (createsTable(statement))
                        ++tablesCreated_;
                } catch (const std::exception& e) {
                    schemaFailures_ << name + QStringLiteral(": ") + QString::fromUtf8(e.what());
                }
            }
        }
    }

    void SetUp() override {
        if (!setupError_.isEmpty())
            GTEST_FAIL() << "the test database could not be made: " << setupError_.toStdString();
    }

    static inline QString databaseName_;
    static inline QString setupError_;
    static inline std::unique_ptr<PgConnection> db_;
    static inline QStringList schemaFailures_;
    static inline int tablesCreated_ = 0;
};

TEST_F(PgDialectTest, every_schema_file_runs_on_the_server) {
    EXPECT_EQ(schemaFailures_, QStringList());
    EXPECT_GT(tablesCreated_, 0);
    const QString tables = db_->query(
        QStringLiteral("SELECT count(*) FROM information_schema.tables WHERE table_schema LIKE 'norda%' "
                       "AND table_schema <> 'norda_ora' AND table_type = 'BASE TABLE'"));
    EXPECT_EQ(tables, QStringLiteral("COUNT|%1").arg(tablesCreated_));
    // Oracle's DATE keeps seconds and no fraction; the comments reached the catalog.
    EXPECT_EQ(db_->query(
                  QStringLiteral("SELECT format_type(atttypid, atttypmod) FROM pg_attribute WHERE attrelid = "
                                 "'norda_pcp.pallet'::regclass AND attname = 'data_abertura'")),
              QStringLiteral("FORMAT_TYPE|timestamp(0) without time zone"));
    EXPECT_EQ(
        db_->query(QStringLiteral("SELECT obj_description('norda.mensagem_erro'::regclass) IS NOT NULL")),
        QStringLiteral("?COLUMN?|t"));
}

struct Case {
    const char* oracle;
    Params params;
    const char* expected;  // as PgConnection::query writes a result
};

// Cases run in order on one small table of their own, so a sequence's values follow each other.
TEST_F(PgDialectTest, oracle_statements_give_oracles_results) {
    const Case cases[] = {
        {"create table norda_pcp.teste_pg (id number(10) not null, nome varchar2(20), peso number(12,3), "
         "data date, constraint pk_teste_pg primary key (id))",
         {},
         ""},
        {"insert into norda_pcp.teste_pg (id, nome, peso, data) values (1, 'um', 10, "
         "to_date('2026-03-01 06:00:00', 'YYYY-MM-DD HH24:MI:SS'))",
         {},
         ""},
        {"insert into norda_pcp.teste_pg (id, nome, peso, data) values (:id, :nome, :peso, sysdate)",
         {{"ID", "2"}, {"NOME", "dois"}, {"PESO", "7"}},
         ""},
        {"insert into norda_pcp.teste_pg (id, nome, peso) values (3, '', 2.5)", {}, ""},
        {"insert into norda_pcp.teste_pg (id, nome, peso) values (:id, :nome, 1)",
         {{"ID", "4"}, {"NOME", ""}},
         ""},
        // '' is NULL, written or bound.
        {"select count(*) nulos from norda_pcp.teste_pg where nome is null", {}, "NULOS|2"},
        {"select nvl(:v, nome) v from norda_pcp.teste_pg where id = 1", {{"V", ""}}, "V|um"},
        // Division is exact whatever the operands' types.
        {"select 7 / 2 a, peso / 4 b from norda_pcp.teste_pg where id = 1", {}, "A,B|3.5,2.5"},
        // || skips NULLs, gives NULL when nothing is left, and writes numbers as Oracle does.
        {"select 'a' || nome || 'b' x, nome || '' y, nome || id z, peso || ' kg' p, :v || (id || '') v "
         "from norda_pcp.teste_pg where id = 3",
         {{"V", "n"}},
         "X,Y,Z,P,V|ab,null,3,2.5 kg,n3"},
        // ROWNUM cuts the rows before the ORDER BY sorts them, and cuts a branch of a UNION alone.
        {"select id from norda_pcp.teste_pg where rownum <= 2 order by id desc", {}, "ID|2|1"},
        {"select id from norda_pcp.teste_pg where id = 4 union all select id from norda_pcp.teste_pg "
         "where rownum <= 2",
         {},
         "ID|4|1|2"},
        {"select p.id, p.nome from norda_pcp.teste_pg p where rownum < 3 and p.id > 1 order by p.nome",
         {},
         "ID,NOME|2,dois|3,null"},
        {"select id from norda_pcp.teste_pg where rownum = 1", {}, "ID|1"},
        // Oracle sorts NULL as the largest value.
        {"select id from norda_pcp.teste_pg order by nome desc, id", {}, "ID|3|4|1|2"},
        {"select id from norda_pcp.teste_pg order by nome, id", {}, "ID|2|1|3|4"},
        {"select id from norda_pcp.teste_pg minus select id from norda_pcp.teste_pg where id > 1",
         {},
         "ID|1"},
        // Sequences of the schema, on the server.
        {"select norda_pcp.sq_pallet.nextval n from dual", {}, "N|1"},
        {"select norda_pcp.sq_pallet.nextval n from dual", {}, "N|2"},
        {"select norda_pcp.sq_pallet.currval c from dual", {}, "C|2"},
        {"create sequence norda_pcp.sq_teste_pg start with 5 increment by 5 nocache", {}, ""},
        {"select norda_pcp.sq_teste_pg.nextval a, norda_pcp.sq_teste_pg.currval b from dual", {}, "A,B|5,5"},
        {"select norda_pcp.sq_teste_pg.nextval a from dual", {}, "A|10"},
        {"drop sequence norda_pcp.sq_teste_pg", {}, ""},
        {"comment on column norda_pcp.teste_pg.nome is 'Nome do teste, com ''aspas'''", {}, ""},
        // Dates: a day is 1, a difference is in days, SYSDATE has seconds and no fraction.
        {"select (data + 1) - data d1, (data + 0.5) - data d2, data - 1 d3 from norda_pcp.teste_pg "
         "where id = 1",
         {},
         "D1,D2,D3|1,0.5,2026-02-28 06:00:00"},
        {"select trunc(data) + 1 - trunc(data) d, 'em ' || data t from norda_pcp.teste_pg where id = 1",
         {},
         "D,T|1,em 01/03/2026"},
        {"select sysdate + 1 - sysdate d, count(*) n from norda_pcp.teste_pg where data > sysdate - 1",
         {},
         "D,N|1,1"},
        {"select extract(microseconds from sysdate) - extract(second from sysdate) * 1000000 f from dual",
         {},
         "F|0"},
        // NVL and DECODE: orafce's, and DECODE of a NUMBER column by numbers, with NULL matching NULL.
        {"select nvl(nome, 'sem nome') n, decode(id, 3, 'tres', 'outro') d, decode(nome, 'um', 1, 0) u, "
         "decode(nome, null, 'nulo', nome) x, decode(count(*) over (), 4, 'quatro') c "
         "from norda_pcp.teste_pg where id in (1, 3) order by id",
         {},
         "N,D,U,X,C|um,outro,1,um,null|sem nome,tres,0,nulo,null"},
        // Result names are upper case unless quoted.
        {"select id, nome \"Nome\", peso \"peso_q\", p.id as ident from norda_pcp.teste_pg p where id = :id",
         {{"id", "1"}},
         "ID,Nome,peso_q,IDENT|1,um,10,1"},
        // The server locks the rows that Oracle would lock.
        {"select id from norda_pcp.teste_pg where id = 2 for update nowait", {}, "ID|2"},
        {"select id from norda_pcp.teste_pg where rownum = 1 for update of id", {}, "ID|1"},
        // Oracle's other column types.
        {"create table norda_pcp.teste_tipos (a raw(16), b nvarchar2(10), c binary_double, d clob, e blob, "
         "f nchar(2), g long)",
         {},
         ""},
        {"select user u from dual", {}, "U|NORDA"},
        {"delete norda_pcp.teste_pg where id = :id", {{"ID", "4"}}, ""},
        {"select count(*) n from norda_pcp.teste_pg", {}, "N|3"},
    };
    // A date read as text follows the session's date format, which orafce keeps.
    db_->exec(QStringLiteral("SET orafce.nls_date_format = 'DD/MM/YYYY'"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.oracle);
        try {
            const QString result = db_->oracle(QString::fromUtf8(c.oracle), c.params);
            if (*c.expected) {
                EXPECT_EQ(result, QString::fromUtf8(c.expected));
            }
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
    }
    EXPECT_EQ(db_->query(QStringLiteral("SELECT col_description('norda_pcp.teste_pg'::regclass, 2) c")),
              QStringLiteral("C|Nome do teste, com 'aspas'"));
}

// Tests move the stand-in's clock; on the server the session's setting norda.clock_offset moves it.
TEST_F(PgDialectTest, sysdate_follows_the_sessions_clock_offset) {
    db_->exec(QStringLiteral("SET norda.clock_offset = '172800'"));
    const QString moved = db_->oracle(QStringLiteral("select round(sysdate - localtimestamp) d from dual"));
    db_->exec(QStringLiteral("RESET norda.clock_offset"));
    EXPECT_EQ(moved, QStringLiteral("D|2"));
}

}  // namespace
