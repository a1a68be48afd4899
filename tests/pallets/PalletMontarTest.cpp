// The pallet assembly dialog on a small plant: the number drawn at showing, the row OK writes,
// the checks of OK in their order, the mixed-pallet login, the exit checks of the code fields,
// the guard of the auto-dismantle box and the lookups.
#include "pallets/U_PalletMontar.h"

#include "db/Database.h"
#include "erpdb/ErpDatabase.h"
#include "session/SharedRoutines.h"
#include "station/U_VerificaSenha.h"
#include "ui/C_PesquisaGlobal5.h"
#include "ui/NumEdit.h"

#include "support/WindowTest.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>

using testsupport::ErpWindowTest;
namespace win = testsupport::win;

namespace {

// The operator functions receive a plain QDialog, so the fields are looked up by object name and
// type instead of through members of the dialog class.
ui::TNumEdit* num(QDialog& d, const char* name) {
    return win::find<ui::TNumEdit>(d, QString::fromLatin1(name));
}
// This also reaches the number edits as plain line edits. The exit test reads nedtCamara this way
// to compare its raw text.
QLineEdit* edit(QDialog& d, const char* name) {
    return win::find<QLineEdit>(d, QString::fromLatin1(name));
}
QString labelText(QDialog& d, const char* name) {
    return win::find<QLabel>(d, QString::fromLatin1(name))->text();
}
QCheckBox* box(QDialog& d, const char* name) {
    return win::find<QCheckBox>(d, QString::fromLatin1(name));
}

// SpeedButton2 is the OK button; SpeedButton1 is the one that cancels.
void ok(QDialog& d) {
    win::click(d, QStringLiteral("SpeedButton2"));
}

// The next login dialog is answered by typing the user and the password and pressing Enter.
void answerLogin(const QString& usuario, const QString& senha) {
    // This has to be called before the click that asks for the login, because that click blocks
    // until the login is closed. The strings are captured by value since the handler runs after
    // this function has returned.
    win::onNextModal<station::TF_VerificaSenha>([usuario, senha](station::TF_VerificaSenha& login) {
        login.Usuario->setText(usuario);
        // The password is typed, not just set, so the focus is in its field when Enter is pressed.
        win::typeInto(win::find<QLineEdit>(login, QStringLiteral("Senha")), senha);
        win::press(Qt::Key_Return);
    });
}

// Reading the list of shown dialogs empties it, so each call counts the logins since the previous
// one. The login test relies on this when it expects 3, then 1, then 0.
int loginsShown() {
    int count = 0;
    for (const auto& shown : win::shownModals())
        count += shown.className == QStringLiteral("station::TF_VerificaSenha");
    return count;
}

}  // namespace

// Each test plays an operator through run(), which shows a fresh dialog modally, lets a function
// fill it and keeps the pallet number. The written row is then read back with coluna(). Parameters
// and users are put in place before run(), so the dialog finds them when it opens.
class PalletMontarTest : public ErpWindowTest {
protected:
    void SetUp() override {
        ErpWindowTest::SetUp();
        handOverAsHost();

        // Typed codes and stored ids differ on purpose: product 1101 has id 7 and chamber 3 has id
        // 300, so a code written in place of an id would be noticed. Destination 5 and layout 21
        // are the inactive partners of 4 and 20. Order 50 belongs to client 12 and order 51 to no
        // client.
        const QStringList rows{
            "insert into norda_ven.produto (sequencial_produto, codigo_produto, descricao) values (7, "
            "'1101', 'Picanha')",
            "insert into norda_ven.produto (sequencial_produto, codigo_produto, descricao) "
            "values (8, '1102', 'Contra File')",
            "insert into norda_fin.cliente (codigo_cliente, razao_social) values (12, 'Atacado Doze')",
            "insert into norda_fin.cliente (codigo_cliente, razao_social) values (13, 'Varejo Treze')",
            "insert into norda_ven.ordem_venda (id_ordem_venda, descricao, codigo_cliente) "
            "values (50, 'Exportacao Cinquenta', 12)",
            "insert into norda_ven.ordem_venda (id_ordem_venda, descricao) values (51, 'Sem Cliente')",
            "insert into norda_mat.camara (id_camara, codigo_camara, descricao, ativo) values (300, 3, "
            "'Camara Tres', 1)",
            "insert into norda_pec.destino_abate (id_destino_abate, descricao, tipo_destino, ativo) "
            "values (4, 'Europa', 'D', 1)",
            "insert into norda_pec.destino_abate (id_destino_abate, descricao, tipo_destino, ativo) "
            "values (5, 'Fechado', 'D', 0)",
            "insert into norda_ven.layout_exp (id_layout_exp, descricao, destino, ativo) "
            "values (20, 'Pallet Padrao', 'ET', 1)",
            "insert into norda_ven.layout_exp (id_layout_exp, descricao, destino, ativo) values (21, "
            "'Antigo', 'ET', 0)",
        };
        for (const QString& row : rows)
            exec(row);
        // By default no login is asked for a mixed pallet and the auto-dismantle box starts
        // unticked. Tests that need something else call parametros() again.
        parametros(0, {}, 0);
    }

