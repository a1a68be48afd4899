// The hidden station object of second copies: the number format it switches, its two product rules
// with the station login's line and process, its parameter check, and the shared message window.
#include "station/U_ImpressaoEtiquetas.h"
#include "station/U_ImpressaoEtiquetasLogin.h"

#include "platform/FormatSettings.h"
#include "platform/NumberFormat.h"
#include "support/WindowTest.h"
#include "ui/Exceptions.h"
#include "ui/U_ImpressaoEtiquetasMensagem.h"

#include <QComboBox>
#include <QLabel>

using station::TF_ImpressaoEtiquetas;
using station::TF_ImpressaoEtiquetasLogin;
using testsupport::ErpWindowTest;
namespace win = testsupport::win;

// Seeds a small catalogue of lines, products, layouts and one order, then drives real station
// objects against it through their queries and print rules. Tests that depend on the production
// line create a login, register it in the module-wide reference, build the station and only then
// open the login's line query, so the station is there when the line arrives. Number format,
// login, message window and station reference are shared by the whole process, so the tests also
// watch what a station leaves behind when it is destroyed.
class ImpressaoEtiquetasTest : public ErpWindowTest {
protected:
    void SetUp() override {
        ErpWindowTest::SetUp();
        // Rows are listed so that a row is in place before another one names it: line, material
        // and layouts before the products, products and order before the order items.
        const char* rows[] = {
            "insert into norda_ven.linha (id_linha, descricao, origem) values (1, 'Desossa', 'D')",
            "insert into norda_mat.material (codigo_material, descricao) values (1, 'Material')",
            "insert into norda_ven.layout_exp (id_layout_exp, descricao, ativo) values (7, 'Ativo', 1)",
            "insert into norda_ven.layout_exp (id_layout_exp, descricao, ativo) values (8, 'Inativo', 0)",
            // Products printing production labels (1), not printing (0) and without the flag.
            "insert into norda_ven.produto (sequencial_produto, codigo_produto, descricao, id_linha, "
            "codigo_material, imprimir_etiqueta_producao) values (10, '1001', 'Picanha', 1, 1, 1)",
            "insert into norda_ven.produto (sequencial_produto, codigo_produto, descricao, id_linha, "
            "codigo_material, imprimir_etiqueta_producao) values (11, '1002', 'Cupim', 1, 1, 0)",
            "insert into norda_ven.produto (sequencial_produto, codigo_produto, descricao, id_linha, "
            "codigo_material) values (12, '1003', 'Maminha', 1, 1)",
            // Order 50 of origin D: item 500 with an active secondary layout, item 501 (another
            // product) with an inactive one.
            "insert into norda_pcp.tabela_pcp (id_tabela_pcp, origem) values (50, 'D')",
            "insert into norda_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, "
            "id_layout_exp_secundario) values (500, 50, 10, 7)",
            "insert into norda_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, "
            "id_layout_exp_secundario) values (501, 50, 11, 8)",
            // Line 1 works in steps: process 20 prints labels, 21 does not. Line 2 has no steps.
            "insert into norda_pcp.linha_producao (id_linha_producao, descricao, possui_etapas_producao) "
            "values (1, 'Desossa', 1)",
            "insert into norda_pcp.linha_producao (id_linha_producao, descricao, possui_etapas_producao) "
            "values (2, 'Miudos', 0)",
            "insert into norda_pcp.processo (id_processo, descricao) values (20, 'Embalagem')",
            "insert into norda_pcp.processo (id_processo, descricao) values (21, 'Corte')",
            "insert into norda_pcp.processo (id_processo, descricao) values (22, 'Balança')",
        };
        // The texts are decoded as UTF-8 because one of them, the process description with a
        // cedilla, is not plain ASCII.
        for (const char* sql : rows)
            exec(QString::fromUtf8(sql));
        // The format settings belong to the process, so separators left by an earlier test would
        // otherwise decide how this one formats and parses numbers.
        platform::FormatSettings::process() = platform::FormatSettings{};
    }
    void TearDown() override {
        // Undoes whatever the test or a destroyed station left in the shared settings, so that
        // later tests in the same program start from the defaults.
        platform::FormatSettings::process() = platform::FormatSettings{};
        ErpWindowTest::TearDown();
    }

