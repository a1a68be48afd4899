// The pallet maintenance window: start-up, function keys and reading modes, the list colours, the
// message convention, and readings through the barcode edit and a serial scanner.
#include "db/DatabaseError.h"
#include "pallets/PalletFixture.h"
#include "pallets/U_Pallet.h"
#include "pallets/U_PalletDesmontar.h"
#include "pallets/U_PalletMontar.h"
#include "platform/ComPort.h"
#include "support/PtyScanner.h"
#include "ui/Colors.h"
#include "ui/Exceptions.h"
#include "ui/U_ImpressaoEtiquetasMensagem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

using pallets::TF_Pallet;
using testsupport::PalletWindowFixture;
namespace win = testsupport::win;

// Drives the real pallet window by key presses, typed text or scanner bytes, then checks both its
// widgets and the rows it leaves in the database. A reading takes one of three paths: through the
// barcode edit, through a pseudo-terminal scanner that needs the event loop to run, or by a direct
// call of the packet handler, which is done when it returns. Parameter rows are written before the
// window opens, and whatever is to answer a modal dialog is registered before the key or reading
// that opens it. The fixture's message and timer lists grow with each message, so some tests clear
// them between steps.
class PalletWindowTest : public PalletWindowFixture {
protected:
    void useSerialReader(const QString& device) {
        // Reader type 'S' together with a port makes F1 open the serial port instead of showing
        // the barcode edit. The end string is bound as two real characters, CR and LF, which is
        // why tests that wait for a queued label wait for its length plus 2.
        exec(QStringLiteral(
                 "insert into norda_pcp.parametro_balanca (id_parametro_balanca, codigo_empresa, estacao, "
                 "tipo_leitor, porta_leitor, bits_segundos_leitor, bits_dados_leitor, bits_parada_leitor, "
                 "paridade_leitor, controle_fluxo_leitor, string_fim_leitor) "
                 "values (1, 1, 'BALANCA01', 'S', :p, 9600, 8, 1, 'Nenhum', 'Nenhum', :fim)"),
             {{"p", device}, {"fim", QStringLiteral("\r\n")}});
    }
    // The window reading from the scanner, with pallet 1 being filled.
    TF_Pallet& fillingPallet1From(testsupport::PtyScanner& scanner) {
        useSerialReader(scanner.device());
        TF_Pallet& w = open();
        win::press(Qt::Key_F1);
        EXPECT_TRUE(w.ComPortLeitor->isOpen());
        // The pallet label goes straight to the handler, so the pallet is set when this returns
        // and the scanner's queue is still empty for the test's own readings.
        w.ComDataPacketLeitorPacket(palletLabel(1));
        return w;
    }
    // Counts over everything the memo still holds for the open window, not just since the last
    // step, so expected numbers include earlier readings of the same test. The match is on the
    // start of a line; what follows the prefix is ignored.
    int auditLines(const QString& prefix) {
        int count = 0;
        for (const QString& line : window().MemoAuditoria->toPlainText().split(u'\n'))
            count += line.startsWith(prefix) ? 1 : 0;
        return count;
    }
};

TEST_F(PalletWindowTest, opens_with_an_empty_list_and_the_buttons_of_the_parameters) {
    exec(QStringLiteral(
        "insert into norda.clausula_in (chave, numero) values (0, 1)"));  // from an earlier showing
    TF_Pallet& w = open();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Manutenção Pallet"));
    // Pallet 1 exists and is named in clausula_in, yet the list is empty: rows left there before
    // the opening must not show.
    EXPECT_EQ(w.Q_Pallet.recordCount(), 0);
    EXPECT_FALSE(w.B_Retirar->isEnabled());
    EXPECT_FALSE(w.B_Etiqueta->isEnabled());  // imp_etiqueta_montagem_pallet = 0
    EXPECT_TRUE(w.B_Ler->isEnabled() && w.B_Montar->isEnabled() && w.B_SegundaVia->isEnabled());
    EXPECT_FALSE(w.pnlCodBar->isVisible());
    EXPECT_FALSE(w.B_Transferir->isVisible());
    EXPECT_EQ(w.ComboBox1->currentText(), QStringLiteral("PRN"));
    EXPECT_EQ(w.operacao, QStringLiteral("L"));
}