    // The company's production parameters that the dialog reads.
    void parametros(const QVariant& permissaoMisto, const QVariant& comportamento,
                    const QVariant& lerEtiqueta) {
        // The old row is removed first, so a test can switch the parameters several times and the
        // company still has a single row.
        exec(QStringLiteral("delete from norda_pcp.parametros"));
        exec(QStringLiteral(
                 "insert into norda_pcp.parametros (codigo_empresa, utiliza_permissao_pallet_misto, "
                 "desmontar_pallet_comp_padrao, desmontar_pallet_ler_etq_exp) values (1, :m, :c, :l)"),
             {{QStringLiteral("m"), permissaoMisto},
              {QStringLiteral("c"), comportamento},
              {QStringLiteral("l"), lerEtiqueta}});
    }

    // A database user that may or may not build mixed pallets.
    void funcionario(int codigo, const QString& usuario, const QString& senha, int permiteMisto) {
        // A permitted login needs both parts: the password, so that the user can log in, and the
        // employee row, which holds the permission for mixed pallets.
        erpdb::setUserPassword(path(), usuario, senha, erpdb::HashStrength::Minimal);
        // The name :u stands in two places and is bound once, so nome and username receive the
        // same text.
        exec(QStringLiteral("insert into norda_rh.funcionario (codigo_funcionario, nome, username, "
                            "permite_montar_pallet_misto) values (:c, :u, :u, :p)"),
             {{QStringLiteral("c"), codigo},
              {QStringLiteral("u"), usuario},
              {QStringLiteral("p"), permiteMisto}});
    }

    // Shows a new dialog modally; `drive` plays the operator. Returns the modal result.
    int run(std::function<void(QDialog&)> drive) {
        pallets::TF_PalletMontar dialog;
        // The handler is registered first because execModal blocks until the dialog is closed. If
        // the operator function leaves the dialog open, the run ends with mrCancel.
        win::onNextModal(std::move(drive));
        const int result = ui::execModal(dialog);
        // The number is copied while the dialog still exists, as the dialog is destroyed on
        // return. A cancelled run overwrites the value of the run before it.
        idPallet = dialog.id_pallet;
        return result;
    }

    // A column name cannot be bound, so it is joined into the statement while the id is bound. The
    // argument may be an expression too: with count(*) the result is 1 or 0, depending on whether
    // the pallet exists.
    QVariant coluna(const char* column, double id) {
        return value(QStringLiteral("select ") + QString::fromLatin1(column) +
                         QStringLiteral(" from norda_pcp.pallet where id_pallet = :id"),
                     {{QStringLiteral("id"), id}});
    }
    int pallets() { return value(QStringLiteral("select count(*) from norda_pcp.pallet")).toInt(); }

    double idPallet = 0;
};

TEST_F(PalletMontarTest, the_number_is_drawn_at_showing_and_a_cancelled_dialog_leaves_a_gap) {
    double cancelado = 0;
    EXPECT_EQ(run([&](QDialog& d) {
                  cancelado = num(d, "nedtIdPallet")->value();
                  // The number is shown but cannot be edited.
                  EXPECT_FALSE(num(d, "nedtIdPallet")->isEnabled());
                  win::click(d, QStringLiteral("SpeedButton1"));
              }),
              ui::mrCancel);
    EXPECT_GT(cancelado, 0);

    double mostrado = 0;
    EXPECT_EQ(run([&](QDialog& d) {
                  mostrado = num(d, "nedtIdPallet")->value();
                  win::typeInto(num(d, "nedtProduto"), QStringLiteral("1101"));
                  ok(d);
              }),
              ui::mrOk);
    // Both dialogs draw from the same sequence. If the cancelled one showed 1, the next shows 2,
    // and 1 is not handed out again.
    EXPECT_EQ(mostrado, cancelado + 1);
    EXPECT_EQ(idPallet, mostrado) << "the caller gets the number that was shown";
    EXPECT_EQ(pallets(), 1);
    // count(*) returns 0 for a number without a row, where a plain column would return no row at
    // all.
    EXPECT_EQ(coluna("count(*)", cancelado).toInt(), 0) << "the cancelled number stays unused";
}

