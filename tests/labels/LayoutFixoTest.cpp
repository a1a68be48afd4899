// Fixed layouts: the select list of each field form, the lines of two records over one and two
// data rows as a printer receives them (spooled byte for byte, and joined on a direct port), one
// text for a Unicode layout, the failures with their messages and undo reasons, the label file
// kept inside the work folder and removed, and the marking of the slaughter records.
#include "labels/LayoutFixo.h"

#include "labels/U_EtiquetaZPL.h"
#include "support/ErpDbFixture.h"

#include "PrivateCups.h"
#include "support/Receivers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>

#include <memory>

namespace {

using labels::CabecalhoLayout;
using labels::CampoLayout;
using labels::RegistroLayout;
using labels::TEtiqueta;
using testsupport::TcpReceiver;
using Messages = std::vector<std::pair<QString, int>>;

// The expected messages and one query below spell this id out as 500, so they must change along
// with it.
constexpr double kLayout = 500;
constexpr double kUnicode = 600;
// One query further down writes this id as a plain 9 in its SQL text.
constexpr double kGerado = 9;  // the box the label recorded, undone when it fails
// Fields may name just the columns selected here, and the single bind is what the "no rows"
// message later lists as its one parameter.
const QString kDados = QStringLiteral(
    "SELECT NUMERO_CAIXA, PESO, DATA_PRODUCAO FROM NORDA_PCP.LOTE_ENTRADA WHERE NUMERO_CAIXA = "
    ":NUMERO_CAIXA");
// The label binds 00000361 and the second box is fixed in the text. ORDER BY keeps the two rows in
// a known order, since the received bytes are compared exactly.
const QString kDuasLinhasDeDados = QStringLiteral(
    "SELECT NUMERO_CAIXA, PESO, DATA_PRODUCAO FROM NORDA_PCP.LOTE_ENTRADA "
    "WHERE NUMERO_CAIXA IN (:NUMERO_CAIXA, '00000362') ORDER BY NUMERO_CAIXA");
// Opening shared by the preparation failures. The expected texts go on with the layout id, its
// description or state, a blank line and the cause.
const QString kErro = QStringLiteral("Erro ao Imprimir Etiqueta. Verifique Lay-Out de Impressão !\n");

// Every file under a folder, relative to it.
QStringList arquivos(const QString& pasta) {
    QStringList nomes;
    // Hidden and system entries are listed too, so a leftover under an unusual name still shows
    // up. Folders are not listed, and a folder that does not exist gives an empty list.
    QDirIterator it(pasta, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        nomes << QDir(pasta).relativeFilePath(it.next());
    return nomes;
}

// Rows, runtime folder, direct printer and collected messages are new for each test, because
// GoogleTest builds a fixture object per test. The CUPS server and the receiver behind its queue
// are shared by the whole suite.
class LayoutFixoTest : public testsupport::ErpDbTest {
protected:
    // The receiver has to exist before the queue is added, because the queue needs its port.
    // Without a running CUPS, spool_ stays null, so a test must check running() before using it. A
    // queue error is kept here and asserted by the test that spools.
    static void SetUpTestSuite() {
        cups_ = std::make_unique<labelstest::PrivateCups>();
        if (cups_->running()) {
            spool_ = std::make_unique<TcpReceiver>();
            cupsError_ = cups_->addRawQueue(QStringLiteral("zebra"), spool_->port(), true);
        }
    }
    static void TearDownTestSuite() {
        // CUPS goes first, so its queue does not outlive the receiver it delivers to.
        cups_.reset();
        spool_.reset();
    }

    void SetUp() override {
        // The base set-up comes first because the inserts below need the database.
        ErpDbTest::SetUp();
        ASSERT_TRUE(runtime_.isValid());
        // The label files go to the test's own runtime folder.
        hadRuntime_ = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
        previousRuntime_ = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));

        // Weights and dates are picked to show the formatting: 14.5 under the mask 9990D000 prints
        // as 14,500 and 9.25 as 9,250, both with a comma and three decimals.
        caixa(1, QStringLiteral("00000361"), 14.5, QStringLiteral("05/03/2024 10:30"));
        caixa(2, QStringLiteral("00000362"), 9.25, QStringLiteral("06/03/2024 08:05"));
        // The row that a failing label is expected to remove. It is separate from box 00000361,
        // the one being printed, so undoing it leaves the label's own data in place.
        caixa(kGerado, QStringLiteral("00000009"), 1, QStringLiteral("01/01/2024 00:00"));
        layout(kLayout, QStringLiteral("Caixa fixa"), kDados);
        // Record ids out of their order, fields out of theirs: the layout's ORDEM decides.
        registro(2, kLayout, 1, 1);
        // The last argument is the fixed flag: record 2, printed first, pads its fields to their
        // widths, while record 1, printed second, does not.
        registro(1, kLayout, 2, 0);
        // Widths 4, 10 and 9 turn the fixed record into "CX  ", "00000361  " and "14,500   ". The
        // expected line ends right after 14,500, so the padding at the end of a line is dropped.
        // The lower-case "peso" also has to find the column PESO.
        campo(13, 2, 3, QStringLiteral("V"), QStringLiteral("9990D000"), 9, QStringLiteral("peso"));
        campo(11, 2, 1, QStringLiteral("C"), {}, 4, QStringLiteral("CX"));
        campo(12, 2, 2, QStringLiteral("V"), {}, 10, QStringLiteral("NUMERO_CAIXA"));
        campo(22, 1, 2, QStringLiteral("V"), QStringLiteral("DD/MM/YYYY HH24:MI"), 0,
              QStringLiteral("DATA_PRODUCAO"));
        // In a record that is not fixed the width 0 is not used, and the constant keeps its
        // trailing space before the date.
        campo(21, 1, 1, QStringLiteral("C"), {}, 0, QStringLiteral("Produzido em "));
    }
    // The environment belongs to the whole process, so it is put back before another test can read
    // it.
    void TearDown() override {
        if (hadRuntime_)
            qputenv("XDG_RUNTIME_DIR", previousRuntime_);
        else
            qunsetenv("XDG_RUNTIME_DIR");
        ErpDbTest::TearDown();
    }