// F1 is a toggle, so the test goes through a full cycle and checks that the buttons disabled by
// reading come back with it.
TEST_F(PalletWindowTest, f1_turns_reading_on_and_off_and_f12_reaches_the_hidden_transfer_button) {
    TF_Pallet& w = open();
    win::press(Qt::Key_F1);
    EXPECT_EQ(w.mode(), pallets::ReadingMode::Reading);
    EXPECT_EQ(w.B_Ler->text(), QStringLiteral("&Suspender"));
    EXPECT_TRUE(w.pnlCodBar->isVisible());  // a keyboard reader types into the barcode edit
    EXPECT_EQ(win::focused(), w.EdtCodBar);
    for (QPushButton* b : {w.B_Montar, w.B_Desmontar, w.B_Enderecar, w.B_SegundaVia, w.B_Alocar})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    // Had F2 acted, it would have asked for a new assembly and the caption could have become
    // "&Suspender"; the unchanged caption shows that the shortcut obeys the disabled button.
    win::press(Qt::Key_F2);  // disabled while reading
    EXPECT_EQ(w.B_Montar->text(), QStringLiteral("&Montar"));
    win::press(Qt::Key_F1);
    EXPECT_EQ(w.mode(), pallets::ReadingMode::Idle);
    EXPECT_EQ(w.B_Ler->text(), QStringLiteral("&Ler"));
    EXPECT_TRUE(w.B_Montar->isEnabled());
    EXPECT_FALSE(w.pnlCodBar->isVisible());

    int transfers = 0;
    // The button is not visible, so its clicked signal is what shows that F12 reached it, and that
    // it did so once.
    QObject::connect(w.B_Transferir, &QToolButton::clicked, [&] { ++transfers; });
    win::press(Qt::Key_F12);
    EXPECT_EQ(transfers, 1);
}

TEST_F(PalletWindowTest, the_barcode_edit_reads_each_label_once_and_the_list_and_totals_follow) {
    addBox(30, 10);
    TF_Pallet& w = open();
    win::press(Qt::Key_F1);
    win::type(w.EdtCodBar, palletLabel(1));
    win::press(Qt::Key_Return);
    win::type(w.EdtCodBar, barcode(30));
    win::press(Qt::Key_Return);
    // The focus has to stay in the edit after a reading, or the characters of the next label would
    // go to another control.
    EXPECT_EQ(win::focused(), w.EdtCodBar);
    win::press(Qt::Key_Return);  // the line feed of a CR LF scanner: an empty reading
    EXPECT_EQ(palletOf(30).toInt(), 1);
    // Two Enters followed the box label, but only one packet may be logged for it: the second
    // Enter finds the edit empty and must not repeat the last label.
    EXPECT_EQ(w.MemoAuditoria->toPlainText().count(QStringLiteral("ComPacket:") + barcode(30)), 1);
    ASSERT_EQ(w.Q_Pallet.recordCount(), 1);
    EXPECT_EQ(w.Q_Pallet.fieldByName(QStringLiteral("QUANTIDADE_CAIXAS")).asInteger(), 2);
    // Pallet 1 starts with one box, and box 30 makes two, shown with four digits. The product goes
    // three to a pallet, so 3 - 2 leaves 1, and two boxes of 12.5 weigh 25,000 with a decimal
    // comma.
    EXPECT_EQ(w.txtQtdeCaixa->text(), QStringLiteral("0002"));
    EXPECT_EQ(w.txtRestante->text(), QStringLiteral("1"));
    EXPECT_EQ(w.txtPesoTotal->text(), QStringLiteral("25,000"));
}

TEST_F(PalletWindowTest, every_reading_shows_the_totals_as_they_are_now_also_one_that_changes_nothing) {
    addBox(30, 10);
    TF_Pallet& w = open();
    win::press(Qt::Key_F1);
    w.ComDataPacketLeitorPacket(palletLabel(1));
    w.ComDataPacketLeitorPacket(barcode(30));
    EXPECT_EQ(w.txtQtdeCaixa->text(), QStringLiteral("0002"));
    EXPECT_EQ(w.txtPesoTotal->text(), QStringLiteral("25,000"));
    // Another terminal puts a box on the same pallet; the next reading here adds nothing.
    addBox(31, 10, 1);
    // No box 99 was added, so this reading changes no data. The new totals can only come from
    // asking the database again, not from adding up what this window has read itself.
    w.ComDataPacketLeitorPacket(barcode(99));
    EXPECT_EQ(messages.last(), QStringLiteral("Etiqueta não localizada!"));
    EXPECT_EQ(w.txtQtdeCaixa->text(), QStringLiteral("0003"));
    // Three boxes of 12.5 make 37,500, and the pallet for three is now full, so nothing remains.
    EXPECT_EQ(w.txtPesoTotal->text(), QStringLiteral("37,500"));
    EXPECT_EQ(w.txtRestante->text(), QStringLiteral("0"));
}

