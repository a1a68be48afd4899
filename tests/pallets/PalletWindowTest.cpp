// The pallet maintenance window: start-up, function keys and reading modes, the list colours, the
// message convention, and readings through the barcode edit and a serial scanner.
#include "pallets/PalletFixture.h"
#include "pallets/PalletListModel.h"
#include "pallets/U_Pallet.h"
#include "pallets/U_PalletMontar.h"
#include "platform/ComPort.h"
#include "support/PtyScanner.h"
#include "ui/U_ImpressaoEtiquetasMensagem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QToolButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

using pallets::TF_Pallet;
using testsupport::PalletFixture;
namespace win = testsupport::win;

class PalletWindowTest : public PalletFixture {
protected:
    void SetUp() override {
        PalletFixture::SetUp();
        // The port settings file lives in the user's temporary folder: one of the test's own.
        qputenv("TMPDIR", QFile::encodeName(tmp_.path()));
        qputenv("ClientName", "BALANCA01");
    }
    void TearDown() override {
        window_.reset();
        qunsetenv("TMPDIR");
        qunsetenv("ClientName");
        PalletFixture::TearDown();
    }
    TF_Pallet& open() {
        window_ = std::make_unique<TF_Pallet>();
        pallets::setF_Pallet(window_.get());
        win::show(*window_);
        return *window_;
    }
    // The text of each message the window shows from now on.
    void recordMessages(int count) {
        for (int i = 0; i < count; ++i)
            win::onNextModal([this](QDialog&) {
                auto* m = ui::F_ImpressaoEtiquetasMensagem();
                messages_ << m->Panel1->text();
                timerRunning_ << window_->Timer2->isActive();
                if (m->SpeedButton1->isVisible())
                    m->SpeedButton1->click();  // a question is left for the operator
            });
    }
    void useSerialReader(const QString& device) {
        exec(QStringLiteral("insert into norda_pcp.parametro_balanca (id_parametro_balanca, codigo_empresa, estacao, "
                            "tipo_leitor, porta_leitor, bits_segundos_leitor, bits_dados_leitor, bits_parada_leitor, "
                            "paridade_leitor, controle_fluxo_leitor, string_fim_leitor) "
                            "values (1, 1, 'BALANCA01', 'S', :p, 9600, 8, 1, 'Nenhum', 'Nenhum', :fim)"),
             {{"p", device}, {"fim", QStringLiteral("\r\n")}});
    }
    QTemporaryDir tmp_;
    std::unique_ptr<TF_Pallet> window_;
    QStringList messages_;
    QList<bool> timerRunning_;
};

TEST_F(PalletWindowTest, opens_with_an_empty_list_and_the_buttons_of_the_parameters) {
    exec(QStringLiteral("insert into norda.clausula_in (chave, numero) values (0, 1)"));  // from an earlier showing
    TF_Pallet& w = open();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Manutenção Pallet"));
    EXPECT_EQ(w.Q_Pallet.recordCount(), 0);
    EXPECT_FALSE(w.B_Retirar->isEnabled());
    EXPECT_FALSE(w.B_Etiqueta->isEnabled());  // imp_etiqueta_montagem_pallet = 0
    EXPECT_TRUE(w.B_Ler->isEnabled() && w.B_Montar->isEnabled() && w.B_SegundaVia->isEnabled());
    EXPECT_FALSE(w.pnlCodBar->isVisible());
    EXPECT_FALSE(w.B_Transferir->isVisible());
    EXPECT_EQ(w.ComboBox1->currentText(), QStringLiteral("PRN"));
    EXPECT_EQ(w.operacao, QStringLiteral("L"));
}

