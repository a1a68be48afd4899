// The shared database routines and text helpers, on a fresh database registered as "Data_Base".
#include "DataBaseTest.h"
#include "db/DatabaseError.h"
#include "db/Query.h"
#include "platform/System.h"
#include "session/SharedRoutines.h"
#include "support/ErpDbFixture.h"
#include "support/Errors.h"

#include <QBuffer>
#include <QImage>
#include <type_traits>

using testsupport::databaseErrorOf;

namespace {

// Sets an environment variable for the length of a scope and then puts back what was there. The
// name is kept as a pointer and not copied, so it must outlive the object; the tests pass
// literals.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        // The old state was read in the initializer list, before this call overwrites it.
        qputenv(name, value);
    }
    ~ScopedEnv() {
        // qgetenv() gives an empty value both for an unset variable and for an empty one, so had_
        // decides between restoring and removing.
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

}  // namespace

class SharedRoutinesTest : public DataBaseTest {
protected:
    // Counts the rows of one key only, so lists kept under different keys can be checked apart.
    int keyListCount(int key) {
        return value(QStringLiteral("select count(*) from norda.clausula_in where chave = :k"), {{"k", key}})
            .toInt();
    }
};

TEST_F(SharedRoutinesTest, company_user_and_server_clock) {
    EXPECT_EQ(session::RetornaEmpresa().toInt(), 1);
    EXPECT_EQ(session::RetornaNomeEmpresa(1), QStringLiteral("FRIGORIFICO TESTE"));
    // An unknown code gives an empty name, not an error.
    EXPECT_EQ(session::RetornaNomeEmpresa(77), QString());
    EXPECT_EQ(session::RetornaUsuarioBanco(), QStringLiteral("NORDA"));
    // Moves the database clock one hour ahead. A routine that returned this computer's time would
    // show a difference of about 0 instead of 3600; the 2 seconds of tolerance cover the time
    // between the two readings.
    const ScopedEnv offset("ERPDB_CLOCK_OFFSET_SECONDS", "3600");
    EXPECT_NEAR(QDateTime::currentDateTime().secsTo(session::DataHoraServidor()), 3600, 2);
}

// In GoogleTest all tests of a suite must share one fixture class, so the tests without a database
// use the suite SharedRoutines and not SharedRoutinesTest.
TEST(SharedRoutines, company_name_for_codes_up_to_zero_is_all_without_a_query) {
    // No "Data_Base" exists here: a query would fail.
    EXPECT_EQ(session::RetornaNomeEmpresa(0), QStringLiteral("<Todas>"));
    EXPECT_EQ(session::RetornaNomeEmpresa(-3), QStringLiteral("<Todas>"));
}

TEST_F(SharedRoutinesTest, company_logo_is_an_image_or_nothing) {
    EXPECT_FALSE(session::RetornaLogotipoEmpresa().has_value());
    QImage logo(4, 3, QImage::Format_RGB32);
    // A new QImage has undefined pixels until it is filled.
    logo.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    exec(QStringLiteral("update norda_fis.empresa set logotipo = :l where codigo_empresa = 1"), {{"l", png}});
    const auto image = session::RetornaLogotipoEmpresa();
    ASSERT_TRUE(image.has_value());
    // The size can only be known by decoding the stored PNG, and with unequal sides a swap of
    // width and height would show.
    EXPECT_EQ(image->size(), QSize(4, 3));
}

TEST_F(SharedRoutinesTest, busca_valor_campo_finds_one_value_or_null) {
    exec(QStringLiteral("insert into norda_fis.empresa (codigo_empresa, razao_social) values (2, 'Filial')"));
    const auto find = [](session::SqlConstant condition, const QVariant& key) {
        return session::BuscaValorCampo(QStringLiteral("NORDA_FIS.EMPRESA"), QStringLiteral("RAZAO_SOCIAL"),
                                        QStringLiteral("CODIGO_EMPRESA"), condition, key);
    };
    EXPECT_EQ(find({}, 2.0).toString(), QStringLiteral("Filial"));
    EXPECT_TRUE(find({}, 99.0).isNull());
    // Company 2 exists, but Filial does not match 'X%': the extra condition narrows the key and
    // does not replace it.
    EXPECT_TRUE(find("razao_social like 'X%'", 2.0).isNull());
    // The key may also come as text: "2" finds the same row as 2.0.
    EXPECT_EQ(find("razao_social like 'F%'", QStringLiteral("2")).toString(), QStringLiteral("Filial"));
    // A table name that brings an alias, a second table and a comment mark has to end in a
    // database error, not in a value.
    EXPECT_FALSE(databaseErrorOf([] {
                     session::BuscaValorCampo(QStringLiteral("NORDA_FIS.EMPRESA e, dual --"),
                                              QStringLiteral("1"), QStringLiteral("CODIGO_EMPRESA"), {}, 1);
                 }).isEmpty());
}

