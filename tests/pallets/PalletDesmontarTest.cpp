// The pallet disassembly dialog from F4 of the pallet window: what each reading shows or refuses,
// the confirmation that takes the pallet apart, a pallet stored by another terminal meanwhile,
// and readings by keyboard and by a serial scanner.
#include "pallets/PalletFixture.h"
#include "pallets/U_Pallet.h"
#include "pallets/U_PalletDesmontar.h"
#include "platform/ComPort.h"
#include "session/SharedRoutines.h"
#include "support/PtyScanner.h"
#include "ui/Exceptions.h"
#include "ui/U_Erro.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

using pallets::TF_PalletDesmontar;
using testsupport::PalletWindowFixture;
namespace win = testsupport::win;

// Each test opens the pallet window, drives the dialog through `desmontar` and then asks the
// database what became of the pallet. The plant comes from PalletFixture: pallet 1 holds box 1,
// pallet 4 holds boxes 41 to 43, and pallets 2 and 3 start without boxes. Messages raised on the
// way are answered and recorded by the default action that PalletWindowFixture sets up.
class PalletDesmontarTest : public PalletWindowFixture {
protected:
    // The base SetUp must run first, since pallet 3 has to exist before the update can give it a
    // closing date. Address 70 starts free (`alocado` 0), so a test that wants a stored pallet
    // calls `store`.
    void SetUp() override {
        PalletWindowFixture::SetUp();
        exec(
            QStringLiteral("insert into norda_mat.camara (id_camara, codigo_camara, descricao, ativo) "
                           "values (7, 7, 'Camara Sete', 1)"));
        exec(QStringLiteral(
            "insert into norda_mat.endereco_almoxarifado (id_endereco_almoxarifado, id_camara, "
            "descricao, tipo_endereco, alocado, ativo) values (70, 7, 'Rua A', 'U', 0, 1)"));
        exec(QStringLiteral("update norda_pcp.pallet set data_encerramento = sysdate where id_pallet = 3"));
    }

    // F4 in the pallet window; `drive` plays the operator in the dialog.
    void desmontar(const std::function<void(TF_PalletDesmontar&)>& drive) {
        // Registered before the key is pressed, because F4 opens the dialog and `drive` must
        // already be waiting for it. The dialog has been driven by the time `desmontar` returns,
        // so tests can set locals inside `drive` and check them afterwards.
        win::onNextModal<TF_PalletDesmontar>([&](TF_PalletDesmontar& d) { drive(d); });
        win::press(Qt::Key_F4);
    }
    // Puts the pallet at address 70 and marks the address as taken, the two halves of a stored
    // pallet. The second update has no where clause and counts on address 70 being the one that
    // matters.
    void store(int pallet) {
        exec(QStringLiteral("update norda_pcp.pallet set id_endereco_almoxarifado = 70 where id_pallet = :p"),
             {{"p", pallet}});
        exec(QStringLiteral("update norda_mat.endereco_almoxarifado set alocado = 1"));
    }
    // Gives 1 while the pallet row exists and 0 once it has been taken apart.
    int pallets(int id) {
        return value(QStringLiteral("select count(*) from norda_pcp.pallet where id_pallet = :p"),
                     {{"p", id}})
            .toInt();
    }
};

TEST_F(PalletDesmontarTest, each_reading_shows_its_pallet_or_says_why_not) {
    // Stored before the loop, so that the reading "P2" meets a pallet that still has an address.
    store(2);
    // The good readings show that leading zeros and the case of the P don't matter: "P000004"
    // finds pallet 4 with its 3 boxes, "p1" finds pallet 1 with its single box. In the refused
    // ones the pallet text stays empty and the grid has no rows.
    const struct {
        const char* reading;
        const char* message;  // nullptr: the pallet is shown
        const char* pallet;
        int boxes;
    } cases[] = {
        {"P000004", nullptr, "4", 3},
        {"p1", nullptr, "1", 1},
        {"X000004", "Código de Barras de Pallet Inválido! Formato Aceito P999999!", "", 0},
        {"P999", "Pallet não cadastrado !", "", 0},
        {"P2", "Operação não permitida! É necessário desfazer o Endereçamento do Pallet!", "", 0},
        // A closed pallet is found but shows nothing, and cannot be confirmed.
        {"P3", nullptr, "", 0},
    };
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reading);
        // Messages pile up in the fixture, so they are cleared to compare each reading with its
        // own message alone.
        messages.clear();
        desmontar([&](TF_PalletDesmontar& d) {
            d.ComDataPacketLeitorPacket(QString::fromLatin1(c.reading));
            EXPECT_EQ(messages, c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
            EXPECT_EQ(d.txtPallet->text(), QString::fromLatin1(c.pallet));
            EXPECT_EQ(d.DBGrid1->model()->rowCount(), c.boxes);
            // Inside the dialog F4 cancels, while in the pallet window the same key opens it.
            win::press(Qt::Key_F4);
        });
    }
    for (int id = 1; id <= 5; ++id)
        EXPECT_EQ(pallets(id), 1) << "cancelled: nothing dismantled";
}