TEST_F(PalletMontarTest, a_dialog_restored_from_minimised_keeps_its_number_and_what_was_typed) {
    // The login is required here, so a form that reset itself on being restored would also show up
    // as a second login.
    parametros(1, {}, 0);
    funcionario(1, QStringLiteral("CHEFE"), QStringLiteral("chefe"), 1);
    double mostrado = 0;
    EXPECT_EQ(run([&](QDialog& d) {
                  mostrado = num(d, "nedtIdPallet")->value();
                  answerLogin(QStringLiteral("CHEFE"), QStringLiteral("chefe"));
                  win::click(d, QStringLiteral("rbMisto"));
                  win::click(d, QStringLiteral("cbCliente"));
                  win::typeInto(num(d, "nedtCliente"), QStringLiteral("12"));
                  // Minimising and restoring shows the dialog a second time. The number, the mixed
                  // choice and the client must not be set up again by that.
                  d.showMinimized();
                  d.showNormal();
                  EXPECT_EQ(num(d, "nedtIdPallet")->value(), mostrado) << "no second number drawn";
                  EXPECT_TRUE(win::find<QRadioButton>(d, QStringLiteral("rbMisto"))->isChecked());
                  EXPECT_EQ(num(d, "nedtCliente")->text(), QStringLiteral("12"));
                  ok(d);
              }),
              ui::mrOk);
    EXPECT_EQ(idPallet, mostrado);
    // The login accepted before minimising still holds, both after restoring and at OK.
    EXPECT_EQ(loginsShown(), 1);
    // The check draws a number itself. With one draw by the dialog it gets the next value; a
    // second draw would have moved it one further.
    EXPECT_EQ(value(QStringLiteral("select norda_pcp.sq_pallet.nextval from dual")).toDouble(), mostrado + 1)
        << "the sequence moved once";
}

