// Labels from the pallet window, printed by the label engine to a TCP listener standing for the
// printer: pallet labels on F5 and second copies of box labels on F8, with every refusal of a copy.
#include "inquiry/U_ImpressaoEtiquetasDetalhe.h"
#include "pallets/PalletFixture.h"
#include "pallets/U_Pallet.h"
#include "platform/ComPort.h"
#include "platform/FormatSettings.h"
#include "platform/IniFile.h"
#include "station/U_ImpressaoEtiquetas.h"
#include "station/U_ImpressaoEtiquetasLogin.h"
#include "station/U_VerificaSenha.h"

#include "erpdb/ErpDatabase.h"
#include "labels/U_GeraEtiquetaProducao.h"
#include "peripherals/U_RotinaBalanca.h"
#include "session/SharedRoutines.h"
#include "support/PtyScanner.h"
#include "support/Receivers.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <functional>

using testsupport::PalletWindowFixture;
namespace win = testsupport::win;

namespace {

// The next login dialog is answered by typing the user and the password and pressing Enter.
void answerLogin(const QString& usuario, const QString& senha) {
    // This only registers the handler; the dialog comes with a later key press. User and password
    // are captured by value because callers pass temporaries that are gone by then.
    win::onNextModal<station::TF_VerificaSenha>([usuario, senha](station::TF_VerificaSenha& login) {
        login.Usuario->setText(usuario);
        win::typeInto(win::find<QLineEdit>(login, QStringLiteral("Senha")), senha);
        win::press(Qt::Key_Return);
    });
}

// What the second copy left behind in the label number dialog's world while it ran.
struct Copia {
    // Every field starts false, so a test that expects true also fails when the label number
    // dialog never came up.
    bool estacaoExistia = false;
    bool loginExistia = false;
    bool segundaVia = false;
};

}  // namespace

// Tests of what leaves the pallet window as paper. A test sets its rows, calls openPrinting(),
// presses F5 or goes through segundaVia(), and then compares printed() with the expected texts and
// copiesOf() with the expected records. Box ids equal the serial they were made from, so box 41 is
// both copiesOf(41) and numeroCaixa(41), which is "00000000410001".
class PalletLabelsTest : public PalletWindowFixture {
protected:
    // The base fixture has to run first, since the updates below change products and parameters it
    // has already put in place. The result is a limit of two copies, active layouts 30, 31 and 40,
    // inactive layout 32, and a production label wanted for every product.
    void SetUp() override {
        PalletWindowFixture::SetUp();
        handOverAsHost();

        // The rows run in this order, and for the products it matters: the update without a
        // condition gives all of them material 1 (layout 40), then product 13 is moved to material
        // 2, which has no layout. Swapped, product 13 would end up with a layout and its refusal
        // could not be tested. Each layout selects the number it is handed as n, so the printed
        // text shows both which layout ran and which number it got.
        const char* rows[] = {
            "update norda_pcp.parametros set producao = 1, quantidade_segunda_via = 2, "
            "imp_etiqueta_montagem_pallet = 1, layout_pallet_homogeneo = 30",
            // Template layouts whose text tells them apart at the printer.
            "insert into norda_ven.layout_exp (id_layout_exp, descricao, ativo, novo_layout, sql, "
            "layout_etiqueta) values (30, 'Pallet', 1, 1, 'select :numero_caixa n from dual', 'HOMOGENEO "
            "<<N>>')",
            "insert into norda_ven.layout_exp (id_layout_exp, descricao, ativo, novo_layout, sql, "
            "layout_etiqueta) values (31, 'Montagem', 1, 1, 'select :numero_caixa n from dual', 'MONTAGEM "
            "<<N>>')",
            "insert into norda_ven.layout_exp (id_layout_exp, descricao, ativo, novo_layout, sql, "
            "layout_etiqueta) values (32, 'Antigo', 0, 1, 'select :numero_caixa n from dual', 'ANTIGO "
            "<<N>>')",
            "insert into norda_ven.layout_exp (id_layout_exp, descricao, ativo, novo_layout, sql, "
            "layout_etiqueta) values (40, 'Caixa', 1, 1, 'select :numero_caixa n from dual', 'CAIXA <<N>>')",
            "insert into norda_mat.material (codigo_material, descricao, id_layout_exp) values (1, 'Com', "
            "40)",
            "insert into norda_mat.material (codigo_material, descricao) values (2, 'Sem layout')",
            "update norda_ven.produto set codigo_material = 1, imprimir_etiqueta_producao = 1",
            "update norda_ven.produto set codigo_material = 2 where sequencial_produto = 13",
            "insert into norda_pcp.motivo_segunda_via (id_motivo_segunda_via, descricao) "
            "values (1, 'Etiqueta danificada')",
        };
        for (const char* sql : rows)
            exec(QString::fromUtf8(sql));
        // Three kinds of user: one whose employee row grants second copies, one whose row denies
        // them, and VISITANTE, who gets a password but no employee row.
        funcionario(1, QStringLiteral("SUPERVISOR"), 1);
        funcionario(2, QStringLiteral("AUXILIAR"), 0);
        erpdb::setUserPassword(path(), QStringLiteral("VISITANTE"), QStringLiteral("senha"),
                               erpdb::HashStrength::Minimal);
        // These settings belong to the process and not to the window, so they are put back to
        // their defaults before and after each test; otherwise a separator changed by one test
        // would reach the next.
        platform::FormatSettings::process() = platform::FormatSettings{};
    }
    void TearDown() override {
        // Label runs still going are ended before the base fixture takes down what they may be
        // working with.
        labels::AguardaEtiquetas();
        platform::FormatSettings::process() = platform::FormatSettings{};
        PalletWindowFixture::TearDown();
    }

