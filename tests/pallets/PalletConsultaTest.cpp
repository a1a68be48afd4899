// The box inquiry from F10 of the pallet window: what a reading shows or refuses, the production
// date a box shows, and the removal of a box from its pallet, also when another terminal moved it
// meanwhile.
#include "pallets/PalletFixture.h"
#include "pallets/U_Pallet.h"
#include "pallets/U_PalletConsulta.h"
#include "platform/ComPort.h"
#include "session/SharedRoutines.h"
#include "support/PtyScanner.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using pallets::DatasCaixa;
using pallets::TF_PalletConsulta;
using testsupport::PalletWindowFixture;
namespace win = testsupport::win;

namespace {

// A key for the window's own focused control: whether the window is active again after a box or
// a modal window closed is the window system's affair.
void pressIn(QWidget& window, Qt::Key key) {
    // focusWidget() gives the child that holds, or last held, the focus in this window even while
    // the window is inactive, so the key still reaches the right control. It is null when no child
    // ever took focus, and then the window itself gets the key.
    QWidget* focused = window.focusWidget();
    win::press(focused ? focused : &window, key);
}

}  // namespace

// A table over pallets::dataProducaoExibida alone, with no window or database involved. Each row
// changes one input, so a failing case name points at the rule that moved.
TEST(DataProducaoExibida, follows_the_order_item_flag_and_the_dates_present) {
    // Three different days, so the result shows which source was taken. With a valid date and an
    // invalid QTime, QDateTime uses midnight.
    const QVariant impressa = QDateTime(QDate(2026, 12, 1), QTime());
    const QVariant etiqueta = QDateTime(QDate(2026, 12, 2), QTime());
    const QVariant producao = QDateTime(QDate(2026, 12, 3), QTime());
    const QVariant null;
    // Each DatasCaixa is filled by position: order, date-printing flag, printed date, label date,
    // production date. So {7, 1, null, etiqueta, producao} is order 7 with the flag on and no
    // printed date, and must give the label date, 2 December. Without an order the flag has no
    // effect and the label date is skipped: {null, null, null, etiqueta, null} gives null. A null
    // flag on an order counts like 0.
    const struct {
        const char* caso;
        DatasCaixa datas;
        QVariant shown;
    } cases[] = {
        {"no order: printed date", {null, null, impressa, etiqueta, producao}, impressa},
        {"no order: production date when none printed", {null, 1, null, etiqueta, producao}, producao},
        {"no order: nothing when it has no date", {null, null, null, etiqueta, null}, null},
        {"order printing dates: printed date", {7, 1, impressa, etiqueta, producao}, impressa},
        {"order printing dates: label date next", {7, 1, null, etiqueta, producao}, etiqueta},
        {"order printing dates: production date last", {7, 1, null, null, producao}, producao},
        {"order not printing dates", {7, 0, impressa, etiqueta, producao}, null},
        {"order item missing or flag unset", {7, null, impressa, etiqueta, producao}, null},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caso);
        EXPECT_EQ(pallets::dataProducaoExibida(c.datas), c.shown);
    }
}

