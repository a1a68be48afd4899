// The Oracle front end: the subset of Oracle SQL it takes, the errors it refuses the rest with,
// the operands of the statements a session runs itself, and what it notes for every back end.
#include "erpdb/OraError.h"
#include "erpdb/Packages.h"
#include "erpdb/front/Block.h"
#include "erpdb/front/OracleFrontEnd.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using erpdb::StatementKind;

namespace {

// Wires the parser's name lookups to the PackageRegistry singleton: a name is a function or a
// procedure when the registry returns a non-null entry for it. The set of date columns is kept as
// a bare pointer, so the caller's set has to outlive the parse; the tests that pass one hold it in
// a local. The default null means that no column is known to be a date.
erpdb::front::Context context(const QSet<QString>* dateColumns = nullptr) {
    erpdb::front::Context ctx;
    ctx.isFunction = [](const QString& n) {
        return erpdb::PackageRegistry::instance().function(n) != nullptr;
    };
    ctx.isProcedure = [](const QString& n) {
        return erpdb::PackageRegistry::instance().procedure(n) != nullptr;
    };
    ctx.dateColumnNames = dateColumns;
    return ctx;
}

// Parses without any date column names. Tests whose result depends on them call parse directly
// with a context built from their own set.
erpdb::front::OracleStatement tr(const QString& sql) {
    return erpdb::front::parse(sql, context());
}

}  // namespace

// Checks only the outline of each refusal: an OraError whose text starts with ORA- and quotes the
// start of the statement. The test after it pins whole messages. An exception of another type is
// not caught here and fails the test.
TEST(OracleFrontEnd, refuses_what_it_does_not_understand_and_names_the_statement) {
    const char* refused[] = {
        "select * from norda.a, norda.b where a.x = b.x(+)",
        "select * from norda_pcp.pallet where rownum > 1",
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
            // ADD_FAILURE lets the loop go on, so one run reports each statement that was wrongly
            // accepted instead of stopping at the first.
            ADD_FAILURE() << "accepted";
        } catch (const erpdb::OraError& e) {
            EXPECT_TRUE(e.message().startsWith(QLatin1String("ORA-"))) << e.message().toStdString();
            // The blank statement has no text to quote, so for it only the ORA- prefix is checked.
            if (QString::fromUtf8(sql).trimmed().size() > 0) {
                // Twenty characters identify the statement without tying the test to the whole
                // message. For the two-statement row that is "select 1 from dual; ", up to and
                // including the space. Runs of white space are collapsed first, and letter case is
                // ignored.
                EXPECT_TRUE(
                    e.message().contains(QString::fromUtf8(sql).simplified().left(20), Qt::CaseInsensitive))
                    << e.message().toStdString();
            }
        }
    }
}

// Pins each message in full: the error code, the fault, then " in statement: " and the statement
// as it was given. Two shapes differ. The blank statement leaves nothing after the colon, and the
// SET ROLE rows end in "SET ROLE ..." because the rest of that statement can hold a password.
TEST(OracleFrontEnd, refuses_with_the_oracle_error_that_names_the_fault) {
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
        {"select rownum from dual",
         "ORA-00904: ROWNUM in the select list is not supported by the database stand-in in statement: "
         "select rownum from dual"},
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
            ADD_FAILURE() << "accepted";
        } catch (const erpdb::OraError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.error));
        }
    }
}

// The operands come out in a fixed order for each kind, shown here joined with a bar. Names are
// folded to upper case while a password keeps its case: norda_user with Segredo1 gives
// NORDA_USER|Segredo1. A sequence yields name, start and increment, each number defaulting to 1,
// and NOCACHE is accepted without leaving an operand. ALTER SESSION yields name and value in turn
// for each setting.
TEST(OracleFrontEnd, parses_the_statements_the_stand_in_runs_itself) {
    struct Expect {
        const char* sql;
        StatementKind kind;
        const char* args;
    } cases[] = {
        {"SET ROLE NORDA_USER IDENTIFIED BY \"s3cr#t\"", StatementKind::SetRole, "NORDA_USER|s3cr#t"},
        {"set role norda_user identified by Segredo1", StatementKind::SetRole, "NORDA_USER|Segredo1"},
        {"create sequence norda_pcp.sq_pallet start with 100 increment by 2 nocache",
         StatementKind::CreateSequence, "NORDA_PCP.SQ_PALLET|100|2"},
        {"CREATE SEQUENCE NORDA_PCP.SQ_X", StatementKind::CreateSequence, "NORDA_PCP.SQ_X|1|1"},
        {"drop sequence norda_pcp.sq_x", StatementKind::DropSequence, "NORDA_PCP.SQ_X"},
        {"COMMENT ON TABLE NORDA_PCP.PALLET IS 'Pallets'", StatementKind::CommentOn,
         "TABLE|NORDA_PCP.PALLET|Pallets"},
        {"alter session set nls_numeric_characters = ',.' nls_date_format = 'DD/MM/YYYY'",
         StatementKind::AlterSession, "NLS_NUMERIC_CHARACTERS|,.|NLS_DATE_FORMAT|DD/MM/YYYY"},
        {"commit", StatementKind::Commit, ""},
        {"ROLLBACK", StatementKind::Rollback, ""},
        {" begin   norda_ven.pkg_layout_exp.setar_data_utilizacao(:id_layout_exp); end; ",
         StatementKind::Block, ""},
    };
    for (const Expect& c : cases) {
        SCOPED_TRACE(c.sql);
        const erpdb::front::OracleStatement t = tr(QString::fromUtf8(c.sql));
        EXPECT_EQ(t.kind, c.kind);
        // Joining keeps the table readable but cannot tell an empty list from a list holding one
        // empty string, so the rows with "" prove only that no operand text came out.
        EXPECT_EQ(t.args.join(u'|'), QString::fromUtf8(c.args));
    }
}