TEST_F(PalletMontarTest, ok_writes_the_shown_number_with_every_column) {
    parametros(0, {}, 1);  // auto-dismantle ticked by default
    double mostrado = 0;
    ASSERT_EQ(run([&](QDialog& d) {
                  mostrado = num(d, "nedtIdPallet")->value();
                  EXPECT_TRUE(box(d, "cbDesmontaAut")->isChecked());
                  win::typeInto(num(d, "nedtProduto"), QStringLiteral("1101"));
                  win::click(d, QStringLiteral("cbCliente"));
                  win::typeInto(num(d, "nedtCliente"), QStringLiteral("12"));
                  win::click(d, QStringLiteral("cbContratoOV"));
                  win::typeInto(num(d, "nedContratoOV"), QStringLiteral("50"));
                  win::click(d, QStringLiteral("chkDestino"));
                  win::typeInto(num(d, "edtDestino"), QStringLiteral("4"));
                  win::typeInto(num(d, "nedtCamara"), QStringLiteral("3"));
                  // A field is looked up when it is left. The earlier fields were left by moving
                  // on to the next one, and the chamber, being the last, needs this Enter.
                  win::press(Qt::Key_Return);
                  EXPECT_EQ(labelText(d, "lblProduto"), QStringLiteral("Picanha"));
                  EXPECT_EQ(labelText(d, "lblCliente"), QStringLiteral("Atacado Doze"));
                  EXPECT_EQ(labelText(d, "lblContratoOV"), QStringLiteral("Exportacao Cinquenta"));
                  EXPECT_EQ(labelText(d, "lblDestinoAbate"), QStringLiteral("Europa"));
                  EXPECT_EQ(labelText(d, "lblCamara"), QStringLiteral("Camara Tres"));
                  // The tare weights have no description to look up, so they are set directly. The
                  // fractions show that decimals reach the database.
                  num(d, "nedtTaraPallet")->setValue(21.5);
                  num(d, "nedtTaraRack")->setValue(2.25);
                  num(d, "nedtTaraStrech")->setValue(0.125);
                  num(d, "nedtTaraCantoneira")->setValue(3);
                  // No exit check may have complained so far, so the row below comes from accepted
                  // values alone.
                  EXPECT_TRUE(win::shownBoxes().isEmpty());
                  ok(d);
              }),
              ui::mrOk);
    ASSERT_EQ(idPallet, mostrado);
    // The operator typed 1101; the row holds the id 7 that belongs to this code.
    EXPECT_EQ(coluna("sequencial_produto", mostrado).toInt(), 7);
    EXPECT_EQ(coluna("count(*)", mostrado).toInt(), 1);
    // Oracle counts dates in days, so 1/1440 is one minute. The opening time must lie within the
    // last minute and not in the future.
    EXPECT_EQ(
        value(QStringLiteral("select count(*) from norda_pcp.pallet where data_abertura > sysdate - 1/1440 "
                             "and data_abertura <= sysdate"))
            .toInt(),
        1);
    EXPECT_EQ(coluna("usuario_abertura", mostrado).toString(), QStringLiteral("NORDA"));
    EXPECT_EQ(coluna("situacao", mostrado).toString(), QStringLiteral("I"));
    EXPECT_EQ(coluna("codigo_cliente", mostrado).toInt(), 12);
    // Chamber code 3 was typed and its id 300 is stored.
    EXPECT_EQ(coluna("id_camara", mostrado).toInt(), 300);
    EXPECT_EQ(coluna("id_ordem_venda", mostrado).toInt(), 50);
    EXPECT_EQ(coluna("desmontar_automatico", mostrado).toInt(), 1);
    EXPECT_EQ(coluna("id_destino_abate", mostrado).toInt(), 4);
    EXPECT_EQ(coluna("tipo", mostrado).toString(), QStringLiteral("N"));
    EXPECT_DOUBLE_EQ(coluna("tara_pallet", mostrado).toDouble(), 21.5);
    EXPECT_DOUBLE_EQ(coluna("tara_rack", mostrado).toDouble(), 2.25);
    EXPECT_DOUBLE_EQ(coluna("tara_strech", mostrado).toDouble(), 0.125);
    EXPECT_DOUBLE_EQ(coluna("tara_cantoneira", mostrado).toDouble(), 3);
    EXPECT_EQ(coluna("origem", mostrado).toString(), QStringLiteral("E"));
    EXPECT_EQ(coluna("nome_terminal", mostrado).toString(), session::NomeTerminal());
    EXPECT_FALSE(db::Database::find(QStringLiteral("Data_Base"))->inTransaction())
        << "the insert commits itself";

    // A mixed pallet with nothing bound: chamber code 0 and every "none" become nulls.
    parametros(0, {}, 0);
    ASSERT_EQ(run([&](QDialog& d) {
                  mostrado = num(d, "nedtIdPallet")->value();
                  // A mixed pallet needs no product, so OK passes here with nothing typed at all.
                  win::click(d, QStringLiteral("rbMisto"));
                  ok(d);
              }),
              ui::mrOk);
    for (const char* column :
         {"sequencial_produto", "codigo_cliente", "id_camara", "id_ordem_venda", "id_destino_abate"})
        EXPECT_TRUE(coluna(column, mostrado).isNull()) << column;
    EXPECT_EQ(coluna("desmontar_automatico", mostrado).toInt(), 0);
    EXPECT_EQ(coluna("tipo", mostrado).toString(), QStringLiteral("M"));
    EXPECT_EQ(coluna("tara_pallet", mostrado).toDouble(), 0);
}

