// The pallet addressing window from F6 of the pallet window: what each kind of address takes, the
// market and product rules, the refusals of a reading, taking pallets out, the list emptied when
// the address changes, and the window driven by keys and by a serial scanner.
#include "pallets/PalletFixture.h"
#include "pallets/U_ConsultaPallet.h"
#include "pallets/U_EnderecamentoPallet.h"
#include "pallets/U_Pallet.h"
#include "platform/ComPort.h"
#include "support/PtyScanner.h"
#include "ui/NumEdit.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>

#include <functional>
#include <map>

using pallets::TF_EnderecamentoPallet;
using testsupport::PalletWindowFixture;
namespace win = testsupport::win;

namespace {

// Addresses of chamber 1 (id 11), by their code (BUSCA) and id.
enum Endereco : int {
    kUnico = 1,       // 110: single, mixes
    kColetivo = 2,    // 111: collective, 2 positions
    kLivre = 3,       // 112: unlimited
    kMercado = 4,     // 113: single, kept for market 1
    kSemMistura = 5,  // 114: unlimited, one product only
    kBloqueado = 6,   // 115: single, blocked
    kInativo = 7,     // 116: single, switched off
};

// The operator types the BUSCA code, while an address label carries the id: kLivre is typed as 3
// and scanned as E112. The sum holds for the seven addresses of chamber 1; those that tests add to
// other chambers have ids of their own.
int idDe(int busca) {
    return 109 + busca;
}

}  // namespace

// Tests open the addressing window through enderecar(), feed it readings, and then compare the
// database and the messages. Pallets 1 to 5 are not inserted here but come from the base fixture;
// this class adds pallets 6 and 7, the chamber and its addresses.
class EnderecamentoPalletTest : public PalletWindowFixture {
protected:
    // The base fixture goes first because the rows below build on its data, and the pallet window
    // is opened last, when all of them are in place.
    void SetUp() override {
        PalletWindowFixture::SetUp();
        // The warehouse, the chamber and the blocking reason go in before the addresses and the
        // block history that refer to them by id.
        for (const char* sql : {
                 "insert into norda_mat.almoxarifado (codigo_almoxarifado, codigo_empresa, descricao) "
                 "values (10, 1, 'Resfriados')",
                 "insert into norda_mat.camara (id_camara, codigo_camara, descricao, ativo) values (11, 1, "
                 "'Camara Um', 1)",
                 "insert into norda_mat.motivo_bloqueio_endereco (id_motivo_bloqueio_endereco, descricao) "
                 "values (1, 'Manutenção')",
                 // A keyboard reader at this terminal.
                 "insert into norda_pcp.parametro_balanca (id_parametro_balanca, codigo_empresa, estacao, "
                 "tipo_leitor) values (1, 1, 'BALANCA01', 'T')",
                 // 6: complete, product 1002, market 2; 7: still open.
                 "insert into norda_pcp.pallet (id_pallet, situacao, tipo, origem, data_abertura, "
                 "sequencial_produto, id_destino_abate) values (6, 'C', 'N', 'E', sysdate, 11, 2)",
                 "insert into norda_pcp.pallet (id_pallet, situacao, tipo, origem, data_abertura, "
                 "sequencial_produto) values (7, 'A', 'N', 'E', sysdate, 10)",
             })
            exec(QString::fromUtf8(sql));
        // A position count of 0 goes with the unlimited type L. An empty destino is bound as null,
        // which leaves the address open to pallets of any market.
        struct Address {
            int busca;
            const char* descricao;
            const char* tipo;
            int posicoes, misturar, ativo;
            const char* situacao;
            QVariant destino;
        };
        // The refused addresses differ from kUnico in one property each: situacao B for the
        // blocked one, ativo 0 for the one switched off. A refusal can thus be traced to that
        // property.
        for (const Address& a : {Address{kUnico, "Unico", "U", 1, 1, 1, "A", {}},
                                 Address{kColetivo, "Coletivo", "C", 2, 1, 1, "A", {}},
                                 Address{kLivre, "Livre", "L", 0, 1, 1, "A", {}},
                                 Address{kMercado, "Mercado Interno", "U", 1, 1, 1, "A", 1},
                                 Address{kSemMistura, "Sem Mistura", "L", 0, 0, 1, "A", {}},
                                 Address{kBloqueado, "Bloqueado", "U", 1, 1, 1, "B", {}},
                                 Address{kInativo, "Inativo", "U", 1, 1, 0, "A", {}}})
            exec(QStringLiteral(
                     "insert into norda_mat.endereco_almoxarifado (id_endereco_almoxarifado, "
                     "codigo_almoxarifado, "
                     "id_camara, busca, descricao, tipo_endereco, numero_posicoes, alocado, ativo, situacao, "
                     "permite_misturar_produtos, id_destino_abate) "
                     "values (:id, 10, 11, :busca, :d, :t, :n, 0, :a, :s, :m, :destino)"),
                 {{"id", idDe(a.busca)},
                  {"busca", a.busca},
                  {"d", QString::fromUtf8(a.descricao)},
                  {"t", QString::fromLatin1(a.tipo)},
                  {"n", a.posicoes},
                  {"a", a.ativo},
                  {"s", QString::fromLatin1(a.situacao)},
                  {"m", a.misturar},
                  {"destino", a.destino}});
        // Links address 115 to reason 1, whose text "Manutenção" is quoted in the refusal the
        // tests expect.
        exec(QStringLiteral(
            "insert into norda_mat.historico_bloqueio_endereco (id_historico_bloqueio_endereco, "
            "id_endereco_almoxarifado, id_motivo_bloqueio_endereco, tipo, data) values (1, 115, 1, 'B', "
            "sysdate)"));
        open();
    }

