// The manual pallet window behind F9 of the pallet window and its box dialog: boxes added,
// transferred and removed through the pallet package, every refusal with its message and nothing
// changed, a package failure rolling the whole change back, readings by keyboard and by a serial
// scanner, and the "Pallet Manual" report printed to PDF.
#include "pallets/PalletFixture.h"
#include "pallets/RelatorioPalletManual.h"
#include "pallets/U_Pallet.h"
#include "pallets/U_PalletManual.h"
#include "pallets/U_PalletManualDetalhe.h"
#include "platform/ComPort.h"
#include "support/PtyScanner.h"
#include "ui/U_Preview.h"

#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

using pallets::TF_PalletManual;
using pallets::TF_PalletManualDetalhe;
using testsupport::PalletWindowFixture;
namespace win = testsupport::win;

// Seeds one box for each rule the manual window applies, opens the pallet window and gives its
// tests two ways in. Most tests build the box dialog directly through detalhe(), feed it a reading
// and press F5; the others press F9 and drive the nested windows by keys. Results are read back
// from the database with palletOf(), situation() and where(), so a test sees what was stored and
// not only what the screen shows.
class PalletManualTest : public PalletWindowFixture {
protected:
    void SetUp() override {
        PalletWindowFixture::SetUp();
        // Pallet 6: open and empty, product 1001. Order 300 shares the destination of order 100.
        exec(
            QStringLiteral("insert into norda_pcp.pallet (id_pallet, situacao, tipo, origem, data_abertura, "
                           "sequencial_produto) values (6, 'I', 'N', 'E', sysdate, 10)"));
        exec(
            QStringLiteral("insert into norda_ven.ordem_venda (id_ordem_venda, descricao, id_destino_abate) "
                           "values (300, 'OV 300', 1)"));
        // Boxes 20 to 27 start on no pallet, and 21 to 25 and 27 each break one rule. The third
        // argument of addBox is the pallet, the fourth the order, and the last two are the
        // cancelled and shipped flags: 21 passes 0, 1 and is shipped, 22 passes 1, 0 and is
        // cancelled. Box 20 is a plain good box, 25 has a product the pallet refuses, and 26 a
        // different product that it accepts.
        addBox(20, 10);
        addBox(21, 10, {}, {}, 0, 1);
        addBox(22, 10, {}, {}, 1, 0);
        addBox(23, 10);
        // Release is kept on the entry lot and not on the box, so box 23 is made unreleased
        // through the lot of the same number.
        exec(QStringLiteral("update norda_pcp.lote_entrada set liberado = 0 where id_lote_entrada = 23"));
        addBox(24, 10, {}, 200);
        addBox(25, 13);
        addBox(26, 12);
        addBox(27, 10, {}, 300);
        // Comes last because window() must exist before detalhe() can use it as the parent of the
        // dialog.
        open();
    }

    // The box dialog on its own, as the manual window opens it for a pallet.
    std::unique_ptr<TF_PalletManualDetalhe> detalhe(int tipoProcesso, int pallet = 0, int destino = 0) {
        // The test owns the dialog although it has a parent: destroying a QObject takes it off its
        // parent, so it is not deleted twice as long as it goes before the window does.
        auto d = std::make_unique<TF_PalletManualDetalhe>(&window());
        // The operation, pallet and destination are set before the dialog is shown, so it comes up
        // already knowing them. win::show returns with the dialog still open, which lets the test
        // go on sending readings and keys.
        d->tipoProcesso = tipoProcesso;
        d->id_pallet = pallet;
        d->id_destino_abate = destino;
        win::show(*d);
        return d;
    }
    // A table of where every box lies, to show that a refusal changed nothing.
    QList<QVariant> where() {
        // One entry per box in a fixed order, null for a box on no pallet, so two snapshots can be
        // compared with ==. Boxes that start on a pallet, such as 1, 5 and 41, stand beside the
        // free ones, so a box wrongly taken off shows up as well as one wrongly added.
        QList<QVariant> all;
        for (int box : {1, 5, 20, 21, 22, 23, 24, 25, 26, 27, 41, 42, 43})
            all << palletOf(box);
        return all;
    }
};