    // The date comes in as text and is read with an explicit mask, so the session's date format
    // has no say in it.
    void caixa(double id, const QString& numero, double peso, const QString& data) {
        exec(QStringLiteral("insert into norda_pcp.lote_entrada (id_lote_entrada, numero_caixa, "
                            "sequencial_produto, peso, data_producao) values (:id, :numero, 7, :peso, "
                            "to_date(:data, 'DD/MM/YYYY HH24:MI'))"),
             {{QStringLiteral("id"), id},
              {QStringLiteral("numero"), numero},
              {QStringLiteral("peso"), peso},
              {QStringLiteral("data"), data}});
    }
    // Pass 0 as ativo to get a layout that printing must refuse.
    void layout(double id, const QString& descricao, const QString& sql, int ativo = 1) {
        exec(QStringLiteral("insert into norda_ven.layout_exp (id_layout_exp, descricao, ativo, novo_layout, "
                            "sql) values (:id, :descricao, :ativo, 0, :sql)"),
             {{QStringLiteral("id"), id},
              {QStringLiteral("descricao"), descricao},
              {QStringLiteral("ativo"), ativo},
              {QStringLiteral("sql"), sql}});
    }
    // With fixo at 1 the record's fields are padded to their widths; with 0 they follow one
    // another unpadded.
    void registro(double id, double layout, int ordem, int fixo) {
        exec(QStringLiteral(
                 "insert into norda_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, "
                 "ordem, fixo) values (:id, :layout, :ordem, :fixo)"),
             {{QStringLiteral("id"), id},
              {QStringLiteral("layout"), layout},
              {QStringLiteral("ordem"), ordem},
              {QStringLiteral("fixo"), fixo}});
    }
    // An empty formato stands for a field without a mask. With elimina at 1 the value is trimmed,
    // and that wins over the padding of a fixed record.
    void campo(double id, double registro, int ordem, const QString& tipo, const QVariant& formato,
               int tamanho, const QString& conteudo, int elimina = 0) {
        exec(QStringLiteral(
                 "insert into norda_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, "
                 "ordem, nome, tipo, formato, tamanho, conteudo, elimina_espaco_vazio) values (:id, "
                 ":registro, :ordem, 'campo', :tipo, :formato, :tamanho, :conteudo, :elimina)"),
             {{QStringLiteral("id"), id},
              {QStringLiteral("registro"), registro},
              {QStringLiteral("ordem"), ordem},
              {QStringLiteral("tipo"), tipo},
              {QStringLiteral("formato"), formato},
              {QStringLiteral("tamanho"), tamanho},
              {QStringLiteral("conteudo"), conteudo},
              {QStringLiteral("elimina"), elimina}});
    }
    // The header is read back from the table, so a test prints with what the database holds and
    // not with the values it passed to layout(). The layout must be inserted before this is
    // called.
    CabecalhoLayout cabecalho(double id) {
        return {id,
                value(QStringLiteral("select descricao from norda_ven.layout_exp where id_layout_exp = :id"),
                      {{QStringLiteral("id"), id}})
                    .toString(),
                value(QStringLiteral("select ativo from norda_ven.layout_exp where id_layout_exp = :id"),
                      {{QStringLiteral("id"), id}}),
                value(QStringLiteral("select sql from norda_ven.layout_exp where id_layout_exp = :id"),
                      {{QStringLiteral("id"), id}})
                    .toString()};
    }
    // A label of box 00000361 that recorded box `gerado` (undone on failure) and prints to `porta`.
    static TEtiqueta etiqueta(const QString& porta, double gerado = kGerado) {
        // Both geraLoteEntrada and the recorded id are set, so each failure in these tests has a
        // box to undo and a reason to find through motivo().
        TEtiqueta e;
        e.numeroCaixa = QStringLiteral("00000361");
        e.portaImpressora = porta;
        e.geraLoteEntrada = true;
        e.idLoteEntradaGerado = gerado;
        return e;
    }
    // Messages are appended with the number that comes with them, so a test that prints several
    // times clears the list before each run.
    bool imprime(const TEtiqueta& e, double layout) {
        return labels::ImprimeLayoutFixo(
            database(), e, cabecalho(layout),
            [this](const QString& texto, int tamanho) { messages.emplace_back(texto, tamanho); });
    }
    // The reason the database kept for a box whose label was undone; null when it was not undone.
    QVariant motivo(double idLoteEntrada) {
        return value(
            QStringLiteral("select motivo from norda_pcp.etiqueta_cancelada where id_lote_entrada = :id"),
            {{QStringLiteral("id"), idLoteEntrada}});
    }
    // This must be the folder the printing code really uses. A wrong name would list as empty, and
    // the checks that no file is left would then prove nothing.
    QString pastaTrabalho() const { return runtime_.filePath(QStringLiteral("norda")); }

