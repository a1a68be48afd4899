// The label number dialog of second copies, as the pallet window shows it: with the station object
// and the shared message window up, readings from a pseudo-terminal scanner or typed by hand, the
// reason that OK asks for, the lookup by product and the scanner set-up behind F8.
#include "inquiry/U_ImpressaoEtiquetasDetalhe.h"

#include "platform/ComDataPacket.h"
#include "platform/ComPort.h"
#include "platform/DateTimeFormat.h"
#include "station/U_ImpressaoEtiquetas.h"
#include "ui/U_ImpressaoEtiquetasMensagem.h"

#include "support/PtyScanner.h"
#include "support/WindowTest.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <memory>

using inquiry::TF_ImpressaoEtiquetasDetalhe;
using testsupport::ErpWindowTest;
namespace win = testsupport::win;

namespace {

// Drives the dialog against a small plant in the test database and checks its labels, its messages
// and the box it hands over through escolhida(). SetUp inserts the plant, installs the message
// window and the station object, and answers messages automatically while collecting their texts.
// A test then adds boxes and, where needed, a reader row before open() shows the dialog. Readings
// come in as keystrokes, as bytes through a pseudo-terminal, or straight into the packet handler.
// TearDown destroys the dialog before the two objects it works with.
const QString kInexistenteOuExpedida = QStringLiteral(
    "Número de Etiqueta inexistente ou já expedida!\nCaso a etiqueta for expedida, utilize a reimpressão.");

// A box as the tests need it; the rest of its row is the plant's usual.
struct Caixa {
    // numeroCaixa() turns this into the stored number, so two boxes with equal serials share one
    // number.
    int serial = 0;
    int produto = 10;  // sequencial_produto
    int expedido = 0;
    // A default QVariant is bound as NULL, which means the box is tied to no order.
    QVariant itemPedido{};  // id_item_pedido_lote: the box went out with an order
    // With 0 the lookup by product passes the box over.
    int producao = 1;
    double peso = 12.5;
    // Comes back as escolhida()->idLinhaProducao, which lets a test tell which box's data was
    // handed over.
    int linha = 4;  // id_linha_producao
};

}  // namespace