    // F6 in the pallet window; `drive` plays the operator.
    void enderecar(const std::function<void(TF_EnderecamentoPallet&)>& drive) {
        // The handler is registered before F6 is pressed because the key press runs the modal
        // window and returns after it has closed. For the same reason `drive` has to end by
        // closing the window, with reject() or F1.
        bool shown = false;
        win::onNextModal<TF_EnderecamentoPallet>([&](TF_EnderecamentoPallet& w) {
            shown = true;
            drive(w);
        });
        // focusWidget() is null when nothing in the window has had the focus; the key then goes to
        // the window itself.
        QWidget* focused = window().focusWidget();
        win::press(focused ? focused : &window(), Qt::Key_F6);
        // Catches an F6 that opened nothing, where `drive` and its checks would be skipped without
        // a trace. A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_TRUE(shown);
    }
    // Where each pallet is stored (0: nowhere).
    std::map<int, int> stored() {
        // Pallets 3 and 7 are left out: the one is closed and the other still open, and the window
        // refuses both.
        std::map<int, int> where;
        for (int pallet : {1, 2, 4, 5, 6})
            where[pallet] =
                value(QStringLiteral("select nvl(id_endereco_almoxarifado, 0) from norda_pcp.pallet "
                                     "where id_pallet = :p"),
                      {{"p", pallet}})
                    .toInt();
        return where;
    }
    // Column 0 holds the pallet number; the rows are returned in the order the grid shows them.
    static QStringList listed(TF_EnderecamentoPallet& w) {
        QStringList pallets;
        for (int row = 0; row < w.grdEndPallet->model()->rowCount(); ++row)
            pallets << w.grdEndPallet->model()->index(row, 0).data().toString();
        return pallets;
    }
    static void endereco(TF_EnderecamentoPallet& w, int busca) {
        // The edit needs the focus before it can lose it. Setting the value alone would not run
        // the exit, where the address is looked up and then taken up or refused.
        w.nEdtEndereco->setFocus();
        w.nEdtEndereco->setValue(busca);
        w.EdtCodBar->setFocus();  // leaving the edit runs its exit
    }
    // A keyboard scanner: the label typed on whatever has the focus, then its Enter.
    static void scan(const QString& label) {
        // No field is named here, so the label ends up wherever the window left the focus. Tests
        // use this to prove that the focus is in the right place.
        win::type(label);
        win::press(Qt::Key_Return);
    }
    // Where each box of pallets 1 and 4 is stored (0: nowhere), and how many stays are open.
    std::map<int, int> boxesStored() {
        // Box 1 belongs to pallet 1, boxes 41 to 43 to pallet 4.
        std::map<int, int> where;
        for (int box : {1, 41, 42, 43})
            where[box] = value(QStringLiteral("select nvl(id_endereco_almoxarifado, 0) from "
                                              "norda_pcp.lote_entrada where id_lote_entrada = :b"),
                               {{"b", box}})
                             .toInt();
        return where;
    }
    // A stay is open while data_saida is null, so a box that moved shows one closed stay and one
    // open.
    int openStays() {
        return value(QStringLiteral(
                         "select count(*) from norda_pcp.enderecamento_caixa where data_saida is null"))
            .toInt();
    }
    // Messages and error boxes shown since the last call, in order of kind.
    QStringList said() {
        // Messages come before error boxes whatever the order they appeared in, so last() gives a
        // box's text if there was one. Calling this and dropping the result clears what earlier
        // steps said.
        QStringList all = messages;
        messages.clear();
        for (const ui::Dialogs::Shown& box : win::shownBoxes())
            all << box.text;
        return all;
    }
};