    static inline std::unique_ptr<labelstest::PrivateCups> cups_;
    // Jobs pile up here across tests, so a test counts what is already there before it prints.
    static inline std::unique_ptr<TcpReceiver> spool_;
    static inline QString cupsError_;
    QTemporaryDir runtime_;
    // qgetenv gives an empty value both for an unset and for an empty variable; this flag tells
    // TearDown which of the two to restore.
    bool hadRuntime_ = false;
    QByteArray previousRuntime_;
    // New for each test, so its job count starts at zero.
    TcpReceiver printer;
    Messages messages;
};

// Needs no database: the function turns a field and the column list into SQL text. Numbers get
// TO_CHAR with fixed separators, date-times get TO_CHAR with the mask alone, and strings and memos
// go in as plain columns. Date and blob columns add nothing.
TEST(MontaCamposLayout, writes_each_field_form_as_the_database_formats_it) {
    const std::vector<db::Column> colunas = {
        {QStringLiteral("PESO"), db::ftFloat},    {QStringLiteral("QTD"), db::ftInteger},
        {QStringLiteral("DATA"), db::ftDateTime}, {QStringLiteral("NOME"), db::ftString},
        {QStringLiteral("OBS"), db::ftMemo},      {QStringLiteral("DIA"), db::ftDate},
        {QStringLiteral("FOTO"), db::ftBlob},     {QStringLiteral("A\"B"), db::ftString},
    };
    // The quotes are doubled because this is a literal inside the statement. The database reads
    // NLS_NUMERIC_CHARACTERS=',.', which makes the comma the decimal mark whatever the session
    // uses.
    const QString nls = QStringLiteral("'NLS_NUMERIC_CHARACTERS='',.'''");
    // The flags combine as follows: elimina gives TRIM whether or not the record is fixed, fixo
    // alone gives RPAD to 12, and neither leaves the bare expression. A padded number is trimmed
    // first, because TO_CHAR puts a blank in front for the sign and the value would start one
    // place late.
    const struct {
        const char* tipo;
        const char* conteudo;
        const char* formato;
        int elimina;
        int fixo;
        QString expressao;  // empty: the field adds nothing
    } casos[] = {
        {"C", "D'Ávila", "", 0, 1, QStringLiteral("RPAD('D''Ávila', 12)")},
        {"C", "D'Ávila", "", 0, 0, QStringLiteral("'D''Ávila'")},
        {"C", "D'Ávila", "", 1, 1, QStringLiteral("TRIM('D''Ávila')")},
        {"C", "D'Ávila", "", 1, 0, QStringLiteral("TRIM('D''Ávila')")},
        {"V", "peso", "990D0", 0, 1,
         QStringLiteral("RPAD(TRIM(TO_CHAR(\"PESO\", '990D0', ") + nls + ")), 12)"},
        {"V", "QTD", "990", 0, 0, QStringLiteral("TO_CHAR(\"QTD\", '990', ") + nls + ")"},
        {"V", "PESO", "990D0", 1, 1, QStringLiteral("TRIM(TO_CHAR(\"PESO\", '990D0', ") + nls + "))"},
        {"V", "QTD", "990", 1, 0, QStringLiteral("TRIM(TO_CHAR(\"QTD\", '990', ") + nls + "))"},
        {"V", "DATA", "DD/MM/YY", 0, 1, QStringLiteral("RPAD(TO_CHAR(\"DATA\", 'DD/MM/YY'), 12)")},
        {"V", "DATA", "DD/MM/YY", 0, 0, QStringLiteral("TO_CHAR(\"DATA\", 'DD/MM/YY')")},
        {"V", "DATA", "DD/MM/YY", 1, 1, QStringLiteral("TRIM(TO_CHAR(\"DATA\", 'DD/MM/YY'))")},
        {"V", "DATA", "DD/MM/YY", 1, 0, QStringLiteral("TRIM(TO_CHAR(\"DATA\", 'DD/MM/YY'))")},
        {"V", "NOME", "", 0, 1, QStringLiteral("RPAD(\"NOME\", 12)")},
        {"V", "OBS", "", 0, 0, QStringLiteral("\"OBS\"")},
        {"V", "NOME", "", 1, 1, QStringLiteral("TRIM(\"NOME\")")},
        {"V", "OBS", "", 1, 0, QStringLiteral("TRIM(\"OBS\")")},
        {"U", "NOME", "", 0, 0, QStringLiteral("\"NOME\"")},
        {"V", "A\"B", "", 0, 0, QStringLiteral("\"A\"\"B\"")},
        {"V", "DIA", "DD/MM/YY", 0, 1, QString()},
        {"V", "FOTO", "", 0, 0, QString()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.tipo) + " " + c.conteudo + " " + std::to_string(c.elimina) + "/" +
                     std::to_string(c.fixo));
        const CampoLayout campo{QStringLiteral("campo"),       QString::fromUtf8(c.tipo),
                                QString::fromUtf8(c.formato),  12,
                                QString::fromUtf8(c.conteudo), c.elimina};
        // The alias carries the record's number, here 7, and a field of type U adds UNICODE to it,
        // giving X7UNICODE.
        const QString sufixo =
            QStringLiteral(" AS X7") + (campo.tipo == u"U" ? QStringLiteral("UNICODE") : "");
        // Each case runs twice, once as the first field and once after this one. The first opens
        // the SELECT and the later one is joined with a comma and a line break. A skipped column
        // must return the text it was given, with no stray comma.
        const QString anterior = QStringLiteral("SELECT 'A' AS X1");
        EXPECT_EQ(labels::MontaCamposLayout({}, RegistroLayout{7, c.fixo}, campo, colunas),
                  c.expressao.isEmpty() ? QString() : QStringLiteral("SELECT ") + c.expressao + sufixo);
        EXPECT_EQ(
            labels::MontaCamposLayout(anterior, RegistroLayout{7, c.fixo}, campo, colunas),
            c.expressao.isEmpty() ? anterior : anterior + QStringLiteral(", \n") + c.expressao + sufixo);
    }
}

