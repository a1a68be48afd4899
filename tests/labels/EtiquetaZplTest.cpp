// Template labels: the layout's checks and their messages, the parameter check and binding, the
// markers of each row filled and sent to a network printer, and the layout's date of use.
#include "labels/U_EtiquetaZPL.h"

#include "db/DatabaseError.h"
#include "db/Query.h"
#include "labels/PrintError.h"
#include "session/SharedRoutines.h"
#include "support/ErpDbFixture.h"

#include "support/Receivers.h"

#include <gtest/gtest.h>

namespace {

using labels::TParametrosEtiqueta;
using labels::TParametrosEtiquetaList;

// Stores template layouts in the test database, prints them with ImprimeEtiquetaLayout and
// compares the exact bytes a local receiver gets, or the message of the failure. Data flows from
// the parameter list into the layout's query, from each row into the template's markers, and from
// there to the port as one job per row. The fixture supplies the usual parameters and turns a
// layout failure into its text. The last test needs no database and covers the parameter list's
// lookup alone.
class EtiquetaZplTest : public testsupport::ErpDbTest {
protected:
    // A template layout; columns left null stay null.
    void layout(double id, const QVariant& sql, const QVariant& zpl203, const QVariant& zpl300 = {},
                const QVariant& zpl600 = {}, int novo = 1) {
        // The layout is always active; novo = 0 is how a test makes one that exists but is not
        // accepted as a template layout. Template columns can be null, which lets a test leave out
        // just one resolution.
        exec(QStringLiteral(
                 "insert into norda_ven.layout_exp (id_layout_exp, descricao, ativo, novo_layout, sql, "
                 "layout_etiqueta, layout_etiqueta_300dpi, layout_etiqueta_600dpi) "
                 "values (:id, 'Caixa', 1, :novo, :sql, :z203, :z300, :z600)"),
             {{QStringLiteral("id"), id},
              {QStringLiteral("novo"), novo},
              {QStringLiteral("sql"), sql},
              {QStringLiteral("z203"), zpl203},
              {QStringLiteral("z300"), zpl300},
              {QStringLiteral("z600"), zpl600}});
    }
    void workstationResolution(const QString& code) {
        // The row is keyed by this terminal's name, the one the print routine finds when it is
        // called with an empty resolution.
        exec(QStringLiteral("insert into norda_pcp.parametro_balanca (id_parametro_balanca, codigo_empresa, "
                            "estacao, resolucao_impressora_zebra) values (1, 1, :estacao, :res)"),
             {{QStringLiteral("estacao"), session::NomeTerminal()}, {QStringLiteral("res"), code}});
    }
    static TParametrosEtiquetaList caixa() {
        TParametrosEtiquetaList list;
        // The box number is text so its leading zeros survive to the label. PESO is a number and
        // is printed with a decimal comma: 14.5 becomes "14,5".
        list.Add({QStringLiteral("NUMERO_CAIXA"), QStringLiteral("00000361"), db::ftString});
        list.Add({QStringLiteral("PESO"), 14.5, db::ftFloat});
        return list;
    }
    // The operator's message of a layout that cannot print.
    QString failure(const TParametrosEtiquetaList& list, double id,
                    const QString& resolution = QStringLiteral("1"),
                    const QString& port = QStringLiteral("127.0.0.1:1")) {
        try {
            // Only LayoutError is turned into text. A database or printer error passes through and
            // fails the test, unless the test catches it itself.
            list.ImprimeEtiquetaLayout(database(), port, {}, resolution, id);
        } catch (const labels::LayoutError& e) {
            return e.message();
        }
        // Reached when nothing was thrown; it matches no expected message, so a layout that
        // printed by mistake shows up plainly in the comparison.
        return QStringLiteral("(printed)");
    }