// Each case reads more pallets than its address may take, except for the unlimited one. The
// collective address, for example, has 2 positions: P1 and P4 are stored at 111 and P6 gets the
// database's error.
TEST_F(EnderecamentoPalletTest, each_kind_of_address_takes_what_it_may) {
    // Ends the messages of entries that failed in the database. The window's own refusals, such as
    // those for market and mixing, lack it, and the check on the emptied list relies on that
    // difference.
    const QString cancelada = QStringLiteral("\n\nOperação cancelada!");
    const struct {
        const char* name;
        int busca;
        std::vector<const char*> readings;
        std::map<int, int> expected;  // pallet -> address id (only those that changed)
        QString lastSaid;             // what the last reading said; empty: nothing
    } cases[] = {
        {"single takes one pallet",
         kUnico,
         {"P1", "P4"},
         {{1, 110}},
         QStringLiteral("ORA-20102: Endereço 110 já está ocupado.") + cancelada},
        {"collective takes its positions",
         kColetivo,
         {"P1", "P4", "P6"},
         {{1, 111}, {4, 111}},
         QStringLiteral("ORA-20102: Endereço 111 está completo (2 posições).") + cancelada},
        {"unlimited takes them all",
         kLivre,
         {"P1", "P4", "P5", "P6"},
         {{1, 112}, {4, 112}, {5, 112}, {6, 112}},
         {}},
        {"a market's address takes its market's pallet",
         kMercado,
         {"P6", "P2"},
         {{2, 113}},
         QStringLiteral("Mercado de Destino do Pallet difere do Mercado de Destino do Endereço.")},
        {"one product only",
         kSemMistura,
         {"P5", "P1", "P6"},
         {{1, 114}},
         QStringLiteral(
             "Já existem 1 Pallets do Produto 1001 - Picanha Bovina endereçadas neste endereço, e não é "
             "permitido misturar Produtos! Por favor, verifique!")},
    };
    // In the market case the refused P6 is read first and P2 is then taken without a word, so the
    // last message is still P6's. In the one-product case P5 is refused as a mixed pallet, P1 goes
    // in, and P6 is refused for being of another product.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the addresses between cases; pallets stored by one case would otherwise take up
        // room or break the product rule in the next.
        exec(QStringLiteral("update norda_pcp.pallet set id_endereco_almoxarifado = null, id_camara = null"));
        exec(QStringLiteral("update norda_mat.endereco_almoxarifado set alocado = 0"));
        said();
        enderecar([&](TF_EnderecamentoPallet& w) {
            endereco(w, c.busca);
            for (const char* reading : c.readings)
                w.ComDataPacketLeitorPacket(QString::fromLatin1(reading));
            // The failed entry clears the list on the screen, but the pallets stored before it
            // keep their address, as the check of stored() after the window closes shows.
            if (c.lastSaid.endsWith(cancelada)) {
                EXPECT_EQ(listed(w), QStringList{}) << "a failed entry starts again from an empty list";
            }
            w.reject();
        });
        // Starts with every pallet nowhere and then overlays the case's own, so a pallet stored by
        // mistake fails the comparison too.
        std::map<int, int> expected{{1, 0}, {2, 0}, {4, 0}, {5, 0}, {6, 0}};
        for (const auto& [pallet, address] : c.expected)
            expected[pallet] = address;
        EXPECT_EQ(stored(), expected);
        const QStringList all = said();
        EXPECT_EQ(all.isEmpty() ? QString() : all.last(), c.lastSaid) << all.join(u'|').toStdString();
    }
}

// Reads the messages straight after each reading, which ties each refusal to its pallet; the test
// above looks at the last message alone.
TEST_F(EnderecamentoPalletTest, the_market_and_mixing_refusals_say_why) {
    enderecar([&](TF_EnderecamentoPallet& w) {
        endereco(w, kMercado);
        // Pallet 6 is for market 2 and address 113 is kept for market 1.
        w.ComDataPacketLeitorPacket(QStringLiteral("P6"));
        EXPECT_EQ(said(), QStringList{QStringLiteral(
                              "Mercado de Destino do Pallet difere do Mercado de Destino do Endereço.")});
        endereco(w, kSemMistura);
        // Pallet 5 is refused at a still empty address: being mixed is enough, no other product
        // has to be there.
        w.ComDataPacketLeitorPacket(QStringLiteral("P5"));
        EXPECT_EQ(said(),
                  QStringList{QStringLiteral(
                      "Em endereços que não permitem misturar produtos, não é permitido endereçar pallets "
                      "mistos! Por favor, verifique")});
        EXPECT_EQ(listed(w), QStringList{});
        w.reject();
    });
    EXPECT_EQ(stored()[6], 0);
    EXPECT_EQ(stored()[5], 0);
}

// Covers a wrong first letter, a number that is not numeric, a pallet that does not exist, one
// already closed and one still open.
TEST_F(EnderecamentoPalletTest, a_reading_that_is_no_usable_pallet_changes_nothing) {
    const struct {
        const char* reading;
        const char* said;
    } cases[] = {
        {"X1", "Etiqueta fora do Padrão de Pallet!\nA 1° posição deve ser \"P\" e foi lido \"X\""},
        {"P1) OR (1=1",
         "Etiqueta fora do Padrão de Pallet!\nO N° do Pallet lido \"1) OR (1=1\" deve ser numérico!"},
        {"P99", "Pallet \"99\" não encontrado!"},
        {"P3", "Operação não permitida! O Pallet \"3\" está \"ENCERRADO\" !"},
        {"P7", "Operação não permitida! O Pallet \"7\" está \"ABERTO\" !"},
    };
    enderecar([&](TF_EnderecamentoPallet& w) {
        // With a valid unlimited address in use, a refusal can come from the reading alone.
        endereco(w, kLivre);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.reading);
            w.ComDataPacketLeitorPacket(QString::fromLatin1(c.reading));
            EXPECT_EQ(said(), QStringList{QString::fromUtf8(c.said)});
            EXPECT_EQ(listed(w), QStringList{});
            // The text kept beside the grid must stay empty as well, or the refused reading would
            // still count among the pallets read.
            EXPECT_EQ(w.clausula_in, QString());
        }
        // Without an address nothing is read.
        endereco(w, 0);
        // P1 is a pallet that address 112 would take, so the missing address is the sole reason
        // for the refusal.
        w.ComDataPacketLeitorPacket(QStringLiteral("P1"));
        EXPECT_EQ(said(),
                  QStringList{QStringLiteral(
                      "Atenção!\nÉ necessário informar o Endereço antes de realizar a leitura do Pallet.")});
        w.reject();
    });
    EXPECT_EQ(stored()[1], 0);
}