TEST_F(PalletMontarTest, ok_runs_its_checks_in_order_and_a_failed_one_keeps_the_dialog_open_on_its_field) {
    // Each case also fails every later check, so the message shows which check comes first.
    const auto allLaterFail = [](QDialog& d) {
        box(d, "cbCliente")->setChecked(true);
        box(d, "cbContratoOV")->setChecked(true);
    };
    // The cases follow the order of the checks: pallet layout, box layout, product, client, order,
    // and last the client of the order. Each case repairs what the previous ones failed on, so OK
    // gets one step further.
    const struct {
        const char* name;
        std::function<void(QDialog&)> setup;
        const char* kind;
        QString text;
        const char* field;
    } cases[] = {
        {"pallet layout",
         [&](QDialog& d) {
             box(d, "cb_Layout_Pallet")->setChecked(true);
             box(d, "cb_Layout_Caixa")->setChecked(true);
             allLaterFail(d);
         },
         "information", QStringLiteral("É necessário informar o layout da Etiqueta Pallet corretamente!"),
         "Edit_LayOut_Pallet"},
        {"box layout",
         [&](QDialog& d) {
             box(d, "cb_Layout_Pallet")->setChecked(true);
             // Layout 20 satisfies the first check. The 0 typed for the box layout counts as no
             // layout, so the second check is the one that stops.
             edit(d, "Edit_LayOut_Pallet")->setText(QStringLiteral("20"));
             box(d, "cb_Layout_Caixa")->setChecked(true);
             edit(d, "Edit_LayOut_Caixa")->setText(QStringLiteral("0"));
             allLaterFail(d);
         },
         "information", QStringLiteral("É necessário informar o layout da Etiqueta Caixa corretamente!"),
         "Edit_LayOut_Caixa"},
        {"no product", allLaterFail, "information", QStringLiteral("É necessário informar o Produto!"),
         "nedtProduto"},
        {"product 0",
         [&](QDialog& d) {
             // A product code of 0 is treated like an empty field, while an unknown code such as
             // 9999 gets a message of its own.
             num(d, "nedtProduto")->setText(QStringLiteral("0"));
             allLaterFail(d);
         },
         "information", QStringLiteral("É necessário informar o Produto!"), "nedtProduto"},
        {"unknown product",
         [&](QDialog& d) {
             num(d, "nedtProduto")->setText(QStringLiteral("9999"));
             allLaterFail(d);
         },
         "information", QStringLiteral("Produto não cadastrado!"), "nedtProduto"},
        {"no client",
         [&](QDialog& d) {
             num(d, "nedtProduto")->setText(QStringLiteral("1101"));
             allLaterFail(d);
         },
         "information", QStringLiteral("É necessário informar o Cliente!"), "nedtCliente"},
        {"no sales order",
         [&](QDialog& d) {
             num(d, "nedtProduto")->setText(QStringLiteral("1101"));
             allLaterFail(d);
             // Client 13 satisfies the client check, so the empty order field is reached.
             num(d, "nedtCliente")->setValue(13);
         },
         "information", QStringLiteral("É necessário informar o Contrato!"), "nedContratoOV"},
        {"order of another client",
         [&](QDialog& d) {
             num(d, "nedtProduto")->setText(QStringLiteral("1101"));
             allLaterFail(d);
             num(d, "nedtCliente")->setValue(13);
             // Order 50 belongs to client 12 while 13 is entered, and the warning names both
             // numbers.
             num(d, "nedContratoOV")->setValue(50);
         },
         "warning",
         QStringLiteral("O Cliente do contrato (12) é diferente do cliente informado na Tela(13).\n"
                        "Informe apenas 1 cliente!"),
         "nedContratoOV"},
        {"order without client",
         [&](QDialog& d) {
             // Choosing the mixed pallet takes the product check out of the way. Order 51 has no
             // client, so the brackets in the message stay empty, and that counts as a mismatch
             // with client 12.
             win::click(d, QStringLiteral("rbMisto"));
             allLaterFail(d);
             num(d, "nedtCliente")->setValue(12);
             num(d, "nedContratoOV")->setValue(51);
         },
         "warning",
         QStringLiteral("O Cliente do contrato () é diferente do cliente informado na Tela(12).\n"
                        "Informe apenas 1 cliente!"),
         "nedContratoOV"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run([&](QDialog& d) {
                      c.setup(d);
                      // Reading the boxes empties the list, so anything the setup raised is
                      // dropped and the single box counted below comes from OK.
                      win::shownBoxes();
                      ok(d);
                      const auto boxes = win::shownBoxes();
                      ASSERT_EQ(boxes.size(), 1);
                      EXPECT_EQ(boxes[0].kind, QString::fromLatin1(c.kind));
                      EXPECT_EQ(boxes[0].text, c.text);
                      // The focus lands on the field that has to be corrected, which tells two
                      // checks with the same kind of message apart.
                      EXPECT_EQ(win::focusedName(), QString::fromLatin1(c.field));
                      EXPECT_TRUE(d.isVisible());
                  }),
                  ui::mrCancel);
    }
    EXPECT_EQ(pallets(), 0) << "nothing is written before every check passed";
}

TEST_F(PalletMontarTest, an_order_with_its_own_client_or_alone_is_accepted_and_a_mismatch_is_told_on_exit) {
    EXPECT_EQ(run([&](QDialog& d) {
                  win::typeInto(num(d, "nedtProduto"), QStringLiteral("1102"));
                  win::click(d, QStringLiteral("cbCliente"));
                  win::typeInto(num(d, "nedtCliente"), QStringLiteral("13"));
                  win::click(d, QStringLiteral("cbContratoOV"));
                  win::typeInto(num(d, "nedContratoOV"), QStringLiteral("50"));
                  // Enter leaves the order field, and this is where order 50 of client 12 is
                  // compared with the typed 13. The same comparison is made again at OK.
                  win::press(Qt::Key_Return);
                  const auto boxes = win::shownBoxes();
                  ASSERT_EQ(boxes.size(), 1)
                      << "leaving the order field compares its client with the typed one";
                  EXPECT_EQ(boxes[0].kind, QStringLiteral("warning"));
                  // The warning leaves the order in place, so correcting the client to 12 is
                  // enough for OK to pass.
                  win::typeInto(num(d, "nedtCliente"), QStringLiteral("12"));
                  ok(d);
              }),
              ui::mrOk);
    EXPECT_EQ(coluna("codigo_cliente", idPallet).toInt(), 12);
    EXPECT_EQ(coluna("id_ordem_venda", idPallet).toInt(), 50);

    // Order 51 has no client either, but here the client box is not ticked. With client 12 entered
    // the same order is refused; without one it is accepted and the client column stays null.
    EXPECT_EQ(run([&](QDialog& d) {
                  win::typeInto(num(d, "nedtProduto"), QStringLiteral("1102"));
                  win::click(d, QStringLiteral("cbContratoOV"));
                  win::typeInto(num(d, "nedContratoOV"), QStringLiteral("51"));
                  ok(d);
                  EXPECT_TRUE(win::shownBoxes().isEmpty()) << "without a client there is nothing to compare";
              }),
              ui::mrOk);
    EXPECT_TRUE(coluna("codigo_cliente", idPallet).isNull());
    EXPECT_EQ(coluna("id_ordem_venda", idPallet).toInt(), 51);
}

