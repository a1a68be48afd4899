// Reading pallet and box labels into pallets through the real pallet window: every check of a box
// label in order with its message, pallet labels, routing by length, the keyboard wedge, a full
// pallet, and the package's own re-check when another terminal takes the box first.
#include "db/DatabaseError.h"
#include "pallets/PalletFixture.h"
#include "pallets/U_Pallet.h"
#include "platform/FormatSettings.h"
#include "platform/gui/SoundPlayer.h"

#include <QPlainTextEdit>
#include <QPushButton>

using pallets::TF_Pallet;
using testsupport::PalletWindowFixture;
namespace win = testsupport::win;

namespace {

const QString kNoPallet =
    QStringLiteral("Nenhum pallet em montagem!\nLeia a etiqueta do pallet antes das caixas.");

// The window as an assembly of the pallet leaves it that asked for a box label at each reading.
void assembledWithBoxLabels(TF_Pallet& w, double pallet) {
    pallets::AssemblyLabels choices;
    choices.idPallet = pallet;
    choices.imprimeEtiquetaCaixaMontagem = true;
    choices.layoutCaixaMontagem = 40;
    w.reading().assembly = choices;
}

}  // namespace

// Each test builds its boxes with addBox, opens the window, feeds text to read() or single keys to
// keyboardWedge, and then compares messages, sounds, printed labels and database rows. A pallet
// label has to be read before a box can be added, since it sets reading().pallet, which the box
// checks and the package call work against. Messages, sounds and shown modals pile up during a
// test, so a test that wants to see one reading alone clears or drains them first.
class PalletReadingTest : public PalletWindowFixture {
protected:
    // OK sounds played since the last call (each message also plays its own error sound).
    int oks() {
        int count = 0;
        // playedSounds hands over the sounds recorded so far and starts afresh, so a call to oks()
        // can also serve just to throw away earlier sounds.
        for (const auto& played : win::playedSounds())
            count += played.sound == platform::SoundPlayer::Sound::Ok ? 1 : 0;
        return count;
    }
};

// Each row of the table pairs one box with one reason for refusal. Cases about orders use pallet
// 2, because it is bound to order 100.
TEST_F(PalletReadingTest, each_box_check_refuses_with_its_message_and_changes_nothing) {
    addBox(20, 10, {}, {}, 0, 1);  // shipped
    addBox(21, 10, {}, {}, 1, 0);  // cancelled
    addBox(22, 13);                // line of another origin
    addBox(23, 11);                // another product
    addBox(24, 10, {}, 200);       // order of destination 2
    // Order 300 has destination 1, like the pallet's order 100, so box 25 gets past the
    // destination check that stops box 24 and reaches the comparison of the orders themselves: 300
    // against 100.
    exec(
        QStringLiteral("insert into norda_ven.ordem_venda (id_ordem_venda, descricao, id_destino_abate) "
                       "values (300, 'OV 300', 1)"));
    addBox(25, 10, {}, 300);  // another order of the pallet's destination
    open();
    const struct {
        int pallet;
        int serial;
        const char* code;
        const char* message;
    } cases[] = {
        {1, 99, "1001", "Etiqueta não localizada!"},
        {1, 22, "2001", "Atenção! Tipo de Linha do Produto,  diferente das Outras Etiquetas deste Pallet."},
        {1, 1, "1001", "Esta Etiqueta já pertence ao Pallet 1!"},
        {1, 20, "1001", "Esta etiqueta está expedida no sistema !"},
        {1, 21, "1001", "Esta etiqueta está cancelada no sistema !"},
        {2, 24, "1001", "Esta etiqueta pertence a uma Ordem Venda com o Destino Abate Diferente do Pallet!"},
        {1, 23, "1002", "Não é possível inserir este produto neste pallet!\nProduto inválido!"},
        {2, 25, "1001", "Esta caixa não pertence ao contrato (Ordem Venda) nº 100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // The label sets the pallet for this case and leaves a sound of its own; clearing messages
        // and discarding oks() removes its traces, so what is compared below comes from the box
        // alone.
        read(palletLabel(c.pallet));
        messages.clear();
        oks();
        read(barcode(c.serial, QString::fromLatin1(c.code)));
        EXPECT_EQ(messages, QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(oks(), 0);
    }
    // Box 1 is left out: it was on pallet 1 from the start, so its refusal cannot show as an empty
    // pallet.
    for (int box : {20, 21, 22, 23, 24, 25})
        EXPECT_TRUE(palletOf(box).isNull()) << box;
}

TEST_F(PalletReadingTest, a_free_box_is_added_with_the_ok_sound_and_its_label) {
    addBox(30, 10);
    addBox(31, 12);  // a product that may stand in for the pallet's
    TF_Pallet& w = open();
    assembledWithBoxLabels(w, 1);
    read(palletLabel(1));
    EXPECT_EQ(oks(), 1);
    read(barcode(30));
    read(barcode(31, QStringLiteral("1003")));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    EXPECT_EQ(oks(), 2);
    EXPECT_EQ(palletOf(30).toInt(), 1);
    EXPECT_EQ(palletOf(31).toInt(), 1);
    EXPECT_EQ(labels, (QStringList{numeroCaixa(30), numeroCaixa(31)}));
    EXPECT_EQ(situation(1), QStringLiteral("C"));  // three boxes: the product's pallet quantity
    EXPECT_TRUE(w.MemoAuditoria->toPlainText().contains(QStringLiteral("ComPacket:") + barcode(30)));
}

TEST_F(PalletReadingTest, a_box_on_another_pallet_asks_to_open_that_pallet) {
    TF_Pallet& w = open();
    read(palletLabel(1));
    answers = {false};
    // Code 1002 is a product that pallet 1 refuses, yet the question about pallet 5 is what
    // appears, so a box on another pallet is noticed before its product is checked.
    read(barcode(5, QStringLiteral("1002")));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], QStringLiteral("Esta Etiqueta pertence ao Pallet \"5\" que não está em montagem "
                                          "neste momento.\nDeseja abrir o pallet para montagem?"));
    EXPECT_EQ(w.reading().pallet, 1);

    answers = {true};
    read(barcode(5, QStringLiteral("1002")));
    EXPECT_EQ(w.reading().pallet, 5);
    EXPECT_EQ(palletOf(5).toInt(), 5);  // the box itself is not moved by this reading
    EXPECT_EQ(w.Q_Pallet.fieldByName(QStringLiteral("ID_PALLET")).asInteger(), 5);
}