TEST_F(PalletManualTest, each_refused_box_says_why_and_changes_nothing) {
    // The two order cases use pallet 2, which is tied to order 100 and destination 1. Box 24
    // belongs to order 200 of another destination and fails on that. Box 27 belongs to order 300,
    // which shares destination 1, so it gets past the destination check and is refused for the
    // order itself.
    const struct {
        const char* name;
        QString reading;
        int pallet;
        int destino;
        QString message;
    } cases[] = {
        {"on this pallet", barcode(1), 1, 0, QStringLiteral("Esta Etiqueta já pertence a este Pallet !")},
        {"shipped", barcode(21), 1, 0, QStringLiteral("Esta etiqueta está expedida no sistema !")},
        {"cancelled", barcode(22), 1, 0, QStringLiteral("Esta etiqueta está cancelada no sistema !")},
        {"not released", barcode(23), 1, 0,
         QStringLiteral(
             "Esta etiqueta não está liberada no sistema.\nSerá necessário fazer a liberação antes "
             "de expedir!")},
        {"other destination", barcode(24), 2, 1,
         QStringLiteral("Esta etiqueta pertence a uma Ordem Venda com o Destino Abate Diferente do Pallet!")},
        {"other product", barcode(25), 1, 0,
         QStringLiteral("Não é possível inserir este produto neste pallet!\nProduto inválido!")},
        {"other order", barcode(27), 2, 1,
         QStringLiteral("Esta caixa não pertence ao contrato(Ordem Venda) nº 100")},
        {"unknown box", barcode(99), 1, 0, QStringLiteral("Caixa não localizada !")},
        {"nothing read", QString(), 1, 0, QStringLiteral("Etiqueta não localizada!")},
    };
    // Taken once, before the loop, so the comparison at the end covers all the cases together.
    const QList<QVariant> before = where();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        auto d = detalhe(TF_PalletManualDetalhe::Adiciona, c.pallet, c.destino);
        // The last case sends no packet, so F5 meets a dialog that has read nothing.
        if (!c.reading.isEmpty())
            d->ComDataPacketLeitorPacket(c.reading);
        win::press(Qt::Key_F5);
        // value(0) gives an empty string when no message came, so a missing message fails the
        // comparison instead of reading past the end of the list. Only the first text is compared.
        EXPECT_EQ(messages.value(0), c.message);
        EXPECT_TRUE(d->isVisible()) << "the dialog stays open for another label";
    }
    EXPECT_EQ(where(), before);
    EXPECT_EQ(situation(1), QStringLiteral("I"));
}

TEST_F(PalletManualTest, a_label_of_no_layout_is_refused_in_a_plain_box) {
    auto d = detalhe(TF_PalletManualDetalhe::Adiciona, 1);
    d->ComDataPacketLeitorPacket(QStringLiteral("12345"));
    // This refusal arrives as a message box and not in messages, which is why it is looked for
    // here. shownBoxes() hands over what was shown since its last call.
    const auto boxes = win::shownBoxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].kind, QStringLiteral("information"));
    EXPECT_EQ(boxes[0].text, QStringLiteral("Códio de Barras não parametrizado!"));
    EXPECT_TRUE(d->txtNumeroSerie->text().isEmpty());
}

TEST_F(PalletManualTest, boxes_are_added_also_as_a_similar_product_and_shown_before_ok) {
    // Box 20 has the pallet's own product and 26 the similar one. Each pass needs a new dialog
    // because a successful F5 closes it.
    for (const int box : {20, 26}) {
        SCOPED_TRACE(box);
        auto d = detalhe(TF_PalletManualDetalhe::Adiciona, 1);
        d->ComDataPacketLeitorPacket(barcode(box));
        // The number and weight are already filled in before F5, so the operator can check the box
        // before anything is stored.
        EXPECT_EQ(d->txtNumeroSerie->text(), numeroCaixa(box));
        EXPECT_EQ(d->txtPesoLiquido->text(), QStringLiteral("12,500"));
        win::press(Qt::Key_F5);
        EXPECT_FALSE(d->isVisible());
        EXPECT_EQ(d->result(), QDialog::Accepted);
        EXPECT_EQ(palletOf(box), 1);
    }
    // Pallet 1 starts with one box and gets two here: 1 + 2 = 3, the pallet quantity of the
    // product.
    EXPECT_EQ(situation(1), QStringLiteral("C")) << "three boxes of 1001 complete it";
    EXPECT_FALSE(session().inTransaction());
}