TEST_F(PalletDesmontarTest, the_pallet_shown_lists_its_boxes_with_their_totals) {
    open();
    desmontar([&](TF_PalletDesmontar& d) {
        d.ComDataPacketLeitorPacket(QStringLiteral("P4"));
        // The product code 1001 is shown padded to eight digits, followed by the description.
        EXPECT_EQ(d.txtProduto->text(), QStringLiteral("00001001 - Picanha Bovina"));
        EXPECT_EQ(d.txtSituacao->text(), QStringLiteral("IMCOMPLETO"));
        EXPECT_EQ(d.txtTotalCaixas->text(), QStringLiteral("3"));
        // Three boxes of 12.5 each make 37.5, shown with a decimal comma and three places.
        EXPECT_EQ(d.txtPesoTotal->text(), QStringLiteral("37,500"));
        // Box 41 is expected in the first row, with its full number in column 2 and its weight in
        // column 3.
        EXPECT_EQ(d.DBGrid1->model()->index(0, 2).data().toString(), numeroCaixa(41));
        EXPECT_EQ(d.DBGrid1->model()->index(0, 3).data().toString(), QStringLiteral("12,500"));
        win::press(Qt::Key_F4);
    });
}

TEST_F(PalletDesmontarTest, confirming_takes_the_pallet_apart_and_the_list_follows) {
    pallets::TF_Pallet& w = open();
    // The window lists the pallets whose numbers are in key list 0, so pallet 4 is put there
    // before the refresh. The assertion below makes sure it was listed; otherwise the count of 0
    // at the end would prove nothing.
    session::InsereClausulaIn(0, 4);
    w.AtualizaPallets();
    ASSERT_EQ(w.Q_Pallet.recordCount(), 1);
    bool closed = false;
    desmontar([&](TF_PalletDesmontar& d) {
        d.ComDataPacketLeitorPacket(QStringLiteral("P4"));
        win::press(Qt::Key_F5);
        // Read inside the callback, while the reference to the dialog is known to be good.
        closed = !d.isVisible();
    });
    EXPECT_TRUE(closed);
    EXPECT_EQ(pallets(4), 0);
    EXPECT_EQ(boxesOn(4), 0);
    // The box is still looked up by its own number; what it lost is the link to the pallet.
    EXPECT_TRUE(palletOf(41).isNull());
    EXPECT_EQ(w.Q_Pallet.recordCount(), 0) << "the window's list no longer shows it";
}

TEST_F(PalletDesmontarTest, a_pallet_stored_meanwhile_is_dismantled_only_when_the_operator_agrees) {
    open();
    const QString question =
        QStringLiteral("P A L L E T   E N D E R E Ç A D O!\nDeseja remover o Endereçamento e desmontar?");
    // The refusal has to come first: it leaves pallet 4 and its boxes in place for the second
    // round, whereas agreeing removes them.
    for (const bool sim : {false, true}) {
        SCOPED_TRACE(sim);
        // The first round left the pallet stored. Without this reset the second reading would be
        // refused straight away, as "P2" is in the first test, and the question would never come
        // up.
        exec(QStringLiteral(
            "update norda_pcp.pallet set id_endereco_almoxarifado = null where id_pallet = 4"));
        messages.clear();
        // One answer for one question; the fixture's default action takes it from the front of the
        // list.
        answers = {sim};
        bool closed = false;
        desmontar([&](TF_PalletDesmontar& d) {
            d.ComDataPacketLeitorPacket(QStringLiteral("P4"));
            // Between the reading and F5: the reading finds no address and shows the pallet, then
            // the confirmation finds one and has to ask.
            store(4);  // by another terminal
            win::press(Qt::Key_F5);
            closed = !d.isVisible();
            // After a "no" the dialog is still open and must be cancelled here; after a "yes" it
            // has closed by itself.
            if (!closed)
                win::press(Qt::Key_F4);
        });
        EXPECT_EQ(messages, QStringList{question});
        EXPECT_EQ(closed, sim);
        EXPECT_EQ(pallets(4), sim ? 0 : 1);
        EXPECT_EQ(boxesOn(4), sim ? 0 : 3);
    }
    // `store` had set this to 1, and agreeing in the last round must bring it back to 0.
    EXPECT_EQ(value(QStringLiteral("select alocado from norda_mat.endereco_almoxarifado")), 0)
        << "the address is free again";
}

TEST_F(PalletDesmontarTest, a_closed_pallet_cannot_be_confirmed_and_a_bad_number_is_an_error) {
    open();
    desmontar([&](TF_PalletDesmontar& d) {
        // This reading raises no message of its own; the refusal comes with F5. The space at the
        // end of the expected text is part of the comparison.
        d.ComDataPacketLeitorPacket(QStringLiteral("P3"));
        win::press(Qt::Key_F5);
        EXPECT_EQ(messages, QStringList{QStringLiteral("Pallet Inválido! ")});
        EXPECT_TRUE(d.isVisible());
        win::click(d.B_CodBarManual);
        win::press(Qt::Key_F4);
    });
    EXPECT_EQ(pallets(3), 1);

    // Queued before the dialog opens, for the click on the manual button to pick up. "P12AB"
    // starts like a pallet label, but what follows the P is not a number.
    win::answerNextInput(QStringLiteral("P12AB"));
    desmontar([&](TF_PalletDesmontar& d) {
        win::click(d.B_CodBarManual);
        EXPECT_TRUE(d.isVisible()) << "the error window reports it; the dialog stays";
        EXPECT_FALSE(win::shownBoxes().isEmpty());
        win::press(Qt::Key_F4);
    });
}