class PalletConsultaTest : public PalletWindowFixture {
protected:
    // Base set-up runs first: the updates below change pallet 4 and box 41, which nothing in this
    // method inserts, and an update that finds no row would pass unnoticed here.
    void SetUp() override {
        PalletWindowFixture::SetUp();
        // Rows come before those that name them: chamber 7 before address 70, address 70 before
        // pallet 4 takes it, order 9 before its items. Items 91 and 92 differ only in
        // imprime_data_producao, 1 against 0, so switching a box between them isolates that flag.
        for (const char* sql : {
                 "insert into norda_mat.camara (id_camara, codigo_camara, descricao, ativo) "
                 "values (7, 7, 'Camara Sete', 1)",
                 "insert into norda_mat.endereco_almoxarifado (id_endereco_almoxarifado, id_camara, "
                 "descricao, tipo_endereco, alocado, ativo) values (70, 7, 'Rua A', 'U', 1, 1)",
                 "update norda_pcp.pallet set id_camara = 7, id_endereco_almoxarifado = 70 where id_pallet = "
                 "4",
                 "insert into norda_pcp.parametro_lote (id_parametro_lote, numero_lote, descricao) "
                 "values (3, 33, 'Lote Tres')",
                 "insert into norda_pcp.tabela_pcp (id_tabela_pcp) values (9)",
                 "insert into norda_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, "
                 "imprime_data_producao, data_etiqueta) values (91, 9, 1, to_date('20/11/2026', "
                 "'DD/MM/YYYY'))",
                 "insert into norda_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, "
                 "imprime_data_producao, data_etiqueta) values (92, 9, 0, to_date('20/11/2026', "
                 "'DD/MM/YYYY'))",
             })
            exec(QString::fromUtf8(sql));
        // Values chosen to tell fields apart: the box's production date, 18/11, differs from the
        // label date of item 91, 20/11, and lot id 3 has number 33, so showing the id instead of
        // the number would fail.
        exec(
            QStringLiteral("update norda_pcp.lote_entrada set tara_total = 1.25, quantidade = 4, "
                           "id_parametro_lote = 3, data_producao = to_date('18/11/2026', 'DD/MM/YYYY'), "
                           "id_tabela_pcp = 9, id_item_tabela_pcp = 91 where id_lote_entrada = 41"));
        // Box 60 is the case of a valid box without a pallet. Its product is 11, so its readings
        // pass the code 1002 to barcode() explicitly.
        addBox(60, 11);               // on no pallet
        addBox(61, 10, 1, {}, 1);     // cancelled
        addBox(62, 10, 1, {}, 0, 1);  // shipped
    }

    // F10 in the pallet window once "&Retirar" is enabled (after a reading mode was left);
    // `drive` plays the operator in the inquiry.
    void retirar(const std::function<void(TF_PalletConsulta&)>& drive) {
        window().B_Retirar->setEnabled(true);
        // Armed before the key is pressed, because the press returns only after the modal inquiry
        // has ended. For the same reason the callers' local variables, captured by reference in
        // `drive`, are still alive while it runs. `drive` has to close the inquiry itself, with F4
        // or a successful F5.
        win::onNextModal<TF_PalletConsulta>([&](TF_PalletConsulta& d) { drive(d); });
        pressIn(window(), Qt::Key_F10);
    }
};

// Covers the five outcomes of a reading: a box on a pallet, a box on none, and three that give the
// same "not found" text, being cancelled, shipped and unknown to the set-up.
TEST_F(PalletConsultaTest, each_reading_shows_its_box_or_says_why_not) {
    const struct {
        QString reading;
        // Also decides the expected state of the OK button: enabled exactly when no message is
        // due, which includes box 60, shown with an empty pallet and situation.
        const char* message;  // nullptr: the box is shown
        const char* pallet;
        const char* situacao;
    } cases[] = {
        {barcode(41), nullptr, "4", "INCOMPLETO"},
        {barcode(60, QStringLiteral("1002")), nullptr, "", ""},
        {barcode(61), "Caixa não localizada !", "", ""},
        {barcode(62), "Caixa não localizada !", "", ""},
        {barcode(99), "Caixa não localizada !", "", ""},
    };
    open();
    // Every case opens the inquiry anew, so the empty fields expected after a refusal are those of
    // a fresh window. `messages` collects across windows and is therefore emptied for each case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reading.toStdString());
        messages.clear();
        retirar([&](TF_PalletConsulta& d) {
            d.ComDataPacketLeitorPacket(c.reading);
            EXPECT_EQ(messages, c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
            EXPECT_EQ(d.txtPallet->text(), QString::fromLatin1(c.pallet));
            EXPECT_EQ(d.txtSituacao->text(), QString::fromLatin1(c.situacao));
            EXPECT_EQ(d.SpeedButton4->isEnabled(), c.message == nullptr);
            win::press(Qt::Key_F4);
        });
    }
    // Box 41 was shown with OK enabled, yet leaving with F4 must keep all three boxes on pallet 4.
    EXPECT_EQ(boxesOn(4), 3) << "cancelled: nothing removed";
}