TEST_F(PalletManualTest, a_box_of_another_pallet_moves_only_when_the_operator_agrees) {
    // The refusal has to come first: it leaves box 1 on pallet 1, so the second pass starts from
    // the same state. After a transfer the box would already be on pallet 6 and the question would
    // not be the same.
    for (const bool sim : {false, true}) {
        SCOPED_TRACE(sim);
        messages.clear();
        answers = {sim};
        auto d = detalhe(TF_PalletManualDetalhe::Adiciona, 6);
        d->ComDataPacketLeitorPacket(barcode(1));
        win::press(Qt::Key_F5);
        EXPECT_EQ(messages, QStringList{QStringLiteral(
                                "Esta Etiqueta já pertence ao Pallet 1!    Deseja fazer a transferência?")});
        EXPECT_EQ(palletOf(1), sim ? 6 : 1);
        EXPECT_EQ(d->isVisible(), !sim);
    }
    // Box 1 was the only one on pallet 1, so the transfer leaves it empty.
    EXPECT_EQ(boxesOn(1), 0);
}

TEST_F(PalletManualTest, a_failing_package_call_rolls_the_whole_transfer_back) {
    auto d = detalhe(TF_PalletManualDetalhe::Adiciona, 6);
    d->ComDataPacketLeitorPacket(barcode(1));
    // Done after the label is read and before F5, so the transfer question is still asked and the
    // failure comes from the package call.
    exec(QStringLiteral(
        "update norda_pcp.pallet set situacao = 'E' where id_pallet = 6"));  // another terminal
    answers = {true};
    win::press(Qt::Key_F5);
    const auto boxes = win::shownBoxes();
    // One box carries both texts: the package's own error first, then the two lines the window
    // adds.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, QStringLiteral("ORA-20102: Pallet 6 está encerrado.\nProblemas na inserção da "
                                            "Etiqueta.\nProcesso Cancelado!"));
    // The box leaves pallet 1 before the add to pallet 6 fails. Were the two steps not in one
    // transaction, it would end up on no pallet.
    EXPECT_EQ(palletOf(1), 1) << "taken off pallet 1 and put back by the rollback";
    EXPECT_EQ(situation(1), QStringLiteral("I"));
    EXPECT_TRUE(d->isVisible());
    EXPECT_FALSE(session().inTransaction());
}

TEST_F(PalletManualTest, a_full_pallet_is_closed_instead_of_taking_the_box) {
    // The label question follows the closing; an assembly left earlier must not start again.
    exec(QStringLiteral("update norda_pcp.parametros set imp_etiqueta_montagem_pallet = 1"));
    // The window has been open since SetUp and its query still holds the old row, so it must be
    // reopened to see the changed parameter.
    window().Q_Parametros.close();
    window().Q_Parametros.open();
    window().operacao = QStringLiteral("M");
    // One answer is enough: the first message only informs, and the second asks about the label.
    answers = {true};
    auto d = detalhe(TF_PalletManualDetalhe::Adiciona, 4);
    d->ComDataPacketLeitorPacket(barcode(20));
    // Called for its side effect: it drops the windows recorded so far, so the loop below sees
    // only what F5 opens.
    win::shownModals();
    win::press(Qt::Key_F5);
    EXPECT_TRUE(palletOf(20).isNull());
    EXPECT_EQ(situation(4), QStringLiteral("C"));
    EXPECT_EQ(messages, (QStringList{QStringLiteral("Pallet já concluído! "),
                                     QStringLiteral("Pallet Encerrado! Deseja Imprimir a Etiqueta?")}));
    for (const auto& shown : win::shownModals())
        EXPECT_NE(shown.className, QStringLiteral("pallets::TF_PalletMontar"));
    // The dialog closes as accepted even though the box was not stored, because closing the pallet
    // is the outcome here.
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_FALSE(window().reading().pallet.has_value()) << "the pallet being filled is left alone";
}