// The extra condition is pasted into the statement: only a literal of the code may be one, so a
// text made at run time (a reading, a typed value) does not even compile as a condition.
static_assert(!std::is_constructible_v<session::SqlConstant, QString>);
// A pointer may lead to text built at run time, so it is refused like a QString.
static_assert(!std::is_constructible_v<session::SqlConstant, const char*>);
// A literal has an array type that counts its end mark: "abc" is a const char[4].
static_assert(std::is_constructible_v<session::SqlConstant, const char (&)[4]>);

TEST_F(SharedRoutinesTest, proximo_sequencial_trims_the_name_and_hides_the_cause) {
    exec(QStringLiteral("create sequence norda_pcp.sq_teste start with 5"));
    EXPECT_DOUBLE_EQ(session::ProximoSequencial(QStringLiteral("  NORDA_PCP.SQ_TESTE ")), 5);
    // The sequence starts with 5, so getting 6 here shows that the padded name above reached the
    // same sequence.
    EXPECT_DOUBLE_EQ(session::ProximoSequencial(QStringLiteral("NORDA_PCP.SQ_TESTE")), 6);
    // The message carries the trimmed name and none of the database's own error text.
    EXPECT_EQ(databaseErrorOf([] { session::ProximoSequencial(QStringLiteral("  NORDA_PCP.SQ_NADA  ")); }),
              QStringLiteral("Sequence NORDA_PCP.SQ_NADA não existe!"));
}

TEST_F(SharedRoutinesTest, key_lists_take_numbers_dates_and_texts_and_refuse_other_types) {
    session::LimpaClausulaIn(0);
    session::InsereClausulaIn(0, 12);
    session::InsereClausulaIn(0, 2.5);
    session::InsereClausulaIn(0, QDateTime(QDate(2026, 12, 15), QTime(8, 0)));
    session::InsereClausulaIn(0, QStringLiteral("ABC"));
    EXPECT_EQ(keyListCount(0), 4);
    // A value listed already is not listed twice; the same value under another key is.
    session::InsereClausulaIn(0, 12);
    session::InsereClausulaIn(0, QStringLiteral("ABC"));
    session::InsereClausulaIn(0, QDateTime(QDate(2026, 12, 15), QTime(8, 0)));
    EXPECT_EQ(keyListCount(0), 4);
    session::InsereClausulaIn(1, 12);
    EXPECT_EQ(keyListCount(1), 1);
    // 12 + 2.5 = 14.5. Had the second 12 been stored, the sum would be 26.5.
    EXPECT_DOUBLE_EQ(
        value(QStringLiteral("select sum(numero) from norda.clausula_in where chave = 0")).toDouble(), 14.5);
    // Only the text row fills caracter, so numbers and dates have gone to columns of their own.
    EXPECT_EQ(
        value(QStringLiteral("select caracter from norda.clausula_in where caracter is not null")).toString(),
        QStringLiteral("ABC"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from norda.clausula_in where data = "
                                   "to_date('15/12/2026 08:00', 'DD/MM/YYYY HH24:MI')"))
                  .toInt(),
              1);

    // The type held by the variant decides, not whether it could be converted: the int 12 is
    // accepted above, while a qint64 7 is refused.
    for (const QVariant& invalid :
         {QVariant(), QVariant(true), QVariant(qint64(7)), QVariant(QStringList{"a"})}) {
        SCOPED_TRACE(invalid.typeName() ? invalid.typeName() : "null");
        EXPECT_EQ(databaseErrorOf([&] { session::InsereClausulaIn(0, invalid); }),
                  QStringLiteral("Tipo de dado inválido!"));
    }
    // The refused values have left no row behind.
    EXPECT_EQ(keyListCount(0), 4);
    session::LimpaClausulaIn(0);
    EXPECT_EQ(keyListCount(0), 0);
}

TEST_F(SharedRoutinesTest, export_layouts_are_looked_up_and_their_use_recorded) {
    // A layout that does not exist counts as inactive and raises no error.
    EXPECT_DOUBLE_EQ(session::LayoutExportacaoAtivo(9), 0);
    exec(QStringLiteral("insert into norda_ven.layout_exp (id_layout_exp, ativo) values (9, 1)"));
    EXPECT_DOUBLE_EQ(session::LayoutExportacaoAtivo(9), 1);
    session::RegistraUtilizacaoLayout(QStringLiteral("Data_Base"), 9);
    EXPECT_FALSE(
        value(QStringLiteral("select data_utilizacao from norda_ven.layout_exp where id_layout_exp = 9"))
            .isNull());
}