    // Creates both halves of a user: the password the login checks and the employee row holding
    // the right. The password is the same one segundaVia() types, and :u fills the name as well as
    // the user name.
    void funcionario(int codigo, const QString& usuario, int permite) {
        erpdb::setUserPassword(path(), usuario, QStringLiteral("senha"), erpdb::HashStrength::Minimal);
        exec(QStringLiteral("insert into norda_rh.funcionario (codigo_funcionario, nome, username, "
                            "permite_impressao_2_via) values (:c, :u, :u, :p)"),
             {{"c", codigo}, {"u", usuario}, {"p", permite}});
    }

    // The window open with the test's printer chosen.
    pallets::TF_Pallet& openPrinting() {
        // The combo box is made editable because setCurrentText() on one that is not only selects
        // an entry already in the list; the test listener's port name would otherwise be dropped
        // without a sign.
        pallets::TF_Pallet& w = open();
        w.ComboBox1->setEditable(true);
        w.ComboBox1->setCurrentText(printer.portName());
        return w;
    }

    // What reached the printer. The runs are waited for after their jobs arrived: waiting for
    // them first would stop them before their label, as closing the module does.
    QStringList printed(std::size_t expected) {
        // The count is the total since the test began, not the number of new labels: after
        // printed(2), one more label is awaited with printed(3), and the result again holds the
        // first two.
        QStringList texts;
        for (const QByteArray& job : printer.waitForJobs(expected))
            texts << QString::fromUtf8(job).trimmed();
        labels::AguardaEtiquetas();
        // Anything a label run reported fails the test here, even if the expected labels did
        // arrive.
        EXPECT_TRUE(engineMessages.isEmpty()) << engineMessages.join(u'|').toStdString();
        return texts;
    }

    // How the operator names the box in the label number dialog ("Manual" is chosen already).
    using Escolha = std::function<void(inquiry::TF_ImpressaoEtiquetasDetalhe&)>;
    // The number typed, and Enter.
    static Escolha porNumero(const QString& numero) {
        // The step runs later, inside the dialog, so it keeps its own copy of the number.
        return [numero](inquiry::TF_ImpressaoEtiquetasDetalhe& d) {
            win::click(d.CheckBox1);
            win::typeInto(d.Edit1, numero);
            win::press(Qt::Key_Return);
        };
    }
    // "Produto" ticked, the product code typed, and F9.
    static Escolha porProduto(const QString& codigo) {
        // No box is named here: the dialog picks one itself, and the tests count on it being the
        // newest box of that product.
        return [codigo](inquiry::TF_ImpressaoEtiquetasDetalhe& d) {
            win::click(d.CheckBox2);
            win::typeInto(d.Edit2, codigo);
            win::press(Qt::Key_F9);
        };
    }

