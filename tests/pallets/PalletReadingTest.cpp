// Reading pallet and box labels into pallets, without the window: every check of a box label in
// order with its message, pallet labels, routing by length, and the keyboard wedge.
#include "db/DatabaseError.h"
#include "pallets/PalletFixture.h"
#include "pallets/PalletQueries.h"
#include "pallets/PalletReading.h"
#include "platform/FormatSettings.h"
#include "platform/NumberFormat.h"

#include <deque>

using pallets::PalletReading;
using testsupport::PalletFixture;

namespace {

// Records what the reading tells the operator; answers its questions from a queue.
class FakeWindow : public pallets::PalletReadingHost {
public:
    explicit FakeWindow(pallets::PalletQueries& q) : q_(q) {}
    PalletReading* reading = nullptr;
    QStringList messages;
    QStringList questions;
    std::deque<bool> answers;
    int oks = 0;
    int encerrar = 0;
    QStringList labels;
    QStringList auditLines;

    void audit(const QString& line) override { auditLines << line; }
    void message(const QString& text) override { messages << text; }
    bool question(const QString& text) override {
        questions << text;
        const bool yes = !answers.empty() && answers.front();
        if (!answers.empty())
            answers.pop_front();
        return yes;
    }
    void prepareMessage() override {}
    void restartReader() override {}
    void playOk() override { ++oks; }
    void refreshPallets() override {
        q_.Q_Pallet.close();
        q_.Q_Pallet.paramByName(QStringLiteral("ID_PALLET_MONTANDO"))
            .setAsFloat(reading->numero_pallet.isEmpty() ? 0 : platform::strToFloat(reading->numero_pallet));
        q_.Q_Pallet.open();
        if (!reading->numero_pallet.isEmpty())
            q_.Q_Pallet.locate(QStringLiteral("ID_PALLET"), platform::strToFloat(reading->numero_pallet));
    }
    void refreshTotals(const QVariant&) override {}
    void updateEncerrar() override {}
    void clickEncerrar() override { ++encerrar; }
    void printBoxLabel(const QString& numero) override { labels << numero; }

private:
    pallets::PalletQueries& q_;
};

}  // namespace

class PalletReadingTest : public PalletFixture {
protected:
    void SetUp() override {
        PalletFixture::SetUp();
        queries_ = std::make_unique<pallets::PalletQueries>();
        window_ = std::make_unique<FakeWindow>(*queries_);
        reading_ = std::make_unique<PalletReading>(*queries_, *window_);
        window_->reading = reading_.get();
        queries_->Q_Parametros.paramByName(QStringLiteral("codigo_empresa")).setAsFloat(1);
        queries_->Q_Parametros.open();
    }
    void TearDown() override {
        reading_.reset();
        window_.reset();
        queries_.reset();
        PalletFixture::TearDown();
    }
    void read(const QString& barcode) { reading_->ComDataPacketLeitorPacket(barcode); }
    QString lastMessage() const { return window_->messages.isEmpty() ? QString() : window_->messages.last(); }

    std::unique_ptr<pallets::PalletQueries> queries_;
    std::unique_ptr<FakeWindow> window_;
    std::unique_ptr<PalletReading> reading_;
};

TEST_F(PalletReadingTest, each_box_check_refuses_with_its_message_and_changes_nothing) {
    addBox(20, 10, {}, {}, 0, 1);    // shipped
    addBox(21, 10, {}, {}, 1, 0);    // cancelled
    addBox(22, 13);                  // line of another origin
    addBox(23, 11);                  // another product
    addBox(24, 10, {}, 200);         // order of destination 2
    exec(QStringLiteral("insert into norda_ven.ordem_venda (id_ordem_venda, descricao, id_destino_abate) "
                        "values (300, 'OV 300', 1)"));
    addBox(25, 10, {}, 300);         // another order of the pallet's destination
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
        read(palletLabel(c.pallet));
        window_->messages.clear();
        window_->oks = 0;
        read(barcode(c.serial, QString::fromLatin1(c.code)));
        EXPECT_EQ(window_->messages, QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(window_->oks, 0);
    }
    for (int box : {20, 21, 22, 23, 24, 25})
        EXPECT_TRUE(palletOf(box).isNull()) << box;
}

TEST_F(PalletReadingTest, a_free_box_is_added_with_the_ok_sound_and_its_label) {
    addBox(30, 10);
    addBox(31, 12);  // a product that may stand in for the pallet's
    reading_->imprimeEtiquetaCaixaMontagem = true;
    read(palletLabel(1));
    EXPECT_EQ(window_->oks, 1);
    read(barcode(30));
    read(barcode(31, QStringLiteral("1003")));
    EXPECT_TRUE(window_->messages.isEmpty()) << window_->messages.join(u'|').toStdString();
    EXPECT_EQ(window_->oks, 3);
    EXPECT_EQ(palletOf(30).toInt(), 1);
    EXPECT_EQ(palletOf(31).toInt(), 1);
    EXPECT_EQ(window_->labels, (QStringList{numeroCaixa(30), numeroCaixa(31)}));
    EXPECT_EQ(situation(1), QStringLiteral("C"));  // three boxes: the product's pallet quantity
    EXPECT_TRUE(window_->auditLines.contains(QStringLiteral("ComPacket:") + barcode(30)));
}