// Here the refusal comes from leaving the address edit, before any pallet is read, unlike the
// database error a full address gives during a reading.
TEST_F(EnderecamentoPalletTest, an_address_that_cannot_take_a_pallet_is_refused_on_leaving_it) {
    // Fills the single address and both positions of the collective one by writing to the pallets
    // directly, without a window.
    exec(QStringLiteral("update norda_pcp.pallet set id_endereco_almoxarifado = 110 where id_pallet = 1"));
    exec(QStringLiteral(
        "update norda_pcp.pallet set id_endereco_almoxarifado = 111 where id_pallet in (4, 6)"));
    const struct {
        int busca;
        const char* said;
    } cases[] = {
        {kUnico,
         "OPERAÇÃO NÃO PERMITIDA!\nEndereço Almoxarifado é do tipo Único e já existe um pallet endereçado."},
        {kColetivo,
         "OPERAÇÃO NÃO PERMITIDA!\nEndereço Almoxarifado é do tipo Coletivo com Capacidade para 2 Pallets\ne "
         "já "
         "existe(m) 2 Pallets endereçados."},
        {kBloqueado,
         "Endereço não pode ser utilizado porque ele está bloqueado pelo Motivo: \"Manutenção\" !"},
        {kInativo, "Endereço não encontrado ou não disponível!"},
        {99, "Endereço não encontrado ou não disponível!"},
    };
    enderecar([&](TF_EnderecamentoPallet& w) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.busca);
            // Takes up a valid address before each bad one. V_ID_ENDERECO thus has to drop from
            // 112 to 0, and a 0 left by the previous case cannot pass for a refusal.
            endereco(w, kLivre);
            EXPECT_EQ(w.V_ID_ENDERECO, 112);
            endereco(w, c.busca);
            // An inactive address and an unknown code, 99, get the same message.
            EXPECT_EQ(said(), QStringList{QString::fromUtf8(c.said)});
            EXPECT_EQ(w.V_ID_ENDERECO, 0) << "no address in use";
            EXPECT_EQ(w.lblEndereco->text(), QString());
        }
        w.reject();
    });
}

TEST_F(EnderecamentoPalletTest, the_same_pallet_twice_is_listed_once_and_another_address_empties_the_list) {
    enderecar([&](TF_EnderecamentoPallet& w) {
        // The label carries the id 112, and the window turns it into the code 3 shown in the edit.
        w.ComDataPacketLeitorPacket(QStringLiteral("E112"));  // the address label
        EXPECT_EQ(w.nEdtEndereco->value(), kLivre);
        EXPECT_EQ(w.lblEndereco->text(), QStringLiteral("Livre"));
        EXPECT_EQ(w.nEdtCamara->value(), 1) << "the address's chamber";
        w.ComDataPacketLeitorPacket(QStringLiteral("P1"));
        // Leading zeros do not make another pallet: P000001 is pallet 1 again.
        w.ComDataPacketLeitorPacket(QStringLiteral("P000001"));
        w.ComDataPacketLeitorPacket(QStringLiteral("P4"));
        // The repeated reading stays in this text, while the grid shows the pallet once. Code that
        // counts pallets from it would get 3 here and not 2.
        EXPECT_EQ(w.clausula_in, QStringLiteral("1, 1, 4"));
        EXPECT_EQ(listed(w), (QStringList{QStringLiteral("1"), QStringLiteral("4")}));

        endereco(w, kLivre);
        EXPECT_EQ(listed(w).size(), 2) << "the same address keeps the list";
        // Address 111 is free, so the list is emptied by the change itself and not by a refusal,
        // as the lack of messages confirms.
        endereco(w, kColetivo);
        EXPECT_EQ(listed(w), QStringList{}) << "another address empties it";
        EXPECT_EQ(said(), QStringList{});
        w.reject();
    });
    // Emptying the list does not move anything: both pallets stay at the address where they were
    // read.
    EXPECT_EQ(stored()[1], 112);
    EXPECT_EQ(stored()[4], 112);
    // The 4 stays are box 1 of pallet 1 and boxes 41 to 43 of pallet 4.
    EXPECT_EQ(
        value(QStringLiteral("select count(*) from norda_pcp.enderecamento_caixa where data_saida is null "
                             "and id_endereco_almoxarifado = 112")),
        4)
        << "the boxes of both pallets stay there";
}