    // F8 as the operator does it: the login, then in the label number dialog "Manual", the box
    // named by each step in turn (the last one is the box shown) and the reason, then OK.
    Copia segundaVia(const QString& usuario, const QList<Escolha>& passos, const QString& motivo) {
        // Both dialogs must have their handlers before F8 is pressed, because that press returns
        // only once the dialogs have closed. That is also why the handler may fill the local
        // result by reference.
        answerLogin(usuario, QStringLiteral("senha"));
        Copia copia;
        win::onNextModal<inquiry::TF_ImpressaoEtiquetasDetalhe>(
            [&](inquiry::TF_ImpressaoEtiquetasDetalhe& d) {
                // The station and login forms are looked at while the dialog is up, since the copy
                // removes them when it ends. The check on the form comes before segunda_via is
                // read, so a missing form gives false and not a null access.
                copia.estacaoExistia = station::F_ImpressaoEtiquetas() != nullptr;
                copia.loginExistia = station::F_ImpressaoEtiquetasLogin() != nullptr;
                copia.segundaVia = copia.estacaoExistia && station::F_ImpressaoEtiquetas()->segunda_via;
                // This has to come before the steps, which take "Manual" as already chosen.
                win::click(d.TovexRadioButton2);
                for (const Escolha& passo : passos)
                    passo(d);
                win::typeInto(d.Edit3, motivo);
                win::press(Qt::Key_F5);
            });
        win::press(Qt::Key_F8);
        return copia;
    }
    // Short form for the usual case of a single box named by its number.
    Copia segundaVia(const QString& usuario, const QString& numero, const QString& motivo) {
        return segundaVia(usuario, {porNumero(numero)}, motivo);
    }

    // Counts the copy records. The segunda_via flag on the box itself is kept separately, and the
    // two can disagree, which is what the test of the limit relies on.
    int copiesOf(int box) {
        return value(QStringLiteral("select count(*) from norda_pcp.segunda_via where id_lote_entrada = :b"),
                     {{"b", box}})
            .toInt();
    }
    // Adds the record alone and leaves the box's flag as it was; a test that wants a marked box
    // sets the flag itself. Reason 1 is the one inserted in SetUp().
    void addCopy(int box) {
        exec(QStringLiteral("insert into norda_pcp.segunda_via (id_segunda_via, id_lote_entrada, "
                            "id_motivo_segunda_via) values (norda_pcp.sq_segunda_via.nextval, :b, 1)"),
             {{"b", box}});
    }

    // Each test gets a new fixture object and with it a new listener, so the job counts start from
    // zero. As a member it is still there while TearDown() ends the label runs.
    testsupport::TcpReceiver printer;
};

// The label must use layout 30, the homogeneous layout set in the parameters. In pallet labels the
// number field comes out as ISENTO, where box labels carry the box number.
TEST_F(PalletLabelsTest, f5_prints_the_pallet_label_and_keeps_the_port_for_the_next_showing) {
    pallets::TF_Pallet& w = openPrinting();
    // Nothing is being filled: the list's current pallet is the one.
    session::InsereClausulaIn(0, 1);
    w.AtualizaPallets();
    win::press(Qt::Key_F5);
    EXPECT_EQ(printed(1), QStringList{QStringLiteral("HOMOGENEO ISENTO")});
    // The file is read back from disk instead of asking the window. The default is an empty text,
    // so a missing file, section or key fails the comparison.
    const platform::IniFile portIni(QDir(DiretorioTemporario()).filePath(QStringLiteral("PORT.INI")));
    EXPECT_EQ(portIni.readString(QStringLiteral("F_Pallet"), QStringLiteral("Port"), {}), printer.portName());
}