TEST_F(PalletManualTest, removing_takes_a_box_off_whatever_pallet_it_is_on) {
    const QString semPallet = QStringLiteral("Esta caixa não pertence a nenhum pallet !");
    // The rows run in order and build on each other: the first declines, so box 41 is still on
    // pallet 4 for the second, which takes it off. Box 99 gets two messages, the second being the
    // one that also appears when nothing was read.
    const struct {
        int box;  // 0: F5 before any label was read
        std::deque<bool> answers;
        QStringList messages;
        QVariant after;
    } cases[] = {
        {41, {false}, {QStringLiteral("Confirma a retirada da caixa do Pallet 4 ?")}, 4},
        {41, {true}, {QStringLiteral("Confirma a retirada da caixa do Pallet 4 ?")}, QVariant()},
        {20, {}, {semPallet}, QVariant()},
        {99, {}, {QStringLiteral("Caixa não localizada !"), semPallet}, QVariant()},
        {0, {}, {semPallet}, QVariant()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        messages.clear();
        answers = c.answers;
        // Taken anew for each case, because the second one really does move a box.
        const QList<QVariant> before = where();
        // Opened for pallet 1 while box 41 lies on pallet 4: the removal follows the box and not
        // the pallet the dialog was opened for.
        auto d = detalhe(TF_PalletManualDetalhe::Retira, 1);
        if (c.box != 0)
            d->ComDataPacketLeitorPacket(barcode(c.box));
        win::press(Qt::Key_F5);
        EXPECT_EQ(messages, c.messages);
        EXPECT_EQ(palletOf(c.box), c.after);
        if (c.messages.last() == semPallet) {
            EXPECT_EQ(where(), before) << "nothing removed";
            EXPECT_TRUE(d->isVisible()) << "the dialog stays open for another label";
        }
    }
    EXPECT_EQ(boxesOn(1), 1) << "the pallet shown is not touched";
}

TEST_F(PalletManualTest, the_window_is_driven_by_keys_from_the_pallet_window) {
    // The checks sit in a callback that would simply not run if F9 opened nothing; this flag turns
    // that into a failure.
    bool opened = false;
    // The callback is registered before the key is pressed, since the press that opens a modal
    // window does not return until that window closes. The same order holds for each nested window
    // below.
    win::onNextModal<TF_PalletManual>([&](TF_PalletManual& w) {
        opened = true;
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Alocar Pallet Manualmente"));
        win::typeInto(w.EdtPallet, QStringLiteral("1"));
        win::press(Qt::Key_Return);
        EXPECT_EQ(w.txtProduto->text(), QStringLiteral("00001001 - Picanha Bovina"));
        // The product's pallet quantity is 3 and one box is on the pallet: 3 - 1 = 2.
        EXPECT_EQ(w.txtRestante->text(), QStringLiteral("2"));
        EXPECT_EQ(w.DBGrid1->model()->rowCount(), 1);
        EXPECT_TRUE(w.B_Exclui->isEnabled());

        win::onNextModal<TF_PalletManualDetalhe>([&](TF_PalletManualDetalhe& d) {
            win::typeInto(d.Edit1, barcode(20));
            win::press(Qt::Key_Return);
            // Return replaces the typed barcode with the box number taken from it.
            EXPECT_EQ(d.Edit1->text(), numeroCaixa(20));
            win::press(Qt::Key_F5);
        });
        win::press(Qt::Key_F1);
        EXPECT_EQ(w.DBGrid1->model()->rowCount(), 2) << "the grid follows the dialog";
        EXPECT_EQ(w.txtQtdeEtiquetas->text(), QStringLiteral("2"));

        win::onNextModal<ui::TF_Preview>([&](ui::TF_Preview& preview) { EXPECT_EQ(preview.pageCount(), 1); });
        win::click(w.B_Imprimir);

        messages.clear();
        win::typeInto(w.EdtPallet, QStringLiteral("3"));  // closed
        win::press(Qt::Key_Return);
        const auto boxes = win::shownBoxes();
        ASSERT_FALSE(boxes.isEmpty());
        EXPECT_EQ(boxes.last().text, QStringLiteral("Pallet não localizado!"));
        // A failed lookup also clears the grid, so the boxes of pallet 1 are not left standing
        // under another number.
        EXPECT_EQ(w.DBGrid1->model()->rowCount(), 0);

        w.EdtPallet->clear();
        win::press(Qt::Key_F1);
        // value(0) is the new message because the call above already took the earlier ones.
        EXPECT_EQ(
            win::shownBoxes().value(0).text,
            QStringLiteral("É necessário informar um Pallet válido para fazer a inclusão da etiqueta!"));
        // Closes the manual window, which lets the F9 press below return.
        win::press(Qt::Key_F10);
    });
    win::press(Qt::Key_F9);
    EXPECT_TRUE(opened);
    EXPECT_EQ(palletOf(20), 1);
}

TEST_F(PalletManualTest, a_serial_scanner_reads_the_box_into_the_dialog) {
    // The scanner comes first because its device name goes into the reader's row, and that row
    // must be stored before the dialog is shown, which is when its port is opened.
    testsupport::PtyScanner scanner;
    exec(QStringLiteral(
             "insert into norda_pcp.parametro_balanca (id_parametro_balanca, codigo_empresa, estacao, "
             "tipo_leitor, porta_leitor, bits_segundos_leitor, bits_dados_leitor, bits_parada_leitor, "
             "paridade_leitor, controle_fluxo_leitor) "
             "values (1, 1, 'BALANCA01', 'S', :p, 9600, 8, 1, 'Nenhum', 'Nenhum')"),
         {{"p", scanner.device()}});
    auto d = detalhe(TF_PalletManualDetalhe::Adiciona, 1);
    ASSERT_TRUE(d->ComPortLeitor->isOpen());
    EXPECT_TRUE(d->B_Configurar->isVisible());
    scanner.sendLine(barcode(20));
    // Serial data arrives through the event loop some time after it is sent, so the test waits for
    // the field to fill before it presses F5.
    ASSERT_TRUE(testsupport::waitFor([&] { return d->txtNumeroSerie->text() == numeroCaixa(20); }));
    win::press(Qt::Key_F5);
    EXPECT_EQ(palletOf(20), 1);
    EXPECT_FALSE(d->ComPortLeitor->isOpen()) << "closing the dialog closes its port";
}

// ---- the report -----------------------------------------------------------------------------------

class PalletManualReportTest : public PalletManualTest {
protected:
    // The report of a pallet as the window prints it, printed to PDF and read back as text.
    QString printed(int pallet) {
        // The window is never shown: the number is put straight into the edit and AtualizaGrid()
        // loads the pallet that relatorio() then describes.
        TF_PalletManual w(&window());
        w.EdtPallet->setText(QString::number(pallet));
        w.AtualizaGrid();
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString pdf = dir_.filePath(QStringLiteral("pallet.pdf"));
        printer.setOutputFileName(pdf);
        pallets::imprimeRelatorioPalletManual(printer, w.relatorio());
        QProcess pdftotext;
        // -layout keeps a caption and its value on one text line, which the patterns in the tests
        // rely on, and the final dash sends the text to standard output.
        pdftotext.start(QStringLiteral("/usr/bin/pdftotext"),
                        {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        // Also fails when the program could not be started, so a missing tool is not mistaken for
        // an empty report.
        EXPECT_TRUE(pdftotext.waitForFinished());
        return QString::fromUtf8(pdftotext.readAllStandardOutput());
    }
    // Each test gets its own fixture object and so its own directory, removed with it; the fixed
    // file name cannot clash between tests.
    QTemporaryDir dir_;
};

TEST_F(PalletManualReportTest, lists_the_pallet_its_boxes_and_totals) {
    const QString text = printed(4);
    EXPECT_TRUE(text.contains(QStringLiteral("Pallet Manual"))) << text.toStdString();
    // The word boundary keeps a number such as 40 from passing as pallet 4.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Pallet:\\s+4\\b"))));
    EXPECT_TRUE(text.contains(QStringLiteral("00001001 - Picanha Bovina")));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Quantidade Caixas:\\s+3\\b"))));
    EXPECT_TRUE(text.contains(QRegularExpression(numeroCaixa(42) + QStringLiteral("\\s+12,500"))));
    // Three boxes of 12,500 each: 3 x 12.5 = 37.5, written with a decimal comma.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Total:\\s+37,500"))));
    EXPECT_TRUE(text.contains(QStringLiteral("Pag.: 1")));
}

TEST_F(PalletManualReportTest, a_pallet_without_boxes_prints_an_empty_list) {
    const QString text = printed(6);
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Pallet:\\s+6\\b")))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Número de Série")));
    // \s also matches line breaks, so the pattern holds only if nothing but white space stands
    // between the last column heading and the total.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Data Produção\\s+Total:"))))
        << "no box line";
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Total:\\s+0,000"))));
}

