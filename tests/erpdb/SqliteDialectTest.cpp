// The SQLite dialect: what the stand-in's SQLite file runs for each statement the Oracle front end
// read, rule by rule, and what it must leave as written.
#include "erpdb/Packages.h"
#include "erpdb/front/OracleFrontEnd.h"
#include "erpdb/sqlite/SqliteDialect.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Lets the front end ask the package registry which names are package members, where a null lookup
// means no. Without this it could not tell NORDA.PKG_NORDA.Get_Empresa, a call without
// parentheses, from NORDA_PCP.PALLET.ID_PALLET, a column.
erpdb::front::Context context() {
    erpdb::front::Context ctx;
    ctx.isFunction = [](const QString& n) {
        return erpdb::PackageRegistry::instance().function(n) != nullptr;
    };
    // Asked separately from functions, because a procedure may be called in a block but not inside
    // a query.
    ctx.isProcedure = [](const QString& n) {
        return erpdb::PackageRegistry::instance().procedure(n) != nullptr;
    };
    return ctx;
}

// One statement with the exact text expected for SQLite, spacing included, and the bind names the
// front end collected.
struct Case {
    const char* oracle;
    const char* sqlite;
    // Names are in upper case, in the order of their first use, and a repeated name appears once:
    // :e and :E are both ?1.
    const char* parameters;  // comma-separated
};

}  // namespace