TEST_F(PalletLabelsTest, a_pallet_assembled_with_its_own_layout_gets_both_labels_and_any_other_its_own) {
    pallets::TF_Pallet& w = openPrinting();
    // Must be given before F2, because an assembly dialog without a prepared answer closes as
    // cancelled. The empty first argument leaves the box layout unticked, so only pallet layout 31
    // is chosen.
    answerAssembly({}, QStringLiteral("31"));
    win::press(Qt::Key_F2);
    // 50 is the first number given to an assembled pallet, so this shows that the assembly went
    // through; the rest of the test makes no sense without it.
    ASSERT_EQ(w.reading().pallet, 50);
    win::press(Qt::Key_F2);  // "&Suspender"
    win::press(Qt::Key_F5);
    // Covers everything sent since the window opened, from the assembly to F5. The order is
    // checked too: layout 31 first, then layout 30.
    EXPECT_EQ(printed(2),
              (QStringList{QStringLiteral("MONTAGEM ISENTO"), QStringLiteral("HOMOGENEO ISENTO")}));

    // A pallet never assembled with a layout gets the company's homogeneous one alone.
    win::press(Qt::Key_F1);
    read(palletLabel(1));
    win::press(Qt::Key_F1);
    win::press(Qt::Key_F5);
    // The first two entries are the labels from before; only the third belongs to pallet 1.
    EXPECT_EQ(printed(3), (QStringList{QStringLiteral("MONTAGEM ISENTO"), QStringLiteral("HOMOGENEO ISENTO"),
                                       QStringLiteral("HOMOGENEO ISENTO")}));
}

// Three ways of having no usable layout: none set, 32 which exists but is inactive, and 99 which
// is not among the layouts SetUp() inserts. The last gets the same message as an inactive one.
TEST_F(PalletLabelsTest, a_missing_or_inactive_pallet_layout_prints_nothing_and_says_why) {
    const struct {
        const char* homogeneo;
        const char* box;
    } cases[] = {
        {"null",
         "Atenção! Layout de Pallet Homogêneo não informado nos Parâmetros de Produção na aba "
         "\"Etiqueta\". Por favor, verifique!"},
        {"32", "O Layout (32) encontra-se inativo! Por favor, verifique! "},
        {"99", "O Layout (99) encontra-se inativo! Por favor, verifique! "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.homogeneo);
        // The value is joined into the statement as text so that "null" becomes a real SQL null
        // and not a word.
        exec(QStringLiteral("update norda_pcp.parametros set layout_pallet_homogeneo = ") +
             QString::fromLatin1(c.homogeneo));
        pallets::TF_Pallet& w = openPrinting();
        // The pallet is put straight into the reading, so the case does not depend on a label
        // being read first.
        w.reading().pallet = 1;
        win::press(Qt::Key_F5);
        // The runs are ended at once, without waiting for jobs as printed() does, because no label
        // is expected.
        labels::AguardaEtiquetas();
        const auto boxes = win::shownBoxes();
        // Stops the test here if no box was shown, since last() may not be called on an empty
        // list.
        ASSERT_FALSE(boxes.isEmpty());
        EXPECT_EQ(boxes.last().kind, QStringLiteral("error"));
        EXPECT_EQ(boxes.last().text, QString::fromUtf8(c.box));
    }
    EXPECT_TRUE(printer.waitForJobs(0).empty());
}

// The plain successful copy, followed through all its traces: the forms alive during the dialog,
// one label, one record with reason and station, the flag on the box, and the forms and number
// format put back at the end.
TEST_F(PalletLabelsTest, a_second_copy_records_the_copy_and_prints_the_box_label_once) {
    openPrinting();
    const Copia copia = segundaVia(QStringLiteral("SUPERVISOR"), numeroCaixa(41), QStringLiteral("1"));
    EXPECT_TRUE(copia.estacaoExistia);
    EXPECT_TRUE(copia.loginExistia);
    EXPECT_TRUE(copia.segundaVia);
    EXPECT_EQ(printed(1), QStringList{QStringLiteral("CAIXA ") + numeroCaixa(41)});
    EXPECT_EQ(copiesOf(41), 1);
    // No condition is needed, as this test makes a single copy. The value joins the reason typed
    // in the dialog and the station name.
    EXPECT_EQ(
        value(QStringLiteral("select id_motivo_segunda_via || '/' || estacao from norda_pcp.segunda_via")),
        QStringLiteral("1/BALANCA01"));
    EXPECT_EQ(
        value(QStringLiteral("select segunda_via from norda_pcp.lote_entrada where id_lote_entrada = 41")),
        1);
    // Everything the copy created is gone, and numbers are written with a comma again.
    EXPECT_EQ(station::F_ImpressaoEtiquetas(), nullptr);
    EXPECT_EQ(station::F_ImpressaoEtiquetasLogin(), nullptr);
    EXPECT_EQ(platform::FormatSettings::process().decimalSeparator, u',');
    EXPECT_EQ(platform::FormatSettings::process().thousandSeparator, u'.');
}