TEST(MontaCamposLayout, layout_content_never_leaves_its_literal_or_column) {
    const std::vector<db::Column> colunas = {{QStringLiteral("PESO"), db::ftFloat}};
    // Not a column of the data query, whatever it would do as statement text.
    const CampoLayout injecao{QStringLiteral("c"),
                              QStringLiteral("V"),
                              QStringLiteral("990"),
                              5,
                              QStringLiteral("PESO\" FROM DUAL --"),
                              0};
    EXPECT_THROW(labels::MontaCamposLayout({}, {1, 1}, injecao, colunas), labels::LayoutError);
    // The mask holds quotes of its own. Each is doubled, so 990') || USER || (' stays one literal,
    // '990'') || USER || (''', and USER remains text instead of running as a function.
    const CampoLayout formato{QStringLiteral("c"),
                              QStringLiteral("V"),
                              QStringLiteral("990') || USER || ('"),
                              5,
                              QStringLiteral("PESO"),
                              1};
    EXPECT_EQ(labels::MontaCamposLayout({}, {1, 1}, formato, colunas),
              QStringLiteral("SELECT TRIM(TO_CHAR(\"PESO\", '990'') || USER || (''', "
                             "'NLS_NUMERIC_CHARACTERS='',.''')) AS X1"));
    // Numbers of the layout go in only as whole numbers.
    const CampoLayout largura{QStringLiteral("c"),
                              QStringLiteral("C"),
                              {},
                              QStringLiteral("5) || USER || ("),
                              QStringLiteral("x"),
                              0};
    // The record is fixed and the field is not trimmed, so the width would go straight into RPAD.
    // Text that is no whole number must throw before that.
    EXPECT_THROW(labels::MontaCamposLayout({}, {1, 1}, largura, colunas), labels::LayoutError);
    // This field is valid in itself, which leaves the record number 1.5 as the one thing that can
    // make the next call throw.
    const CampoLayout constante{QStringLiteral("c"), QStringLiteral("C"), {}, 5, QStringLiteral("x"), 0};
    EXPECT_THROW(labels::MontaCamposLayout({}, {1.5, 1}, constante, colunas), labels::LayoutError);
}