class ImpressaoEtiquetasDetalheTest : public ErpWindowTest {
protected:
    void SetUp() override {
        ErpWindowTest::SetUp();
        // The environment outlives the test, so the old value is kept for TearDown to put back.
        previousCache_ = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", QFile::encodeName(userFolder_.path()));  // PORT.INI of this test
        // The station name; useReader() writes its row for the same name, otherwise the dialog
        // would not get that reader.
        qputenv("ClientName", "BALANCA01");
        // Run in list order, with each row after the rows whose ids it names: the line before its
        // products, the table before its item.
        const char* plant[] = {
            "insert into norda_pcp.parametro_numero_etiqueta (codigo_empresa, imprime_empresa) values (1, 1)",
            "insert into norda_ven.linha (id_linha, descricao, origem) values (1, 'Desossa', 'D')",
            "insert into norda_ven.produto (sequencial_produto, codigo_produto, descricao, id_linha) "
            "values (10, '1001', 'Picanha Bovina', 1)",
            "insert into norda_ven.produto (sequencial_produto, codigo_produto, descricao, id_linha) "
            "values (11, '1002', 'Contra Filé', 1)",
            "insert into norda_pcp.parametro_lote (id_parametro_lote, numero_lote, descricao) "
            "values (5, 77, 'Lote 77')",
            "insert into norda_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa) values (20, 1)",
            // The order item prints its labels in language 3.
            "insert into norda_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, "
            "id_idioma) values (30, 20, 10, 3)",
            "insert into norda_pcp.motivo_segunda_via (id_motivo_segunda_via, descricao) "
            "values (1, 'Etiqueta danificada')",
            "insert into norda_pcp.motivo_segunda_via (id_motivo_segunda_via, descricao) "
            "values (2, 'Etiqueta ilegível')",
            // Box labels of 40 characters carry the number and the factory; a 20-character layout
            // places the number past its end; a 30-character one names no number at all.
            "insert into norda_pcp.parametro_codigo_barras (id_parametro_codigo_barras, campo_chave, "
            "descricao) "
            "values (1, 40, 'Etiqueta de caixa')",
            "insert into norda_pcp.parametro_codigo_barras (id_parametro_codigo_barras, campo_chave, "
            "descricao) "
            "values (2, 20, 'Etiqueta curta')",
            "insert into norda_pcp.parametro_codigo_barras (id_parametro_codigo_barras, campo_chave, "
            "descricao) "
            "values (3, 30, 'Etiqueta de produto')",
        };
        for (const char* sql : plant)
            exec(QString::fromUtf8(sql));
        // Positions count from 1. In a 40-character label the product, date and weight take 8 + 6
        // + 6 = 20 characters, so the box number fills 21 to 30 and the factory 31 to 34. In the
        // 20-character layout a number of 10 digits from 15 would end at 24, past the label. The
        // layout is chosen by the label's length, which campo_chave holds.
        const struct {
            int id, layout;
            const char* coluna;
            int posicao, digitos;
        } items[] = {{1, 1, "NUMERO_CAIXA", 21, 10},
                     {2, 1, "CODIGO_FABRICA", 31, 4},
                     {3, 2, "NUMERO_CAIXA", 15, 10},
                     {4, 3, "CODIGO_PRODUTO", 1, 8}};
        for (const auto& i : items)
            exec(QStringLiteral(
                     "insert into norda_pcp.item_parametro_codigo_barras (id_item_param_codigo_barras, "
                     "id_parametro_codigo_barras, coluna_relacionada, posicao, qtd_digitos) "
                     "values (:id, :l, :c, :p, :d)"),
                 {{"id", i.id},
                  {"l", i.layout},
                  {"c", QString::fromLatin1(i.coluna)},
                  {"p", i.posicao},
                  {"d", i.digitos}});

        // As during a second copy: the pallet window's message window and the station object.
        mensagens_ = std::make_unique<ui::TF_ImpressaoEtiquetasMensagem>();
        ui::setF_ImpressaoEtiquetasMensagem(mensagens_.get());
        estacao_ = std::make_unique<station::TF_ImpressaoEtiquetas>();
        station::setF_ImpressaoEtiquetas(estacao_.get());
        estacao_->segunda_via = true;
        // A message window is modal and would hold the test, so it is dismissed here as soon as it
        // is shown. The text is taken before the click that closes it. Other dialogs are left to
        // the actions that a test sets for them.
        ui::Modal::setDefaultAction([this](QDialog& dialog) {
            if (auto* m = qobject_cast<ui::TF_ImpressaoEtiquetasMensagem*>(&dialog)) {
                messages << m->Panel1->text();
                m->SpeedButton1->click();
            }
        });
    }

    void TearDown() override {
        // The dialog goes first because it uses the station object and the message window, then
        // those two in the reverse of their creation.
        dialog_.reset();
        estacao_.reset();
        mensagens_.reset();
        qputenv("XDG_CACHE_HOME", previousCache_);
        qunsetenv("ClientName");
        ErpWindowTest::TearDown();
    }

    // Ten digits of serial and the four of the factory: 30 gives "00000000300001". This is the
    // form stored in numero_caixa and the one the dialog puts together from a label's two fields.
    static QString numeroCaixa(int serial) {
        return QStringLiteral("%1").arg(serial, 10, 10, QLatin1Char('0')) + QStringLiteral("0001");
    }
    // Product (8), production date (6), weight (6), box number (10), factory (4), filler (6).
    static QString barcode(int serial) {
        // The first 20 characters are the same for each box: product 1001 padded to 8, 15/12/2026
        // as 261215 and 12.5 as 012500. With the 14 of numeroCaixa() and 6 of filler the label has
        // 40 characters, the length that selects the first layout.
        return QStringLiteral("00001001261215012500") + numeroCaixa(serial) + QStringLiteral("000000");
    }