TEST_F(PalletManualTest, f3_looks_the_pallet_up_and_the_grid_menu_keys_open_the_box_dialog) {
    bool opened = false;
    win::onNextModal<TF_PalletManual>([&](TF_PalletManual& w) {
        opened = true;
        w.EdtPallet->setFocus();
        // Cancelled: nothing chosen, nothing shown.
        win::onNextModal([](QDialog&) { win::press(Qt::Key_Escape); });
        win::press(Qt::Key_F3);
        EXPECT_TRUE(w.EdtPallet->text().isEmpty());
        EXPECT_EQ(w.DBGrid1->model()->rowCount(), 0);

        win::onNextModal([](QDialog& lookup) {
            // The callback knows the lookup only as a QDialog, so the search field has to be found
            // by its object name.
            auto* edit = win::find<QLineEdit>(lookup, QStringLiteral("Word_Search"));
            edit->setFocus();
            win::type(QStringLiteral("picanha"));
            win::press(Qt::Key_Return);
            win::press(Qt::Key_Return);
        });
        w.EdtPallet->setFocus();
        win::press(Qt::Key_F3);
        EXPECT_FALSE(w.EdtPallet->text().isEmpty()) << "the chosen pallet fills the edit";
        EXPECT_EQ(w.txtProduto->text(), QStringLiteral("00001001 - Picanha Bovina")) << "and is shown";

        // Insert and Ctrl+Delete on the grid are F1 and F2.
        w.EdtPallet->setText(QStringLiteral("1"));
        w.DBGrid1->setFocus();  // leaving the edit shows pallet 1
        ASSERT_EQ(w.DBGrid1->model()->rowCount(), 1);
        for (const auto& [key, modifiers, tipo] :
             {std::tuple{Qt::Key_Insert, Qt::KeyboardModifiers{}, int(TF_PalletManualDetalhe::Adiciona)},
              std::tuple{Qt::Key_Delete, Qt::KeyboardModifiers{Qt::ControlModifier},
                         int(TF_PalletManualDetalhe::Retira)}}) {
            // Stays -1 if no box dialog opens, so a key that does nothing fails the comparison
            // below.
            int seen = -1;
            win::onNextModal<TF_PalletManualDetalhe>([&](TF_PalletManualDetalhe& d) {
                seen = d.tipoProcesso;
                // Leaves the dialog without reading a label; only the operation it was opened for
                // matters here.
                win::press(Qt::Key_F4);
            });
            // These shortcuts belong to the grid, so it needs the focus again on each pass.
            w.DBGrid1->setFocus();
            win::press(key, modifiers);
            EXPECT_EQ(seen, tipo);
        }
        win::press(Qt::Key_F10);
    });
    win::press(Qt::Key_F9);
    EXPECT_TRUE(opened);
}