// Covers the main path from layout to printer. For each data row the records follow their ORDEM,
// so record 2 gives the first line and record 1 the second.
TEST_F(LayoutFixoTest, two_records_give_two_lines_per_data_row_in_the_file_and_on_the_port) {
    const QByteArray linhas361 = "CX  00000361  14,500\r\nProduzido em 05/03/2024 10:30\r\n";
    const QByteArray linhas362 = "CX  00000362  9,250\r\nProduzido em 06/03/2024 08:05\r\n";
    // Held by pointer so that it is created just when CUPS runs, yet lasts until the last case is
    // done.
    std::unique_ptr<labelstest::ScopedCupsServer> server;
    if (cups_->running()) {
        ASSERT_EQ(cupsError_, QString());
        server = std::make_unique<labelstest::ScopedCupsServer>(cups_->socketPath());
    }
    const struct {
        const char* nome;
        QString dados;  // replaces the layout's data query when not empty
        bool spool;
        QByteArray recebido;
    } casos[] = {
        {"one row, spooled", {}, true, linhas361},
        {"two rows, spooled", kDuasLinhasDeDados, true, linhas361 + linhas362},
        // A port gets the file's lines joined, then CR LF.
        {"two rows, direct", kDuasLinhasDeDados, false,
         "CX  00000361  14,500Produzido em 05/03/2024 10:30CX  00000362  9,250Produzido em 06/03/2024 "
         "08:05\r\n"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // A missing CUPS fails the test but skips just this case, so the direct port is still
        // checked.
        if (c.spool && !cups_->running()) {
            ADD_FAILURE() << "no CUPS here: " << cups_->whyNot().toStdString();
            continue;
        }
        TcpReceiver& receptor = c.spool ? *spool_ : printer;
        // The spool receiver is shared and the cases reuse the receivers, so what matters is one
        // job more than before.
        const std::size_t antes = receptor.waitForJobs(0).size();
        // The port is the same in each case. A job that reaches the spool receiver therefore shows
        // that usaSpoolImpressora chose the route.
        TEtiqueta e = etiqueta(printer.portName());
        e.usaSpoolImpressora = c.spool;
        e.sqlFixaImpressao = c.dados;
        messages.clear();
        EXPECT_TRUE(imprime(e, kLayout));
        EXPECT_EQ(messages, Messages{});
        const auto jobs = receptor.waitForJobs(antes + 1);
        // Exactly one more job: two data rows must travel together in a single one.
        ASSERT_EQ(jobs.size(), antes + 1);
        EXPECT_EQ(jobs.back(), c.recebido);
        EXPECT_EQ(arquivos(pastaTrabalho()), QStringList{});
        EXPECT_TRUE(motivo(kGerado).isNull());
    }
    // layout() leaves this column out of its insert, so a value here shows that printing recorded
    // the use of layout 500.
    EXPECT_FALSE(
        value(QStringLiteral("select data_utilizacao from norda_ven.layout_exp where id_layout_exp = 500"))
            .isNull());
}

TEST_F(LayoutFixoTest, a_unicode_field_sends_the_whole_label_as_one_text) {
    // "Łódź" as the database carries it: UTF-16LE in hexadecimal.
    layout(kUnicode, QStringLiteral("Produto"),
           QStringLiteral("SELECT '4101F30064007A01' NOME_HEX, NUMERO_CAIXA FROM NORDA_PCP.LOTE_ENTRADA "
                          "WHERE NUMERO_CAIXA = :NUMERO_CAIXA"));
    // Record 60 is fixed and 61 is not, yet the Unicode field in the first makes both come out as
    // one text.
    registro(60, kUnicode, 1, 1);
    registro(61, kUnicode, 2, 0);
    // The width 6 is exactly the length of ^XA^FD, so padding adds nothing between the command and
    // the name.
    campo(601, 60, 1, QStringLiteral("C"), {}, 6, QStringLiteral("^XA^FD"));
    // The last argument asks for trimming; without it the fixed record would pad the value to 20.
    // In the hexadecimal the low byte comes first: 4101 is U+0141, the letter Ł.
    campo(602, 60, 2, QStringLiteral("U"), {}, 20, QStringLiteral("NOME_HEX"), 1);
    campo(603, 61, 1, QStringLiteral("V"), {}, 0, QStringLiteral("NUMERO_CAIXA"));
    campo(604, 61, 2, QStringLiteral("C"), {}, 0, QStringLiteral("^FS^XZ"));

    EXPECT_TRUE(imprime(etiqueta(printer.portName()), kUnicode));
    EXPECT_EQ(messages, Messages{});
    const auto jobs = printer.waitForJobs(1);
    ASSERT_EQ(jobs.size(), 1u);
    // The text reaches the printer as UTF-8, with no break between the two records and one CR LF
    // at the end.
    EXPECT_EQ(QString::fromUtf8(jobs[0]), QStringLiteral("^XA^FDŁódź00000361^FS^XZ\r\n"));
    EXPECT_EQ(arquivos(pastaTrabalho()), QStringList{});
}

// In ZPL, ^FH lets the next field data carry characters as an underscore and two hexadecimal
// digits. A caret in a value becomes _5E and is printed instead of starting a command.
TEST_F(LayoutFixoTest, a_value_that_holds_commands_prints_as_text_in_a_zpl_layout_only) {
    const QString daCaixa =
        QStringLiteral(" NUMERO_CAIXA FROM NORDA_PCP.LOTE_ENTRADA WHERE NUMERO_CAIXA = :NUMERO_CAIXA");
    // Lines: the description's field in one record, the barcode in the next.
    layout(700, QStringLiteral("Linhas"), QStringLiteral("SELECT 'Picanha^XZ^XA' DESCRICAO,") + daCaixa);
    registro(70, 700, 1, 0);
    registro(71, 700, 2, 0);
    // The constant ends in ^FD and the value comes from the next field, so the ^FH expected in the
    // result has to be placed inside this earlier text.
    campo(7001, 70, 1, QStringLiteral("C"), {}, 0, QStringLiteral("^XA^FO10,10^FD"));
    campo(7002, 70, 2, QStringLiteral("V"), {}, 0, QStringLiteral("DESCRICAO"));
    campo(7003, 70, 3, QStringLiteral("C"), {}, 0, QStringLiteral("^FS"));
    campo(7011, 71, 1, QStringLiteral("C"), {}, 0, QStringLiteral("^FO10,60^BCN,60^FD"));
    campo(7012, 71, 2, QStringLiteral("V"), {}, 0, QStringLiteral("NUMERO_CAIXA"));
    campo(7013, 71, 3, QStringLiteral("C"), {}, 0, QStringLiteral("^FS^XZ"));
    // One text: "Łódź^XZ^XA" as the database carries it, UTF-16LE in hexadecimal.
    layout(701, QStringLiteral("Unicode"),
           QStringLiteral("SELECT '4101F30064007A015E0058005A005E0058004100' NOME_HEX,") + daCaixa);
    registro(72, 701, 1, 0);
    campo(7021, 72, 1, QStringLiteral("C"), {}, 0, QStringLiteral("^XA^CI28^FO10,10^FD"));
    campo(7022, 72, 2, QStringLiteral("U"), {}, 0, QStringLiteral("NOME_HEX"));
    campo(7023, 72, 3, QStringLiteral("C"), {}, 0, QStringLiteral("^FS^FO10,60^BCN,60^FD"));
    campo(7024, 72, 4, QStringLiteral("V"), {}, 0, QStringLiteral("NUMERO_CAIXA"));
    campo(7025, 72, 5, QStringLiteral("C"), {}, 0, QStringLiteral("^FS^XZ"));
    // A plain text layout is no ZPL: its values print as they are.
    layout(702, QStringLiteral("Texto"), QStringLiteral("SELECT 'Picanha ^XA~JA' DESCRICAO,") + daCaixa);
    registro(73, 702, 1, 0);
    campo(7031, 73, 1, QStringLiteral("C"), {}, 0, QStringLiteral("Produto: "));
    campo(7032, 73, 2, QStringLiteral("V"), {}, 0, QStringLiteral("DESCRICAO"));

    // ^FH appears just before the description; the barcode value 00000361 holds nothing to escape
    // and its ^FD stays as it was. In layout 702 the value itself contains ^XA, which must not
    // make the label count as ZPL.
    const struct {
        double layout;
        const char* recebido;
    } casos[] = {
        {700, "^XA^FO10,10^FH^FDPicanha_5EXZ_5EXA^FS^FO10,60^BCN,60^FD00000361^FS^XZ\r\n"},
        {701, "^XA^CI28^FO10,10^FH^FDŁódź_5EXZ_5EXA^FS^FO10,60^BCN,60^FD00000361^FS^XZ\r\n"},
        {702, "Produto: Picanha ^XA~JA\r\n"},
    };
    std::size_t impressos = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.layout);
        messages.clear();
        EXPECT_TRUE(imprime(etiqueta(printer.portName()), c.layout));
        EXPECT_EQ(messages, Messages{});
        // The receiver keeps its earlier jobs, so the second case waits for two and compares the
        // last.
        const auto jobs = printer.waitForJobs(++impressos);
        ASSERT_EQ(jobs.size(), impressos);
        EXPECT_EQ(jobs.back(), QByteArray(c.recebido));
    }
}