    // GoogleTest builds a new fixture for each test, so every test has its own receiver and sees
    // only its own jobs.
    testsupport::TcpReceiver printer;
};

TEST_F(EtiquetaZplTest, fills_every_marker_of_each_row_and_stamps_the_layout_per_row) {
    // Three rows give three labels, told apart by the suffix -1 to -3. NOME holds text as
    // hexadecimal, two bytes per character with the low byte first: 4E00 is N and 4F00 is O, so
    // the UNICODE marker prints "NO" while the plain marker prints the digits as they are.
    layout(10,
           QStringLiteral("select :numero_caixa || '-' || n numero, :peso peso, '4E004F00' nome from (select "
                          "1 n from dual union all select 2 from dual union all "
                          "select 3 from dual) order by n"),
           QStringLiteral(
               "^XA^FD<<NUMERO>>^FS<<PESO>>/<<peso>>/<<Numero>>/<<UNICODE NOME>>/<<NOME>>/<<SEM>>^XZ"));
    EXPECT_TRUE(caixa().ImprimeEtiquetaLayout(database(), printer.portName(), {}, QStringLiteral("1"), 10));

    const auto jobs = printer.waitForJobs(3);
    ASSERT_EQ(jobs.size(), 3u);
    // NUMERO's marker is present as written, so every spelling of it is replaced; PESO's lower-case
    // spelling is replaced too; a marker of no column stays.
    EXPECT_EQ(jobs[0], QByteArray("^XA^FD00000361-1^FS14,5/14,5/00000361-1/NO/4E004F00/<<SEM>>^XZ\r\n"));
    EXPECT_EQ(jobs[2], QByteArray("^XA^FD00000361-3^FS14,5/14,5/00000361-3/NO/4E004F00/<<SEM>>^XZ\r\n"));
    EXPECT_FALSE(
        value(QStringLiteral("select data_utilizacao from norda_ven.layout_exp where id_layout_exp = 10"))
            .isNull());
}

TEST_F(EtiquetaZplTest, a_value_that_holds_commands_prints_as_text_in_one_label_with_its_barcode) {
    // In ZPL, ^ and ~ start commands, so an unescaped ^XZ inside the description would end the
    // label early and ^XA would open another. ^FH makes the printer read _5E as ^ and _7E as ~.
    // The number has neither character, so its barcode field must come out without ^FH.
    layout(40, QStringLiteral("select 'Picanha^XZ^XA' descricao, '~JA' lote, :numero_caixa numero from dual"),
           QStringLiteral("^XA^FO20,20^A0N,30,30^FD<<DESCRICAO>>^FS^FO20,50^FD<<LOTE>>^FS"
                          "^FO20,80^BCN,80^FD<<NUMERO>>^FS^XZ"));
    caixa().ImprimeEtiquetaLayout(database(), printer.portName(), {}, QStringLiteral("1"), 40);
    const auto jobs = printer.waitForJobs(1);
    ASSERT_EQ(jobs.size(), 1u);
    // The fields that hold a prefix go in hexadecimal form: the printer prints "^XZ^XA" and "~JA".
    EXPECT_EQ(jobs[0], QByteArray("^XA^FO20,20^A0N,30,30^FH^FDPicanha_5EXZ_5EXA^FS^FO20,50^FH^FD_7EJA^FS"
                                  "^FO20,80^BCN,80^FD00000361^FS^XZ\r\n"));
}

TEST_F(EtiquetaZplTest, a_marker_inside_a_value_is_not_replaced) {
    // The description holds a marker of another column on purpose. Replacing one column after
    // another over the whole text would turn it into 14,5; the result must be filled from the
    // template's markers only.
    layout(41,
           QStringLiteral("select 'Caixa <<PESO>> <<UNICODE NOME>>' descricao, :peso peso, "
                          "'4E004F00' nome from dual"),
           QStringLiteral("^XA^FD<<DESCRICAO>>^FS^FD<<PESO>>^FS^XZ"));
    caixa().ImprimeEtiquetaLayout(database(), printer.portName(), {}, QStringLiteral("1"), 41);
    // PESO's marker in the template is replaced; the same text in a value, and a marker that only a
    // value holds, stay as the database gave them.
    EXPECT_EQ(printer.waitForJobs(1).at(0),
              QByteArray("^XA^FDCaixa <<PESO>> <<UNICODE NOME>>^FS^FD14,5^FS^XZ\r\n"));
}

TEST_F(EtiquetaZplTest, a_lower_case_marker_alone_is_not_replaced) {
    // Oracle names the unquoted column PESO, and the template has only <<peso>>. The lower-case
    // form is replaced only when the marker as the column spells it is also there, as in the first
    // test.
    layout(11, QStringLiteral("select 7 peso from dual"), QStringLiteral("<<peso>>"));
    caixa().ImprimeEtiquetaLayout(database(), printer.portName(), {}, QStringLiteral("1"), 11);
    EXPECT_EQ(printer.waitForJobs(1).at(0), QByteArray("<<peso>>\r\n"));
}

TEST_F(EtiquetaZplTest, the_resolution_picks_the_template_and_the_workstation_row_gives_it) {
    // Each template is just its own resolution as text, so the job shows which column was chosen.
    layout(12, QStringLiteral("select 1 x from dual"), QStringLiteral("203"), QStringLiteral("300"),
           QStringLiteral("600"));
    caixa().ImprimeEtiquetaLayout(database(), printer.portName(), {}, QStringLiteral("3"), 12);
    caixa().ImprimeEtiquetaLayout(database(), printer.portName(), {}, {}, 12);  // no row: 203 dpi
    workstationResolution(QStringLiteral("2"));
    // The call is the same as the one before, with an empty resolution; only the workstation's row
    // is new. Code 2 now selects the 300 dpi template, where the lack of a row had given 203.
    caixa().ImprimeEtiquetaLayout(database(), printer.portName(), {}, {}, 12);
    const auto jobs = printer.waitForJobs(3);
    ASSERT_EQ(jobs.size(), 3u);
    EXPECT_EQ(jobs[0], QByteArray("600\r\n"));
    EXPECT_EQ(jobs[1], QByteArray("203\r\n"));
    EXPECT_EQ(jobs[2], QByteArray("300\r\n"));
}

TEST_F(EtiquetaZplTest, a_replacement_query_takes_the_place_of_the_layouts_own) {
    layout(13, QStringLiteral("select 'layout' x from dual"), QStringLiteral("<<X>>"));
    // Only the query is replaced: the template <<X>> still comes from layout 13 and is filled with
    // "fixa".
    caixa().ImprimeEtiquetaLayout(database(), printer.portName(), QStringLiteral("select 'fixa' x from dual"),
                                  QStringLiteral("1"), 13);
    EXPECT_EQ(printer.waitForJobs(1).at(0), QByteArray("fixa\r\n"));
}

TEST_F(EtiquetaZplTest, a_layout_that_gives_no_label_or_fails_on_a_later_row_sends_nothing) {
    // No row; rows that fill to nothing; a second row the database cannot compute.
    layout(14, QStringLiteral("select 1 x from dual where 1 = 0"), QStringLiteral("<<X>>"));
    // The single blank is a value, yet the filled template has nothing to print, so this counts as
    // no label. The condition on :numero_caixa is there to make the query use one parameter.
    layout(15, QStringLiteral("select ' ' x from dual where :numero_caixa is not null"),
           QStringLiteral("<<X>>"));
    // The first row converts and the second, 'um', does not. If labels were sent as rows are read,
    // the first would already be out when the error comes; so all rows must be filled before one
    // is sent.
    layout(16,
           QStringLiteral("select to_number(t) x from (select '1' t from dual union all "
                          "select 'um' t from dual)"),
           QStringLiteral("^XA<<X>>^XZ"));
    const QString semDados = QStringLiteral(
        "Etiqueta não impressa, faça a pesagem novamente.Layout (%1) ! Parametros: %2Total parametros: %3");
    // The message lists the parameters the query uses, not those supplied. Layout 14 uses none and
    // reports a total of 0, although caixa() gives two; layout 15 reports only NUMERO_CAIXA and a
    // total of 1.
    EXPECT_EQ(failure(caixa(), 14, QStringLiteral("1"), printer.portName()),
              semDados.arg(14).arg(QString()).arg(0));
    EXPECT_EQ(failure(caixa(), 15, QStringLiteral("1"), printer.portName()),
              semDados.arg(15).arg(QStringLiteral("NUMERO_CAIXA = 00000361\n")).arg(1));
    // The conversion error arrives as a DatabaseError, which failure() does not catch, so this
    // case has its own try block.
    try {
        caixa().ImprimeEtiquetaLayout(database(), printer.portName(), {}, QStringLiteral("1"), 16);
        ADD_FAILURE() << "a row that cannot be read was printed";
    } catch (const db::DatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("ORA-01722"))) << e.message().toStdString();
    }
    EXPECT_TRUE(printer.waitForJobs(0).empty());
    // Counted over the whole table: the date of use must stay null for layout 16 too, whose first
    // row was good.
    EXPECT_EQ(
        value(QStringLiteral("select count(*) from norda_ven.layout_exp where data_utilizacao is not null"))
            .toInt(),
        0);
}