TEST_F(SharedRoutinesTest, session_rows_are_taken_once_in_order_only_when_the_name_starts_with_the_marker) {
    // Inserted out of order on purpose: SERVER NAME comes second but has order 1. One row has the
    // marker in the middle of its name and one has none.
    const struct {
        const char* name;
        const char* value;
        int order;
    } rows[] = {{"*BDE*USER NAME", "OPERADOR", 2}, {"*BDE*SERVER NAME", "/srv/erp.db", 1},
                {"X*BDE*Y", "no meio", 3},         {"*BDE*LANGUAGE", "2", 4},
                {"*BDE*LANGUAGE", "3", 5},         {"OUTRO", "fica", 6}};
    for (const auto& r : rows)
        exec(QStringLiteral("insert into norda.norda_session (name, c_value, n_value) values (:n, :v, :o)"),
             {{"n", QString::fromUtf8(r.name)}, {"v", QString::fromUtf8(r.value)}, {"o", r.order}});
    // The marker is cut off, name and value are joined with "=", and n_value gives the order. The
    // repeated LANGUAGE stays as two entries.
    EXPECT_EQ(session::LeParametrosSessao(),
              (QStringList{"SERVER NAME=/srv/erp.db", "USER NAME=OPERADOR", "LANGUAGE=2", "LANGUAGE=3"}));
    // The first call removed the rows it returned, so a second one finds nothing; the two rows
    // left are X*BDE*Y and OUTRO.
    EXPECT_EQ(session::LeParametrosSessao(), QStringList());
    EXPECT_EQ(value(QStringLiteral("select count(*) from norda.norda_session")).toInt(), 2);
}

TEST(SharedRoutines, terminal_name_uses_the_remote_client_name_only_when_it_is_plausible) {
    const QString computer = platform::System::computerName().toUpper();
    // An accepted name is put in capitals but keeps its blanks, as PC-LINHA2 shows, while the
    // blank in "ABC " does not make that name acceptable. The last name is split into two literals
    // because in "\xbf01" the digits would be read as part of the hexadecimal escape.
    const struct {
        const char* clientName;
        const char* expected;  // nullptr: the computer name
    } cases[] = {
        {"balanca03", "BALANCA03"},
        {"  PC-LINHA2  ", "  PC-LINHA2  "},
        {"", nullptr},
        {"   ", nullptr},
        {"Console", nullptr},
        {"MS Sans Serif", nullptr},
        {"AB", nullptr},
        {"ABC ", nullptr},
        {"CAIXA?1", nullptr},
        {"PC\xc3\xbf"
         "01",
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clientName);
        // Lives for one turn of the loop, so each case starts from the real environment.
        const ScopedEnv client("ClientName", QByteArray(c.clientName));
        EXPECT_EQ(session::NomeTerminal(), c.expected ? QString::fromUtf8(c.expected) : computer);
    }
}

TEST(SharedRoutines, text_replacement_and_hexadecimal_unicode) {
    // The new text contains the searched one, so text already replaced must not be searched again:
    // three X become six.
    EXPECT_EQ(session::SubstituiTexto(QStringLiteral("aXbXXc"), QStringLiteral("X"), QStringLiteral("XX")),
              QStringLiteral("aXXbXXXXc"));
    // An empty search text leaves the input as it is, whereas QString::replace() would insert the
    // new text between the characters.
    EXPECT_EQ(session::SubstituiTexto(QStringLiteral("abc"), QString(), QStringLiteral("z")),
              QStringLiteral("abc"));
    EXPECT_EQ(session::SubstituiTexto(QStringLiteral("Abc abc"), QStringLiteral("abc"), QStringLiteral("x")),
              QStringLiteral("Abc x"));

    // Four digits make one character, low byte first: 4100 is U+0041, A. Leftover digits that do
    // not fill a character are dropped, so 410042 gives only A.
    EXPECT_EQ(session::HexParaTextoUnicode(QStringLiteral("41004200")), QStringLiteral("AB"));
    EXPECT_EQ(session::HexParaTextoUnicode(QStringLiteral("410042004")), QStringLiteral("AB"));
    EXPECT_EQ(session::HexParaTextoUnicode(QStringLiteral("e700e300")), QStringLiteral("çã"));
    EXPECT_EQ(session::HexParaTextoUnicode(QStringLiteral("410042")), QStringLiteral("A"));
    EXPECT_EQ(session::HexParaTextoUnicode(QString()), QString());

    // No database is registered in this test; the query is never opened and only its text is
    // changed.
    db::Query q(QStringLiteral("Data_Base"));
    q.setSql(
        QStringList{QStringLiteral("select /*CLAUSULA IN*/ 1 from dual"), QStringLiteral("where 1 = 1")});
    session::SubstituiTextoSQL(q, QStringLiteral("/*CLAUSULA IN*/"), QStringLiteral("2,"));
    // The replacement keeps the statement's division into lines.
    EXPECT_EQ(q.sql(), (QStringList{"select 2, 1 from dual", "where 1 = 1"}));
}