TEST_F(LayoutFixoTest, a_data_query_without_rows_is_undone_with_its_parameters) {
    TEtiqueta e = etiqueta(printer.portName());
    // No box has this number, so the query runs properly but returns no rows.
    e.numeroCaixa = QStringLiteral("99999999");
    EXPECT_FALSE(imprime(e, kLayout));

    const QString mensagem = QStringLiteral(
        "Etiqueta não impressa, faça a pesagem novamente.Layout (500) ! Parametros: NUMERO_CAIXA = 99999999\n"
        "Total parametros: 1");
    EXPECT_EQ(messages, (Messages{{mensagem, 20}}));
    // The kept reason is the message shown to the user behind the prefix 02-. Labels that cannot
    // be prepared get 03-, and a refused print gets 04-.
    EXPECT_EQ(motivo(kGerado).toString(), QStringLiteral("02-") + mensagem);
    // Undoing must remove the recorded box as well as note the reason.
    EXPECT_TRUE(value(QStringLiteral("select count(*) from norda_pcp.lote_entrada where id_lote_entrada = 9"))
                    .toInt() == 0);
    EXPECT_TRUE(printer.waitForJobs(0).empty());
    EXPECT_EQ(arquivos(pastaTrabalho()), QStringList{});
}

TEST_F(LayoutFixoTest, a_label_that_cannot_be_prepared_is_undone_and_writes_nowhere_else) {
    // An inactive layout gives two messages: its own with 20, then the general one with 9.
    layout(501, QStringLiteral("Inativo"), kDados, 0);
    // The query is valid but has no NUMERO_CAIXA, so building the field fails and the message
    // names the absent column.
    layout(502, QStringLiteral("Sem coluna"), QStringLiteral("SELECT 1 OUTRA FROM DUAL"));
    registro(50, 502, 1, 1);
    campo(501, 50, 1, QStringLiteral("V"), {}, 5, QStringLiteral("NUMERO_CAIXA"));
    // A folder that a box number could climb out of, were it let into the path.
    ASSERT_TRUE(QDir().mkpath(pastaTrabalho() + QStringLiteral("/etiqueta_")));
    const QString abortada = QStringLiteral("Operation aborted");
    // The last four box numbers hold a path separator, are the parent folder, or are empty, and
    // each must stop the label before a file is written. With the folder made above, etiqueta_
    // followed by /../../fuga would lead out of the work folder to a file fuga in the runtime
    // folder.
    const struct {
        double layout;
        const char* caixa;
        Messages mensagens;
    } casos[] = {
        {501,
         "00000361",
         {{QStringLiteral("O Layout Informado(501) encontra-se inativo! Por favor, verifique!"), 20},
          {kErro + QStringLiteral("501 - Inativo!\n\n") + abortada, 9}}},
        {502,
         "00000361",
         {{kErro + QStringLiteral("502 - Sem coluna!\n\nA coluna NUMERO_CAIXA não existe no SQL do layout."),
           9}}},
        {kLayout, "/../../fuga", {{kErro + QStringLiteral("500 - Caixa fixa!\n\n") + abortada, 9}}},
        {kLayout, "a\\b", {{kErro + QStringLiteral("500 - Caixa fixa!\n\n") + abortada, 9}}},
        {kLayout, "..", {{kErro + QStringLiteral("500 - Caixa fixa!\n\n") + abortada, 9}}},
        {kLayout, "", {{kErro + QStringLiteral("500 - Caixa fixa!\n\n") + abortada, 9}}},
    };
    double gerado = 100;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caixa);
        gerado += 1;
        // Each case gets a box of its own, starting with 101 as X101, because a failure removes
        // the box and the reason is looked up by its id.
        caixa(gerado, QStringLiteral("X") + QString::number(gerado), 1, QStringLiteral("01/01/2024 00:00"));
        TEtiqueta e = etiqueta(printer.portName(), gerado);
        e.numeroCaixa = QString::fromUtf8(c.caixa);
        messages.clear();
        EXPECT_FALSE(imprime(e, c.layout));
        EXPECT_EQ(messages, c.mensagens);
        // The reason follows the last message, which matters for the inactive layout with its two.
        EXPECT_EQ(motivo(gerado).toString(), QStringLiteral("03-") + c.mensagens.back().first);
    }
    // The whole runtime folder is searched, not just the work folder, since a file that climbed
    // out would land beside it.
    EXPECT_EQ(arquivos(runtime_.path()), QStringList{});
    EXPECT_TRUE(printer.waitForJobs(0).empty());
}