TEST_F(PalletDesmontarTest, readings_come_from_the_keyboard_field_or_the_serial_scanner) {
    open();
    desmontar([&](TF_PalletDesmontar& d) {
        // No reader has been set up by this test yet, so the dialog offers the typing field and
        // hides the manual button.
        ASSERT_TRUE(d.EdtCodBar->isVisible());
        EXPECT_FALSE(d.B_CodBarManual->isVisible());
        win::typeInto(d.EdtCodBar, QStringLiteral("p4"));
        win::press(Qt::Key_Return);
        EXPECT_EQ(d.txtPallet->text(), QStringLiteral("4"));
        win::press(Qt::Key_F4);
    });

    testsupport::PtyScanner scanner;
    // The station name equals the `ClientName` that the fixture puts in the environment, which
    // ties this reader to the running station. The pallet window is already open, so the dialog
    // must pick up the settings when it opens.
    exec(QStringLiteral(
             "insert into norda_pcp.parametro_balanca (id_parametro_balanca, codigo_empresa, estacao, "
             "tipo_leitor, porta_leitor, bits_segundos_leitor, bits_dados_leitor, bits_parada_leitor, "
             "paridade_leitor, controle_fluxo_leitor) "
             "values (1, 1, 'BALANCA01', 'S', :p, 9600, 8, 1, 'Nenhum', 'Nenhum')"),
         {{"p", scanner.device()}});
    bool portClosedAfter = false;
    desmontar([&](TF_PalletDesmontar& d) {
        ASSERT_TRUE(d.ComPortLeitor->isOpen());
        EXPECT_FALSE(d.EdtCodBar->isVisible());
        scanner.sendLine(QStringLiteral("P000004"));
        // The line travels through the device and arrives later, so the test waits for the pallet
        // to appear instead of checking at once.
        ASSERT_TRUE(testsupport::waitFor([&] { return d.txtPallet->text() == u"4"; }));
        win::press(Qt::Key_F5);
        // Confirming closes the dialog, and the port must be released with it.
        portClosedAfter = !d.ComPortLeitor->isOpen();
    });
    EXPECT_TRUE(portClosedAfter);
    EXPECT_EQ(pallets(4), 0);
}

TEST_F(PalletDesmontarTest, after_every_message_or_error_the_next_reading_goes_to_the_barcode_field) {
    store(2);
    // "P3" needs F5 to produce its message, as the reading alone says nothing. "P12AB" ends in an
    // exception instead of a message, hence the null text.
    const struct {
        const char* reading;
        bool confirm;         // F5 after the reading
        const char* message;  // nullptr: the error window
    } cases[] = {
        {"X000004", false, "Código de Barras de Pallet Inválido! Formato Aceito P999999!"},
        {"P999", false, "Pallet não cadastrado !"},
        {"P2", false, "Operação não permitida! É necessário desfazer o Endereçamento do Pallet!"},
        {"P12AB", false, nullptr},
        {"P3", true, "Pallet Inválido! "},
    };
    ui::TF_Erro erro;
    // Routes exceptions to the error window, so that the bad number opens a real TF_Erro that can
    // then be found among the shown windows.
    ui::setExceptionHandler([&](const std::exception& e) { erro.Translate(e); });
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reading);
        messages.clear();
        desmontar([&](TF_PalletDesmontar& d) {
            // Typed into the field and ended with Return, not handed to the packet method as in
            // the first test, because the keyboard focus is what is being checked.
            win::typeInto(d.EdtCodBar, QString::fromLatin1(c.reading));
            win::press(Qt::Key_Return);
            if (c.confirm)
                win::press(Qt::Key_F5);
            if (c.message) {
                EXPECT_EQ(messages, QStringList{QString::fromUtf8(c.message)});
            } else {
                EXPECT_EQ(messages, QStringList{});
                const auto shown = win::shownModals();
                ASSERT_FALSE(shown.isEmpty());
                // The dialog is a modal window too, so the error window is looked for at the end
                // of the list.
                EXPECT_EQ(shown.back().className, QStringLiteral("ui::TF_Erro"));
            }
            EXPECT_EQ(win::focusedName(), QStringLiteral("EdtCodBar"));
            // The scanner types the next label wherever the keyboard is.
            win::type(QStringLiteral("P4"));
            // Pallet 4 appears only if the refused text no longer gets in the way: "P999" with
            // "P4" typed after it would not read as pallet 4.
            win::press(Qt::Key_Return);
            EXPECT_EQ(d.txtPallet->text(), QStringLiteral("4"));
            win::press(Qt::Key_F4);
        });
    }
}
