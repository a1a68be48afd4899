// The box transfer package: a box moves to another chamber (and address) with its stays kept in
// step, refusals change nothing, and a run rolled back leaves every box where it was.
#include "db/DatabaseError.h"
#include "db/Statement.h"
#include "support/ErpDbFixture.h"

using testsupport::ErpDbTest;

// Moves boxes between chambers through the transfer procedure and compares where they are before
// and after. SetUp builds chambers, addresses and six boxes, each with a row and one open stay
// that agree. transfer returns the database's message, empty on success, while where and openStay
// turn the box's row and its open stays into short texts. A test therefore sees a row and a stay
// that drift apart as two texts that no longer match.
class PkgEnderecamentoCaixaTest : public ErpDbTest {
protected:
    void SetUp() override {
        ErpDbTest::SetUp();
        for (const char* sql : {
                 "insert into norda_ven.produto (sequencial_produto, codigo_produto, descricao) values (10, "
                 "'1001', 'Picanha')",
                 "insert into norda_ven.produto (sequencial_produto, codigo_produto, descricao) values (11, "
                 "'1002', 'Alcatra')",
                 "insert into norda_mat.camara (id_camara, codigo_camara, descricao, ativo) values (1, 1, "
                 "'Um', 1)",
                 "insert into norda_mat.camara (id_camara, codigo_camara, descricao, ativo) values (2, 2, "
                 "'Dois', 1)",
                 "insert into norda_mat.camara (id_camara, codigo_camara, descricao, ativo) values (3, 3, "
                 "'Tres', 0)",
             })
            exec(QString::fromUtf8(sql));
        // Addresses of chamber 2: 20 mixes, 21 does not (holds product 11), 22 inactive, 23 blocked;
        // 10 is chamber 1's.
        const char* addresses[] = {"(20, 2, 1, 'A', 1)", "(21, 2, 1, 'A', 0)", "(22, 2, 0, 'A', 1)",
                                   "(23, 2, 1, 'B', 1)", "(10, 1, 1, 'A', 1)"};
        for (const char* a : addresses)
            exec(QStringLiteral(
                     "insert into norda_mat.endereco_almoxarifado (id_endereco_almoxarifado, id_camara, "
                     "ativo, situacao, permite_misturar_produtos) values ") +
                 QLatin1String(a));
        // Boxes 1..3 of product 10 at address 10 of chamber 1; 4 cancelled; 5 shipped; 6 of product
        // 11 stored at address 21.
        for (int id = 1; id <= 6; ++id) {
            // Box 6 is what makes address 21 hold product 11, so a box of product 10 is refused
            // there while box 6 itself is not.
            const bool stored6 = id == 6;
            exec(QStringLiteral(
                     "insert into norda_pcp.lote_entrada (id_lote_entrada, numero_caixa, "
                     "sequencial_produto, cancelado, expedido, id_camara, id_endereco_almoxarifado) "
                     "values (:id, :n, :p, :c, :e, :camara, :endereco)"),
                 {{"id", id},
                  {"n", QStringLiteral("CX%1").arg(id)},
                  {"p", stored6 ? 11 : 10},
                  {"c", id == 4 ? 1 : 0},
                  {"e", id == 5 ? 1 : 0},
                  {"camara", stored6 ? 2 : 1},
                  {"endereco", stored6 ? 21 : 10}});
            // The stay repeats the place given to the box's row and starts a day ago. data_saida
            // is left out and so stays null, which is what openStay counts as open.
            exec(QStringLiteral("insert into norda_pcp.enderecamento_caixa (id_enderecamento_caixa, "
                                "id_lote_entrada, id_camara, id_endereco_almoxarifado, data_entrada) "
                                "values (:id, :id, :camara, :endereco, sysdate - 1)"),
                 {{"id", id}, {"camara", stored6 ? 2 : 1}, {"endereco", stored6 ? 21 : 10}});
        }
        // The stays were inserted with the keys 1 to 6 by hand. Drawing their keys from the
        // sequence moves it past them, so a key taken from it for a later stay cannot repeat one
        // of these.
        exec(
            QStringLiteral("update norda_pcp.enderecamento_caixa set id_enderecamento_caixa = "
                           "norda_pcp.sq_enderecamento_caixa.nextval"));
    }
    // A null endereco asks for a move to the chamber without an address. Refusals come back as
    // text instead of an exception, so a loop over cases can go on after one.
    QString transfer(double box, double camara, QVariant endereco) {
        try {
            session().execute(
                QStringLiteral(
                    " BEGIN             \n   "
                    "norda_pcp.pkg_enderecamento_caixa.transferir_caixa_camara_end( "
                    ":p_id_camara_destino, :id_lote_entrada, :id_endereco ); \n END;              "),
                {{"p_id_camara_destino", camara}, {"id_lote_entrada", box}, {"id_endereco", endereco}});
        } catch (const db::DatabaseError& e) {
            return e.message();
        }
        return {};
    }
    // "chamber/address" of the box's row.
    QString where(int box) {
        const db::ResultSet row = session().query(
            QStringLiteral("select id_camara, id_endereco_almoxarifado from norda_pcp.lote_entrada "
                           "where id_lote_entrada = :b"),
            {{"b", box}});
        // A null address becomes an empty text, so a box moved to chamber 2 without one reads
        // "2/". A box that does not exist gives an empty string, which lets the refusal of box 9
        // be compared like the others.
        return row.rowCount == 0 ? QString() : row.at(0, 0).toString() + u'/' + row.at(0, 1).toString();
    }
    // "chamber/address" of the box's open stays, and "x" their number.
    QString openStay(int box) {
        const db::ResultSet rows = session().query(
            QStringLiteral("select id_camara, id_endereco_almoxarifado from norda_pcp.enderecamento_caixa "
                           "where id_lote_entrada = :b and data_saida is null"),
            {{"b", box}});
        // The number at the end tells one stay from several run together: a single stay reads
        // "2/20x1", none reads "x0", and a stay left open by mistake would make it end in "x2".
        QString text;
        for (int r = 0; r < rows.rowCount; ++r)
            text += rows.at(r, 0).toString() + u'/' + rows.at(r, 1).toString();
        return text + u'x' + QString::number(rows.rowCount);
    }
};