TEST_F(PalletReadingTest, box_labels_are_printed_only_for_boxes_the_assembly_adds_to_its_own_pallet) {
    exec(QStringLiteral(
        "insert into norda_ven.layout_exp (id_layout_exp, ativo, destino) values (7, 1, 'ET')"));
    for (int serial : {30, 31, 32, 33})
        addBox(serial, 10);
    TF_Pallet& w = open();
    answerAssembly(QStringLiteral("7"));
    win::press(Qt::Key_F2);
    ASSERT_EQ(w.reading().pallet, 50);
    read(barcode(30));
    EXPECT_EQ(labels, QStringList{numeroCaixa(30)});

    // The assembly goes on with another pallet (a box of it, answered "&Sim"): its boxes get none.
    answers = {true};
    read(barcode(1));
    ASSERT_EQ(w.reading().pallet, 1);
    read(barcode(31));
    EXPECT_EQ(palletOf(31).toInt(), 1);
    // Back on the assembly's own pallet, they do again.
    read(palletLabel(50));
    read(barcode(32));
    EXPECT_EQ(labels, (QStringList{numeroCaixa(30), numeroCaixa(32)}));

    // Left with "Suspender", the same pallet read again is no longer the assembly's.
    win::press(Qt::Key_F2);
    win::press(Qt::Key_F1);
    read(palletLabel(50));
    read(barcode(33));
    EXPECT_EQ(palletOf(33).toInt(), 50);
    EXPECT_EQ(labels, (QStringList{numeroCaixa(30), numeroCaixa(32)}));
}

TEST_F(PalletReadingTest, a_full_pallet_is_closed_instead_of_taking_the_box) {
    addBox(30, 10);
    open();
    read(palletLabel(4));
    // Reading the full pallet's label already closes it.
    EXPECT_EQ(messages, QStringList{QStringLiteral("Pallet concluido! ")});
    EXPECT_EQ(situation(4), QStringLiteral("C"));
    read(barcode(30));
    EXPECT_EQ(messages,
              (QStringList{QStringLiteral("Pallet concluido! "), QStringLiteral("Pallet já concluído! ")}));
    EXPECT_TRUE(palletOf(30).isNull());
}