    void addProcess(int id, int processo, int sequencia, int imprime) {
        exec(QStringLiteral("insert into norda_pcp.linha_producao_processo (id_linha_producao_processo, "
                            "id_linha_producao, id_processo, sequencia, pesagem_saida, imprimir_etiqueta) "
                            "values (:id, 1, :p, :s, 'M', :i)"),
             {{"id", id}, {"p", processo}, {"s", sequencia}, {"i", imprime}});
    }
    // The station login standing on a line, as the second copy opens it.
    static void openLine(TF_ImpressaoEtiquetasLogin& login, int linha) {
        // Replaces the statement of the login's query with one that picks a single line by its id.
        // An id without a row, such as 99, still opens but gives an empty result.
        login.Q_Linha.setSql(
            QStringLiteral("SELECT ID_LINHA_PRODUCAO, POSSUI_ETAPAS_PRODUCAO FROM NORDA_PCP.LINHA_PRODUCAO "
                           "WHERE ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO"));
        // The parameter is set after the new text, which is what names it, and before the open,
        // which uses its value.
        login.Q_Linha.paramByName(QStringLiteral("ID_LINHA_PRODUCAO")).setAsFloat(linha);
        login.Q_Linha.open();
    }
};

TEST_F(ImpressaoEtiquetasTest, while_it_exists_numbers_use_a_point_and_afterwards_a_comma_whatever_before) {
    // Both starting separators are tried because the expected end state is a comma in either case.
    // Starting from a point, a station that merely restored the earlier settings would leave
    // 1,234.50 instead of 1.234,50.
    for (const QChar before : {QChar(u','), QChar(u'.')}) {
        SCOPED_TRACE(QString(before).toStdString());
        platform::FormatSettings::process().decimalSeparator = before;
        // The thousands separator takes the opposite sign, so the two differ in both rounds: a
        // comma decimal goes with a point, a point decimal with a comma.
        platform::FormatSettings::process().thousandSeparator = before == u',' ? u'.' : u',';
        {
            // The inner block limits the station's life. The first format is checked while it
            // exists, the second after its destructor has run.
            TF_ImpressaoEtiquetas station;
            EXPECT_EQ(platform::formatFloat(QStringLiteral("#,##0.00"), 1234.5), QStringLiteral("1,234.50"));
        }
        EXPECT_EQ(platform::formatFloat(QStringLiteral("#,##0.00"), 1234.5), QStringLiteral("1.234,50"));
        // Parsing follows the same shared settings as formatting, so the comma must also be
        // accepted on input once the station is gone.
        EXPECT_EQ(platform::strToFloat(QStringLiteral("2,5")), 2.5);
    }
}