// Guards against pallets read earlier being carried along to a new address. Pallet 1 is stored at
// 112, the address changes in one of several ways, and pallet 4 is read; pallet 1 and its box must
// not move in any of them.
TEST_F(EnderecamentoPalletTest, a_pallet_stays_where_it_was_read_however_the_address_changes) {
    // Chamber labels are read; chamber 2 has one address, already taken; chamber 3 is switched off.
    exec(QStringLiteral("update norda_pcp.parametros set informa_camara_enderecamento = 1"));
    exec(
        QStringLiteral("insert into norda_mat.camara (id_camara, codigo_camara, descricao, ativo) "
                       "values (12, 2, 'Camara Dois', 1)"));
    exec(
        QStringLiteral("insert into norda_mat.camara (id_camara, codigo_camara, descricao, ativo) "
                       "values (13, 3, 'Camara Tres', 0)"));
    exec(QStringLiteral(
        "insert into norda_mat.endereco_almoxarifado (id_endereco_almoxarifado, codigo_almoxarifado, "
        "id_camara, busca, descricao, tipo_endereco, numero_posicoes, alocado, ativo, situacao, "
        "permite_misturar_produtos) values (120, 10, 12, 1, 'Ocupado', 'U', 1, 1, 1, 'A', 1)"));
    const QString semEndereco =
        QStringLiteral("Atenção!\nÉ necessário informar o Endereço antes de realizar a leitura do Pallet.");
    // After pallet 1 was stored at 112 of chamber 1, something changes and pallet 4 is read.
    const struct {
        const char* name;
        // Runs once pallet 1 is stored, and plays the way the operator changes the chamber or the
        // address.
        std::function<void(TF_EnderecamentoPallet&)> change;
        int pallet4;       // where pallet 4 goes (0: nowhere)
        QStringList list;  // the list after it
        QStringList said;  // what pallet 4's reading said
    } cases[] = {
        {"the chamber's label presets its first free address",
         [](TF_EnderecamentoPallet&) { scan(QStringLiteral("C11")); },
         111,
         {QStringLiteral("4")},
         {}},
        {"the preset address's own label is read after it",
         [](TF_EnderecamentoPallet&) {
             // The chamber's label has already set 111, so the second label names the address in
             // use and must change nothing.
             scan(QStringLiteral("C11"));
             scan(QStringLiteral("E111"));
         },
         111,
         {QStringLiteral("4")},
         {}},
        {"the chamber is typed again",
         [](TF_EnderecamentoPallet& w) {
             // Inside this window F4 goes to the chamber edit. Typing the same chamber again
             // counts as a new choice and presets 111, just as its label does.
             win::press(Qt::Key_F4);
             win::typeInto(w.nEdtCamara, QStringLiteral("1"));
             win::press(Qt::Key_Return);
         },
         111,
         {QStringLiteral("4")},
         {}},
        {"another address is typed",
         [](TF_EnderecamentoPallet& w) {
             // Inside this window F6 goes to the address edit, and Enter leaves it, which runs the
             // lookup.
             win::press(Qt::Key_F6);
             win::typeInto(w.nEdtEndereco, QString::number(kColetivo));
             win::press(Qt::Key_Return);
         },
         111,
         {QStringLiteral("4")},
         {}},
        {"a chamber without a free address leaves none",
         [](TF_EnderecamentoPallet&) { scan(QStringLiteral("C12")); },
         0,
         {},
         {semEndereco}},
        {"a refused chamber leaves the address and its own chamber",
         [](TF_EnderecamentoPallet&) { scan(QStringLiteral("C13")); },
         112,
         {QStringLiteral("1"), QStringLiteral("4")},
         {}},
    };
    // The preset is 111 although 110 is free and has the lower id. Among the addresses not
    // blocked, "Coletivo" comes first by description.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("update norda_pcp.pallet set id_endereco_almoxarifado = null, id_camara = null"));
        // Boxes carry an address and a chamber of their own, so they are reset along with the
        // pallets.
        exec(
            QStringLiteral("update norda_pcp.lote_entrada set id_endereco_almoxarifado = null, "
                           "id_camara = null"));
        // Limited to chamber 1 so that the address of chamber 2 stays taken, which the case with
        // C12 depends on.
        exec(QStringLiteral("update norda_mat.endereco_almoxarifado set alocado = 0 where id_camara = 11"));
        // The counts of stays below are per case and would add up over the cases without this.
        exec(QStringLiteral("delete from norda_pcp.enderecamento_caixa"));
        enderecar([&](TF_EnderecamentoPallet& w) {
            ASSERT_EQ(win::focused(), w.EdtCodBar);
            // The chamber's label presets 111 and the address label then replaces it with 112,
            // where pallet 1 is to be stored.
            for (const char* label : {"C11", "E112", "P1"})
                scan(QString::fromLatin1(label));
            ASSERT_EQ(stored()[1], 112);
            c.change(w);
            // Drops what the change itself said, such as the refusal of chamber 3, so that the
            // next check sees the reading of pallet 4 alone.
            said();
            // Typed into the barcode field by name, since this test is about where the pallet goes
            // and not about where the change left the focus.
            win::typeInto(w.EdtCodBar, QStringLiteral("P4"));
            win::press(Qt::Key_Return);
            EXPECT_EQ(said(), c.said);
            EXPECT_EQ(listed(w), c.list);
            // The text must follow the grid: "4" after a new address, "1, 4" when the address was
            // kept, and empty when there is none. An old "1" left in it would show here.
            EXPECT_EQ(w.clausula_in, c.list.join(QStringLiteral(", ")));
            w.reject();
        });
        EXPECT_EQ(stored(), (std::map<int, int>{{1, 112}, {2, 0}, {4, c.pallet4}, {5, 0}, {6, 0}}));
        EXPECT_EQ(boxesStored(),
                  (std::map<int, int>{{1, 112}, {41, c.pallet4}, {42, c.pallet4}, {43, c.pallet4}}));
        // Box 1 has one stay and pallet 4 adds three, which makes 4; if pallet 4 was refused, the
        // one of box 1 remains.
        EXPECT_EQ(openStays(), c.pallet4 ? 4 : 1) << "one stay for each box, where it is";
        // Closed stays are counted too, so a box moved away and back would be noticed.
        EXPECT_EQ(value(QStringLiteral("select count(*) from norda_pcp.enderecamento_caixa "
                                       "where id_lote_entrada = 1")),
                  1)
            << "box 1 never moved";
        // nvl turns a missing chamber into 0, so a stay without a chamber also counts as wrong.
        EXPECT_EQ(value(QStringLiteral("select count(*) from norda_pcp.enderecamento_caixa "
                                       "where nvl(id_camara, 0) <> 11")),
                  0)
            << "every stay in the chamber of its address";
        EXPECT_EQ(value(QStringLiteral("select count(*) from norda_pcp.pallet "
                                       "where id_endereco_almoxarifado is not null and id_camara <> 11")),
                  0);
    }
}