// Filling and closing are two steps. Box 31 brings the count to three and the package writes C,
// but the window says nothing yet; box 32 finds the pallet complete, stays off it and sets off the
// closing messages.
TEST_F(PalletReadingTest, the_box_after_the_one_that_filled_the_pallet_closes_it_with_its_message) {
    exec(QStringLiteral("update norda_pcp.parametros set imp_etiqueta_montagem_pallet = 1"));
    for (int serial : {30, 31, 32})
        addBox(serial, 10);
    TF_Pallet& w = open();
    read(palletLabel(1));
    read(barcode(30));
    read(barcode(31));  // the third box: the package marks the pallet complete
    ASSERT_EQ(situation(1), QStringLiteral("C"));
    EXPECT_FALSE(w.B_Encerrar->isEnabled());
    EXPECT_TRUE(messages.isEmpty());

    read(barcode(32));
    EXPECT_EQ(messages, (QStringList{QStringLiteral("Pallet já concluído! "),
                                     QStringLiteral("Pallet Encerrado! Deseja Imprimir a Etiqueta?")}));
    EXPECT_TRUE(palletOf(32).isNull());

    // Assembling: "&Sim" prints the pallet label and opens the next assembly.
    w.operacao = QStringLiteral("M");
    messages.clear();
    // Called to empty the record of modals, so a TF_PalletMontar found below was opened by the
    // reading that follows.
    win::shownModals();
    answers = {true};
    read(barcode(32));
    EXPECT_EQ(messages.size(), 2);
    bool assembly = false;
    for (const auto& shown : win::shownModals())
        assembly = assembly || shown.className == u"pallets::TF_PalletMontar";
    EXPECT_TRUE(assembly);
    EXPECT_TRUE(palletOf(32).isNull());
}

TEST_F(PalletReadingTest, pallet_labels_select_the_pallet_or_say_why_not) {
    TF_Pallet& w = open();
    read(QStringLiteral("P999999999999"));
    EXPECT_EQ(lastMessage(), QStringLiteral("Pallet inválido !"));
    read(palletLabel(3));
    EXPECT_EQ(lastMessage(), QStringLiteral("Pallet encerrado! "));
    w.reading().DadosEntrada = QStringLiteral("X123");
    w.reading().LePallet();
    EXPECT_EQ(lastMessage(), QStringLiteral("Pallet Inválido!"));

    read(palletLabel(1));
    EXPECT_EQ(w.reading().pallet, 1);
    EXPECT_THROW(read(QStringLiteral("PABC")), platform::ConversionError);
    EXPECT_EQ(w.reading().pallet, 1);
    // Only the pallet being filled joined the list: not the closed one, nor a label that names none.
    EXPECT_EQ(
        value(QStringLiteral("select count(distinct numero) from norda.clausula_in where chave = 0")).toInt(),
        1);
}

TEST_F(PalletReadingTest, a_label_of_no_pallet_leaves_none_being_filled_and_a_box_then_says_so) {
    addBox(30, 10);
    TF_Pallet& w = open();
    read(palletLabel(1));
    read(QStringLiteral("P000000000099"));
    EXPECT_EQ(lastMessage(), QStringLiteral("Pallet inválido !"));
    EXPECT_FALSE(w.reading().pallet) << "the box read next must not go to pallet 1";

    messages.clear();
    read(barcode(30));  // no pallet being filled: a message, never a database error
    EXPECT_EQ(messages, QStringList{kNoPallet});
    EXPECT_TRUE(palletOf(30).isNull());
    EXPECT_TRUE(win::shownBoxes().isEmpty());
}

TEST_F(PalletReadingTest, a_closed_pallet_never_becomes_the_pallet_being_filled) {
    addBox(30, 10);
    addBox(33, 10, 3);
    const QString encerrado = QStringLiteral("Pallet encerrado! ");
    const QString pertence = QStringLiteral(
        "Esta Etiqueta pertence ao Pallet \"3\" que não está em montagem neste momento.\n"
        "Deseja abrir o pallet para montagem?");
    const struct {
        const char* how;
        QString reading;
        QStringList messages;
    } cases[] = {
        {"its label", palletLabel(3), {encerrado}},
        {"a box of it, answered Sim", barcode(33), {pertence, encerrado}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        TF_Pallet& w = open();
        read(palletLabel(1));
        messages.clear();
        answers = {true};
        read(c.reading);
        EXPECT_EQ(messages, c.messages);
        EXPECT_FALSE(w.reading().pallet) << "neither pallet 3 nor the pallet filled before it";

        // The next box is told by the window, and the package never sees it.
        messages.clear();
        read(barcode(30));
        EXPECT_EQ(messages, QStringList{kNoPallet});
        EXPECT_TRUE(palletOf(30).isNull());
        EXPECT_TRUE(win::shownBoxes().isEmpty());
    }
    EXPECT_EQ(boxesOn(3), 1);
}

TEST_F(PalletReadingTest, barcodes_of_a_length_without_layout_or_too_short_for_it_change_nothing) {
    addBox(30, 10);
    open();
    read(palletLabel(1));
    read(QStringLiteral("12345"));
    EXPECT_EQ(lastMessage(), QStringLiteral("Código de Barras não parametrizado!"));

    // A layout whose box number runs past the end of the barcode of its length.
    exec(QStringLiteral(
        "insert into norda_pcp.parametro_codigo_barras (id_parametro_codigo_barras, campo_chave, "
        "descricao) values (2, 12, 'Curta')"));
    // Ten digits from position 5 need at least 14 characters, but this layout serves barcodes of
    // 12. The reading must give the same refusal as a length without layout, and not a box number
    // cut short.
    exec(
        QStringLiteral("insert into norda_pcp.item_parametro_codigo_barras (id_item_param_codigo_barras, "
                       "id_parametro_codigo_barras, coluna_relacionada, posicao, qtd_digitos) "
                       "values (3, 2, 'NUMERO_CAIXA', 5, 10)"));
    messages.clear();
    read(QStringLiteral("123456789012"));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Código de Barras não parametrizado!")});
    EXPECT_EQ(boxesOn(1), 1);
}

TEST_F(PalletReadingTest, a_refused_add_rolls_back_shows_both_texts_and_prints_no_label) {
    addBox(30, 10);
    TF_Pallet& w = open();
    assembledWithBoxLabels(w, 1);
    read(palletLabel(1));
    exec(QStringLiteral(
        "update norda_pcp.pallet set situacao = 'E' where id_pallet = 1"));  // closed meanwhile
    try {
        read(barcode(30));
        FAIL() << "added to a closed pallet";
    } catch (const db::DatabaseError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("ORA-20102: Pallet 1 está encerrado.\nProblemas na inserção da "
                                              "Etiqueta.\nProcesso Cancelado!"));
    }
    EXPECT_TRUE(palletOf(30).isNull());
    EXPECT_TRUE(labels.isEmpty());
    EXPECT_FALSE(session().inTransaction());
}