TEST_F(ImpressaoEtiquetasTest, the_product_and_the_line_process_decide_whether_a_label_prints) {
    // Line 1 with process 20 (prints) first and 21 (does not) second; process 22 has no row.
    addProcess(1, 20, 1, 1);
    addProcess(2, 21, 2, 0);
    const struct {
        const char* produto;
        int linha;
        int processo;  // chosen in the login; 0 = the first one
        bool imprime;
    } cases[] = {
        {"1001", 2, 0, true},    // no steps: the product flag alone
        {"1002", 2, 0, false},   // the product does not print
        {"1003", 2, 0, false},   // a product without the flag does not print
        {"9999", 2, 0, false},   // nor does an unknown product
        {"1001", 1, 20, true},   // the process prints
        {"1001", 1, 21, false},  // the process does not
        {"1002", 1, 20, false},  // the product decides first
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.produto) + " line " + std::to_string(c.linha) + " process " +
                     std::to_string(c.processo));
        // A new login for each case keeps the process chosen in one from reaching the next. It is
        // declared before the station, so it is destroyed after it.
        TF_ImpressaoEtiquetasLogin login;
        // The station's constructor is not given the login; this reference is how the two are
        // connected, so it is set before the station is built.
        station::setF_ImpressaoEtiquetasLogin(&login);
        TF_ImpressaoEtiquetas station;
        openLine(login, c.linha);
        EXPECT_EQ(station.processoVisivel(), c.linha == 1);
        // Process 0 leaves the combo as the opened line set it. Otherwise findData turns the
        // process id into a combo index; an id that is not listed would give -1 and clear the
        // selection.
        if (c.processo)
            login.cmbProcessos->setCurrentIndex(login.cmbProcessos->findData(c.processo));
        EXPECT_EQ(station.ImprimirEtiqueta(QString::fromLatin1(c.produto)), c.imprime);
    }
}

TEST_F(ImpressaoEtiquetasTest, a_line_with_steps_whose_process_row_is_missing_follows_the_product) {
    // The line works in steps but none of its processes is weighed by hand at the exit: the login
    // stands on no process, and no row of the line matches it.
    exec(
        QStringLiteral("insert into norda_pcp.linha_producao_processo (id_linha_producao_processo, "
                       "id_linha_producao, id_processo, sequencia, pesagem_saida, imprimir_etiqueta) "
                       "values (1, 1, 22, 1, 'A', 0)"));
    TF_ImpressaoEtiquetasLogin login;
    station::setF_ImpressaoEtiquetasLogin(&login);
    TF_ImpressaoEtiquetas station;
    openLine(login, 1);
    // Must hold before the rest means anything: with the panel hidden, the product alone would
    // decide and the missing process row would not be exercised.
    ASSERT_TRUE(station.processoVisivel());
    // The line's one process row has the print flag 0, so a rule that used it would refuse product
    // 1001. The label prints because that row is not matched, and the product flag 1 decides.
    EXPECT_TRUE(station.ImprimirEtiqueta(QStringLiteral("1001")));
    EXPECT_FALSE(station.ImprimirEtiqueta(QStringLiteral("1002")));
}

TEST_F(ImpressaoEtiquetasTest, a_line_opened_without_rows_keeps_the_process_panel_as_created) {
    TF_ImpressaoEtiquetasLogin login;
    station::setF_ImpressaoEtiquetasLogin(&login);
    TF_ImpressaoEtiquetas station;
    openLine(login, 99);
    EXPECT_TRUE(station.processoVisivel());
    // The panel shown and no process row: the product decides.
    EXPECT_TRUE(station.ImprimirEtiqueta(QStringLiteral("1001")));
}

TEST_F(ImpressaoEtiquetasTest, the_secondary_layout_of_the_order_item_counts_only_when_active) {
    // The order and item are variants so that the last case can pass an empty value for both,
    // standing for a product weighed without an order.
    const struct {
        QVariant ordem;
        QVariant item;
        const char* produto;
        double layout;
    } cases[] = {
        {50, 500, "1001", 7},  // active
        {50, 501, "1002", 0},  // inactive
        {{}, {}, "1003", 0},   // no order: no product details row
    };
    TF_ImpressaoEtiquetas station;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.produto);
        db::Query& d = station.Q_DetalhesProduto;
        // One station serves the three cases, so the query is closed before its parameters change
        // and the next open reads the new product.
        d.close();
        d.paramByName(QStringLiteral("ordem_producao")).setValue(c.ordem);
        d.paramByName(QStringLiteral("id_item_tabela_pcp")).setValue(c.item);
        d.paramByName(QStringLiteral("codigo_produto")).setAsString(QString::fromLatin1(c.produto));
        d.paramByName(QStringLiteral("origem")).setAsString(QStringLiteral("D"));
        d.open();
        EXPECT_FALSE(d.isEmpty()) << "the product stands with or without its order item";
        // The answer comes from the row just opened. Item 500 points to layout 7, which is active,
        // and gives 7; item 501 points to layout 8, which is inactive, and gives 0; without an
        // item the result is 0 as well.
        EXPECT_EQ(station.buscaLayoutImpressaoSecundario(), c.layout);
    }
}

