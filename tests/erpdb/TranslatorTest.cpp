// The Oracle-to-SQLite translation: every rewriting rule, what it must leave alone, and what it
// must refuse instead of running something else.
#include "erpdb/OraError.h"
#include "erpdb/Packages.h"
#include "erpdb/Translator.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using erpdb::StatementKind;

namespace {

// Builds what the translator has to know from outside: which names are package functions or
// procedures, from the registry, and which columns hold dates. Only the pointer to the set is
// stored, so the set has to live until the translation is done.
erpdb::TranslatorContext context(const QSet<QString>* dateColumns = nullptr) {
    erpdb::TranslatorContext ctx;
    ctx.isFunction = [](const QString& n) { return erpdb::PackageRegistry::instance().function(n) != nullptr; };
    ctx.isProcedure = [](const QString& n) { return erpdb::PackageRegistry::instance().procedure(n) != nullptr; };
    // Null when a test names no date columns; dates are then recognised only from the statement
    // itself, as with SYSDATE.
    ctx.dateColumnNames = dateColumns;
    return ctx;
}

// Translates without a list of date columns, which suffices for the tests that look at text,
// parameters, kinds and errors.
erpdb::Translation tr(const QString& sql) { return erpdb::translate(sql, context()); }

// One statement with the exact SQLite text and the bind names expected from a single translate()
// call.
struct Case {
    const char* oracle;
    const char* sqlite;
    const char* parameters;  // comma-separated
};

}  // namespace