TEST_F(PalletWindowTest, the_totals_follow_the_row_the_list_lands_on_when_the_pallet_being_filled_left_it) {
    addBox(30, 10, {}, 100);
    TF_Pallet& w = open();
    win::press(Qt::Key_F1);
    w.ComDataPacketLeitorPacket(palletLabel(1));
    w.ComDataPacketLeitorPacket(palletLabel(2));
    // The last label read decides the pallet being filled: the totals are now those of the empty
    // pallet 2, though pallet 1 is still in the list.
    EXPECT_EQ(w.txtQtdeCaixa->text(), QStringLiteral("0000"));
    // Another terminal closes pallet 2, which leaves the list; the box is refused, and the list
    // lands on pallet 1, whose totals it shows.
    exec(QStringLiteral("update norda_pcp.pallet set situacao = 'E' where id_pallet = 2"));
    // The error reaches the caller, but the checks below need the list and totals to be current
    // all the same, so the refresh must also happen when the database refuses the box.
    EXPECT_THROW(read(barcode(30)), db::DatabaseError);
    ASSERT_EQ(w.Q_Pallet.recordCount(), 1);
    EXPECT_EQ(w.Q_Pallet.fieldByName(QStringLiteral("ID_PALLET")).asInteger(), 1);
    EXPECT_EQ(w.txtQtdeCaixa->text(), QStringLiteral("0001"));
    // Pallet 1 still has only its first box, so 3 - 1 leaves 2. Figures of the pallet that left
    // the list must not stay on the screen.
    EXPECT_EQ(w.txtRestante->text(), QStringLiteral("2"));
}

TEST_F(PalletWindowTest, messages_close_by_themselves_but_questions_wait_for_the_operator) {
    TF_Pallet& w = open();
    w.messages().inform(QStringLiteral("Pallet inválido !"));
    EXPECT_EQ(w.messages().ask(QStringLiteral("Deseja?")), peripherals::Answer::No);  // "&Não"
    EXPECT_EQ(messages, (QStringList{"Pallet inválido !", "Deseja?"}));
    // One entry for each message, telling whether the closing timer ran while it was up: it runs
    // for the information and not for the question, so a question is never answered by time
    // running out.
    EXPECT_EQ(timerRunning, (QList<bool>{true, false}));
    EXPECT_FALSE(w.Timer2->isActive());
}

TEST_F(PalletWindowTest, a_serial_reader_without_a_port_asks_for_the_set_up_with_a_message_that_waits) {
    // The reader type is serial but porta_leitor is left out, so F1 has no port to open.
    exec(QStringLiteral(
        "insert into norda_pcp.parametro_balanca (id_parametro_balanca, codigo_empresa, estacao, "
        "tipo_leitor) values (1, 1, 'BALANCA01', 'S')"));
    TF_Pallet& w = open();
    win::press(Qt::Key_F1);
    EXPECT_EQ(messages,
              QStringList{"É necessário configurar a porta do Leitor\nnos \"Parâmetros de Produção\"!"});
    EXPECT_EQ(timerRunning, QList<bool>{false});
    EXPECT_FALSE(w.ComPortLeitor->isOpen());
}