// The closing quote is left out on purpose, so the statement fails while the password is still
// being read. That is a different failure from the SET ROLE rows above, whose passwords are
// unquoted or absent, and the message must leave the password out here too.
TEST(OracleFrontEnd, a_refused_set_role_never_echoes_its_password) {
    try {
        tr(QStringLiteral("SET ROLE NORDA_USER IDENTIFIED BY \"Segredo9"));
        FAIL() << "accepted";
    } catch (const erpdb::OraError& e) {
        EXPECT_FALSE(e.message().contains(QLatin1String("Segredo9")));
    }
}

// The parser gives one flag for each select item, in order, by working out the type of the
// expression. The column is found by its bare upper-case name, although the statement writes it in
// lower case behind the alias p.
TEST(OracleFrontEnd, marks_the_select_items_that_yield_dates) {
    const QSet<QString> dateColumns{QStringLiteral("DATA_ABERTURA")};
    const erpdb::front::OracleStatement t = erpdb::front::parse(
        QStringLiteral(
            "select sysdate d, trunc(sysdate) t, sysdate - 1 y, sysdate - p.data_abertura n, count(*) c, "
            "max(p.data_abertura) m, nvl(p.data_abertura, sysdate), to_char(sysdate, 'DD') s, "
            "(select max(x) from dual) q from norda_pcp.pallet p"),
        context(&dateColumns));
    // A date less a number stays a date (item 3), while a date less a date is a number of days
    // (item 4). MAX and NVL pass the date through (items 6 and 7), TO_CHAR turns it into text
    // (item 8), and the subquery over the unknown column x is not marked (item 9).
    const std::vector<bool> expected{true, true, true, false, false, true, true, false, false};
    EXPECT_EQ(t.dateColumns, expected);
}

namespace {

// The noted pieces of a statement as "role:parts" and its wrappers, leaving out what a back end
// copies as written and the plain one-part names (keywords, columns, aliases).
QString notesOf(const erpdb::front::OracleStatement& st) {
    using erpdb::front::TokenRole;
    // A lookup in a const QHash gives an empty string for a missing key, so a role without an
    // entry here would print with no label instead of failing. AsWritten has none because the code
    // below skips it before any lookup.
    static const QHash<TokenRole, QString> roles{
        {TokenRole::EmptyString, "empty"}, {TokenRole::Parameter, "param"},
        {TokenRole::Name, "name"},         {TokenRole::ErpTable, "table"},
        {TokenRole::ErpColumn, "column"},  {TokenRole::PackageFunction, "function"},
        {TokenRole::NextValue, "nextval"}, {TokenRole::CurrentValue, "currval"},
        {TokenRole::Sysdate, "sysdate"},   {TokenRole::User, "user"},
        {TokenRole::Minus, "minus"},       {TokenRole::Division, "divide"},
        {TokenRole::ConcatSeparator, "||"}};
    QStringList out;
    // Stops at st.end, where a trailing FOR UPDATE clause begins, so the notes of that clause are
    // not printed. The step is not fixed: a note can cover several tokens, such as the parts of a
    // dotted name.
    for (int i = 0; i < st.end;) {
        const erpdb::front::TokenNote& n = st.notes[static_cast<size_t>(i)];
        // What has to come before the token is printed first and the closings after it, so the
        // output nests the way a back end would write it.
        if (n.fromBefore)
            out << "from";
        for (int k = 0; k < n.concatOpens; ++k)
            out << "concat(";
        for (int k = 0; k < n.dateTextOpens; ++k)
            out << "text(";
        if (n.role == TokenRole::Parameter)
            out << QStringLiteral("param:%1").arg(st.parameters[n.parameter]);
        else if (n.role == TokenRole::Sysdate || n.role == TokenRole::User || n.role == TokenRole::Minus ||
                 n.role == TokenRole::EmptyString || n.role == TokenRole::Division ||
                 n.role == TokenRole::ConcatSeparator)
            out << roles[n.role];
        else if (n.role != TokenRole::AsWritten && !(n.role == TokenRole::Name && n.parts.size() == 1))
            out << roles[n.role] + u':' + n.parts.join(u'.') + (n.call ? QStringLiteral("()") : QString());
        // The maximum guarantees progress: a note whose last token lies before its own position
        // still moves the loop on by one. Without it the loop could step back or stand still.
        const int last = std::max(i, n.last);
        // A wrapper can close, or an order item can end, on a later token of the same span, so
        // each token of the span is searched and not just the one that carries the role.
        for (int c = i; c <= last; ++c) {
            const erpdb::front::TokenNote& closing = st.notes[static_cast<size_t>(c)];
            for (int k = 0; k < closing.dateTextCloses + closing.concatCloses; ++k)
                out << ")";
            if (closing.nulls != erpdb::front::ImpliedNulls::None)
                out << (closing.nulls == erpdb::front::ImpliedNulls::First ? "nulls-first" : "nulls-last");
        }
        i = last + 1;
    }
    return out.join(u' ');
}

}  // namespace