// A scanner types on whatever has the focus, so after a refusal the next label would be lost in
// another field unless the focus returns to EdtCodBar. Each case provokes one refusal and then
// scans a chamber label without choosing a field.
TEST_F(EnderecamentoPalletTest, after_a_refusal_the_next_scan_goes_to_the_barcode_field) {
    exec(QStringLiteral("update norda_pcp.parametros set informa_camara_enderecamento = 1"));
    // Chamber 3 is switched off; pallets 4 and 6 fill the collective address.
    exec(
        QStringLiteral("insert into norda_mat.camara (id_camara, codigo_camara, descricao, ativo) "
                       "values (13, 3, 'Camara Tres', 0)"));
    // This address is active, not blocked and unlimited, so the chamber being switched off is the
    // only reason to refuse C13.
    exec(QStringLiteral(
        "insert into norda_mat.endereco_almoxarifado (id_endereco_almoxarifado, codigo_almoxarifado, "
        "id_camara, busca, descricao, tipo_endereco, numero_posicoes, alocado, ativo, situacao, "
        "permite_misturar_produtos) values (130, 10, 13, 1, 'Desligada', 'L', 0, 0, 1, 'A', 1)"));
    exec(QStringLiteral(
        "update norda_pcp.pallet set id_endereco_almoxarifado = 111 where id_pallet in (4, 6)"));
    const QString camaraNaoEncontrada = QStringLiteral(
        "Atenção! Câmara não encontrada ou não pertence a Empresa conectada. Por favor, verifique!");
    const struct {
        const char* name;
        std::function<void(TF_EnderecamentoPallet&)> refused;
        QString said;
        // 0 when the address or chamber was refused; a refused pallet leaves the address in use.
        double emUso;  // the address in use after it
    } cases[] = {
        {"a single address that holds a pallet",
         [](TF_EnderecamentoPallet&) {
             // P1 is accepted the first time round. The same label read again has its address
             // checked anew, and it now holds that pallet.
             scan(QStringLiteral("E113"));
             scan(QStringLiteral("P1"));
             scan(QStringLiteral("E113"));
         },
         QStringLiteral("OPERAÇÃO NÃO PERMITIDA!\nEndereço Almoxarifado é do tipo Único e já existe um "
                        "pallet endereçado."),
         0},
        {"a full collective address", [](TF_EnderecamentoPallet&) { scan(QStringLiteral("E111")); },
         QStringLiteral(
             "OPERAÇÃO NÃO PERMITIDA!\nEndereço Almoxarifado é do tipo Coletivo com Capacidade para "
             "2 Pallets\ne já existe(m) 2 Pallets endereçados."),
         0},
        {"a blocked address", [](TF_EnderecamentoPallet&) { scan(QStringLiteral("E115")); },
         QStringLiteral(
             "Endereço não pode ser utilizado porque ele está bloqueado pelo Motivo: \"Manutenção\" !"),
         0},
        {"an address switched off", [](TF_EnderecamentoPallet&) { scan(QStringLiteral("E116")); },
         QStringLiteral("Endereço não encontrado ou não disponível!"), 0},
        {"an unknown address", [](TF_EnderecamentoPallet&) { scan(QStringLiteral("E999")); },
         QStringLiteral("Endereço 999 não cadastrado."), 0},
        {"an unknown chamber", [](TF_EnderecamentoPallet&) { scan(QStringLiteral("C99")); },
         QStringLiteral("Câmara 99 não cadastrada."), 0},
        {"a chamber switched off", [](TF_EnderecamentoPallet&) { scan(QStringLiteral("C13")); },
         camaraNaoEncontrada, 0},
        {"a chamber switched off, typed",
         [](TF_EnderecamentoPallet& w) {
             win::press(Qt::Key_F4);
             win::typeInto(w.nEdtCamara, QStringLiteral("3"));
             win::press(Qt::Key_Return);
         },
         camaraNaoEncontrada, 0},
        {"an address taken, typed and left for the chamber",
         [](TF_EnderecamentoPallet& w) {
             // C11 presets an address, the full one is typed over it, and F4 leaves the edit. The
             // refusal has to win over the key: the focus goes to the barcode field and not to the
             // chamber, and the preset does not come back.
             scan(QStringLiteral("C11"));
             win::press(Qt::Key_F6);
             win::typeInto(w.nEdtEndereco, QString::number(kColetivo));
             win::press(Qt::Key_F4);
         },
         QStringLiteral(
             "OPERAÇÃO NÃO PERMITIDA!\nEndereço Almoxarifado é do tipo Coletivo com Capacidade para "
             "2 Pallets\ne já existe(m) 2 Pallets endereçados."),
         0},
        {"a pallet the package refuses",
         [](TF_EnderecamentoPallet&) {
             // The address is free when its label is read, so it is the second pallet that fails,
             // in the database. Address 110 remains in use.
             scan(QStringLiteral("E110"));
             scan(QStringLiteral("P1"));
             scan(QStringLiteral("P2"));
         },
         QStringLiteral("ORA-20102: Endereço 110 já está ocupado.\n\nOperação cancelada!"), 110},
        {"a pallet not found",
         [](TF_EnderecamentoPallet&) {
             scan(QStringLiteral("E112"));
             scan(QStringLiteral("P99"));
         },
         QStringLiteral("Pallet \"99\" não encontrado!"), 112},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Pallets 4 and 6 are left alone because they have to keep the collective address full in
        // every case.
        exec(
            QStringLiteral("update norda_pcp.pallet set id_endereco_almoxarifado = null, id_camara = null "
                           "where id_pallet in (1, 2)"));
        exec(QStringLiteral("update norda_mat.endereco_almoxarifado set alocado = 0 where id_camara = 11"));
        said();
        enderecar([&](TF_EnderecamentoPallet& w) {
            c.refused(w);
            const QStringList all = said();
            // Takes the last message and shows them all on failure, since a case may scan several
            // labels before the one refused.
            EXPECT_EQ(all.isEmpty() ? QString() : all.last(), c.said) << all.join(u'|').toStdString();
            EXPECT_EQ(w.V_ID_ENDERECO, c.emUso) << "no address taken up on the way";
            EXPECT_EQ(win::focusedName(), QStringLiteral("EdtCodBar"));
            // Reaches the window only if the focus is really in the barcode field; the chamber and
            // address texts checked below prove that it was read.
            scan(QStringLiteral("C11"));
            EXPECT_EQ(said(), QStringList{});
            EXPECT_EQ(w.lblCamara->text(), QStringLiteral("Camara Um")) << "the next scan was read";
            // The collective address would come first but is full, so the preset moves on to 112.
            EXPECT_EQ(w.lblEndereco->text(), QStringLiteral("Livre")) << "its first free address";
            w.reject();
        });
    }
}