TEST_F(PalletWindowTest, rows_show_the_pallet_being_filled_in_red_and_overfull_pallets_in_green) {
    exec(
        QStringLiteral("insert into norda_pcp.pallet (id_pallet, situacao, tipo, origem, data_abertura, "
                       "sequencial_produto) values (6, 'I', 'N', 'E', sysdate, 10)"));
    for (int serial = 61; serial <= 64; ++serial)
        addBox(serial, 10, 6);  // four boxes of a product that goes three to a pallet
    TF_Pallet& w = open();
    QAbstractItemModel& model = *w.DBGrid1->model();
    const auto textColor = [&](int row) { return model.index(row, 1).data(Qt::ForegroundRole); };
    EXPECT_FALSE(textColor(0).isValid());  // nothing being filled yet

    // Written after the window is open, because rows that were there before the opening do not
    // stay in the list. The reading that follows brings this one into view.
    exec(QStringLiteral("insert into norda.clausula_in (chave, numero) values (0, 6)"));
    w.ComDataPacketLeitorPacket(palletLabel(1));
    ASSERT_EQ(w.Q_Pallet.recordCount(), 2);
    EXPECT_EQ(w.Q_Pallet.rawValue(0, 0).toInt(), 1);  // the pallet being filled comes first
    EXPECT_EQ(textColor(0).value<QColor>(), QColor(Qt::red));
    // Pallet 6 holds four boxes where three fit, which makes it overfull. Red is for the pallet
    // being filled, so it falls on row 0 only.
    EXPECT_EQ(textColor(1).value<QColor>(), QColor(Qt::darkGreen));
    // 15138815 is hexadecimal E6FFFF. A TColor holds blue, green and red from the high byte down,
    // so this is blue 230, green 255 and red 255, a pale yellow; read as RGB it would be a pale
    // cyan.
    EXPECT_EQ(model.index(0, 4).data(Qt::BackgroundRole).value<QColor>(), ui::fromTColor(15138815));
    EXPECT_EQ(model.headerData(5, Qt::Horizontal).toString(), QStringLiteral("Qtde Caixa"));
    EXPECT_EQ(model.index(1, 5).data().toString(), QStringLiteral("4"));
}

TEST_F(PalletWindowTest, a_serial_scanner_fills_the_pallet_and_readings_during_a_message_are_lost) {
    testsupport::PtyScanner scanner;
    useSerialReader(scanner.device());
    addBox(30, 10);
    addBox(31, 10);
    TF_Pallet& w = open();
    win::press(Qt::Key_F1);
    ASSERT_TRUE(w.ComPortLeitor->isOpen());
    // With a serial reader the barcode edit stays hidden; it is there for readers that type like a
    // keyboard.
    EXPECT_FALSE(w.pnlCodBar->isVisible());

    scanner.sendLine(palletLabel(1));
    scanner.sendLine(barcode(30));
    // The bytes come through a real port, so the box is on the pallet only after the event loop
    // has run. The wait runs it and ends as soon as the row changes.
    const bool added = testsupport::waitFor([&] { return palletOf(30).toInt() == 1; }, 3000);
    // Any box shown meanwhile is reported with its text before the assertion below ends the test,
    // so that a failed reading also tells its reason.
    for (const auto& b : win::shownBoxes())
        ADD_FAILURE() << b.text.toStdString();
    ASSERT_TRUE(added) << w.MemoAuditoria->toPlainText().toStdString();

    // A message is up (the box is already on the pallet) when the next label arrives.
    win::onNextModal([&](QDialog&) {
        scanner.sendLine(barcode(31));
        // An empty queue means the window has taken the bytes while the message is up. Without
        // this wait the label could arrive after the message closed and count as an ordinary
        // reading.
        testsupport::waitFor([&] { return scanner.queued() == 0; }, 2000);
        testsupport::drainEvents();
    });
    scanner.sendLine(barcode(30));
    // The wait ends once the message has been shown; the drain after it gives a label that was
    // wrongly kept its chance to be processed before box 31 is checked.
    ASSERT_TRUE(testsupport::waitFor([&] { return !win::shownModals().isEmpty(); }));
    testsupport::drainEvents();
    EXPECT_TRUE(palletOf(31).isNull());
}