TEST_F(ImpressaoEtiquetasTest, parameters_without_the_production_movement_type_stop_the_caller_silently) {
    // The row leaves out the producao column, which is the value the check on opening asks for.
    exec(QStringLiteral(
        "insert into norda_pcp.parametros (codigo_empresa, quantidade_segunda_via) values (1, 2)"));
    TF_ImpressaoEtiquetas station;
    station.Q_Parametros.paramByName(QStringLiteral("codigo_empresa")).setAsFloat(1);
    // The open itself raises the exception, after the message has been shown. A caller that lets
    // it pass on therefore does not need to show a second one.
    EXPECT_THROW(station.Q_Parametros.open(), ui::SilentAbort);
    const auto boxes = win::shownBoxes();
    // Stops the test here if no box was shown, since the next lines read the first element.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].kind, QStringLiteral("error"));
    EXPECT_EQ(boxes[0].text,
              QStringLiteral("É necessário configurar a especie de movimentação da produção nos "
                             "Parâmetros de Produção!"));

    exec(QStringLiteral("update norda_pcp.parametros set producao = 3"));
    // The query is closed first so that the second open runs the statement again and sees the
    // updated row.
    station.Q_Parametros.close();
    station.Q_Parametros.open();
    EXPECT_EQ(station.Q_Parametros.fieldByName(QStringLiteral("QUANTIDADE_SEGUNDA_VIA")).asInteger(), 2);
    // The test writes neither the reversal limit nor HABILITADO_UE, so 5 and 0 are what the query
    // gives for a parameter row that leaves them out.
    EXPECT_EQ(station.Q_Parametros.fieldByName(QStringLiteral("LIMITE_TEMPO_ESTORNO_ETIQUETA")).asInteger(),
              5);
    EXPECT_EQ(station.Q_Parametros.fieldByName(QStringLiteral("HABILITADO_UE")).asInteger(), 0);
}