    // Returns the box's id_lote_entrada.
    int addBox(const Caixa& c) {
        // The tare is fixed at 0.75, so the usual net weight of 12.5 shows a gross weight of
        // 13.250. The production date is the same for all boxes, so of two boxes the later one is
        // told by its higher id and number, not by its date. Item 30 gives the box its label
        // language.
        exec(QStringLiteral(
                 "insert into norda_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, "
                 "peso, tara_total, quantidade, data_producao, id_parametro_lote, id_item_tabela_pcp, "
                 "expedido, id_item_pedido_lote, producao, usuario_criacao, id_linha_producao) "
                 "values (:id, :n, :p, :peso, 0.75, 2, to_date('15/12/2026', 'dd/mm/yyyy'), 5, 30, :e, "
                 ":ip, :prod, 'OPERADOR1', :linha)"),
             {{"id", ++boxes_},
              {"n", numeroCaixa(c.serial)},
              {"p", c.produto},
              {"peso", c.peso},
              {"e", c.expedido},
              {"ip", c.itemPedido},
              {"prod", c.producao},
              {"linha", c.linha}});
        return boxes_;
    }

    // "S" is a scanner on a serial port, "L" one that types like a keyboard. The id is fixed at 1,
    // so a test that changes the reader deletes the old row first. Without this call the station
    // has no reader row and the dialog starts with typed numbers. CR LF ends a reading.
    void useReader(const QString& tipo, const QString& device = {}, int semPortaSerial = 0) {
        exec(QStringLiteral(
                 "insert into norda_pcp.parametro_balanca (id_parametro_balanca, codigo_empresa, estacao, "
                 "tipo_leitor, porta_leitor, bits_segundos_leitor, bits_dados_leitor, bits_parada_leitor, "
                 "paridade_leitor, controle_fluxo_leitor, string_fim_leitor, terminal_sem_porta_serial) "
                 "values (1, 1, 'BALANCA01', :t, :p, 9600, 8, 1, 'Nenhum', 'Nenhum', :fim, :sem)"),
             {{"t", tipo}, {"p", device}, {"fim", QStringLiteral("\r\n")}, {"sem", semPortaSerial}});
    }

    // A second call builds the new dialog before the assignment destroys the old one, and a
    // reference returned earlier is then invalid. Put the reader row in place before calling.
    TF_ImpressaoEtiquetasDetalhe& open() {
        dialog_ = std::make_unique<TF_ImpressaoEtiquetasDetalhe>();
        win::show(*dialog_);
        return *dialog_;
    }

    // Types the number and leaves the edit with Enter, as an operator does.
    void typeNumber(const QString& numero) {
        win::typeInto(dialog_->Edit1, numero);
        win::press(Qt::Key_Return);
    }
    // Does not leave the edit: the reason is checked when OK is pressed.
    void typeReason(const QString& motivo) { win::typeInto(dialog_->Edit3, motivo); }

    // OK is enabled only while a found box is shown, so the tests read this as the outcome of the
    // lookup.
    bool okEnabled() const {
        return win::find<QToolButton>(*dialog_, QStringLiteral("SpeedButton2"))->isEnabled();
    }
    QString shown(const char* label) const {
        return win::find<QLabel>(*dialog_, QString::fromLatin1(label))->text();
    }

    QStringList messages;  // each message of the shared message window, in order

    // Open to the tests because one reads the language from it and another removes it.
    std::unique_ptr<station::TF_ImpressaoEtiquetas> estacao_;

private:
    QTemporaryDir userFolder_;
    QByteArray previousCache_;
    std::unique_ptr<ui::TF_ImpressaoEtiquetasMensagem> mensagens_;
    std::unique_ptr<TF_ImpressaoEtiquetasDetalhe> dialog_;
    // Counts the boxes added and is also the last id given out, so the ids of a test start at 1.
    int boxes_ = 0;
};