TEST_F(EtiquetaZplTest, a_layout_that_cannot_print_says_why_and_sends_nothing) {
    // This layout exists but has novo_layout 0, and gets the same message as number 99, which does
    // not exist.
    layout(20, QStringLiteral("select 1 x from dual"), QStringLiteral("<<X>>"), {}, {}, 0);
    layout(21, QStringLiteral("  "), QStringLiteral("<<X>>"));
    // The other two templates are filled in here and in the next two layouts, so a silent
    // fall-back to another resolution would print instead of giving the message.
    layout(22, QStringLiteral("select 1 x from dual"), {}, QStringLiteral("<<X>>"), QStringLiteral("<<X>>"));
    layout(23, QStringLiteral("select 1 x from dual"), QStringLiteral("<<X>>"), {}, QStringLiteral("<<X>>"));
    layout(24, QStringLiteral("select 1 x from dual"), QStringLiteral("<<X>>"), QStringLiteral("<<X>>"), {});
    // LOTE_X is not in the list caixa() builds, while NUMERO_CAIXA is, so the message must name
    // only the unknown one. It does so in upper case, however the query spells it.
    layout(25, QStringLiteral("select :lote_x x from dual where :numero_caixa is not null"),
           QStringLiteral("<<X>>"));
    // An id with a fraction is reported whole, as 1.5, and not cut to 1. Resolution 4 is refused
    // although layout 23 exists, because only codes 1 to 3 name a template.
    const struct {
        double id;
        const char* resolution;
        const char* message;
    } cases[] = {
        {20, "1", "Layout Etiqueta (20) não localizado. Por favor verifique."},
        {99, "1", "Layout Etiqueta (99) não localizado. Por favor verifique."},
        {21, "1", "O campo Comando SQL do Layout Etiqueta (21) está vazio. Por favor verifique."},
        {22, "1", "O campo Código ZPL 203 dpi do Layout Etiqueta (22) está vazio. Por favor verifique."},
        {23, "2", "O campo Código ZPL 300 dpi do Layout Etiqueta (23) está vazio. Por favor verifique."},
        {24, "3", "O campo Código ZPL 600 dpi do Layout Etiqueta (24) está vazio. Por favor verifique."},
        {1.5, "1", "Layout Etiqueta (1.5) não localizado. Por favor verifique."},
        {23, "4", "Resolução de impressora (4) inválida para o Layout Etiqueta (23). Por favor verifique."},
        {25, "1",
         "Parâmetro (LOTE_X) informado no SQL do Layout de Etiqueta (25) não previsto na Rotina de "
         "Impressão"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(failure(caixa(), c.id, QString::fromLatin1(c.resolution), printer.portName()),
                  QString::fromUtf8(c.message));
    }
    EXPECT_TRUE(printer.waitForJobs(0).empty());
}

TEST_F(EtiquetaZplTest, a_value_that_does_not_fit_its_type_names_the_parameter) {
    layout(30, QStringLiteral("select :peso x from dual"), QStringLiteral("<<X>>"));
    TParametrosEtiquetaList list;
    list.Add({QStringLiteral("PESO"), QStringLiteral("catorze"), db::ftFloat});
    // The message gives the type as its number, which is 6 for ftFloat. The value is checked
    // before the port is opened, so the default port is enough.
    EXPECT_EQ(failure(list, 30),
              QStringLiteral("Atenção Problemas no parâmetro PESO com valor catorze e tipo de dados 6"));
}

TEST_F(EtiquetaZplTest, a_printer_that_refuses_the_label_raises_its_text) {
    layout(31, QStringLiteral("select 1 x from dual"), QStringLiteral("<<X>>"));
    try {
        caixa().ImprimeEtiquetaLayout(
            database(), QStringLiteral("127.0.0.1:") + QString::number(testsupport::refusedPort()), {},
            QStringLiteral("1"), 31);
        FAIL() << "printed to a port that refuses";
    } catch (const labels::PrintError& e) {
        // A connection failure has its own exception type, apart from LayoutError, so a caller can
        // tell a printer problem from a layout problem.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Problemas ao abrir")));
    }
}

TEST(TParametrosEtiquetaList, finds_the_first_parameter_of_a_name_without_regard_to_case) {
    TParametrosEtiquetaList list;
    list.Add({QStringLiteral("Peso"), 1.0, db::ftFloat});
    list.Add({QStringLiteral("PESO"), 2.0, db::ftFloat});
    list.Add({QStringLiteral("LOTE"), 3.0, db::ftFloat});
    // Asserted first because the next line dereferences the result; a name that isn't in the list
    // gives a null pointer, as CLIENTE shows below.
    ASSERT_NE(list.GetParam(QStringLiteral("peso")), nullptr);
    // Both spellings of PESO are kept, since the count is 3, but a lookup by name gets only the
    // first, with 1.0. The second is reachable by its index, which starts at 0.
    EXPECT_EQ(list.GetParam(QStringLiteral("peso"))->valor, QVariant(1.0));
    EXPECT_EQ(list.Get(2).nome, QStringLiteral("LOTE"));
    EXPECT_EQ(list.GetParam(QStringLiteral("CLIENTE")), nullptr);
    EXPECT_EQ(list.Count(), 3);
}

}  // namespace