TEST_F(PalletMontarTest, a_mixed_pallet_asks_for_a_permitted_login_once_per_dialog) {
    // With this parameter set, choosing a mixed pallet asks for a login. Both users can log in,
    // but just CHEFE has the permission.
    parametros(1, {}, 0);
    funcionario(1, QStringLiteral("CHEFE"), QStringLiteral("chefe"), 1);
    funcionario(2, QStringLiteral("AJUDANTE"), QStringLiteral("ajuda"), 0);
    const auto misto = [](QDialog& d) {
        return win::find<QRadioButton>(d, QStringLiteral("rbMisto"))->isChecked();
    };

    run([&](QDialog& d) {
        // The first login is cancelled. The choice then has to fall back to the product pallet,
        // with the product field usable and focused again.
        win::answerNextModal(ui::mrCancel);
        win::click(d, QStringLiteral("rbMisto"));
        EXPECT_FALSE(misto(d)) << "no login: back to a product pallet";
        EXPECT_TRUE(num(d, "nedtProduto")->isEnabled());
        EXPECT_EQ(win::focusedName(), QStringLiteral("nedtProduto"));

        // This login succeeds and is still turned down, because the employee row of AJUDANTE has
        // the permission at 0.
        answerLogin(QStringLiteral("AJUDANTE"), QStringLiteral("ajuda"));
        win::click(d, QStringLiteral("rbMisto"));
        const auto boxes = win::shownBoxes();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].text, QStringLiteral("Usuário sem permissão para montar Pallet Misto!"));
        EXPECT_FALSE(misto(d));

        answerLogin(QStringLiteral("CHEFE"), QStringLiteral("chefe"));
        win::click(d, QStringLiteral("rbMisto"));
        EXPECT_TRUE(misto(d));
        // A mixed pallet has no single product, so that field is switched off and the focus moves
        // on to the client box.
        EXPECT_FALSE(num(d, "nedtProduto")->isEnabled());
        EXPECT_EQ(win::focusedName(), QStringLiteral("cbCliente"));

        // Going back to the product and choosing mixed again asks nothing, so no answer is
        // prepared for a login here.
        win::click(d, QStringLiteral("rbProduto"));
        win::click(d, QStringLiteral("rbMisto"));
        EXPECT_TRUE(misto(d)) << "a validated dialog does not ask again";
        ok(d);
    });
    // The three logins are the cancelled one, the one without permission and the accepted one. The
    // last change to mixed adds none.
    EXPECT_EQ(loginsShown(), 3);
    EXPECT_EQ(coluna("tipo", idPallet).toString(), QStringLiteral("M"));

    // The accepted login belongs to the dialog that asked for it, so the new one has to ask again
    // even though nothing else has changed.
    run([&](QDialog& d) {
        win::answerNextModal(ui::mrCancel);
        win::click(d, QStringLiteral("rbMisto"));
    });
    EXPECT_EQ(loginsShown(), 1) << "a new dialog asks again";

    parametros(0, {}, 0);
    run([&](QDialog& d) {
        win::click(d, QStringLiteral("rbMisto"));
        EXPECT_TRUE(misto(d));
    });
    EXPECT_EQ(loginsShown(), 0) << "without the parameter no login is asked";
}