TEST_F(PalletWindowTest, f1_turns_reading_on_and_off_and_f12_reaches_the_hidden_transfer_button) {
    TF_Pallet& w = open();
    win::press(Qt::Key_F1);
    EXPECT_EQ(w.B_Ler->text(), QStringLiteral("&Suspender"));
    EXPECT_TRUE(w.pnlCodBar->isVisible());  // a keyboard reader types into the barcode edit
    EXPECT_EQ(win::focused(), w.EdtCodBar);
    for (QPushButton* b : {w.B_Montar, w.B_Desmontar, w.B_Enderecar, w.B_SegundaVia, w.B_Alocar})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    win::press(Qt::Key_F2);  // disabled while reading
    EXPECT_EQ(w.B_Montar->text(), QStringLiteral("&Montar"));
    win::press(Qt::Key_F1);
    EXPECT_EQ(w.B_Ler->text(), QStringLiteral("&Ler"));
    EXPECT_TRUE(w.B_Montar->isEnabled());
    EXPECT_FALSE(w.pnlCodBar->isVisible());

    int transfers = 0;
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
    EXPECT_EQ(win::focused(), w.EdtCodBar);
    win::press(Qt::Key_Return);  // the line feed of a CR LF scanner: an empty reading
    EXPECT_EQ(palletOf(30).toInt(), 1);
    EXPECT_EQ(w.MemoAuditoria->toPlainText().count(QStringLiteral("ComPacket:") + barcode(30)), 1);
    ASSERT_EQ(w.Q_Pallet.recordCount(), 1);
    EXPECT_EQ(w.Q_Pallet.fieldByName(QStringLiteral("QUANTIDADE_CAIXAS")).asInteger(), 2);
    EXPECT_EQ(w.txtQtdeCaixa->text(), QStringLiteral("0002"));
    EXPECT_EQ(w.txtRestante->text(), QStringLiteral("1"));
    EXPECT_EQ(w.txtPesoTotal->text(), QStringLiteral("25,000"));
}

TEST_F(PalletWindowTest, messages_close_by_themselves_but_questions_wait_for_the_operator) {
    TF_Pallet& w = open();
    recordMessages(2);
    EXPECT_EQ(w.mensagem(QStringLiteral("Pallet inválido !")), 1);
    EXPECT_EQ(w.mensagem(QStringLiteral("Deseja?"), true), 7);  // left open by the test: "&Não"
    EXPECT_EQ(messages_, (QStringList{"Pallet inválido !", "Deseja?"}));
    EXPECT_EQ(timerRunning_, (QList<bool>{true, false}));
    EXPECT_FALSE(w.Timer2->isActive());
}

TEST_F(PalletWindowTest, a_serial_reader_without_a_port_asks_for_the_set_up_with_a_message_that_waits) {
    exec(QStringLiteral("insert into norda_pcp.parametro_balanca (id_parametro_balanca, codigo_empresa, estacao, "
                        "tipo_leitor) values (1, 1, 'BALANCA01', 'S')"));
    TF_Pallet& w = open();
    recordMessages(1);
    win::press(Qt::Key_F1);
    EXPECT_EQ(messages_, QStringList{"É necessário configurar a porta do Leitor\nnos \"Parâmetros de Produção\"!"});
    EXPECT_EQ(timerRunning_, QList<bool>{false});
    EXPECT_FALSE(w.ComPortLeitor->isOpen());
}