// AUXILIAR has an employee row with the right at 0, VISITANTE has no row at all, and both must end
// in the same message. F8 is pressed directly because segundaVia() would also prepare an answer
// for the label number dialog, which these users must not reach.
TEST_F(PalletLabelsTest, users_without_the_right_get_the_message_and_no_copy) {
    for (const char* usuario : {"AUXILIAR", "VISITANTE"}) {
        SCOPED_TRACE(usuario);
        openPrinting();
        // Messages pile up over the loop, so they are emptied for the exact comparison below.
        messages.clear();
        answerLogin(QString::fromLatin1(usuario), QStringLiteral("senha"));
        win::press(Qt::Key_F8);
        EXPECT_EQ(messages, QStringList{QStringLiteral("Usuário sem permissão para emitir segunda via de "
                                                       "etiqueta!\nVerifique as permissões no cadastro de "
                                                       "funcionário!")});
        EXPECT_EQ(station::F_ImpressaoEtiquetas(), nullptr);
    }
    EXPECT_EQ(copiesOf(41), 0);
    EXPECT_TRUE(printed(0).isEmpty());
}

// The limit message alone does not mean refusal. With two copies recorded and a limit of 2 both
// boxes bring it up, but the flag decides: box 42 is marked and stays at two, box 41 is not and
// goes on to a third.
TEST_F(PalletLabelsTest, at_the_limit_a_box_whose_copy_was_lost_still_gets_one_and_a_marked_box_none) {
    // Box 41: two copies counted but the flag reset (the last one never came out of the printer).
    // Box 42: two copies and the flag set.
    addCopy(41);
    addCopy(41);
    addCopy(42);
    addCopy(42);
    exec(QStringLiteral("update norda_pcp.lote_entrada set segunda_via = 1 where id_lote_entrada = 42"));
    openPrinting();
    const QString limite = QStringLiteral(
        "A quantidade permitida de 2° Via para etiqueta \"%1\" foi atingida. "
        "Limite: 2");

    segundaVia(QStringLiteral("SUPERVISOR"), numeroCaixa(42), QStringLiteral("1"));
    EXPECT_EQ(messages, QStringList{limite.arg(numeroCaixa(42))});
    // timerRunning has one entry for each message, so its last entry belongs to the limit message
    // just checked.
    EXPECT_TRUE(timerRunning.last()) << "the limit closes by itself like the other messages";
    EXPECT_EQ(copiesOf(42), 2);

    messages.clear();
    segundaVia(QStringLiteral("SUPERVISOR"), numeroCaixa(41), QStringLiteral("1"));
    EXPECT_EQ(messages, QStringList{limite.arg(numeroCaixa(41))});
    // The list holds box 41's label alone, which also shows that the earlier attempt on box 42
    // printed nothing.
    EXPECT_EQ(printed(1), QStringList{QStringLiteral("CAIXA ") + numeroCaixa(41)});
    EXPECT_EQ(copiesOf(41), 3);
}

TEST_F(PalletLabelsTest, a_product_without_a_layout_is_refused_naming_the_product) {
    // Product 13 is the one SetUp() moved to the material without a layout. Its code 2001 appears
    // in the message filled up to five digits, as 02001.
    addBox(60, 13);
    openPrinting();
    segundaVia(QStringLiteral("SUPERVISOR"), numeroCaixa(60), QStringLiteral("1"));
    EXPECT_EQ(messages,
              QStringList{QStringLiteral("Atenção Layout de Impressão de Etiquetas não Informado no "
                                         "Produto 02001 - Coxa de Frango")});
    EXPECT_EQ(copiesOf(60), 0);
    EXPECT_EQ(station::F_ImpressaoEtiquetas(), nullptr);
    EXPECT_EQ(station::F_ImpressaoEtiquetasLogin(), nullptr);
    EXPECT_TRUE(printed(0).isEmpty());
}