TEST_F(LayoutFixoTest, a_printer_that_refuses_the_file_undoes_the_label_and_marks_nothing) {
    // The batch goes in first because the slaughter record refers to it.
    exec(QStringLiteral("insert into norda_pec.lote_abate (id_lote_abate) values (1)"));
    exec(QStringLiteral(
        "insert into norda_pec.registro_abate (id_registro_abate, id_lote_abate, codigo_empresa, "
        "data_abate, cracha, imprimiu) values (1, 1, 1, to_date('05/03/2024', 'DD/MM/YYYY'), "
        "'1234', 0)"));
    TEtiqueta e = etiqueta(QStringLiteral("127.0.0.1:") + QString::number(testsupport::refusedPort()));
    // Asks for the slaughter records of this badge, date and company to be marked once the label
    // is printed.
    e.setaImpressaoClassificacaoFinalRastreabilidade = true;
    e.cracha = QStringLiteral("1234");
    e.dataAbate = QDate(2024, 3, 5);
    e.codigoEmpresa = 1;

    EXPECT_FALSE(imprime(e, kLayout));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].first.startsWith(QStringLiteral("Problemas ao abri")))
        << messages[0].first.toStdString();
    // Here the reason is a fixed text, unlike the earlier failures, which repeat the message.
    EXPECT_EQ(motivo(kGerado).toString(), QStringLiteral("04-Falha na impressão"));
    // Marking must come after a successful print; done earlier, a label that was never printed
    // would count as printed.
    EXPECT_EQ(value(QStringLiteral("select imprimiu from norda_pec.registro_abate")).toInt(), 0);
    EXPECT_EQ(arquivos(pastaTrabalho()), QStringList{});

    // The same label on a printer that takes it marks the record.
    e.portaImpressora = printer.portName();
    // The first attempt already removed box 9. Printing can still succeed because the data comes
    // from box 00000361.
    EXPECT_TRUE(imprime(e, kLayout));
    EXPECT_EQ(value(QStringLiteral("select imprimiu from norda_pec.registro_abate")).toInt(), 1);
}