// Here one call yields both the text and the parameters. The expected text is exact, so changes of
// spacing or letter case count as differences, except inside strings, comments and quoted names,
// which have to come through as written.
TEST(Translator, rewrites_each_rule_and_leaves_strings_comments_and_quoted_names_alone) {
    // Examples of what depends on context: "a = ''" becomes A = NULL, because Oracle stores an
    // empty string as null; SYSDATE gains parentheses as a function call but is untouched inside a
    // string; DELETE without FROM gets one; MINUS becomes EXCEPT.
    const Case cases[] = {
        {"select id_pallet from norda_pcp.pallet where situacao = :sit",
         "SELECT ID_PALLET FROM NORDA_PCP__PALLET WHERE SITUACAO = ?1", "SIT"},
        {"select 'norda_pcp.pallet :x sysdate' from dual", "SELECT 'norda_pcp.pallet :x sysdate' FROM DUAL", ""},
        {"select /*PRG# 6312*/ 1 from dual -- norda.x :y", "SELECT /*PRG# 6312*/ 1 FROM DUAL -- norda.x :y", ""},
        {"SELECT SYSDATE \"Data\" FROM DUAL", "SELECT SYSDATE() \"Data\" FROM DUAL", ""},
        {"select user \"USER\" from dual", "SELECT USER() \"USER\" FROM DUAL", ""},
        {"SELECT NORDA_PCP.SQ_PALLET.NEXTVAL SEQUENCIAL FROM DUAL",
         "SELECT NEXTVAL('NORDA_PCP.SQ_PALLET') SEQUENCIAL FROM DUAL", ""},
        {"select NORDA.PKG_NORDA.Get_Empresa EMPRESA from dual",
         "SELECT NORDA__PKG_NORDA__GET_EMPRESA() EMPRESA FROM DUAL", ""},
        {"select norda.pkg_erro.mensagem_erro(:1) mensagem from dual",
         "SELECT NORDA__PKG_ERRO__MENSAGEM_ERRO(?1) MENSAGEM FROM DUAL", "1"},
        {"select * from norda_fis.empresa where codigo_empresa = :e or :E is null",
         "SELECT * FROM NORDA_FIS__EMPRESA WHERE CODIGO_EMPRESA = ?1 OR ?1 IS NULL", "E"},
        {"update norda.t set a = '', b = :b where c = 'it''s'", "UPDATE NORDA__T SET A = NULL, B = ?1 WHERE C = 'it''s'",
         "B"},
        {"DELETE NORDA.CLAUSULA_IN WHERE CHAVE = :Chave", "DELETE FROM NORDA__CLAUSULA_IN WHERE CHAVE = ?1", "CHAVE"},
        {"delete from norda.clausula_in", "DELETE FROM NORDA__CLAUSULA_IN", ""},
        {"select a from norda.x minus select a from norda.y", "SELECT A FROM NORDA__X EXCEPT SELECT A FROM NORDA__Y", ""},
        {"select * from norda_pcp.pallet where id_pallet = 1 for update nowait",
         "SELECT * FROM NORDA_PCP__PALLET WHERE ID_PALLET = 1 ", ""},
        {"select 1 from dual;", "SELECT 1 FROM DUAL", ""},
        {"select norda_pcp.pallet.id_pallet, p.* from norda_pcp.pallet p",
         "SELECT NORDA_PCP__PALLET.ID_PALLET, P.* FROM NORDA_PCP__PALLET P", ""},
        {"insert into norda_pcp.pallet (id_pallet, data_abertura) values (:id, sysdate - 1)",
         "INSERT INTO NORDA_PCP__PALLET (ID_PALLET, DATA_ABERTURA) VALUES (?1, SYSDATE() - 1)", "ID"},
        {"select x from other.t", "SELECT X FROM OTHER.T", ""},
        {"select peso / quantidade, '1/2' from norda.t", "SELECT PESO * 1.0 / QUANTIDADE, '1/2' FROM NORDA__T", ""},
        {"select lpad(p.codigo, 8, '0') || ' - ' || p.descricao produto from norda_ven.produto p",
         "SELECT ORA_CONCAT(LPAD(P.CODIGO, 8, '0') , ' - ' , P.DESCRICAO) PRODUTO FROM NORDA_VEN__PRODUTO P", ""},
        {"select nvl(a || (b || c), 'x') from dual where d like '%' || :v || '%'",
         "SELECT NVL(ORA_CONCAT(A , (ORA_CONCAT(B , C))), 'x') FROM DUAL WHERE D LIKE ORA_CONCAT('%' , ?1 , '%')", "V"},
        {"select a + 1 || b, 'a' || 2 * 3 from dual", "SELECT A + 1 || B, 'a' || 2 * 3 FROM DUAL", ""},
        {"select a from norda.t order by a desc, b, c asc, d desc nulls last, nvl(e, 0) desc",
         "SELECT A FROM NORDA__T ORDER BY A DESC NULLS FIRST, B NULLS LAST, C ASC NULLS LAST, D DESC NULLS LAST, "
         "NVL(E, 0) DESC NULLS FIRST", ""},
        {"select count(1) over (order by a desc) n, (select b from norda.u order by b) x from norda.t order by 1",
         "SELECT COUNT(1) OVER (ORDER BY A DESC NULLS FIRST) N, (SELECT B FROM NORDA__U ORDER BY B NULLS LAST) X "
         "FROM NORDA__T ORDER BY 1 NULLS LAST", ""},
        {"select norda_pcp.sq_pallet.currval, sq_local.nextval, norda.pkg_norda.get_empresa() from dual",
         "SELECT CURRVAL('NORDA_PCP.SQ_PALLET'), NEXTVAL('SQ_LOCAL'), NORDA__PKG_NORDA__GET_EMPRESA() "
         "FROM DUAL", ""},
        {"insert into norda.clausula_in (chave, numero) select 1, p.id_pallet from norda_pcp.pallet p "
         "where p.situacao = :s",
         "INSERT INTO NORDA__CLAUSULA_IN (CHAVE, NUMERO) SELECT 1, P.ID_PALLET FROM NORDA_PCP__PALLET P "
         "WHERE P.SITUACAO = ?1", "S"},
        {"create table norda_pcp.teste (id number(10) not null, data date, primary key (id))",
         "CREATE TABLE NORDA_PCP__TESTE (ID NUMBER(10) NOT NULL, DATA DATE, PRIMARY KEY (ID))", ""},
        {"select id_pallet from norda_pcp.pallet where upper(sysdate - 1) like :v and situacao = 'I'",
         "SELECT ID_PALLET FROM NORDA_PCP__PALLET WHERE UPPER(TO_CHAR(ORA_DATE(SYSDATE() - 1))) LIKE ?1 "
         "AND SITUACAO = 'I'", "V"},
        {"select 'Aberto em ' || sysdate x, trunc(sysdate) d from dual",
         "SELECT ORA_CONCAT('Aberto em ' , TO_CHAR(ORA_DATE(SYSDATE()))) X, TRUNC(SYSDATE()) D "
         "FROM DUAL", ""},
        {"select (select max(id) from norda.t for update) m from dual for update of m nowait",
         "SELECT (SELECT MAX(ID) FROM NORDA__T FOR UPDATE) M FROM DUAL ", ""},
        {"delete norda_pcp.pallet p where p.id_pallet = :id",
         "DELETE FROM NORDA_PCP__PALLET P WHERE P.ID_PALLET = ?1", "ID"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.oracle);
        const erpdb::Translation t = tr(QString::fromUtf8(c.oracle));
        EXPECT_EQ(t.sql, QString::fromUtf8(c.sqlite));
        // The position in the list is the number of the placeholder, so the order is checked
        // together with the names.
        EXPECT_EQ(t.parameters.join(u','), QString::fromUtf8(c.parameters));
    }
}