// Stores three pallets in one window and takes two of them out in a second one, where no address
// is needed.
TEST_F(EnderecamentoPalletTest, an_exit_takes_out_every_listed_pallet_and_ignores_places) {
    enderecar([&](TF_EnderecamentoPallet& w) {
        endereco(w, kLivre);
        for (const char* p : {"P1", "P4", "P6"})
            w.ComDataPacketLeitorPacket(QString::fromLatin1(p));
        w.reject();
    });
    // Without pallet 6 in place, the later check that it stayed would mean nothing.
    ASSERT_EQ(stored()[6], 112);
    enderecar([&](TF_EnderecamentoPallet& w) {
        // F7 switches to taking out, which hides the address panel; labels of places have no use
        // in this mode.
        win::press(Qt::Key_F7);
        EXPECT_TRUE(w.rbSaida->isChecked());
        EXPECT_FALSE(w.pnlEndereco->isVisible());
        w.ComDataPacketLeitorPacket(QStringLiteral("E113"));  // ignored
        EXPECT_EQ(w.nEdtEndereco->value(), 0);
        w.ComDataPacketLeitorPacket(QStringLiteral("P1"));
        w.ComDataPacketLeitorPacket(QStringLiteral("P4"));
        EXPECT_EQ(listed(w), (QStringList{QStringLiteral("1"), QStringLiteral("4")}));
        w.reject();
    });
    EXPECT_EQ(said(), QStringList{});
    EXPECT_EQ(stored()[1], 0);
    EXPECT_EQ(stored()[4], 0);
    EXPECT_EQ(stored()[6], 112) << "not read, stays";
    // Pallet 6 still stands at 112 but was inserted without boxes, so it has no stay to leave
    // open.
    EXPECT_EQ(
        value(QStringLiteral("select count(*) from norda_pcp.enderecamento_caixa where data_saida is null")),
        0)
        << "the stays of boxes of the pallets taken out are closed";
}