// What every back end renders in its own words: a PostgreSQL back end reads these notes as the
// SQLite one does, so they must say what the Oracle text means, not how SQLite spells it.
TEST(OracleFrontEnd, notes_the_oracle_meaning_of_names_operators_and_order) {
    const QSet<QString> dateColumns{QStringLiteral("DATA_ABERTURA")};
    // In these rows p.id_pallet stays a name because p is an alias, while the schema-qualified
    // form is a column. SYSDATE with parentheses prints nothing, unlike the bare word. DELETE
    // without FROM gets the word noted before its table. A chain of || opens one concat with a
    // separator for each operator. LIKE on a date column wraps the column as text. In the ORDER
    // BY, a gets nulls-last, b desc gets nulls-first, and c gets no note because it states its own
    // order.
    const struct {
        const char* sql;
        const char* notes;
    } cases[] = {
        {"select p.id_pallet, norda_pcp.pallet.peso / 2 from norda_pcp.pallet p where p.situacao = :sit",
         "name:P.ID_PALLET column:NORDA_PCP.PALLET.PESO divide table:NORDA_PCP.PALLET name:P.SITUACAO "
         "param:SIT"},
        {"select norda_pcp.sq_pallet.nextval, sq_x.currval, sysdate, user, sysdate(), '' from dual",
         "nextval:NORDA_PCP.SQ_PALLET currval:SQ_X sysdate user empty"},
        {"select norda.pkg_norda.get_empresa, norda.pkg_erro.mensagem_erro(:e) from other.t",
         "function:NORDA.PKG_NORDA.GET_EMPRESA function:NORDA.PKG_ERRO.MENSAGEM_ERRO() param:E name:OTHER.T"},
        {"update norda.t set a = '', b = 'x' || nvl(:b, c) || 'y'",
         "table:NORDA.T empty concat( || param:B || )"},
        {"delete norda.t where x = 1 minus 2", "from table:NORDA.T minus"},
        {"select a from norda.t where data_abertura like :d order by a, b desc, c nulls first",
         "table:NORDA.T text( ) param:D nulls-last nulls-first"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(notesOf(erpdb::front::parse(QString::fromUtf8(c.sql), context(&dateColumns))),
                  QString::fromUtf8(c.notes));
    }
}

// st.end splits the token list: the query to run lies before it and the lock clause from it
// onward, with NOWAIT and the closing semicolon still in the clause. The bind variable in front of
// the clause is collected as usual.
TEST(OracleFrontEnd, keeps_a_for_update_clause_apart_for_the_back_end_to_lock_with) {
    const erpdb::front::OracleStatement st =
        tr(QStringLiteral("select situacao from norda_pcp.pallet where id_pallet = :id for update nowait;"));
    EXPECT_TRUE(st.forUpdate);
    QString clause;
    // The token texts are joined with nothing between them, yet the expected clause has its
    // spaces, so white space has to be kept in the token list.
    for (size_t i = static_cast<size_t>(st.end); i < st.tokens.size(); ++i)
        clause += st.tokens[i].text(st.text);
    EXPECT_EQ(clause, QStringLiteral("for update nowait;"));
    EXPECT_EQ(st.parameters, QStringList{QStringLiteral("ID")});

    // FOR UPDATE inside a subquery does not set the flag; only one that ends the outer statement
    // counts as a lock request.
    EXPECT_FALSE(tr(QStringLiteral("select (select 1 from dual for update) from dual")).forUpdate);
}

namespace {

// A statement the block reader asked the back end to prepare; these tests never run it.
class Prepared : public db::Statement {
public:
    // Takes the names by value and moves them in, so the object does not depend on the parsed
    // statement the callback received.
    explicit Prepared(QStringList names) : names_(std::move(names)) {}
    const QStringList& parameterNames() const override { return names_; }
    qint64 execute(std::vector<db::BoundValue>&, db::ResultSet*) override { return 0; }
    bool returnsRows() const override { return false; }

private:
    QStringList names_;
};

}  // namespace

// Covers the four kinds of step in one block: a procedure call, plain SQL, SELECT INTO and an
// assignment to a package variable. Only the last three lead to SQL for the back end to prepare,
// because the call passes its bind variable straight to the procedure.
TEST(OracleFrontEnd, reads_a_block_into_steps_whose_sql_the_back_end_prepares) {
    const QString block = QStringLiteral(
        "BEGIN norda_pcp.pkg_pallet.fechar_pallet(:p);\n"
        " update norda.t set a = :b where c = :p;\n"
        " select x into :o from norda.t where y = :b for update;\n"
        " norda_pcp.pkg_lote_entrada.v_motivo_nao_impressao := :b || 'x';\n"
        "END;");
    // The position in this list is the number that the steps use for a bind variable: P is 0, B is
    // 1 and O is 2.
    const QStringList names{QStringLiteral("P"), QStringLiteral("B"), QStringLiteral("O")};
    QStringList prepared;
    // Records each statement that readBlock wants prepared, with its bind names and whether it
    // locks. The session-only block further down uses the same callback, so the recorded list has
    // to be compared before that call.
    const erpdb::front::PrepareSql prepare = [&](const erpdb::front::OracleStatement& st) {
        prepared << QStringLiteral("%1 [%2]%3")
                        .arg(st.text, st.parameters.join(u','),
                             st.forUpdate ? QStringLiteral(" locks") : QString());
        return std::make_unique<Prepared>(st.parameters);
    };
    const auto body = erpdb::front::readBlock(block, names, context(), prepare);

    using Kind = erpdb::front::BlockStep::Kind;
    // This has to be an ASSERT: the lines below index steps 0 to 3 and would read past the end of
    // a shorter list.
    ASSERT_EQ(body->steps.size(), 4u);
    EXPECT_EQ(body->steps[0].kind, Kind::Call);
    EXPECT_EQ(body->steps[0].procedure->name, QStringLiteral("NORDA_PCP.PKG_PALLET.FECHAR_PALLET"));
    EXPECT_EQ(body->steps[0].args[0].param, 0);
    EXPECT_EQ(body->steps[1].kind, Kind::Sql);
    // The UPDATE meets :b first and :p second, so its own parameters 0 and 1 map to block
    // parameters 1 and 0.
    EXPECT_EQ(body->steps[1].sql->paramIndex, (std::vector<int>{1, 0}));
    EXPECT_EQ(body->steps[2].kind, Kind::SelectInto);
    EXPECT_TRUE(body->steps[2].forUpdate);
    // The target :o is block parameter 2. INTO is taken out of the SQL, so the prepared text is
    // "select x from ..." and binds only B.
    EXPECT_EQ(body->steps[2].into, std::vector<int>{2});
    // The right-hand side is evaluated by wrapping it in a SELECT from DUAL, which is why an
    // assignment also shows up among the prepared statements.
    EXPECT_EQ(body->steps[3].kind, Kind::AssignVariable);
    EXPECT_EQ(body->steps[3].variable, QStringLiteral("NORDA_PCP.PKG_LOTE_ENTRADA.V_MOTIVO_NAO_IMPRESSAO"));
    EXPECT_EQ(prepared, (QStringList{"update norda.t set a = :b where c = :p [B,P]",
                                     "select x from norda.t where y = :b for update [B] locks",
                                     "SELECT :b || 'x' FROM DUAL [B]"}));
    EXPECT_TRUE(erpdb::front::mayWrite(*body));

    // Setting the session's company writes nothing: such a block never waits for a writer.
    const auto sessionOnly = erpdb::front::readBlock(
        QStringLiteral("begin norda.set_nls_parameters; norda.pkg_norda.set_empresa(1); end;"), {}, context(),
        prepare);
    EXPECT_FALSE(erpdb::front::mayWrite(*sessionOnly));
}