TEST_F(PalletWindowTest, montar_makes_the_new_pallet_the_one_being_filled_and_keeps_the_label_choices) {
    exec(QStringLiteral(
        "insert into norda_ven.layout_exp (id_layout_exp, ativo, destino) values (7, 1, 'ET')"));
    addBox(30, 10);
    TF_Pallet& w = open();
    // Registered before F2, because the dialog is modal and the key press does not return until it
    // closes. The callback sets id_pallet before accepting, and the window takes the new pallet
    // from there.
    win::onNextModal<pallets::TF_PalletMontar>([](pallets::TF_PalletMontar& d) {
        d.cb_Layout_Caixa->setChecked(true);
        d.Edit_LayOut_Caixa->setText(QStringLiteral("7"));
        d.id_pallet = d.Inserir_Pallet(0, 0, QStringLiteral("N"), QStringLiteral("1001"), 0, 0, 0);
        d.done(QDialog::Accepted);
    });
    win::press(Qt::Key_F2);
    EXPECT_EQ(w.operacao, QStringLiteral("M"));
    EXPECT_EQ(w.B_Montar->text(), QStringLiteral("&Suspender"));
    // The optional is checked before it is dereferenced; an assembly that set no pallet ends the
    // test here.
    ASSERT_TRUE(w.reading().pallet);
    const double pallet = *w.reading().pallet;
    EXPECT_EQ(w.Q_Pallet.fieldByName(QStringLiteral("ID_PALLET")).asFloat(), pallet);
    // The choices are looked up by pallet, and the result is a pointer that may be null, so it is
    // asserted before use. The layout typed as the text "7" comes back as the number 7.
    const pallets::AssemblyLabels* choices = w.reading().assemblyLabels(pallet);
    ASSERT_TRUE(choices);
    EXPECT_TRUE(choices->imprimeEtiquetaCaixaMontagem);
    EXPECT_DOUBLE_EQ(choices->layoutCaixaMontagem, 7);

    w.ComDataPacketLeitorPacket(barcode(30));
    EXPECT_EQ(palletOf(30).toDouble(), pallet);

    // Suspended, then a cancelled assembly: back to idle with no pallet being filled.
    win::press(Qt::Key_F2);
    win::answerNextModal(QDialog::Rejected);
    win::press(Qt::Key_F2);
    EXPECT_EQ(w.B_Montar->text(), QStringLiteral("&Montar"));
    // A cancelled dialog does not fall back to the suspended pallet: a box read now would have no
    // pallet to go to.
    EXPECT_FALSE(w.reading().pallet);
    EXPECT_TRUE(w.B_Ler->isEnabled());
}

TEST_F(PalletWindowTest, closing_a_pallet_after_a_suspended_assembly_leaves_the_next_one_assembling) {
    exec(QStringLiteral("update norda_pcp.parametros set imp_etiqueta_montagem_pallet = 1"));
    TF_Pallet& w = open();
    // Each call answers one assembly dialog. This one is for F2 and yields pallet 50; the second,
    // set before F3, is for the assembly that follows the closing and yields 51.
    answerAssembly({});
    win::press(Qt::Key_F2);
    ASSERT_EQ(w.reading().pallet, 50);
    win::press(Qt::Key_F2);  // "&Suspender"
    // The point of the test is to close from idle: the pallet is still remembered, but no assembly
    // is running when F3 comes.
    ASSERT_EQ(w.mode(), pallets::ReadingMode::Idle);

    // F3, and "&Sim" to the pallet label: the next assembly follows, as after a closing while
    // assembling.
    answers = {true};
    answerAssembly({});
    win::press(Qt::Key_F3);
    EXPECT_EQ(messages, (QStringList{QStringLiteral("Pallet já concluído! "),
                                     QStringLiteral("Pallet Encerrado! Deseja Imprimir a Etiqueta?")}));
    EXPECT_EQ(situation(50), QStringLiteral("C"));
    EXPECT_EQ(w.reading().pallet, 51);
    EXPECT_EQ(w.mode(), pallets::ReadingMode::Assembling);
    EXPECT_EQ(w.B_Montar->text(), QStringLiteral("&Suspender"));
    // The parameter is 1 here, so it is not what disables the button, as it is in the opening
    // test; the assembly now running is.
    EXPECT_FALSE(w.B_Etiqueta->isEnabled());
    EXPECT_TRUE(w.pnlCodBar->isVisible()) << "the keyboard reader reads again";
    EXPECT_EQ(win::focused(), w.EdtCodBar);
}