// Takes one box through the whole dialog: OK refused before a box is found, then for a missing and
// for an unknown reason, and accepted at last with every field of the choice filled.
TEST_F(ImpressaoEtiquetasDetalheTest, ok_waits_for_a_found_box_and_a_reason_that_exists) {
    // The same number once went out with an order: that entry is not the box to copy.
    addBox({.serial = 30, .expedido = 1, .itemPedido = 9, .peso = 99, .linha = 5});
    const int caixa = addBox({.serial = 30});
    TF_ImpressaoEtiquetasDetalhe& d = open();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Informe o Número da Etiqueta...."));
    EXPECT_TRUE(d.TovexRadioButton2->isChecked()) << "no serial scanner: typed by hand";
    EXPECT_TRUE(d.pnlMotivoSegundaVia->isVisible());

    win::press(Qt::Key_F5);
    EXPECT_TRUE(d.isVisible()) << "F5 does nothing before a box is found";
    EXPECT_TRUE(messages.isEmpty());

    // The spaces around the number are not part of it and must not spoil the lookup.
    typeNumber(QStringLiteral(" ") + numeroCaixa(30) + QStringLiteral(" "));
    ASSERT_TRUE(okEnabled());
    // Found by its number, a box shows the product code padded to five digits; the lookup by
    // product shows it as stored, "1001".
    EXPECT_EQ(d.Label4->text(), QStringLiteral("01001 - Picanha Bovina"));
    EXPECT_EQ(shown("lblPesoLiquido"), QStringLiteral("12.500"));
    // Gross is net plus tare: 12.5 + 0.75 = 13.25, shown with three decimals.
    EXPECT_EQ(shown("lblPesoBruto"), QStringLiteral("13.250"));
    EXPECT_EQ(shown("lblTara"), QStringLiteral("0.750"));
    EXPECT_EQ(shown("lblNumeroSerie"), numeroCaixa(30));
    EXPECT_EQ(shown("lblLote"), QStringLiteral("77"));
    EXPECT_EQ(shown("lblQuantidade"), QStringLiteral("2"));
    EXPECT_EQ(shown("lblDataProducao"), platform::dateToStr(QDate(2026, 12, 15)));
    EXPECT_EQ(shown("lblUsuario"), QStringLiteral("OPERADOR1"));
    // The dialog leaves the language on the shared station object: the box points to item 30,
    // whose id_idioma is 3.
    EXPECT_EQ(estacao_->idioma_padrao, 3) << "the language of the box's order item";

    const struct {
        const char* motivo;
        QString refusal;
    } refused[] = {{"", QStringLiteral("É necessário informar o motivo!")},
                   {"99", QStringLiteral("Motivo informado (99) não encontrado!")}};
    for (const auto& r : refused) {
        SCOPED_TRACE(r.motivo);
        typeReason(QString::fromLatin1(r.motivo));
        messages.clear();
        win::press(Qt::Key_F5);
        EXPECT_EQ(messages, QStringList{r.refusal});
        EXPECT_TRUE(d.isVisible());
        // The cursor is back in the reason, so the operator can type another one at once.
        EXPECT_EQ(d.focusWidget(), d.Edit3);
        // A refused OK leaves no choice behind, although a box is found and shown.
        EXPECT_FALSE(d.escolhida());
    }

    typeReason(QStringLiteral("1"));
    win::press(Qt::Key_F5);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_FALSE(d.cancelou);
    EXPECT_EQ(d.Label21->text(), QStringLiteral("Etiqueta danificada"));
    ASSERT_TRUE(d.escolhida());
    EXPECT_EQ(d.escolhida()->numeroCaixa, numeroCaixa(30));
    // The unshipped box with id 2, not the shipped one that has the same number.
    EXPECT_EQ(d.escolhida()->idLoteEntrada.toInt(), caixa);
    EXPECT_EQ(d.escolhida()->idLinhaProducao.toInt(), 4);
    EXPECT_EQ(d.escolhida()->produto, QStringLiteral("01001 - Picanha Bovina"));
    EXPECT_EQ(d.escolhida()->idMotivo, 1);
}

TEST_F(ImpressaoEtiquetasDetalheTest, a_shipped_box_or_one_tied_to_an_order_is_inexistent_or_shipped) {
    addBox({.serial = 30});
    addBox({.serial = 31, .expedido = 1});
    addBox({.serial = 32, .itemPedido = 9});
    TF_ImpressaoEtiquetasDetalhe& d = open();
    // Box 31 is shipped, 32 is tied to an order and 33 was never added; all three get the same
    // message. Each round shows box 30 first, so that there is something for the refusal to clear.
    for (const int serial : {31, 32, 33}) {
        SCOPED_TRACE(serial);
        typeNumber(numeroCaixa(30));
        ASSERT_TRUE(okEnabled());
        messages.clear();
        typeNumber(numeroCaixa(serial));
        EXPECT_EQ(messages, QStringList{kInexistenteOuExpedida});
        EXPECT_FALSE(okEnabled()) << "OK would hand over the box that is no longer shown";
        EXPECT_EQ(d.Label4->text(), QString());
        // Cleared weights read "0.0", not "0.000" in the format of a found box.
        EXPECT_EQ(shown("lblPesoLiquido"), QStringLiteral("0.0"));
    }
}