// Leaving early must tidy up just as a finished copy does: no station or login form remains, and
// the decimal separator is a comma again.
TEST_F(PalletLabelsTest, parameters_without_the_production_movement_type_end_the_copy_cleanly) {
    exec(QStringLiteral("update norda_pcp.parametros set producao = null"));
    openPrinting();
    segundaVia(QStringLiteral("SUPERVISOR"), numeroCaixa(41), QStringLiteral("1"));
    const auto boxes = win::shownBoxes();
    // Has to stop the test when the count differs, because the next line reads the first entry.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text,
              QStringLiteral("É necessário configurar a especie de movimentação da produção nos "
                             "Parâmetros de Produção!"));
    EXPECT_EQ(copiesOf(41), 0);
    EXPECT_EQ(station::F_ImpressaoEtiquetas(), nullptr);
    EXPECT_EQ(station::F_ImpressaoEtiquetasLogin(), nullptr);
    EXPECT_EQ(platform::FormatSettings::process().decimalSeparator, u',');
    EXPECT_TRUE(printed(0).isEmpty());
}

TEST_F(PalletLabelsTest, a_product_that_prints_no_production_label_gets_no_copy) {
    // The setting is made null and not 0, so the test fixes that an empty value counts as "prints
    // no label".
    exec(QStringLiteral(
        "update norda_ven.produto set imprimir_etiqueta_producao = null where sequencial_produto = 10"));
    openPrinting();
    segundaVia(QStringLiteral("SUPERVISOR"), numeroCaixa(41), QStringLiteral("1"));
    EXPECT_TRUE(printed(0).isEmpty());
    EXPECT_EQ(copiesOf(41), 0);
}

TEST_F(PalletLabelsTest, a_second_copy_by_keyboard_and_scanner_reaches_the_printer) {
    testsupport::PtyScanner scanner;
    // The scanner is created first because this row stores its device name. The row belongs to
    // station BALANCA01 and tells it that a serial reader ends each reading with CR LF.
    exec(QStringLiteral(
             "insert into norda_pcp.parametro_balanca (id_parametro_balanca, codigo_empresa, estacao, "
             "tipo_leitor, porta_leitor, bits_segundos_leitor, bits_dados_leitor, bits_parada_leitor, "
             "paridade_leitor, controle_fluxo_leitor, string_fim_leitor) "
             "values (1, 1, 'BALANCA01', 'S', :p, 9600, 8, 1, 'Nenhum', 'Nenhum', :fim)"),
         {{"p", scanner.device()}, {"fim", QStringLiteral("\r\n")}});
    pallets::TF_Pallet& w = openPrinting();
    answerLogin(QStringLiteral("SUPERVISOR"), QStringLiteral("senha"));
    bool readerClosed = false;
    bool okBeforeReason = false;
    win::onNextModal<inquiry::TF_ImpressaoEtiquetasDetalhe>([&](inquiry::TF_ImpressaoEtiquetasDetalhe& d) {
        // Window and dialog use the same serial device, where a byte goes to whichever reader
        // takes it first. If the window kept its port open, the dialog could miss part of the
        // scan.
        readerClosed = !w.ComPortLeitor->isOpen();
        // The scanner sends the whole 40-character label, not just the number, so the dialog has
        // to find the box in it. The text arrives through the port a little later, hence the wait
        // before any key is pressed.
        scanner.sendLine(barcode(43));
        ASSERT_TRUE(testsupport::waitFor([&] { return !d.Edit1->text().isEmpty(); }));
        win::press(Qt::Key_F5);  // no reason yet: refused
        // Noted between the two F5 presses: the dialog must still be up after the refused one. The
        // values are judged after F8 returns.
        okBeforeReason = !d.isVisible();
        win::typeInto(d.Edit3, QStringLiteral("1"));
        win::press(Qt::Key_F5);
    });
    win::press(Qt::Key_F8);
    EXPECT_TRUE(readerClosed) << "the window's own reader is closed while the dialog reads";
    EXPECT_FALSE(okBeforeReason);
    EXPECT_EQ(messages, QStringList{QStringLiteral("É necessário informar o motivo!")});
    EXPECT_EQ(printed(1), QStringList{QStringLiteral("CAIXA ") + numeroCaixa(43)});
    EXPECT_EQ(copiesOf(43), 1);
    EXPECT_TRUE(w.ComPortLeitor->isOpen()) << "the window reads again after the copy";
}