// The pallet goes away in two ways: dismantled from this window, which can forget it at once, or
// by another session, which this window learns of only at its next reading. Both must end with no
// pallet being filled. Box 30 is refused in each pass, so it is still free for the second.
TEST_F(PalletWindowTest, a_dismantled_pallet_is_no_longer_the_pallet_being_filled) {
    exec(QStringLiteral("update norda_pcp.parametros set imp_etiqueta_montagem_pallet = 1"));
    addBox(30, 10);
    const struct {
        const char* where;
        int pallet;
        bool here;  // F4 of this window, else another terminal
    } cases[] = {{"F4", 1, true}, {"another terminal", 5, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        TF_Pallet& w = open();
        win::press(Qt::Key_F1);
        read(palletLabel(c.pallet));
        // Reading is suspended first because F4's button is disabled while reading; the pallet
        // stays remembered through the suspension.
        win::press(Qt::Key_F1);  // "&Suspender"
        if (c.here) {
            // Plays the operator in the dismantling window: the label chooses the pallet and F5
            // carries it out, all while the F4 press below is still waiting.
            win::onNextModal<pallets::TF_PalletDesmontar>([&](pallets::TF_PalletDesmontar& d) {
                d.ComDataPacketLeitorPacket(palletLabel(c.pallet));
                win::press(Qt::Key_F5);
            });
            win::press(Qt::Key_F4);
            EXPECT_FALSE(w.reading().pallet);
            EXPECT_EQ(w.Q_Pallet.recordCount(), 0);
            EXPECT_EQ(w.txtQtdeCaixa->text(), QString()) << "the totals follow the empty list";
        } else {
            // Runs in a session of its own, so nothing in this window is told; its remembered
            // pallet is out of date until the next box is read.
            openSession()->execute(QStringLiteral("BEGIN norda_pcp.pkg_pallet.desmontar_pallet(:p, 0); END;"),
                                   {{"p", c.pallet}});
        }
        // Confirms that the row is really gone in both cases; otherwise the refusal checked below
        // could have another cause.
        ASSERT_EQ(value(QStringLiteral("select count(*) from norda_pcp.pallet where id_pallet = :p"),
                        {{"p", c.pallet}})
                      .toInt(),
                  0);

        // Drops the messages of the dismantling, so that the comparison below covers the box
        // reading alone.
        messages.clear();
        win::press(Qt::Key_F1);
        read(barcode(30));
        EXPECT_EQ(messages, QStringList{QStringLiteral("Nenhum pallet em montagem!\nLeia a etiqueta do "
                                                       "pallet antes das caixas.")});
        EXPECT_TRUE(palletOf(30).isNull());
        EXPECT_FALSE(w.reading().pallet);
        EXPECT_EQ(w.txtQtdeCaixa->text(), QString());
        // No label for the pallet that is gone (the company has no pallet layout: it would say so).
        win::press(Qt::Key_F1);
        win::press(Qt::Key_F5);
        EXPECT_TRUE(win::shownBoxes().isEmpty());
    }
}

TEST_F(PalletWindowTest, renders_for_a_look_when_asked) {
    const QString folder = qEnvironmentVariable("NORDA_UI_SHOTS");
    // An empty value counts the same as an unset variable. The test is then reported as skipped,
    // and no file is written.
    if (folder.isEmpty())
        GTEST_SKIP() << "set NORDA_UI_SHOTS to a folder to write the window's picture";
    addBox(30, 10);
    TF_Pallet& w = open();
    win::press(Qt::Key_F1);
    w.ComDataPacketLeitorPacket(palletLabel(1));
    w.ComDataPacketLeitorPacket(barcode(30));
    QDir().mkpath(folder);
    EXPECT_TRUE(w.grab().save(QDir(folder).filePath(QStringLiteral("TF_Pallet.png"))));
}

TEST_F(PalletWindowTest, each_key_acts_once_with_the_focus_in_the_barcode_edit_or_the_grid) {
    exec(QStringLiteral("update norda_ven.parametros set scanner_recepcao = 0"));  // the keyboard wedge
    addBox(30, 10);
    TF_Pallet& w = open();
    win::press(Qt::Key_F1);
    ASSERT_EQ(win::focused(), w.EdtCodBar);
    // The keys go to whichever widget has the focus. The pallet is set as soon as the label is
    // complete, before any Enter, and the key buffer must be empty again or the box label would be
    // joined to the remains of this one.
    win::type(palletLabel(1));
    EXPECT_EQ(w.reading().pallet, 1);
    EXPECT_TRUE(w.reading().bufferTeclado.isEmpty());
    win::type(barcode(30));
    // The scanner's Enter: the wedge has taken the labels, so the edit has nothing to read again.
    win::press(Qt::Key_Return);
    EXPECT_EQ(palletOf(30).toInt(), 1);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    EXPECT_TRUE(win::shownBoxes().isEmpty());
    // A key passes both the focused control and the window's own key handling. One that was
    // handled in both places would be logged twice and push this count over 53.
    EXPECT_EQ(auditLines(QStringLiteral("KeyP:")), 53);
    EXPECT_EQ(auditLines(QStringLiteral("LerDispos:")), 1);
    EXPECT_EQ(auditLines(QStringLiteral("EditExit")), 1);

    win::press(Qt::Key_F1);
    w.DBGrid1->setFocus();
    w.DBGrid1->setCurrentIndex(w.DBGrid1->model()->index(0, 0));
    win::press(Qt::Key_Return);
    // The start is column 0. An Enter handled by both the grid and the window would end in column
    // 2.
    EXPECT_EQ(w.DBGrid1->currentIndex().column(), 1) << "one Enter, one column";
}

TEST_F(PalletWindowTest, the_barcode_edit_is_read_only_when_the_operator_moves_on) {
    TF_Pallet& w = open();
    win::press(Qt::Key_F1);
    w.ComDataPacketLeitorPacket(palletLabel(1));
    // Half a label: the rest is typed after the message, to show that the edit kept its text in
    // between.
    win::type(w.EdtCodBar, QStringLiteral("P0000"));
    // F3 opens a message while the edit holds text: that is no reading.
    win::press(Qt::Key_F3);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Pallet já concluído! ")});
    EXPECT_EQ(timerRunning, QList<bool>{true});
    // The message takes the focus from the edit, but that must not count as leaving it, or "P0000"
    // would be read as a label.
    EXPECT_EQ(auditLines(QStringLiteral("EditExit")), 0);
    EXPECT_EQ(w.EdtCodBar->text(), QStringLiteral("P0000"));

    messages.clear();
    win::type(w.EdtCodBar, QStringLiteral("00000001"));
    win::press(Qt::Key_Return);
    EXPECT_EQ(auditLines(QStringLiteral("EditExit")), 1);
    // "P0000" and "00000001" join to P000000000001, the label of pallet 1. The two lines are the
    // direct reading at the start and this one from the edit, as the memo still holds both.
    EXPECT_EQ(auditLines(QStringLiteral("Ler Etiq:P000000000001")), 2);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(PalletWindowTest, readings_while_the_error_window_is_up_are_lost_and_the_reader_restarts_after) {
    testsupport::PtyScanner scanner;
    addBox(30, 10);
    addBox(31, 10);
    TF_Pallet& w = fillingPallet1From(scanner);

    // The error window, as the module installs it: shown modally while a reading arrives.
    QDialog errorWindow;
    ui::setExceptionHandler([&](const std::exception&) { ui::execModal(errorWindow); });
    // Covers two moments: box 30's label is taken from the port while the error is up, and box
    // 31's is still in the port when it closes. No events run after the second wait, so those
    // bytes are not read early.
    win::onNextModal([&](QDialog&) {
        scanner.sendLine(barcode(30));
        testsupport::waitFor([&] { return scanner.queued() == 0; }, 2000);
        testsupport::drainEvents();
        scanner.sendLine(barcode(31));  // still waiting in the port when the window closes
        scanner.waitUntilQueued(barcode(31).size() + 2);
    });
    // The handler above ignores the exception itself; it only serves to bring up the modal window.
    ui::handleException(std::runtime_error("ORA-03113: end-of-file on communication channel"));
    testsupport::drainEvents();
    EXPECT_TRUE(palletOf(30).isNull()) << "read while the error was up";
    EXPECT_TRUE(palletOf(31).isNull()) << "left in the port when the error closed";

    // The same label that was just thrown away must now be accepted, which shows that the port
    // reads again and that no remains of the old bytes spoil the new packet.
    scanner.sendLine(barcode(31));
    EXPECT_TRUE(testsupport::waitFor([&] { return palletOf(31).toInt() == 1; }, 3000))
        << w.MemoAuditoria->toPlainText().toStdString();
}

TEST_F(PalletWindowTest, the_shared_message_window_and_the_port_set_up_throw_away_what_arrived_meanwhile) {
    testsupport::PtyScanner scanner;
    addBox(30, 10);
    TF_Pallet& w = fillingPallet1From(scanner);

    // Another pallet window's message, through the shared message window.
    ui::TF_ImpressaoEtiquetasMensagem& m = *ui::F_ImpressaoEtiquetasMensagem();
    m.montagem_pallet = true;
    m.mostraSomenteOk();
    win::onNextModal([&](QDialog&) {
        scanner.sendLine(barcode(30));
        // Only waits for the bytes to be in the port and runs no reading of them, so the label is
        // still unread when the click closes the message.
        scanner.waitUntilQueued(barcode(30).size() + 2);
        m.SpeedButton1->click();
    });
    ui::execModal(m);
    testsupport::drainEvents();
    EXPECT_TRUE(palletOf(30).isNull());

    // "C&onfigurar": what arrived before the set-up is thrown away as well.
    scanner.sendLine(barcode(30));
    scanner.waitUntilQueued(barcode(30).size() + 2);
    // Set before the click, since the set-up is modal. Cancelling it must still discard the
    // waiting label and leave the port open, as the checks below require.
    win::answerNextModal(QDialog::Rejected);
    w.SpeedButton2->click();
    testsupport::drainEvents();
    EXPECT_TRUE(palletOf(30).isNull());
    ASSERT_TRUE(w.ComPortLeitor->isOpen());
    scanner.sendLine(barcode(30));
    EXPECT_TRUE(testsupport::waitFor([&] { return palletOf(30).toInt() == 1; }, 3000));
}

TEST_F(PalletWindowTest, the_audit_memo_keeps_the_latest_lines_only) {
    TF_Pallet& w = open();
    // The labels run from P90 for i = 0 to P9399 for i = 399. At five lines or more each, 400
    // readings reach the limit of 2000.
    for (int i = 0; i < 400; ++i)
        w.ComDataPacketLeitorPacket(QStringLiteral("P9%1").arg(i));  // unknown pallets: several lines each
    const QStringList lines = w.MemoAuditoria->toPlainText().split(u'\n');
    EXPECT_EQ(lines.size(), 2000);
    // The newest line is still last and the oldest reading, P90, is gone: lines are dropped from
    // the top.
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("DiscardR"))) << lines.last().toStdString();
    EXPECT_TRUE(w.MemoAuditoria->toPlainText().contains(QStringLiteral("ComPacket:P9399")));
    EXPECT_FALSE(w.MemoAuditoria->toPlainText().contains(QStringLiteral("ComPacket:P90\n")));
}