TEST_F(ImpressaoEtiquetasDetalheTest,
       the_serial_scanner_finds_the_box_and_ignores_readings_without_a_layout) {
    testsupport::PtyScanner scanner;
    useReader(QStringLiteral("S"), scanner.device());
    addBox({.serial = 30});
    TF_ImpressaoEtiquetasDetalhe& d = open();
    // The port opens with the dialog, without any action by the operator, and the lamp turns
    // green.
    ASSERT_TRUE(d.ComPortLeitor->isOpen());
    EXPECT_EQ(d.ComLed3->palette().color(QPalette::Window), QColor(Qt::green));
    EXPECT_TRUE(d.TovexRadioButton1->isChecked());
    EXPECT_TRUE(d.Edit1->isReadOnly());
    // Qt calls slots in the order they were connected. This one is connected after open(), so when
    // the count rises, the slots connected before it have already dealt with the reading.
    int packets = 0;
    QObject::connect(d.DataPacketLeitor, &platform::ComDataPacket::packet, [&] { ++packets; });

    scanner.sendLine(barcode(30));
    ASSERT_TRUE(testsupport::waitFor([&] { return packets == 1; }));
    EXPECT_EQ(d.Edit1->text(), numeroCaixa(30));
    EXPECT_TRUE(okEnabled());
    EXPECT_EQ(d.Label4->text(), QStringLiteral("01001 - Picanha Bovina"));
    EXPECT_EQ(estacao_->idioma_padrao, 3);
    const auto sounds = win::playedSounds();
    ASSERT_EQ(sounds.size(), 1);
    EXPECT_EQ(sounds[0].sound, platform::SoundPlayer::Sound::Ok);

    scanner.sendLine(QStringLiteral("7891234567895"));  // a product's EAN: no layout of 13
    // This reading changes nothing on the dialog, so the packet count is the only sign that it has
    // arrived and the checks below are not made too early.
    ASSERT_TRUE(testsupport::waitFor([&] { return packets == 2; }));
    EXPECT_EQ(d.Edit1->text(), numeroCaixa(30));
    EXPECT_EQ(d.Label4->text(), QStringLiteral("01001 - Picanha Bovina"));
    EXPECT_TRUE(okEnabled());
    EXPECT_TRUE(messages.isEmpty());

    scanner.sendLine(barcode(99));
    ASSERT_TRUE(testsupport::waitFor([&] { return packets == 3; }));
    // A scanned label that finds no box has a shorter message than a typed number, which also
    // mentions shipped boxes.
    EXPECT_EQ(messages, QStringList{QStringLiteral("Número de Etiqueta inexistente !")});
    EXPECT_EQ(d.Edit1->text(), QString());
    EXPECT_FALSE(okEnabled());

    // The offscreen platform activates a window shown from an event handler only later, when the
    // message is already gone: the dialog is given back the activation its modal message returns.
    QApplication::setActiveWindow(&d);
    // F4 cancels. The port must be closed by the time the dialog is gone, not when the object is
    // destroyed.
    win::press(Qt::Key_F4);
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_TRUE(d.cancelou);
    EXPECT_FALSE(d.escolhida()) << "Cancel hands over no box";
    EXPECT_FALSE(d.ComPortLeitor->isOpen()) << "the pallet window reopens its reader on the same port";
    EXPECT_EQ(d.ComLed3->palette().color(QPalette::Window), QColor(Qt::red));
}