// Reads one box with every related row present, then reads the same label again after its order
// item changed, which proves that a reading fetches the data afresh.
TEST_F(PalletConsultaTest, a_box_shows_its_data_pallet_address_and_chamber) {
    open();
    retirar([&](TF_PalletConsulta& d) {
        // Before the first reading the button is visible but disabled, so both states are checked
        // apart.
        EXPECT_FALSE(d.SpeedButton4->isEnabled()) << "OK waits for a box";
        EXPECT_TRUE(d.SpeedButton4->isVisible());
        d.ComDataPacketLeitorPacket(barcode(41));
        // The field ends up with the box number, not with the longer label text that was read.
        EXPECT_EQ(d.Edit1->text(), numeroCaixa(41));
        EXPECT_EQ(d.txtProduto->text(), QStringLiteral("1001 - Picanha Bovina"));
        EXPECT_EQ(d.txtLote->text(), QStringLiteral("33 - Lote Tres"));
        // Item 91 has its flag on and the box gives no printed date, so the label date 20/11 wins
        // over the box's own production date 18/11.
        EXPECT_EQ(d.txtDataProducao->text(), QStringLiteral("20/11/2026")) << "the order item's label date";
        EXPECT_EQ(d.txtQuantidade->text(), QStringLiteral("4"));
        EXPECT_EQ(d.txtNumeroSerie->text(), numeroCaixa(41));
        // Gross weight is net plus total tare: 12,500 + 1,250 = 13,750.
        EXPECT_EQ(d.txtPesoBruto->text(), QStringLiteral("13,750"));
        EXPECT_EQ(d.txtTara->text(), QStringLiteral("1,250"));
        EXPECT_EQ(d.txtPesoLiquido->text(), QStringLiteral("12,500"));
        EXPECT_EQ(d.txtEndereco->text(), QStringLiteral("Rua A"));
        EXPECT_EQ(d.txtCamara->text(), QStringLiteral("Camara Sete"));

        // Item 92 belongs to the same order but has its flag at 0. The date must go blank on the
        // next reading although the box still carries 18/11.
        exec(QStringLiteral(
            "update norda_pcp.lote_entrada set id_item_tabela_pcp = 92 where id_lote_entrada = 41"));
        d.ComDataPacketLeitorPacket(barcode(41));
        EXPECT_EQ(d.txtDataProducao->text(), QString()) << "an order item that prints no date";
        win::press(Qt::Key_F4);
    });
}

TEST_F(PalletConsultaTest, a_label_of_no_layout_is_refused_in_a_plain_box_and_changes_nothing) {
    open();
    retirar([&](TF_PalletConsulta& d) {
        d.ComDataPacketLeitorPacket(barcode(41));
        // The bad label comes after a good one on purpose: pallet 4 must stay displayed and OK
        // enabled, so a misread does not cost the operator the box already found.
        d.ComDataPacketLeitorPacket(QStringLiteral("12345"));
        // This refusal is looked up among the boxes on screen, whereas "Caixa não localizada !"
        // arrives in `messages`. The two go by different routes and need different checks.
        const auto boxes = win::shownBoxes();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].text, QStringLiteral("Códio de Barras não parametrizado!"));
        EXPECT_EQ(d.txtPallet->text(), QStringLiteral("4"));
        EXPECT_TRUE(d.SpeedButton4->isEnabled());
        pressIn(d, Qt::Key_F4);
    });
}

TEST_F(PalletConsultaTest, ok_takes_the_box_off_its_pallet_and_closes) {
    pallets::TF_Pallet& w = open();
    // Puts pallet 4 in key list 0, the list the pallet window shows. AtualizaPallets is not called
    // here, so the row checked at the end has to come from the window refreshing itself after the
    // inquiry.
    session::InsereClausulaIn(0, 4);
    bool closed = false;
    retirar([&](TF_PalletConsulta& d) {
        EXPECT_FALSE(d.findChild<QToolButton*>(QStringLiteral("B_Sair"))->isVisible());
        // The keyboard path: the whole label is typed, Return looks the box up, and only then can
        // F5 remove it.
        win::typeInto(d.Edit1, barcode(41));
        win::press(Qt::Key_Return);
        win::press(Qt::Key_F5);
        // Noted inside the callback, while the inquiry can still be asked; the check follows once
        // retirar has returned.
        closed = !d.isVisible();
    });
    EXPECT_TRUE(closed);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Caixa retirada do Pallet !")});
    EXPECT_TRUE(palletOf(41).isNull());
    EXPECT_EQ(boxesOn(4), 2);
    // Pallet 4 started with three boxes, so 3 - 1 = 2 in the refreshed list, the same count as the
    // database gives above.
    EXPECT_EQ(w.Q_Pallet.fieldByName(QStringLiteral("QUANTIDADE_CAIXAS")).asInteger(), 2)
        << "the list follows";
}