// Refusing is the rule for what cannot be translated faithfully. A ROWNUM limit or a (+) join
// dropped in silence would still run, but return other rows.
TEST(Translator, refuses_what_it_does_not_understand_and_names_the_statement) {
    // The list mixes Oracle features without a translation, a second statement after a semicolon,
    // an unknown package member, a procedure used as a function, an unclosed string and an
    // assignment outside a block.
    const char* refused[] = {
        "select * from norda.a, norda.b where a.x = b.x(+)",
        "select * from norda_pcp.pallet where rownum = 1",
        "select 1 from dual; delete from norda_pcp.pallet",
        "select norda_pcp.pkg_pallet.nao_existe(1) from dual",
        "select norda.pkg_norda.set_empresa(1) from dual",
        "select 'unterminated from dual",
        "merge into norda.t using dual on (1 = 1)",
        "   ",
        "update norda.t set a := 1",
    };
    for (const char* sql : refused) {
        SCOPED_TRACE(sql);
        try {
            tr(QString::fromUtf8(sql));
            // Does not end the test, so the remaining statements are still tried and one run shows
            // each that slipped through.
            ADD_FAILURE() << "translated";
        } catch (const erpdb::OraError& e) {
            EXPECT_TRUE(e.message().startsWith(QLatin1String("ORA-"))) << e.message().toStdString();
            // A blank statement has no text that the message could quote.
            if (QString::fromUtf8(sql).trimmed().size() > 0) {
                // Runs of white space are collapsed and case is ignored, and the first 20
                // characters are enough to recognise the statement in a log.
                EXPECT_TRUE(e.message().contains(QString::fromUtf8(sql).simplified().left(20), Qt::CaseInsensitive))
                    << e.message().toStdString();
            }
        }
    }
}

// Fixes the complete message: the Oracle code, the reason, and after "in statement:" the text as
// the caller wrote it. Callers and operators see these words, so rewording one means changing it
// here as well.
TEST(Translator, refuses_with_the_oracle_error_that_names_the_fault) {
    // Both SET ROLE cases quote the statement only as "SET ROLE ...". The password may stand
    // anywhere in a malformed one, so nothing after the keywords is repeated.
    const struct {
        const char* sql;
        const char* error;
    } cases[] = {
        {"select 'open from dual",
         "ORA-01756: quoted string or comment not properly terminated in statement: select 'open from dual"},
        {"  ", "ORA-00900: empty statement in statement: "},
        {"42", "ORA-00900: invalid SQL statement in statement: 42"},
        {"select 1 from dual; commit",
         "ORA-00911: invalid character ';' (one statement at a time) in statement: "
         "select 1 from dual; commit"},
        {"select norda.pkg_norda.set_empresa(1) from dual",
         "ORA-00904: NORDA.PKG_NORDA.SET_EMPRESA is a procedure and cannot be called in SQL in statement: "
         "select norda.pkg_norda.set_empresa(1) from dual"},
        {"select norda_pcp.pkg_pallet.nada from dual",
         "ORA-00904: \"NORDA_PCP.PKG_PALLET.NADA\": invalid identifier in statement: "
         "select norda_pcp.pkg_pallet.nada from dual"},
        {"select 1 from dual where rownum = 1",
         "ORA-00904: ROWNUM is not supported by the database stand-in in statement: "
         "select 1 from dual where rownum = 1"},
        {"select 1 from norda.a a, norda.b b where a.x = b.x(+)",
         "ORA-00900: the (+) outer join is not supported; use LEFT JOIN in statement: "
         "select 1 from norda.a a, norda.b b where a.x = b.x(+)"},
        {"update norda.t set a := 1",
         "ORA-00900: assignment outside a block in statement: update norda.t set a := 1"},
        {"set role norda_user identified",
         "ORA-00900: SET ROLE expects IDENTIFIED BY in statement: SET ROLE ..."},
        {"set role norda_user identified by x y",
         "ORA-00933: SQL command not properly ended in statement: SET ROLE ..."},
        {"create sequence norda.sq_x start with a",
         "ORA-00900: number expected in statement: create sequence norda.sq_x start with a"},
        {"create sequence norda.sq_x cycle",
         "ORA-00900: unsupported sequence option CYCLE in statement: create sequence norda.sq_x cycle"},
        {"drop sequence", "ORA-00900: missing name in statement: drop sequence"},
        {"drop sequence norda.sq_x cascade",
         "ORA-00933: SQL command not properly ended in statement: drop sequence norda.sq_x cascade"},
        {"comment on index norda.ix is 'x'",
         "ORA-00900: COMMENT ON TABLE or COLUMN expected in statement: comment on index norda.ix is 'x'"},
        {"comment on table norda.t is 1",
         "ORA-00900: COMMENT ON ... IS 'text' expected in statement: comment on table norda.t is 1"},
        {"alter session nls_date_format = 'x'",
         "ORA-00900: ALTER SESSION SET expected in statement: alter session nls_date_format = 'x'"},
        {"alter session set nls_date_format 'x'",
         "ORA-00900: name = value expected in statement: alter session set nls_date_format 'x'"},
        {"alter session set",
         "ORA-00900: ALTER SESSION SET without a setting in statement: alter session set"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        try {
            tr(QString::fromUtf8(c.sql));
            // Reached only when no error was raised; the loop then goes on with the next case.
            ADD_FAILURE() << "translated";
        } catch (const erpdb::OraError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.error));
        }
    }
}