TEST_F(PalletReadingTest, a_box_on_another_pallet_asks_to_open_that_pallet) {
    read(palletLabel(1));
    window_->answers = {false};
    read(barcode(5, QStringLiteral("1002")));
    ASSERT_EQ(window_->questions.size(), 1);
    EXPECT_EQ(window_->questions[0], QStringLiteral("Esta Etiqueta pertence ao Pallet \"5\" que não está em montagem "
                                                    "neste momento.\nDeseja abrir o pallet para montagem?"));
    EXPECT_EQ(reading_->numero_pallet, QStringLiteral("000000000001"));

    window_->answers = {true};
    read(barcode(5, QStringLiteral("1002")));
    EXPECT_EQ(reading_->numero_pallet.toInt(), 5);
    EXPECT_EQ(palletOf(5).toInt(), 5);  // the box itself is not moved by this reading
    EXPECT_EQ(queries_->Q_Pallet.fieldByName(QStringLiteral("ID_PALLET")).asInteger(), 5);
}

TEST_F(PalletReadingTest, a_full_pallet_is_closed_instead_of_taking_the_box) {
    addBox(30, 10);
    read(palletLabel(4));
    // Reading the full pallet's label already closes it.
    EXPECT_EQ(window_->messages, QStringList{QStringLiteral("Pallet concluido! ")});
    EXPECT_EQ(situation(4), QStringLiteral("C"));
    read(barcode(30));
    EXPECT_EQ(window_->encerrar, 1);
    EXPECT_TRUE(palletOf(30).isNull());
}

TEST_F(PalletReadingTest, pallet_labels_select_the_pallet_or_say_why_not) {
    read(QStringLiteral("P999999999999"));
    EXPECT_EQ(lastMessage(), QStringLiteral("Pallet inválido !"));
    read(palletLabel(3));
    EXPECT_EQ(lastMessage(), QStringLiteral("Pallet encerrado! "));
    reading_->DadosEntrada = QStringLiteral("X123");
    reading_->LePallet();
    EXPECT_EQ(lastMessage(), QStringLiteral("Pallet Inválido!"));

    read(palletLabel(1));
    EXPECT_EQ(reading_->numero_pallet, QStringLiteral("000000000001"));
    EXPECT_THROW(read(QStringLiteral("PABC")), platform::ConversionError);
    EXPECT_EQ(reading_->numero_pallet, QStringLiteral("000000000001"));
    EXPECT_EQ(value(QStringLiteral("select count(distinct numero) from norda.clausula_in where chave = 0")).toInt(),
              2);
}

TEST_F(PalletReadingTest, barcodes_of_a_length_without_layout_and_boxes_without_a_pallet_change_nothing) {
    addBox(30, 10);
    read(QStringLiteral("12345"));
    EXPECT_EQ(lastMessage(), QStringLiteral("Código de Barras não parametrizado!"));
    // No pallet being filled: the pallet number does not convert.
    EXPECT_THROW(read(barcode(30)), platform::ConversionError);
    EXPECT_TRUE(palletOf(30).isNull());
}

TEST_F(PalletReadingTest, a_refused_add_rolls_back_shows_both_texts_and_prints_no_label) {
    addBox(30, 10);
    reading_->imprimeEtiquetaCaixaMontagem = true;
    read(palletLabel(1));
    exec(QStringLiteral("update norda_pcp.pallet set situacao = 'E' where id_pallet = 1"));  // closed meanwhile
    try {
        read(barcode(30));
        FAIL() << "added to a closed pallet";
    } catch (const db::DatabaseError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("ORA-20102: Pallet 1 está encerrado.\nProblemas na inserção da "
                                              "Etiqueta.\nProcesso Cancelado!"));
    }
    EXPECT_TRUE(palletOf(30).isNull());
    EXPECT_TRUE(window_->labels.isEmpty());
    EXPECT_FALSE(session().inTransaction());
}

TEST_F(PalletReadingTest, the_keyboard_wedge_waits_for_a_whole_label_and_starts_over_after_each) {
    addBox(30, 10);
    reading_->vScannerRecepcao = 0;
    for (QChar c : palletLabel(1))
        reading_->keyboardWedge(c);
    EXPECT_EQ(reading_->numero_pallet, QStringLiteral("000000000001"));
    EXPECT_TRUE(reading_->bufferTeclado.isEmpty());

    const QString code = barcode(30);
    for (int i = 0; i < 39; ++i)
        reading_->keyboardWedge(code[i]);
    EXPECT_TRUE(palletOf(30).isNull());
    EXPECT_FALSE(reading_->keyboardWedge(QLatin1Char('x')));  // not collected
    reading_->keyboardWedge(code[39]);
    EXPECT_EQ(palletOf(30).toInt(), 1);
    EXPECT_TRUE(reading_->bufferTeclado.isEmpty());

    exec(QStringLiteral("delete from norda_pcp.item_parametro_codigo_barras"));
    exec(QStringLiteral("delete from norda_pcp.parametro_codigo_barras"));
    for (QChar c : code)
        reading_->keyboardWedge(c);
    EXPECT_EQ(lastMessage(), QStringLiteral("Código de Barras não parametrizado!"));
    EXPECT_TRUE(reading_->bufferTeclado.isEmpty());

    reading_->vScannerRecepcao = 1;
    EXPECT_FALSE(reading_->keyboardWedge(QLatin1Char('1')));
}