TEST_F(PalletReadingTest, a_box_another_terminal_takes_after_the_checks_is_refused_by_the_package) {
    addBox(30, 10);
    TF_Pallet& w = open();
    read(palletLabel(1));
    // The window has found the box free; the other terminal puts it on pallet 5 before the
    // window's call reaches the package.
    bool taken = false;
    // The hook is set after the pallet label was read, so it first fires while box 30 is being
    // looked up. The taken flag lets it act once, even if the query opens again. It uses its own
    // session, as another terminal would; the window's session would make the call part of the
    // window's own work.
    w.Q_BuscaPallet.afterOpen = [&](db::Query&) {
        if (taken)
            return;
        taken = true;
        auto other = openSession();
        other->execute(QStringLiteral("BEGIN norda_pcp.pkg_pallet.adiciona_caixa_pallet(:p, null, :b); END;"),
                       {{"p", 5}, {"b", 30}});
    };
    try {
        read(barcode(30));
        FAIL() << "the box went on two pallets";
    } catch (const db::DatabaseError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("ORA-20102: A caixa ") + numeroCaixa(30) +
                                           QStringLiteral(" já está no pallet 5.")))
            << e.message().toStdString();
        EXPECT_TRUE(e.message().endsWith(QStringLiteral("Processo Cancelado!")));
    }
    EXPECT_TRUE(taken);
    EXPECT_EQ(palletOf(30).toInt(), 5);
    EXPECT_EQ(boxesOn(1), 1);
    EXPECT_FALSE(session().inTransaction());
}

TEST_F(PalletReadingTest, the_keyboard_wedge_waits_for_a_whole_label_and_starts_over_after_each) {
    addBox(30, 10);
    TF_Pallet& w = open();
    pallets::PalletReading& reading = w.reading();
    reading.vScannerRecepcao = 0;
    for (QChar c : palletLabel(1))
        reading.keyboardWedge(c);
    EXPECT_EQ(reading.pallet, 1);
    EXPECT_TRUE(reading.bufferTeclado.isEmpty());

    const QString code = barcode(30);
    // A box barcode has 40 characters. After 39 nothing has been read, the x is passed over
    // without taking a place, and code[39] completes the label; had the x been kept, it would have
    // been the fortieth.
    for (int i = 0; i < 39; ++i)
        reading.keyboardWedge(code[i]);
    EXPECT_TRUE(palletOf(30).isNull());
    EXPECT_FALSE(reading.keyboardWedge(QLatin1Char('x')));  // not collected
    reading.keyboardWedge(code[39]);
    EXPECT_EQ(palletOf(30).toInt(), 1);
    EXPECT_TRUE(reading.bufferTeclado.isEmpty());

    // With no layouts left, the fortieth key still ends the label: it is refused and the buffer
    // emptied, so a bad label does not run into the next. The items go first because they refer to
    // the layouts.
    exec(QStringLiteral("delete from norda_pcp.item_parametro_codigo_barras"));
    exec(QStringLiteral("delete from norda_pcp.parametro_codigo_barras"));
    for (QChar c : code)
        reading.keyboardWedge(c);
    EXPECT_EQ(lastMessage(), QStringLiteral("Código de Barras não parametrizado!"));
    EXPECT_TRUE(reading.bufferTeclado.isEmpty());

    reading.vScannerRecepcao = 1;
    EXPECT_FALSE(reading.keyboardWedge(QLatin1Char('1')));
}