TEST_F(ImpressaoEtiquetasTest, the_box_statement_reads_the_layouts_of_its_item_or_material) {
    // The seeded products share material 1, so layout 8 becomes the fallback for both boxes, and
    // an item's own layout has to win over it.
    exec(QStringLiteral("update norda_mat.material set id_layout_exp = 8"));
    exec(QStringLiteral(
        "update norda_pcp.item_tabela_pcp set id_layout_exp = 7 where id_item_tabela_pcp = 500"));
    // Box A1 is tied to order 50 and item 500, while A2 below names just its product. That
    // difference decides where the layout is taken from.
    exec(QStringLiteral(
        "insert into norda_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, "
        "id_tabela_pcp, id_item_tabela_pcp, id_idioma) values (1, 'A1', 10, 50, 500, 2)"));
    exec(QStringLiteral(
        "insert into norda_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto) "
        "values (2, 'A2', 11)"));
    // This row links box A1 to automatic production and is what makes POSSUI_PRE_ETIQUETA 1 for
    // it; A2 has no such row and gets null.
    exec(
        QStringLiteral("insert into norda_pcp.producao_automatica (id_producao_automatica, id_lote_entrada, "
                       "data_criacao) values (1, 1, sysdate)"));
    TF_ImpressaoEtiquetas station;
    // Returns a reference to the station's one query, not a copy. Opening the next box replaces
    // the row, so the values of A1 must be read before A2 is asked for.
    const auto box = [&](const char* numero) -> db::Query& {
        station.Q_Produto.close();
        station.Q_Produto.paramByName(QStringLiteral("numero_caixa"))
            .setAsString(QString::fromLatin1(numero));
        station.Q_Produto.open();
        return station.Q_Produto;
    };
    db::Query& a1 = box("A1");
    ASSERT_FALSE(a1.isEmpty());
    // Item 500 has layout 7 and its material has 8, so 7 shows that the item comes first.
    EXPECT_EQ(a1.fieldByName(QStringLiteral("ID_LAYOUT_EXP")).asInteger(), 7);
    EXPECT_EQ(a1.fieldByName(QStringLiteral("ID_LAYOUT_EXP_SECUNDARIO")).asInteger(), 7);
    EXPECT_EQ(a1.fieldByName(QStringLiteral("ATIVO")).asInteger(), 1);
    EXPECT_EQ(a1.fieldByName(QStringLiteral("ORIGEM")).asString(), QStringLiteral("D"));
    EXPECT_EQ(a1.fieldByName(QStringLiteral("POSSUI_PRE_ETIQUETA")).asInteger(), 1);
    db::Query& a2 = box("A2");
    ASSERT_FALSE(a2.isEmpty());
    EXPECT_EQ(a2.fieldByName(QStringLiteral("ID_LAYOUT_EXP")).asInteger(), 8) << "the material's layout";
    // The active flag belongs to the layout that was chosen: 8 is the inactive one, so the flag is
    // 0 here, while layout 7 gave 1 above.
    EXPECT_EQ(a2.fieldByName(QStringLiteral("ATIVO")).asInteger(), 0);
    EXPECT_TRUE(a2.fieldByName(QStringLiteral("POSSUI_PRE_ETIQUETA")).isNull());
    EXPECT_TRUE(box("A3").isEmpty());
}

TEST_F(ImpressaoEtiquetasTest, a_message_window_it_did_not_create_outlives_it) {
    // The first half needs an empty reference, because a station creates its own message window
    // when none is registered.
    ASSERT_EQ(ui::F_ImpressaoEtiquetasMensagem(), nullptr);
    {
        TF_ImpressaoEtiquetas station;
        EXPECT_NE(ui::F_ImpressaoEtiquetasMensagem(), nullptr) << "it brings its own";
    }
    EXPECT_EQ(ui::F_ImpressaoEtiquetasMensagem(), nullptr) << "and takes it away";

    // This window lives on the test's stack and is registered before the station exists, so the
    // station has to use it and must not delete it.
    ui::TF_ImpressaoEtiquetasMensagem palletWindows;
    ui::setF_ImpressaoEtiquetasMensagem(&palletWindows);
    {
        TF_ImpressaoEtiquetas station;
        EXPECT_EQ(ui::F_ImpressaoEtiquetasMensagem(), &palletWindows);
    }
    ASSERT_EQ(ui::F_ImpressaoEtiquetasMensagem(), &palletWindows);
    // Uses the window after the station is gone, which shows that the object itself is still alive
    // and not just that the pointer was left unchanged.
    palletWindows.Panel1->setText(QStringLiteral("ainda aqui"));
    palletWindows.mostraSomenteOk();
    EXPECT_EQ(palletWindows.Panel1->text(), QStringLiteral("ainda aqui"));
    // Clears the reference before the local window goes out of scope, so that no later test finds
    // a pointer to a destroyed object.
    ui::setF_ImpressaoEtiquetasMensagem(nullptr);
}

TEST_F(ImpressaoEtiquetasTest, the_module_wide_reference_lives_as_long_as_the_object) {
    {
        TF_ImpressaoEtiquetas station;
        station::setF_ImpressaoEtiquetas(&station);
        EXPECT_EQ(station::F_ImpressaoEtiquetas(), &station);
    }
    // The test registers the station but does not clear the reference; the station's own end does.
    EXPECT_EQ(station::F_ImpressaoEtiquetas(), nullptr);
}