TEST_F(PalletMontarTest, exit_checks_reset_refused_codes_and_keep_the_focus_on_them) {
    // Destination 5 exists but is inactive and 77 does not exist, and both get the same message.
    // Chamber and destination are set back to 0 after a refusal, while the box layout keeps the
    // refused 21 in its edit.
    const struct {
        const char* field;
        const char* check;  // a box to tick first
        const char* typed;
        const char* kind;
        QString text;
        QString left;  // the edit's text afterwards
    } cases[] = {
        {"nedtCamara", nullptr, "99", "information", QStringLiteral("Câmara de Origem Inexistente! "),
         QStringLiteral("0")},
        {"edtDestino", "chkDestino", "5", "warning",
         QStringLiteral("Destino Abate não cadastrado ou inativo!"), QStringLiteral("0")},
        {"edtDestino", "chkDestino", "77", "warning",
         QStringLiteral("Destino Abate não cadastrado ou inativo!"), QStringLiteral("0")},
        {"Edit_LayOut_Caixa", "cb_Layout_Caixa", "21", "error",
         QStringLiteral("O Layout (21) encontra-se inativo! Por favor, verifique! "), QStringLiteral("21")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        run([&](QDialog& d) {
            // Destination and box layout are entered after ticking their box; the chamber has
            // none, so its entry is null.
            if (c.check)
                win::click(d, QString::fromLatin1(c.check));
            win::typeInto(edit(d, c.field), QString::fromLatin1(c.typed));
            // Enter tries to leave the field, which starts its check. The check then has to bring
            // the focus back.
            win::press(Qt::Key_Return);
            const auto boxes = win::shownBoxes();
            ASSERT_EQ(boxes.size(), 1);
            EXPECT_EQ(boxes[0].kind, QString::fromLatin1(c.kind));
            EXPECT_EQ(boxes[0].text, c.text);
            EXPECT_EQ(win::focusedName(), QString::fromLatin1(c.field));
            EXPECT_EQ(edit(d, c.field)->text(), c.left);
            ok(d);
            EXPECT_TRUE(d.isVisible()) << "OK does not pass a refused field";
        });
        // Pressing OK may have raised further boxes. They are dropped here so the next case counts
        // its own alone.
        win::shownBoxes();
    }
}

TEST_F(PalletMontarTest, the_auto_dismantle_default_follows_the_parameter_and_later_changes_are_guarded) {
    // Another user is on the list from the start, so the unlisted case shows that the entry must
    // be for the current user and that a filled list is not enough.
    exec(
        QStringLiteral("insert into norda_pcp.parametros_usuario_pallet (codigo_empresa, usuario) "
                       "values (1, 'GERENTE')"));
    // With N the change is refused even for a listed user, with P it depends on the list, and with
    // L an unlisted user may change the box. The starting state comes from padrao and is
    // independent of these letters.
    const struct {
        const char* comportamento;
        int padrao;
        bool usuarioListado;
        QString aviso;  // empty: the change is allowed
    } cases[] = {
        {"N", 1, true,
         QStringLiteral("Operação não permitida! Nos parâmetros de produção não está permitido alterar o "
                        "comportamento de Desmontagem Automática de Pallet.")},
        {"P", 0, false,
         QStringLiteral("Operação não permitida! Funcionário sem permissão para alterar o Comportamento de "
                        "Desmontagem automática de Pallet")},
        {"P", 1, true, {}},
        {"L", 0, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.comportamento) + (c.usuarioListado ? " listed" : ""));
        parametros(0, QString::fromLatin1(c.comportamento), c.padrao);
        // The entry of the current user is removed before each case and added again where the case
        // asks for it. The entry of GERENTE stays throughout.
        exec(QStringLiteral("delete from norda_pcp.parametros_usuario_pallet where usuario = 'NORDA'"));
        if (c.usuarioListado)
            exec(
                QStringLiteral("insert into norda_pcp.parametros_usuario_pallet (codigo_empresa, usuario) "
                               "values (1, 'NORDA')"));
        run([&](QDialog& d) {
            QCheckBox* desmonta = box(d, "cbDesmontaAut");
            EXPECT_EQ(desmonta->isChecked(), c.padrao == 1) << "the default is set whatever the guard says";
            // The click flips the box at once, so a refusal has to put the old state back after
            // the warning.
            win::click(desmonta);
            const auto boxes = win::shownBoxes();
            if (c.aviso.isEmpty()) {
                EXPECT_TRUE(boxes.isEmpty());
                // An allowed change leaves the box opposite to its default: with padrao 1 it was
                // ticked and is now clear.
                EXPECT_NE(desmonta->isChecked(), c.padrao == 1);
            } else {
                ASSERT_EQ(boxes.size(), 1);
                EXPECT_EQ(boxes[0].kind, QStringLiteral("warning"));
                EXPECT_EQ(boxes[0].text, c.aviso);
                EXPECT_EQ(desmonta->isChecked(), c.padrao == 1) << "the change is refused";
            }
        });
    }
}