TEST_F(LayoutFixoTest, marks_the_badges_slaughter_records_or_their_second_copy) {
    exec(QStringLiteral("insert into norda_pec.lote_abate (id_lote_abate) values (1)"));
    const QString insere = QStringLiteral(
        "insert into norda_pec.registro_abate (id_registro_abate, id_lote_abate, codigo_empresa, data_abate, "
        "cracha) values (:id, 1, :empresa, to_date(:data, 'DD/MM/YYYY'), :cracha)");
    // Records 1 and 2 fit the label. Each of the others misses on one point: 3 on the date, 4 on
    // the badge, 5 on the company.
    const struct {
        int id;
        int empresa;
        const char* data;
        const char* cracha;
    } registros[] = {
        {1, 1, "05/03/2024", "1234-A"}, {2, 1, "05/03/2024", "1234-B"}, {3, 1, "06/03/2024", "1234-C"},
        {4, 1, "05/03/2024", "9999"},   {5, 2, "05/03/2024", "1234"},
    };
    for (const auto& r : registros)
        exec(insere, {{QStringLiteral("id"), r.id},
                      {QStringLiteral("empresa"), r.empresa},
                      {QStringLiteral("data"), QString::fromLatin1(r.data)},
                      {QStringLiteral("cracha"), QString::fromLatin1(r.cracha)}});

    // Each record as "imprimiu/segunda_via/usuario", ordered by id.
    auto estado = [this] {
        // Nulls are shown as a dash, because Oracle joins a null as nothing and an unset column
        // would be hard to spot. The loop's 5 must follow the number of records above.
        QStringList linhas;
        for (int id = 1; id <= 5; ++id)
            linhas << value(QStringLiteral(
                                "select nvl(to_char(imprimiu), '-') || '/' || nvl(to_char(segunda_via), "
                                "'-') || '/' || nvl(usuario_segunda_via, '-') from "
                                "norda_pec.registro_abate where id_registro_abate = :id"),
                            {{QStringLiteral("id"), id}})
                          .toString();
        return linhas;
    };
    // A second copy marks the record already printed, here 2, with the copy flag and the user, and
    // leaves record 1 alone. If nothing was printed yet, it is treated as a first copy and both
    // records get IMPRIMIU.
    const struct {
        const char* nome;
        const char* impressoAntes;  // IMPRIMIU of records 1 and 2 before
        bool segundaVia;
        QStringList depois;
    } casos[] = {
        {"first copy", "0", false, {"1/-/-", "1/-/-", "0/-/-", "0/-/-", "0/-/-"}},
        {"second copy of a printed record", "B", true, {"0/-/-", "1/1/NORDA", "0/-/-", "0/-/-", "0/-/-"}},
        {"second copy of nothing printed", "0", true, {"1/-/-", "1/-/-", "0/-/-", "0/-/-", "0/-/-"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // The cases share the same rows, so each one starts by clearing the marks of the one
        // before.
        exec(
            QStringLiteral("update norda_pec.registro_abate set imprimiu = 0, segunda_via = null, "
                           "usuario_segunda_via = null"));
        if (QByteArray(c.impressoAntes) == "B")
            exec(QStringLiteral(
                "update norda_pec.registro_abate set imprimiu = 1 where id_registro_abate = 2"));
        TEtiqueta e;
        // No record has the suffix Z, so records 1 and 2 can match just by the part before the
        // dash.
        e.cracha = QStringLiteral("1234-Z");
        // The stored dates are at midnight, so the time 14:20 shows that the comparison goes by
        // day.
        e.dataAbate = QDateTime(QDate(2024, 3, 5), QTime(14, 20));
        e.codigoEmpresa = 1;
        e.seta2ViaImpressa = c.segundaVia;
        // Called directly, without printing, so the result depends on the marking alone.
        labels::MarcaRegistroAbate(database(), e);
        EXPECT_EQ(estado(), c.depois);
    }
}

}  // namespace