// SQLite has no roles, sequences or session settings, so these statements are not rewritten but
// taken apart into a kind and its arguments, which the session can act on.
TEST(Translator, parses_the_statements_the_stand_in_runs_itself) {
    struct Expect {
        const char* sql;
        // Tells which action is meant and thereby how the arguments are to be read.
        StatementKind kind;
        // The arguments joined by a bar. A sequence gives name, start and increment, with 1 and 1
        // when not stated, and NOCACHE leaves no trace. ALTER SESSION gives name and value in turn
        // for each setting. Names are put in upper case, while passwords and quoted values keep
        // their spelling.
        const char* args;
    } cases[] = {
        {"SET ROLE NORDA_USER IDENTIFIED BY \"s3cr#t\"", StatementKind::SetRole, "NORDA_USER|s3cr#t"},
        {"set role norda_user identified by Segredo1", StatementKind::SetRole, "NORDA_USER|Segredo1"},
        {"create sequence norda_pcp.sq_pallet start with 100 increment by 2 nocache",
         StatementKind::CreateSequence, "NORDA_PCP.SQ_PALLET|100|2"},
        {"CREATE SEQUENCE NORDA_PCP.SQ_X", StatementKind::CreateSequence, "NORDA_PCP.SQ_X|1|1"},
        {"drop sequence norda_pcp.sq_x", StatementKind::DropSequence, "NORDA_PCP.SQ_X"},
        {"COMMENT ON TABLE NORDA_PCP.PALLET IS 'Pallets'", StatementKind::CommentOn, "TABLE|NORDA_PCP.PALLET|Pallets"},
        {"alter session set nls_numeric_characters = ',.' nls_date_format = 'DD/MM/YYYY'",
         StatementKind::AlterSession, "NLS_NUMERIC_CHARACTERS|,.|NLS_DATE_FORMAT|DD/MM/YYYY"},
        {"commit", StatementKind::Commit, ""},
        {"ROLLBACK", StatementKind::Rollback, ""},
        {" begin   norda_ven.pkg_layout_exp.setar_data_utilizacao(:id_layout_exp); end; ", StatementKind::Block,
         ""},
    };
    for (const Expect& c : cases) {
        SCOPED_TRACE(c.sql);
        const erpdb::Translation t = tr(QString::fromUtf8(c.sql));
        EXPECT_EQ(t.kind, c.kind);
        // The join makes the number and the order of the arguments part of the check, since they
        // are known only by position.
        EXPECT_EQ(t.args.join(u'|'), QString::fromUtf8(c.args));
    }
}

// An unclosed string is normally reported with the whole statement, as the case with 'open from
// dual' shows. Here that would print the password, so the refusal has to recognise SET ROLE even
// when the text cannot be read to its end.
TEST(Translator, a_refused_set_role_never_echoes_its_password) {
    try {
        tr(QStringLiteral("SET ROLE NORDA_USER IDENTIFIED BY \"Segredo9"));
        FAIL() << "translated";
    } catch (const erpdb::OraError& e) {
        EXPECT_FALSE(e.message().contains(QLatin1String("Segredo9")));
    }
}

TEST(Translator, marks_the_select_items_that_yield_dates) {
    // Columns are listed by bare name in upper case, so p.data_abertura matches whatever alias the
    // table has.
    const QSet<QString> dateColumns{QStringLiteral("DATA_ABERTURA")};
    // Passes the date columns explicitly, because tr() gives none and DATA_ABERTURA would then be
    // an unknown column like x.
    const erpdb::Translation t = erpdb::translate(
        QStringLiteral("select sysdate d, trunc(sysdate) t, sysdate - 1 y, sysdate - p.data_abertura n, count(*) c, "
                       "max(p.data_abertura) m, nvl(p.data_abertura, sysdate), to_char(sysdate, 'DD') s, "
                       "(select max(x) from dual) q from norda_pcp.pallet p"),
        context(&dateColumns));
    // One flag for each select item, in order. SYSDATE, its TRUNC and SYSDATE - 1 are dates;
    // SYSDATE minus a date column is a number of days, and COUNT is a number. MAX and NVL take the
    // type of their arguments, TO_CHAR gives text, and MAX(x) in the sub-select is no date because
    // x is not listed.
    const std::vector<bool> expected{true, true, true, false, false, true, true, false, false};
    EXPECT_EQ(t.dateColumns, expected);
}