TEST_F(PalletMontarTest, lookups_write_the_chosen_code_and_run_the_exit) {
    // The grid of the lookup takes Enter as the choice of its current (first) row.
    const auto chooseFirst = [](QDialog& lookup) {
        // Enter counts as a choice only while the grid has the focus, so the focus is moved there
        // first.
        win::find<QTableView>(lookup, QStringLiteral("DBGrid1"))->setFocus(Qt::OtherFocusReason);
        win::press(Qt::Key_Return);
    };
    run([&](QDialog& d) {
        win::onNextModal(chooseFirst);
        // Typing nothing empties the product field and leaves the focus in it, so F3 opens the
        // lookup of that field.
        win::typeInto(num(d, "nedtProduto"), {});
        win::press(Qt::Key_F3);
        // The comment inside the statement identifies the query, so this shows that the product
        // lookup was the one that ran.
        EXPECT_TRUE(ui::F_PesquisaGlobal5()->statementText().contains(QStringLiteral("/*PRG# 7637*/")));
        // Contra File sorts before Picanha, so the first row is 1102 although 1101 was inserted
        // first.
        EXPECT_EQ(num(d, "nedtProduto")->text(), QStringLiteral("1102")) << "ordered by description";
        // The description is filled by the exit check of the field, so a chosen code goes the same
        // way as a typed one.
        EXPECT_EQ(labelText(d, "lblProduto"), QStringLiteral("Contra File"));

        win::onNextModal(chooseFirst);
        win::click(d, QStringLiteral("b_Camara"));
        EXPECT_EQ(num(d, "nedtCamara")->value(), 3);
        EXPECT_EQ(labelText(d, "lblCamara"), QStringLiteral("Camara Tres"));

        win::answerNextModal(ui::mrCancel);
        // The field still holds 3 from the lookup before, so a cancelled lookup that cleared it
        // would be noticed.
        win::click(d, QStringLiteral("b_Camara"));
        EXPECT_EQ(num(d, "nedtCamara")->value(), 3) << "a cancelled lookup changes nothing";

        // The layout button is off until the box for the layout is ticked, so the tick has to come
        // before the lookup.
        EXPECT_FALSE(win::find<QToolButton>(d, QStringLiteral("b_layout_Caixa"))->isEnabled());
        win::click(d, QStringLiteral("cb_Layout_Caixa"));
        win::onNextModal(chooseFirst);
        edit(d, "Edit_LayOut_Caixa")->setFocus(Qt::OtherFocusReason);
        win::press(Qt::Key_F3);
        // Layout 21 is inactive and is not offered, so 20 is the first row.
        EXPECT_EQ(edit(d, "Edit_LayOut_Caixa")->text(), QStringLiteral("20")) << "only active label layouts";
        EXPECT_EQ(labelText(d, "Label1"), QStringLiteral("Pallet Padrao"));
        ok(d);
    });
    // The chosen code 1102 is stored as product id 8 and the chosen chamber 3 as id 300, the same
    // as for typed codes.
    EXPECT_EQ(coluna("sequencial_produto", idPallet).toInt(), 8);
    EXPECT_EQ(coluna("id_camara", idPallet).toInt(), 300);
}

// The insert is called directly on a dialog that is never shown, so no number has been drawn by
// showing and none of the OK checks run before it.
TEST_F(PalletMontarTest,
       inserir_pallet_draws_a_number_for_zero_and_refuses_a_product_pallet_without_product) {
    pallets::TF_PalletMontar dialog;
    // A first argument of 0 makes the method draw the number itself and return it. The mixed type
    // needs no product, so the empty code is accepted.
    const double numero = dialog.Inserir_Pallet(0, 0, QStringLiteral("M"), {}, 0, 0, 0);
    EXPECT_GT(numero, 0);
    EXPECT_EQ(coluna("tipo", numero).toString(), QStringLiteral("M"));
    // A number other than 0 is used as it is and returned unchanged, and product code 1101 is
    // turned into id 7.
    EXPECT_EQ(dialog.Inserir_Pallet(9000, 0, QStringLiteral("N"), QStringLiteral("1101"), 0, 1, 0), 9000);
    EXPECT_EQ(coluna("sequencial_produto", 9000).toInt(), 7);

    // A product pallet whose code has no product raises an exception, where the dialog itself
    // would show a message.
    EXPECT_THROW(dialog.Inserir_Pallet(0, 0, QStringLiteral("N"), QStringLiteral("9999"), 0, 0, 0),
                 std::runtime_error);
    // The two rows are the mixed pallet and number 9000; the refused call has written nothing.
    EXPECT_EQ(pallets(), 2);
}