TEST_F(PkgEnderecamentoCaixaTest, a_box_moves_with_its_stay_to_the_chamber_and_address) {
    ASSERT_EQ(transfer(1, 2, 20), QString());
    EXPECT_EQ(where(1), QStringLiteral("2/20"));
    EXPECT_EQ(openStay(1), QStringLiteral("2/20x1")) << "one open stay, at the new place";
    EXPECT_EQ(
        value(QStringLiteral("select count(*) from norda_pcp.enderecamento_caixa where id_lote_entrada = 1")),
        2)
        << "the old stay is kept, closed";

    // Without an address the chamber still changes and the address of the row and of the new stay
    // is emptied, not carried over from address 10.
    ASSERT_EQ(transfer(2, 2, QVariant()), QString());
    EXPECT_EQ(where(2), QStringLiteral("2/"));
    EXPECT_EQ(openStay(2), QStringLiteral("2/x1"));
}

TEST_F(PkgEnderecamentoCaixaTest, refusals_say_why_and_change_nothing) {
    // One rule is broken at a time. The first three cases send a box that may not move, or does
    // not exist, to address 20, which accepts box 1 in another test; the rest send the movable box
    // 1 to a bad chamber or address.
    const struct {
        int box;
        int camara;
        QVariant endereco;
        const char* error;
    } cases[] = {
        {4, 2, 20, "A caixa CX4 está cancelada."},
        {5, 2, 20, "A caixa CX5 já foi expedida."},
        {9, 2, 20, "Caixa 9 não encontrada."},
        {1, 3, {}, "Câmara 3 não encontrada ou inativa."},
        {1, 9, {}, "Câmara 9 não encontrada ou inativa."},
        {1, 2, 10, "Endereço 10 não pertence à câmara 2."},
        {1, 2, 22, "Endereço 22 está inativo."},
        {1, 2, 23, "Endereço 23 está bloqueado."},
        {1, 2, 21, "Endereço 21 não permite misturar produtos."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        // Row and stay go into one text, so a refusal that had already changed either of them is
        // noticed. Box 4 gives "1/101/10x1", the missing box 9 gives "x0".
        const QString before = where(c.box) + openStay(c.box);
        const QString error = transfer(c.box, c.camara, c.endereco);
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.error))) << error.toStdString();
        EXPECT_EQ(where(c.box) + openStay(c.box), before);
    }
    // Address 21 refused box 1 because product 10 would meet product 11; the same flag does not
    // stop a box of product 11.
    EXPECT_EQ(transfer(6, 2, 21), QString()) << "the same product mixes with nothing";
}

TEST_F(PkgEnderecamentoCaixaTest, a_run_rolled_back_leaves_every_box_where_it_was) {
    session().begin();
    for (int box = 1; box <= 3; ++box)
        ASSERT_EQ(transfer(box, 2, 20), QString());
    session().rollback();
    for (int box = 1; box <= 3; ++box) {
        EXPECT_EQ(where(box), QStringLiteral("1/10"));
        // The count of one needs both halves undone: the stay opened at 2/20 is gone and the one
        // closed by the move is open again.
        EXPECT_EQ(openStay(box), QStringLiteral("1/10x1"));
    }
}