TEST_F(EnderecamentoPalletTest, the_operator_works_with_keys_and_the_serial_scanner) {
    // Created before the window because its device name goes into the reader's settings, and
    // declared out here so that it outlives the window reading from it.
    testsupport::PtyScanner scanner;
    // Turns the terminal's keyboard reader, type T, into a serial one, type S; the window opens
    // the port with these settings.
    exec(QStringLiteral("update norda_pcp.parametro_balanca set tipo_leitor = 'S', porta_leitor = :p, "
                        "bits_segundos_leitor = 9600, bits_dados_leitor = 8, bits_parada_leitor = 1, "
                        "paridade_leitor = 'Nenhum', controle_fluxo_leitor = 'Nenhum'"),
         {{"p", scanner.device()}});
    exec(QStringLiteral("update norda_pcp.parametros set informa_camara_enderecamento = 1"));
    bool closedAfter = false;
    enderecar([&](TF_EnderecamentoPallet& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Endereçamento Pallets"));
        // Stops here if the port is closed, as none of the lines sent below could arrive.
        ASSERT_TRUE(w.ComPort3->isOpen());
        // With a serial scanner the barcode field is not for typing, so its panel is disabled.
        EXPECT_FALSE(w.pnlCodBar->isEnabled());
        EXPECT_TRUE(w.pnlCamara->isVisible());
        EXPECT_TRUE(w.montando_pallet);

        scanner.sendLine(QStringLiteral("C11"));
        // The line arrives through the port while events are processed, so the test waits for its
        // effect and does not check at once.
        ASSERT_TRUE(testsupport::waitFor([&] { return w.lblCamara->text() == u"Camara Um"; }));
        EXPECT_EQ(w.nEdtCamara->value(), 1);
        EXPECT_NE(w.V_ID_ENDERECO, 0) << "the first free address is offered";

        // F6 and the address typed.
        win::press(Qt::Key_F6);
        EXPECT_EQ(win::focused(), w.nEdtEndereco);
        // 3 is the code of kLivre, which gives id 112 once the edit is left.
        win::typeInto(w.nEdtEndereco, QStringLiteral("3"));
        win::press(Qt::Key_F4);  // to the chamber: the address is left
        EXPECT_EQ(win::focused(), w.nEdtCamara);
        EXPECT_EQ(w.V_ID_ENDERECO, 112);

        scanner.sendLine(QStringLiteral("P000006"));
        ASSERT_TRUE(testsupport::waitFor([&] { return listed(w) == QStringList{QStringLiteral("6")}; }));

        bool consulted = false;
        // Registered before F2 is pressed, because the consultation is a modal window too and has
        // to be closed from inside its own run.
        win::onNextModal<pallets::TF_ConsultaPallet>([&](pallets::TF_ConsultaPallet& c) {
            consulted = true;
            c.reject();
        });
        win::press(w.focusWidget() ? w.focusWidget() : &w, Qt::Key_F2);
        EXPECT_TRUE(consulted);

        EXPECT_EQ(stored()[6], 112);

        win::press(w.focusWidget() ? w.focusWidget() : &w, Qt::Key_F7);
        EXPECT_TRUE(w.rbSaida->isChecked());
        // The same label now takes the pallet out, since the window is in exit mode.
        scanner.sendLine(QStringLiteral("P000006"));
        // Waits for the database, where the pallet's address going to 0 shows that the exit was
        // stored.
        ASSERT_TRUE(testsupport::waitFor([&] { return stored()[6] == 0; }));
        win::press(w.focusWidget() ? w.focusWidget() : &w, Qt::Key_F1);
        // Read right after F1, while the window still exists; the result is kept outside because
        // `w` must not be used once enderecar() returns.
        closedAfter = !w.ComPort3->isOpen() && !w.isVisible();
    });
    EXPECT_TRUE(closedAfter);
    EXPECT_EQ(said(), QStringList{});
}

// Uses the keyboard reader from SetUp, without the setting that makes the operator give the
// chamber, so its panel stays hidden.
TEST_F(EnderecamentoPalletTest, by_keyboard_the_barcode_field_reads_and_ctrl_shift_e_asks) {
    enderecar([&](TF_EnderecamentoPallet& w) {
        EXPECT_TRUE(w.pnlCodBar->isEnabled());
        EXPECT_FALSE(w.pnlCamara->isVisible()) << "the chamber comes from the address";
        EXPECT_EQ(win::focused(), w.EdtCodBar);
        // Labels are accepted in lower case, here and for the pallet below.
        win::typeInto(w.EdtCodBar, QStringLiteral("e112"));
        win::press(Qt::Key_Return);
        EXPECT_EQ(w.lblEndereco->text(), QStringLiteral("Livre"));
        // Focus stays in the field so that the next label can follow without a key or a click.
        EXPECT_EQ(win::focused(), w.EdtCodBar);
        win::typeInto(w.EdtCodBar, QStringLiteral("p1"));
        win::press(Qt::Key_Return);
        EXPECT_EQ(listed(w), QStringList{QStringLiteral("1")});
        EXPECT_EQ(w.EdtCodBar->text(), QString());

        // The answer is prepared before the shortcut, because the input box is modal and would
        // otherwise wait for one.
        win::answerNextInput(QStringLiteral("P4"));
        win::press(Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
        // Collecting the boxes here also keeps the input box out of said() at the end, which
        // expects nothing.
        const auto boxes = win::shownBoxes();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].kind, QStringLiteral("input"));
        EXPECT_EQ(boxes[0].caption, QStringLiteral("CodBar Manual - Código de Barras"));
        // The code typed by hand takes the same path as a scanned one: pallet 4 joins the list at
        // the address in use.
        EXPECT_EQ(listed(w), (QStringList{QStringLiteral("1"), QStringLiteral("4")}));
        win::press(Qt::Key_F1);
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_EQ(said(), QStringList{});
    EXPECT_EQ(stored()[1], 112);
    EXPECT_EQ(stored()[4], 112);
}