TEST_F(PalletWindowTest, rows_show_the_pallet_being_filled_in_red_and_overfull_pallets_in_green) {
    exec(QStringLiteral("insert into norda_pcp.pallet (id_pallet, situacao, tipo, origem, data_abertura, "
                        "sequencial_produto) values (6, 'I', 'N', 'E', sysdate, 10)"));
    for (int serial = 61; serial <= 64; ++serial)
        addBox(serial, 10, 6);  // four boxes of a product that goes three to a pallet
    TF_Pallet& w = open();
    pallets::PalletListModel& model = *qobject_cast<pallets::PalletListModel*>(w.DBGrid1->model());
    EXPECT_FALSE(model.textColor(0, false).isValid());  // nothing being filled yet

    exec(QStringLiteral("insert into norda.clausula_in (chave, numero) values (0, 6)"));
    w.ComDataPacketLeitorPacket(palletLabel(1));
    ASSERT_EQ(w.Q_Pallet.recordCount(), 2);
    EXPECT_EQ(w.Q_Pallet.rawValue(0, 0).toInt(), 1);  // the pallet being filled comes first
    EXPECT_EQ(model.textColor(0, false).value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(model.textColor(1, false).value<QColor>(), QColor(Qt::darkGreen));
}

TEST_F(PalletWindowTest, a_serial_scanner_fills_the_pallet_and_readings_during_a_message_are_lost) {
    testsupport::PtyScanner scanner;
    useSerialReader(scanner.device());
    addBox(30, 10);
    addBox(31, 10);
    TF_Pallet& w = open();
    win::press(Qt::Key_F1);
    ASSERT_TRUE(w.ComPortLeitor->isOpen());
    EXPECT_FALSE(w.pnlCodBar->isVisible());

    scanner.sendLine(palletLabel(1));
    scanner.sendLine(barcode(30));
    const bool added = testsupport::waitFor([&] { return palletOf(30).toInt() == 1; }, 3000);
    for (const auto& b : win::shownBoxes())
        ADD_FAILURE() << b.text.toStdString();
    ASSERT_TRUE(added) << w.MemoAuditoria->toPlainText().toStdString();

    // A message is up (the box is already on the pallet) when the next label arrives.
    win::onNextModal([&](QDialog&) {
        scanner.sendLine(barcode(31));
        testsupport::waitFor([&] { return scanner.queued() == 0; }, 2000);
        testsupport::drainEvents();
    });
    scanner.sendLine(barcode(30));
    ASSERT_TRUE(testsupport::waitFor([&] { return !win::shownModals().isEmpty(); }));
    testsupport::drainEvents();
    EXPECT_TRUE(palletOf(31).isNull());
}

TEST_F(PalletWindowTest, montar_makes_the_new_pallet_the_one_being_filled_and_keeps_the_label_choices) {
    exec(QStringLiteral("drop sequence norda_pcp.sq_pallet"));
    exec(QStringLiteral("create sequence norda_pcp.sq_pallet start with 50"));
    exec(QStringLiteral("insert into norda_ven.layout_exp (id_layout_exp, ativo, destino) values (7, 1, 'ET')"));
    addBox(30, 10);
    TF_Pallet& w = open();
    win::onNextModal<pallets::TF_PalletMontar>([](pallets::TF_PalletMontar& d) {
        d.cb_Layout_Caixa->setChecked(true);
        d.Edit_LayOut_Caixa->setText(QStringLiteral("7"));
        d.id_pallet = d.Inserir_Pallet(0, 0, QStringLiteral("N"), QStringLiteral("1001"), 0, 0, 0);
        d.done(QDialog::Accepted);
    });
    win::press(Qt::Key_F2);
    EXPECT_EQ(w.operacao, QStringLiteral("M"));
    EXPECT_EQ(w.B_Montar->text(), QStringLiteral("&Suspender"));
    const QString pallet = w.reading().numero_pallet;
    EXPECT_FALSE(pallet.isEmpty());
    EXPECT_EQ(w.Q_Pallet.fieldByName(QStringLiteral("ID_PALLET")).asString(), pallet);
    EXPECT_TRUE(w.reading().imprimeEtiquetaCaixaMontagem);
    EXPECT_DOUBLE_EQ(w.reading().layoutCaixaMontagem, 7);

    w.ComDataPacketLeitorPacket(barcode(30));
    EXPECT_EQ(palletOf(30).toString(), pallet);

    // Suspended, then a cancelled assembly: back to idle with no pallet being filled.
    win::press(Qt::Key_F2);
    win::answerNextModal(QDialog::Rejected);
    win::press(Qt::Key_F2);
    EXPECT_EQ(w.B_Montar->text(), QStringLiteral("&Montar"));
    EXPECT_TRUE(w.reading().numero_pallet.isEmpty());
    EXPECT_TRUE(w.B_Ler->isEnabled());
}

TEST_F(PalletWindowTest, renders_for_a_look_when_asked) {
    const QString folder = qEnvironmentVariable("NORDA_UI_SHOTS");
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
