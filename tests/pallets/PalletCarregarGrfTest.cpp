// "Carregar GRF" in the pallet window: the layouts of the company's pallet labels and of the boxes
// of the listed pallets go to key list 99, and the graphic package window opens on them with the
// packages they need marked.
#include "db/Query.h"
#include "pallets/PalletFixture.h"
#include "pallets/U_Pallet.h"
#include "printer_packages/CheckedRows.h"
#include "printer_packages/U_ImpressaoEtiquetaInternaGRF.h"
#include "session/SharedRoutines.h"

#include <QToolButton>

#include <set>

using printer_packages::TF_ImpressaoEtiquetaInternaGRF;
using testsupport::PalletWindowFixture;
namespace win = testsupport::win;

class PalletCarregarGrfTest : public PalletWindowFixture {
protected:
    void SetUp() override {
        PalletWindowFixture::SetUp();
        for (int layout : {101, 102, 105, 201, 202, 204, 777})
            exec(QStringLiteral("insert into norda_ven.layout_exp (id_layout_exp, descricao, ativo) "
                                "values (:id, :d, 1)"),
                 {{"id", layout}, {"d", QStringLiteral("Layout %1").arg(layout)}});
        // Mixed and homogeneous pallet layouts; no weight pallet layout.
        exec(
            QStringLiteral("update norda_pcp.parametros set layout_pallet_ean = 202, "
                           "layout_pallet_homogeneo = 201 where codigo_empresa = 1"));
        exec(
            QStringLiteral("insert into norda_mat.material (codigo_material, descricao, id_layout_exp) "
                           "values (500, 'Contra Filé', 105)"));
        exec(QStringLiteral(
            "update norda_ven.produto set codigo_material = 500 where sequencial_produto = 11"));
        exec(
            QStringLiteral("insert into norda_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, descricao) "
                           "values (1, 1, 'OP 1')"));
        // Item 1 names its box, secondary and pallet layouts; item 2 none, so its material's box
        // layout counts; item 3 is on a pallet that is not listed.
        exec(
            QStringLiteral("insert into norda_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, "
                           "sequencial_produto, id_layout_exp, id_layout_exp_secundario, "
                           "id_layout_etiqueta_pallet) values (1, 1, 10, 101, 102, 204)"));
        exec(
            QStringLiteral("insert into norda_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, "
                           "sequencial_produto) values (2, 1, 11)"));
        exec(
            QStringLiteral("insert into norda_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, "
                           "sequencial_produto, id_layout_exp) values (3, 1, 10, 777)"));
        exec(
            QStringLiteral("update norda_pcp.lote_entrada set id_tabela_pcp = 1, id_item_tabela_pcp = 1 "
                           "where id_lote_entrada = 1"));
        addBox(60, 11, 5);
        exec(
            QStringLiteral("update norda_pcp.lote_entrada set id_tabela_pcp = 1, id_item_tabela_pcp = 2 "
                           "where id_lote_entrada = 60"));
        exec(
            QStringLiteral("update norda_pcp.lote_entrada set id_tabela_pcp = 1, id_item_tabela_pcp = 3 "
                           "where id_pallet = 4"));
        exec(QStringLiteral(
            "insert into norda_pcp.pacote_grf (id_pacote_grf, descricao) values (1, 'Logos')"));
        exec(QStringLiteral(
            "insert into norda_pcp.pacote_grf (id_pacote_grf, descricao) values (2, 'Outros')"));
        exec(QStringLiteral(
            "insert into norda_ven.layout_exp_grf (id_layout_exp, id_pacote_grf) values (105, 1)"));
        exec(QStringLiteral(
            "insert into norda_ven.layout_exp_grf (id_layout_exp, id_pacote_grf) values (201, 1)"));
        exec(QStringLiteral(
            "insert into norda_ven.layout_exp_grf (id_layout_exp, id_pacote_grf) values (777, 2)"));
    }

    std::set<int> chave(int key) {
        std::set<int> values;
        db::Query q(database());
        q.setSql(QStringLiteral("select numero from norda.clausula_in where chave = :k"));
        q.paramByName(QStringLiteral("k")).setAsInteger(key);
        q.open();
        for (; !q.eof(); q.next())
            values.insert(static_cast<int>(q.fieldByName(QStringLiteral("numero")).asFloat()));
        return values;
    }
};

TEST_F(PalletCarregarGrfTest, layouts_of_the_listed_pallets_open_the_package_window) {
    pallets::TF_Pallet& w = open();
    // Pallets 1 (box of item 1) and 5 (box 5 without production order, box 60 of item 2) listed.
    session::LimpaClausulaIn(0);
    for (int pallet : {1, 5})
        session::InsereClausulaIn(0, pallet);
    w.AtualizaPallets();
    session::InsereClausulaIn(99, 999);  // left over: cleared first

    bool shown = false;
    win::onNextModal<TF_ImpressaoEtiquetaInternaGRF>([&](TF_ImpressaoEtiquetaInternaGRF& grf) {
        shown = true;
        // The missing weight pallet layout and the items' empty layouts count as 0.
        EXPECT_EQ(chave(99), (std::set<int>{0, 101, 102, 105, 201, 202, 204}));
        EXPECT_EQ(chave(33), (std::set<int>{201, 202}));
        ASSERT_EQ(grf.pacotes().size(), 2);
        EXPECT_TRUE(grf.pacotes().isSelected(0)) << "needed by the material's and the pallet's layouts";
        EXPECT_FALSE(grf.pacotes().isSelected(1)) << "needed only by a pallet that is not listed";
        win::press(Qt::Key_Escape);
    });
    win::click(w.B_CarregarGRF);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(chave(99).empty()) << "closing the package window clears the list";
}