TEST_F(PalletWindowTest, port_settings_live_in_a_folder_of_the_user_that_no_one_else_can_open) {
    open();
    const QFileInfo info(userFolder.path() + QStringLiteral("/VELMARIS"));
    ASSERT_TRUE(info.isDir());
    // Masks out the owner's bits and compares the rest with no permissions at all, so a single bit
    // for group or others fails the check.
    EXPECT_EQ(info.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                    QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
              QFile::Permissions());
    // The folder is checked during opening, so the window has to close and open again to meet the
    // link.
    window().close();

    // A folder in its place that is not a folder (a link planted by someone else) is refused with
    // a message; the window still opens with the first port.
    QDir(userFolder.path()).rename(QStringLiteral("VELMARIS"), QStringLiteral("elsewhere"));
    // The link leads to a real folder, so a test that follows links would accept it; the refusal
    // has to look at the link itself. The rename before it frees the name.
    ASSERT_TRUE(QFile::link(userFolder.path() + QStringLiteral("/elsewhere"),
                            userFolder.path() + QStringLiteral("/VELMARIS")));
    TF_Pallet& w = open();
    const auto boxes = win::shownBoxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("não é uma pasta"))) << boxes[0].text.toStdString();
    EXPECT_EQ(w.ComboBox1->currentText(), QStringLiteral("PRN"));
}