TEST_F(PalletConsultaTest, ok_refuses_a_box_without_pallet_and_reports_a_failed_removal) {
    open();
    // No pallet: said, and the window still closes.
    bool closed = false;
    // Box 60 is a valid reading, so OK is enabled and F5 goes through to the pallet check, which
    // ends in a message and a closed window rather than an error.
    retirar([&](TF_PalletConsulta& d) {
        d.ComDataPacketLeitorPacket(barcode(60, QStringLiteral("1002")));
        win::press(Qt::Key_F5);
        closed = !d.isVisible();
    });
    EXPECT_TRUE(closed);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Esta caixa não pertence a nenhum pallet !")});

    // F5 before any lookup, and a box another terminal took off meanwhile: the error window
    // reports it, nothing changes and the window stays for another label.
    messages.clear();
    retirar([&](TF_PalletConsulta& d) {
        // With no box looked up, F5 must neither close the window nor change data.
        win::press(Qt::Key_F5);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(win::shownBoxes().size(), 1);

        d.ComDataPacketLeitorPacket(barcode(1));
        // Runs between the reading and F5, so the inquiry still shows box 1 on its pallet while
        // the database no longer does. The removal has to notice this at the moment it writes.
        exec(QStringLiteral("update norda_pcp.lote_entrada set id_pallet = null where id_lote_entrada = 1"));
        pressIn(d, Qt::Key_F5);
        EXPECT_TRUE(d.isVisible());
        const auto boxes = win::shownBoxes();
        // Again one box, not two: the box counted after the first F5 is not counted a second time.
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("não está em nenhum pallet")))
            << boxes[0].text.toStdString();
        pressIn(d, Qt::Key_F4);
    });
    // Both failures came as error boxes, so the collected messages stay empty.
    EXPECT_EQ(messages, QStringList{});
    EXPECT_EQ(boxesOn(4), 3);
}

// The same kind of text, a bare box number, is typed twice: first with no reader configured, then
// with a serial one. Only the second time does it find a box.
TEST_F(PalletConsultaTest, typed_text_is_cut_by_its_layout_unless_a_serial_scanner_reads) {
    open();
    retirar([&](TF_PalletConsulta& d) {
        win::typeInto(d.Edit1, numeroCaixa(41));
        win::press(Qt::Key_F9);
        const auto boxes = win::shownBoxes();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].text, QStringLiteral("Códio de Barras não parametrizado!"))
            << "a keyboard reader's text is a label";
        pressIn(d, Qt::Key_F4);
    });

    // The order matters: the pseudo-terminal must exist before its device path goes into the row,
    // and the row must be there before the inquiry opens, since the port is expected open from the
    // start.
    testsupport::PtyScanner scanner;
    exec(QStringLiteral(
             "insert into norda_pcp.parametro_balanca (id_parametro_balanca, codigo_empresa, estacao, "
             "tipo_leitor, porta_leitor, bits_segundos_leitor, bits_dados_leitor, bits_parada_leitor, "
             "paridade_leitor, controle_fluxo_leitor) "
             "values (1, 1, 'BALANCA01', 'S', :p, 9600, 8, 1, 'Nenhum', 'Nenhum')"),
         {{"p", scanner.device()}});
    bool portClosedAfter = false;
    retirar([&](TF_PalletConsulta& d) {
        ASSERT_TRUE(d.ComPortLeitor->isOpen());
        EXPECT_TRUE(d.B_Configurar->isVisible());
        // Box 1 is on pallet 1 and the scanned box 41 on pallet 4, so the pallet field tells which
        // of the two inputs was handled last.
        win::typeInto(d.Edit1, numeroCaixa(1));
        win::press(Qt::Key_F9);
        EXPECT_EQ(d.txtPallet->text(), QStringLiteral("1")) << "typed text is the box number itself";
        // The line travels through the terminal and arrives later through the event loop, hence
        // the wait instead of an immediate check.
        scanner.sendLine(barcode(41));
        ASSERT_TRUE(testsupport::waitFor([&] { return d.txtPallet->text() == u"4"; }));
        win::press(Qt::Key_F5);
        // The port has to be free once the window closes, or the next window could not open the
        // same device.
        portClosedAfter = !d.ComPortLeitor->isOpen();
    });
    EXPECT_TRUE(portClosedAfter);
    EXPECT_TRUE(palletOf(41).isNull());
}