// Unlike a reading whose length matches no layout, a reading that has a layout but leads to no box
// clears the dialog. The 20-character one does so without a message, since its number would end at
// position 24. The 30-character one has only a product field in its layout and is reported as an
// invalid bar code.
TEST_F(ImpressaoEtiquetasDetalheTest, readings_that_name_no_box_take_the_shown_box_away) {
    addBox({.serial = 30});
    const struct {
        const char* what;
        QString reading;
        QStringList messages;
    } cases[] = {
        {"a label of a box that does not exist",
         barcode(99),
         {QStringLiteral("Número de Etiqueta inexistente !")}},
        {"a layout that places the number past the label's end", QStringLiteral("12345678901234567890"), {}},
        {"a layout without a box number",
         QStringLiteral("000010012612150125000000000000"),
         {QStringLiteral("Código de barra inválido !")}},
    };
    TF_ImpressaoEtiquetasDetalhe& d = open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Calls the packet handler directly, so no reader row and no port are needed. A good label
        // comes first in each round to give the bad one a box to take away.
        d.DataPacketLeitorPacket(barcode(30));
        ASSERT_TRUE(okEnabled());
        messages.clear();
        d.DataPacketLeitorPacket(c.reading);
        EXPECT_EQ(messages, c.messages);
        EXPECT_EQ(d.Edit1->text(), QString());
        EXPECT_EQ(d.Label4->text(), QString());
        EXPECT_FALSE(okEnabled());
    }
}

TEST_F(ImpressaoEtiquetasDetalheTest, a_keyboard_scanner_types_whole_labels_into_the_number) {
    useReader(QStringLiteral("L"));
    addBox({.serial = 30});
    TF_ImpressaoEtiquetasDetalhe& d = open();
    // The whole 40-character label lands in the edit; the layout cuts it down to the 14 digits of
    // the box number, which replace it.
    typeNumber(barcode(30));
    EXPECT_EQ(d.Edit1->text(), numeroCaixa(30));
    EXPECT_TRUE(okEnabled());
    EXPECT_EQ(shown("lblUsuario"), QStringLiteral("OPERADOR1"));
    EXPECT_TRUE(messages.isEmpty());

    typeNumber(numeroCaixa(30));
    EXPECT_TRUE(okEnabled()) << "a typed number has no layout and is looked up as it stands";
}

// Boxes 50 and 51 are the candidates for product 1001, and 51 is the newer. Box 52 is shipped and
// 53 not produced, so their higher ids do not count. The single box of product 1002 is shipped, so
// that lookup finds nothing.
TEST_F(ImpressaoEtiquetasDetalheTest, produto_hands_over_the_newest_produced_unshipped_box_of_the_product) {
    addBox({.serial = 50});
    const int newest = addBox({.serial = 51, .linha = 6});
    addBox({.serial = 52, .expedido = 1});
    addBox({.serial = 53, .producao = 0});
    addBox({.serial = 54, .produto = 11, .expedido = 1});
    TF_ImpressaoEtiquetasDetalhe& d = open();
    typeNumber(numeroCaixa(50));  // a box of another line shown first
    ASSERT_TRUE(okEnabled());
    // Switches the dialog to the lookup by product: the other box loses its tick, the number
    // becomes read-only and the product code can be typed.
    win::click(d.CheckBox2);
    EXPECT_FALSE(d.CheckBox1->isChecked());
    EXPECT_TRUE(d.Edit1->isReadOnly());
    ASSERT_FALSE(d.Edit2->isReadOnly());

    // Enter only looks up the product and shows its description; F9 then searches for the box.
    win::typeInto(d.Edit2, QStringLiteral("1001"));
    win::press(Qt::Key_Return);
    EXPECT_EQ(d.Label1->text(), QStringLiteral("Picanha Bovina"));
    win::press(Qt::Key_F9);
    EXPECT_EQ(d.Edit1->text(), numeroCaixa(51)) << "the caller copies the box the dialog shows";
    EXPECT_EQ(d.Label4->text(), QStringLiteral("1001 - Picanha Bovina"));
    EXPECT_EQ(shown("lblNumeroSerie"), numeroCaixa(51));
    EXPECT_TRUE(okEnabled());

    win::typeInto(d.Edit2, QStringLiteral("1002"));
    // F9 works straight from the edit too, without Enter first. The failed lookup also clears box
    // 51, which was still shown.
    win::press(Qt::Key_F9);
    EXPECT_EQ(messages,
              QStringList{QStringLiteral("Produto inválido ou com caixas já expedidas!\n"
                                         "Caso as caixas forem expedidas, utilize a reimpressão.")});
    EXPECT_EQ(d.Edit1->text(), QString());
    EXPECT_FALSE(okEnabled());

    // OK hands over the product's box with its own line, not the box looked up before it.
    win::typeInto(d.Edit2, QStringLiteral("1001"));
    win::press(Qt::Key_F9);
    typeReason(QStringLiteral("2"));
    win::press(Qt::Key_F5);
    ASSERT_TRUE(d.escolhida());
    EXPECT_EQ(d.escolhida()->numeroCaixa, numeroCaixa(51));
    EXPECT_EQ(d.escolhida()->idLoteEntrada.toInt(), newest);
    EXPECT_EQ(d.escolhida()->idLinhaProducao.toInt(), 6);
    EXPECT_EQ(d.escolhida()->produto, QStringLiteral("1001 - Picanha Bovina"));
    EXPECT_EQ(d.escolhida()->idMotivo, 2);
}