TEST_F(PalletWindowTest, the_other_pallet_windows_see_the_current_pallet_parameters_and_layouts) {
    TF_Pallet& w = open();
    pallets::PalletContext* context = pallets::palletContext();
    // The context is the open window itself seen through an interface, so what the other windows
    // ask for is its live state. The assertion stops the test before the pointer is used if none
    // is set.
    ASSERT_EQ(context, &w);
    EXPECT_TRUE(context->currentPallet().isNull()) << "an empty list has no current pallet";
    // Read without F1: even in idle mode a pallet label brings its pallet into the list and makes
    // it current.
    w.ComDataPacketLeitorPacket(palletLabel(2));
    EXPECT_EQ(context->currentPallet().toInt(), 2);
    EXPECT_TRUE(context->parametros().fieldByName(QStringLiteral("mensagem_automatica")).asFloat() == 1);
    // Pallet 4 is not in the list, so the look-up works for pallets other than the current one. It
    // holds three boxes of the three that fit, hence 0 remaining.
    const db::Query& full = context->buscaPallet(4);
    EXPECT_EQ(full.fieldByName(QStringLiteral("QUANTIDADE_CAIXAS")).asInteger(), 3);
    EXPECT_EQ(full.fieldByName(QStringLiteral("RESTANTE")).asInteger(), 0);
    EXPECT_EQ(context->barcodeLayouts().numeroCaixa(barcode(30)).numero, numeroCaixa(30));
    // Two blanks in front of the barcode must not shift the positions from which the box number is
    // taken.
    EXPECT_EQ(context->barcodeLayouts().numeroCaixa(QStringLiteral("  ") + barcode(30)).numero,
              numeroCaixa(30));
    EXPECT_EQ(context->database(), QStringLiteral("Data_Base"));
}