TEST(SqliteDialect, rewrites_each_rule_and_leaves_strings_comments_and_quoted_names_alone) {
    // A || chain becomes one ORA_CONCAT call with the chain's operands as arguments, but a chain
    // with arithmetic next to it stays as written. A date used as text is wrapped in
    // TO_CHAR(ORA_DATE(...)), while TRUNC receives it bare. FOR UPDATE is dropped at the end of
    // the statement and left alone inside a sub-select.
    const Case cases[] = {
        {"select id_pallet from norda_pcp.pallet where situacao = :sit",
         "SELECT ID_PALLET FROM NORDA_PCP__PALLET WHERE SITUACAO = ?1", "SIT"},
        {"select 'norda_pcp.pallet :x sysdate' from dual", "SELECT 'norda_pcp.pallet :x sysdate' FROM DUAL",
         ""},
        {"select /*PRG# 6312*/ 1 from dual -- norda.x :y", "SELECT /*PRG# 6312*/ 1 FROM DUAL -- norda.x :y",
         ""},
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
        {"update norda.t set a = '', b = :b where c = 'it''s'",
         "UPDATE NORDA__T SET A = NULL, B = ?1 WHERE C = 'it''s'", "B"},
        {"DELETE NORDA.CLAUSULA_IN WHERE CHAVE = :Chave", "DELETE FROM NORDA__CLAUSULA_IN WHERE CHAVE = ?1",
         "CHAVE"},
        {"delete from norda.clausula_in", "DELETE FROM NORDA__CLAUSULA_IN", ""},
        {"select a from norda.x minus select a from norda.y",
         "SELECT A FROM NORDA__X EXCEPT SELECT A FROM NORDA__Y", ""},
        {"select * from norda_pcp.pallet where id_pallet = 1 for update nowait",
         "SELECT * FROM NORDA_PCP__PALLET WHERE ID_PALLET = 1 ", ""},
        {"select 1 from dual;", "SELECT 1 FROM DUAL", ""},
        {"select norda_pcp.pallet.id_pallet, p.* from norda_pcp.pallet p",
         "SELECT NORDA_PCP__PALLET.ID_PALLET, P.* FROM NORDA_PCP__PALLET P", ""},
        {"insert into norda_pcp.pallet (id_pallet, data_abertura) values (:id, sysdate - 1)",
         "INSERT INTO NORDA_PCP__PALLET (ID_PALLET, DATA_ABERTURA) VALUES (?1, SYSDATE() - 1)", "ID"},
        {"select x from other.t", "SELECT X FROM OTHER.T", ""},
        {"select peso / quantidade, '1/2' from norda.t",
         "SELECT PESO * 1.0 / QUANTIDADE, '1/2' FROM NORDA__T", ""},
        {"select lpad(p.codigo, 8, '0') || ' - ' || p.descricao produto from norda_ven.produto p",
         "SELECT ORA_CONCAT(LPAD(P.CODIGO, 8, '0') , ' - ' , P.DESCRICAO) PRODUTO FROM NORDA_VEN__PRODUTO P",
         ""},
        {"select nvl(a || (b || c), 'x') from dual where d like '%' || :v || '%'",
         "SELECT NVL(ORA_CONCAT(A , (ORA_CONCAT(B , C))), 'x') FROM DUAL WHERE D LIKE ORA_CONCAT('%' , ?1 , "
         "'%')",
         "V"},
        {"select a + 1 || b, 'a' || 2 * 3 from dual", "SELECT A + 1 || B, 'a' || 2 * 3 FROM DUAL", ""},
        {"select a from norda.t order by a desc, b, c asc, d desc nulls last, nvl(e, 0) desc",
         "SELECT A FROM NORDA__T ORDER BY A DESC NULLS FIRST, B NULLS LAST, C ASC NULLS LAST, D DESC NULLS "
         "LAST, "
         "NVL(E, 0) DESC NULLS FIRST",
         ""},
        {"select count(1) over (order by a desc) n, (select b from norda.u order by b) x from norda.t order "
         "by 1",
         "SELECT COUNT(1) OVER (ORDER BY A DESC NULLS FIRST) N, (SELECT B FROM NORDA__U ORDER BY B NULLS "
         "LAST) X "
         "FROM NORDA__T ORDER BY 1 NULLS LAST",
         ""},
        {"select norda_pcp.sq_pallet.currval, sq_local.nextval, norda.pkg_norda.get_empresa() from dual",
         "SELECT CURRVAL('NORDA_PCP.SQ_PALLET'), NEXTVAL('SQ_LOCAL'), NORDA__PKG_NORDA__GET_EMPRESA() "
         "FROM DUAL",
         ""},
        {"insert into norda.clausula_in (chave, numero) select 1, p.id_pallet from norda_pcp.pallet p "
         "where p.situacao = :s",
         "INSERT INTO NORDA__CLAUSULA_IN (CHAVE, NUMERO) SELECT 1, P.ID_PALLET FROM NORDA_PCP__PALLET P "
         "WHERE P.SITUACAO = ?1",
         "S"},
        {"create table norda_pcp.teste (id number(10) not null, data date, primary key (id))",
         "CREATE TABLE NORDA_PCP__TESTE (ID NUMBER(10) NOT NULL, DATA DATE, PRIMARY KEY (ID))", ""},
        {"select id_pallet from norda_pcp.pallet where upper(sysdate - 1) like :v and situacao = 'I'",
         "SELECT ID_PALLET FROM NORDA_PCP__PALLET WHERE UPPER(TO_CHAR(ORA_DATE(SYSDATE() - 1))) LIKE ?1 "
         "AND SITUACAO = 'I'",
         "V"},
        {"select 'Aberto em ' || sysdate x, trunc(sysdate) d from dual",
         "SELECT ORA_CONCAT('Aberto em ' , TO_CHAR(ORA_DATE(SYSDATE()))) X, TRUNC(SYSDATE()) D "
         "FROM DUAL",
         ""},
        {"select (select max(id) from norda.t for update) m from dual for update of m nowait",
         "SELECT (SELECT MAX(ID) FROM NORDA__T FOR UPDATE) M FROM DUAL ", ""},
        {"delete norda_pcp.pallet p where p.id_pallet = :id",
         "DELETE FROM NORDA_PCP__PALLET P WHERE P.ID_PALLET = ?1", "ID"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.oracle);
        // Reading and writing are separate steps: parse builds the statement from the Oracle text,
        // and render only turns it into SQLite's. A wrong result can thus come from either.
        const erpdb::front::OracleStatement statement =
            erpdb::front::parse(QString::fromUtf8(c.oracle), context());
        // The comparison is exact, so the blank that remains where a trailing FOR UPDATE was
        // removed belongs to the expected text.
        EXPECT_EQ(erpdb::sqlite::render(statement), QString::fromUtf8(c.sqlite));
        // The names come from the parsed statement. Position n in this list is what ?n in the
        // rendered text refers to, so a change of order would bind values to the wrong places.
        EXPECT_EQ(statement.parameters.join(u','), QString::fromUtf8(c.parameters));
    }
}
