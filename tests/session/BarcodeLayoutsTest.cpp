// The box number cut out of a box label by the plant's layouts and the company's choice to print
// its factory code into box numbers.
#include "DataBaseTest.h"
#include "session/BarcodeLayouts.h"

#include <optional>
#include <vector>

namespace {

struct Item {
    const char* coluna;
    int posicao;
    int digitos;
};

struct CutCase {
    const char* name;
    std::vector<Item> items;            // the layout of the label's length
    std::optional<int> imprimeEmpresa;  // the company's row; none: no row
    session::BoxNumberCut::Status status;
    const char* numero;
};

// 20 characters: the product, the box number, the factory code and the rest.
const QString kLabel = QStringLiteral("1234  56789812345678");

}  // namespace

class BarcodeLayoutsTest : public DataBaseTest {
protected:
    void layout(int length, const std::vector<Item>& items) {
        exec(QStringLiteral("insert into norda_pcp.parametro_codigo_barras (id_parametro_codigo_barras, "
                            "campo_chave) values (:id, :len)"),
             {{"id", length}, {"len", length}});
        int id = length * 100;
        for (const Item& i : items)
            exec(QStringLiteral(
                     "insert into norda_pcp.item_parametro_codigo_barras (id_item_param_codigo_barras, "
                     "id_parametro_codigo_barras, coluna_relacionada, posicao, qtd_digitos) "
                     "values (:id, :p, :c, :pos, :d)"),
                 {{"id", ++id},
                  {"p", length},
                  {"c", QString::fromLatin1(i.coluna)},
                  {"pos", i.posicao},
                  {"d", i.digitos}});
    }
};

TEST_F(BarcodeLayoutsTest, cuts_the_box_number_as_the_layout_and_the_company_say) {
    const Item produto{"CODIGO_PRODUTO", 1, 4}, caixa{"NUMERO_CAIXA", 7, 5}, fabrica{"CODIGO_FABRICA", 12, 2};
    using S = session::BoxNumberCut::Status;
    const std::vector<CutCase> cases{
        {"factory code printed", {produto, caixa, fabrica}, 1, S::Found, "5678981"},
        {"factory code not printed", {produto, caixa, fabrica}, 0, S::Found, "56789"},
        {"no company row", {produto, caixa, fabrica}, std::nullopt, S::Found, "56789"},
        {"printed, but the layout has no factory code", {produto, caixa}, 1, S::Found, "56789"},
        // Items in position order: the box number's own item comes first whatever its id.
        {"items listed out of order", {fabrica, caixa, produto}, 1, S::Found, "5678981"},
        {"the first of two box number items", {{"NUMERO_CAIXA", 15, 3}, caixa}, 0, S::Found, "56789"},
        {"no box number item", {produto}, 1, S::Found, ""},
        {"box number past the end", {produto, {"NUMERO_CAIXA", 18, 5}}, 0, S::TooShort, ""},
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("delete from norda_pcp.item_parametro_codigo_barras"));
        exec(QStringLiteral("delete from norda_pcp.parametro_codigo_barras"));
        exec(QStringLiteral("delete from norda_pcp.parametro_numero_etiqueta"));
        layout(static_cast<int>(kLabel.size()), c.items);
        // Another length's layout never counts.
        layout(30, {{"NUMERO_CAIXA", 1, 2}, {"CODIGO_FABRICA", 3, 9}});
        if (c.imprimeEmpresa)
            exec(QStringLiteral("insert into norda_pcp.parametro_numero_etiqueta (codigo_empresa, "
                                "imprime_empresa) values (1, :i)"),
                 {{"i", *c.imprimeEmpresa}});
        // Right after the check for a layout, and alone (a number typed by hand).
        session::BarcodeLayouts checked, alone;
        ASSERT_TRUE(checked.hasLayout(static_cast<int>(kLabel.size())));
        for (session::BarcodeLayouts* layouts : {&checked, &alone}) {
            const session::BoxNumberCut cut = layouts->numeroCaixa(QStringLiteral("  ") + kLabel + u' ');
            EXPECT_EQ(cut.status, c.status);
            EXPECT_EQ(cut.numero, QString::fromLatin1(c.numero));
        }
    }
}

// The cut right after the check uses the layout the check read; any later cut reads it again.
TEST_F(BarcodeLayoutsTest, a_later_cut_reads_the_layout_as_it_is_now) {
    layout(static_cast<int>(kLabel.size()), {{"NUMERO_CAIXA", 7, 5}, {"CODIGO_FABRICA", 12, 2}});
    layout(30, {{"NUMERO_CAIXA", 1, 2}});
    exec(
        QStringLiteral("insert into norda_pcp.parametro_numero_etiqueta (codigo_empresa, imprime_empresa) "
                       "values (1, 0)"));
    session::BarcodeLayouts layouts;
    ASSERT_TRUE(layouts.hasLayout(static_cast<int>(kLabel.size())));
    EXPECT_EQ(layouts.numeroCaixa(kLabel).numero, QStringLiteral("56789"));
    exec(QStringLiteral("update norda_pcp.parametro_numero_etiqueta set imprime_empresa = 1"));
    EXPECT_EQ(layouts.numeroCaixa(kLabel).numero, QStringLiteral("5678981"));
    // A check of another length leaves nothing for this one.
    ASSERT_TRUE(layouts.hasLayout(30));
    exec(QStringLiteral("update norda_pcp.parametro_numero_etiqueta set imprime_empresa = 0"));
    EXPECT_EQ(layouts.numeroCaixa(kLabel).numero, QStringLiteral("56789"));
}