// Whether a label is due depends on the production line of the box finally chosen. If the rule
// looked at the box shown first, the second case would copy box 61, and the third would refuse box
// 43.
TEST_F(PalletLabelsTest, every_rule_of_the_copy_is_judged_on_the_box_handed_over_however_it_was_chosen) {
    const char* rows[] = {
        // Line 7 freezes its boxes in a step that prints no label; line 8 packs them in one that does.
        "insert into norda_pcp.linha_producao (id_linha_producao, descricao, possui_etapas_producao) "
        "values (7, 'Túnel', 1)",
        "insert into norda_pcp.linha_producao (id_linha_producao, descricao, possui_etapas_producao) "
        "values (8, 'Embalagem', 1)",
        "insert into norda_pcp.processo (id_processo, descricao) values (70, 'Congelamento')",
        "insert into norda_pcp.processo (id_processo, descricao) values (80, 'Embalagem')",
        "insert into norda_pcp.linha_producao_processo (id_linha_producao_processo, id_linha_producao, "
        "id_processo, sequencia, pesagem_saida, imprimir_etiqueta) values (1, 7, 70, 1, 'M', 0)",
        "insert into norda_pcp.linha_producao_processo (id_linha_producao_processo, id_linha_producao, "
        "id_processo, sequencia, pesagem_saida, imprimir_etiqueta) values (2, 8, 80, 1, 'M', 1)",
    };
    for (const char* sql : rows)
        exec(QString::fromUtf8(sql));
    // Box 61, the newest of 1002, left line 7; box 43, the newest of 1001, line 8; box 41 names no line.
    addBox(61, 11);
    // All boxes get production 1 first; then only 61 and 43 get a line, which leaves box 41 as the
    // one without.
    exec(QStringLiteral("update norda_pcp.lote_entrada set producao = 1"));
    exec(
        QStringLiteral("update norda_pcp.lote_entrada set id_linha_producao = 7 where id_lote_entrada = 61"));
    exec(
        QStringLiteral("update norda_pcp.lote_entrada set id_linha_producao = 8 where id_lote_entrada = 43"));

    const struct {
        const char* what;
        QList<Escolha> passos;
        bool imprime;
    } cases[] = {
        {"by product", {porProduto(QStringLiteral("1002"))}, false},
        {"by product after a box without a line was shown",
         {porNumero(numeroCaixa(41)), porProduto(QStringLiteral("1002"))},
         false},
        {"by product after a box of the line that prints nothing was shown",
         {porNumero(numeroCaixa(61)), porProduto(QStringLiteral("1001"))},
         true},
    };
    openPrinting();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        // The offscreen platform gives the keyboard back to the window after a dialog only later.
        QApplication::setActiveWindow(&window());
        segundaVia(QStringLiteral("SUPERVISOR"), c.passos, QStringLiteral("1"));
        // Boxes of a line that prints no label are passed over without a message, so the refused
        // cases are silent too.
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    }
    // Labels leave in the order their runs were asked for: a copy of 61 would have come out first.
    EXPECT_EQ(printed(1), QStringList{QStringLiteral("CAIXA ") + numeroCaixa(43)});
    EXPECT_EQ(copiesOf(61), 0);
    EXPECT_EQ(
        value(QStringLiteral("select segunda_via from norda_pcp.lote_entrada where id_lote_entrada = 61")),
        0);
    EXPECT_EQ(copiesOf(43), 1);
}

// Two entries share one number: 60, shipped, marked and at its limit, and 62, the box itself. If
// the copy took entry 60, it would be stopped with the limit message, as box 42 is in the test of
// the limit.
TEST_F(PalletLabelsTest, a_number_that_also_names_an_entry_of_a_shipped_order_copies_the_box_shown) {
    // Box 62's number went out once with an order; that entry was copied to its limit and marked.
    exec(QStringLiteral(
             "insert into norda_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, "
             "peso, expedido, id_item_pedido_lote, segunda_via) values (60, :n, 10, 12.5, 1, 9, 1)"),
         {{"n", numeroCaixa(62)}});
    addCopy(60);
    addCopy(60);
    addBox(62, 10);
    openPrinting();
    segundaVia(QStringLiteral("SUPERVISOR"), numeroCaixa(62), QStringLiteral("1"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    EXPECT_EQ(printed(1), QStringList{QStringLiteral("CAIXA ") + numeroCaixa(62)});
    // Both entries would print the same text, so it is these two counts that tell which one was
    // copied: 62 goes from none to one, and 60 stays at two.
    EXPECT_EQ(copiesOf(62), 1);
    EXPECT_EQ(copiesOf(60), 2);
}