TEST_F(ImpressaoEtiquetasDetalheTest,
       f8_opens_the_scanner_set_up_only_with_a_serial_reader_and_never_confirms) {
    testsupport::PtyScanner scanner;
    const struct {
        const char* what;
        QString tipo;
        int semPortaSerial;
        bool setUp;
    } cases[] = {{"serial scanner", QStringLiteral("S"), 0, true},
                 {"keyboard scanner", QStringLiteral("L"), 0, false},
                 {"serial scanner on a terminal without ports", QStringLiteral("S"), 1, false}};
    addBox({.serial = 30});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round needs its own reader, and useReader() uses the same id each time.
        exec(QStringLiteral("delete from norda_pcp.parametro_balanca"));
        useReader(c.tipo, scanner.device(), c.semPortaSerial);
        TF_ImpressaoEtiquetasDetalhe& d = open();
        EXPECT_EQ(win::find<QToolButton>(d, QStringLiteral("SpeedButton3"))->isVisible(), c.setUp);
        d.DataPacketLeitorPacket(barcode(30));
        ASSERT_TRUE(okEnabled());
        // With a box found and a valid reason typed, OK would succeed. If F8 confirmed, the dialog
        // would close and the last check of the round would fail.
        typeReason(QStringLiteral("1"));
        win::shownModals();  // forgets the windows shown so far

        // Set only where a window is expected; in the other rounds no modal opens that would use
        // up the answer.
        if (c.setUp)
            win::answerNextModal(QDialog::Rejected);
        win::press(Qt::Key_F8);
        const auto modals = win::shownModals();
        // Without a serial reader, or on a terminal without ports, F8 opens nothing, just as its
        // button is hidden.
        ASSERT_EQ(modals.size(), c.setUp ? 1 : 0);
        if (c.setUp) {
            EXPECT_EQ(modals[0].className, QStringLiteral("peripherals::ComPortSettingsDialog"));
            EXPECT_TRUE(d.ComPortLeitor->isOpen()) << "reopened after the set-up";
        }
        EXPECT_TRUE(d.isVisible()) << "F8 is not OK";
    }
}

TEST_F(ImpressaoEtiquetasDetalheTest, the_reason_lookup_searches_descriptions_and_fills_the_reason) {
    TF_ImpressaoEtiquetasDetalhe& d = open();
    // Has to be set before F3, because the key press does not return until the modal lookup is
    // closed. "ileg" occurs in "Etiqueta ilegível" but not in "Etiqueta danificada", so one row is
    // left, reason 2.
    win::onNextModal([](QDialog& lookup) {
        win::typeInto(win::find<QLineEdit>(lookup, QStringLiteral("Word_Search")), QStringLiteral("ileg"));
        win::press(Qt::Key_Return);  // one row found: the lookup closes with it
    });
    // Typing nothing still puts the focus in the reason, where F3 looks up reasons.
    win::typeInto(d.Edit3, {});
    win::press(Qt::Key_F3);
    EXPECT_EQ(d.Edit3->text(), QStringLiteral("2"));
    EXPECT_EQ(d.Label21->text(), QStringLiteral("Etiqueta ilegível"));
}

// The station object receives the box's language, but finding a box and confirming it must not
// depend on it.
TEST_F(ImpressaoEtiquetasDetalheTest, without_a_station_object_a_box_is_still_found_and_confirmed) {
    estacao_.reset();
    addBox({.serial = 30});
    TF_ImpressaoEtiquetasDetalhe& d = open();
    typeNumber(numeroCaixa(30));
    typeReason(QStringLiteral("1"));
    win::press(Qt::Key_F5);
    EXPECT_EQ(d.result(), QDialog::Accepted);
}
