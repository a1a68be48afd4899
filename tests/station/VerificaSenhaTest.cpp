// The password dialog against real database users: who gets in, what the keys do, that the main
// connection never notices the check, and that no trace of the password stays behind.
#include "station/U_VerificaSenha.h"

#include "db/Connection.h"
#include "erpdb/ErpDatabase.h"
#include "session/SharedRoutines.h"

#include "support/WindowTest.h"

#include <QLineEdit>
#include <QStyle>

using testsupport::ErpWindowTest;
namespace win = testsupport::win;

namespace {

// Finds an edit by its object name. The password edit is reached this way throughout, while the
// user edit is also read directly as a member.
QLineEdit* field(QDialog& d, const char* name) {
    return win::find<QLineEdit>(d, QString::fromLatin1(name));
}

// Copies of what a caller could read from the dialog. They are needed because the dialog is a
// local of run() and is gone when run() returns.
struct Outcome {
    int result = -1;
    bool conectou = false;
    QString usuario;
    QString senhaLeft;
    QList<ui::Dialogs::Shown> boxes;
};

}  // namespace

// Runs the password dialog modally against two database users with known passwords and checks what
// a caller sees afterwards. Tests go through run(), which registers a function to play the
// operator, shows the dialog and copies its state into an Outcome; login() is the short form for
// typing both fields. The main connection is prepared as the host leaves it, because the dialog
// takes its server and first user name from that side while checking through a database component
// of its own.
class VerificaSenhaTest : public ErpWindowTest {
protected:
    void SetUp() override {
        ErpWindowTest::SetUp();
        // As the host does: its own connection handed over with the session parameters it wrote,
        // the database file as SERVER NAME and no password.
        db::Database* base = db::Database::find(QStringLiteral("Data_Base"));
        // The live connection is taken off while the parameters are written and the same one is
        // bound again afterwards, so the component ends up connected with the new parameters.
        db::Connection* handle = base->detachHandle();
        base->setParams({QStringLiteral("SERVER NAME=") + path(), QStringLiteral("USER NAME=NORDA"),
                         QStringLiteral("NET PROTOCOL=TNS"), QStringLiteral("DEFAULT COMPANY=1"),
                         QStringLiteral("LANGUAGE=1")});
        base->bindHandle(handle);
        // One stored password is all lower case and the other has a capital, which the lower-case
        // test relies on.
        erpdb::setUserPassword(path(), QStringLiteral("OPERADOR"), QStringLiteral("segredo"),
                               erpdb::HashStrength::Minimal);
        erpdb::setUserPassword(path(), QStringLiteral("SUPERVISOR"), QStringLiteral("Chefe1"),
                               erpdb::HashStrength::Minimal);
    }

    // Shows the dialog modally; `drive` plays the operator.
    Outcome run(std::function<void(station::TF_VerificaSenha&)> drive) {
        station::TF_VerificaSenha dialog;
        // The operator function has to be registered first, because execModal does not return
        // until the dialog is closed.
        win::onNextModal<station::TF_VerificaSenha>(std::move(drive));
        Outcome o;
        o.result = ui::execModal(dialog);
        o.conectou = dialog.Conectou;
        o.usuario = dialog.Usuario->text();
        // Read after the dialog has closed but while the object still exists, so this is what the
        // password field holds at the end.
        o.senhaLeft = field(dialog, "Senha")->text();
        // Collects the boxes that the operator function has not already taken, since reading them
        // empties the list.
        o.boxes = win::shownBoxes();
        return o;
    }

    // Types a user and a password and confirms with Enter in each field.
    Outcome login(const QString& usuario, const QString& senha) {
        // Capturing by reference works because run() finishes before login() returns. Enter in the
        // user field moves the focus, so the password is typed without naming its field.
        return run([&](station::TF_VerificaSenha& d) {
            win::typeInto(field(d, "Usuario"), usuario);
            win::press(Qt::Key_Return);
            win::type(senha);
            win::press(Qt::Key_Return);
        });
    }
};

TEST_F(VerificaSenhaTest, opens_on_the_connected_user_with_the_focus_in_the_masked_password) {
    run([](station::TF_VerificaSenha& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Login"));
        EXPECT_EQ(d.Usuario->text(), QStringLiteral("NORDA"));
        EXPECT_FALSE(d.Conectou);
        EXPECT_EQ(win::focusedName(), QStringLiteral("Senha"));
        EXPECT_EQ(field(d, "Senha")->echoMode(), QLineEdit::Password);
        // The style hint gives the character code used for masking, which is compared here with an
        // asterisk.
        EXPECT_EQ(field(d, "Senha")
                      ->style()
                      ->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, field(d, "Senha")),
                  u'*');
    });
}

TEST_F(VerificaSenhaTest, restoring_the_minimised_dialog_keeps_the_typed_user) {
    const Outcome o = run([](station::TF_VerificaSenha& d) {
        win::typeInto(field(d, "Usuario"), QStringLiteral("OPERADOR"));
        // Restoring shows the window again. Filling in the connected user at that moment would
        // replace OPERADOR with NORDA, and the check would then run for the wrong user.
        d.showMinimized();
        d.showNormal();
        EXPECT_EQ(d.Usuario->text(), QStringLiteral("OPERADOR"));
        win::typeInto(field(d, "Senha"), QStringLiteral("segredo"));
        win::press(Qt::Key_Return);
    });
    EXPECT_TRUE(o.conectou);
    EXPECT_EQ(o.usuario, QStringLiteral("OPERADOR"));
}

TEST_F(VerificaSenhaTest, another_user_with_the_right_password_is_confirmed_by_name) {
    // The user name is typed in lower case and must come back as OPERADOR, because the caller
    // reads the name from the field.
    const Outcome o = login(QStringLiteral("operador"), QStringLiteral("segredo"));
    EXPECT_TRUE(o.conectou);
    EXPECT_EQ(o.result, ui::mrOk);
    EXPECT_EQ(o.usuario, QStringLiteral("OPERADOR")) << "the caller reads the confirmed user";
    EXPECT_TRUE(o.boxes.isEmpty());
}

TEST_F(VerificaSenhaTest, wrong_credentials_show_the_error_and_leave_the_dialog_open_for_another_try) {
    // The three attempts share one dialog, so the later ones also show that a refusal leaves the
    // fields and the check usable.
    const Outcome o = run([](station::TF_VerificaSenha& d) {
        win::typeInto(field(d, "Usuario"), QStringLiteral("OPERADOR"));
        win::press(Qt::Key_Return);
        win::type(QStringLiteral("errada"));
        win::press(Qt::Key_Return);
        const auto boxes = win::shownBoxes();
        // A failed ASSERT leaves just this operator function, not the whole test; the checks after
        // run() are still carried out.
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].kind, QStringLiteral("error"));
        EXPECT_EQ(boxes[0].text, QStringLiteral("Senha e usuário não combinam !"));
        EXPECT_TRUE(d.isVisible());
        EXPECT_FALSE(d.Conectou);
        EXPECT_EQ(win::focusedName(), QStringLiteral("Senha"));

        // The password is valid for OPERADOR but the user does not exist, so the refusal cannot
        // come from the password alone.
        win::typeInto(field(d, "Usuario"), QStringLiteral("NINGUEM"));
        win::typeInto(field(d, "Senha"), QStringLiteral("segredo"));
        win::press(Qt::Key_Return);
        // The expected count is 1 and not 2 because the first box was already taken by the earlier
        // call.
        EXPECT_EQ(win::shownBoxes().size(), 1) << "an unknown user is refused the same way";
        EXPECT_TRUE(d.isVisible());

        win::typeInto(field(d, "Usuario"), QStringLiteral("OPERADOR"));
        win::typeInto(field(d, "Senha"), QStringLiteral("segredo"));
        win::press(Qt::Key_Return);
    });
    EXPECT_TRUE(o.conectou) << "the third attempt gets in";
    EXPECT_EQ(o.result, ui::mrOk);
}

// The password edit forces lower case, so what the database receives is always lower case: a
// user whose stored password has capitals can never be confirmed through this dialog.
TEST_F(VerificaSenhaTest, the_password_reaches_the_database_in_lower_case) {
    // For OPERADOR, "SeGReDo" becomes "segredo" and matches. For SUPERVISOR, "Chefe1" becomes
    // "chefe1", which differs from the stored password, so even the correct spelling is refused.
    const struct {
        const char* usuario;
        const char* digitada;
        bool conectou;
    } cases[] = {
        {"OPERADOR", "SeGReDo", true},
        {"OPERADOR", "SEGREDO", true},
        {"SUPERVISOR", "Chefe1", false},
        {"SUPERVISOR", "chefe1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.digitada);
        QString shown;
        const Outcome o = run([&](station::TF_VerificaSenha& d) {
            win::typeInto(field(d, "Usuario"), QString::fromLatin1(c.usuario));
            win::typeInto(field(d, "Senha"), QString::fromLatin1(c.digitada));
            // Copied before Enter is pressed, because the check clears the password field.
            shown = field(d, "Senha")->text();
            win::press(Qt::Key_Return);
        });
        EXPECT_EQ(shown, QString::fromLatin1(c.digitada).toLower());
        EXPECT_EQ(o.conectou, c.conectou);
    }
}

TEST_F(VerificaSenhaTest, esc_in_either_field_runs_the_check_and_only_cancela_leaves_without_one) {
    Outcome o = run([](station::TF_VerificaSenha& d) {
        // The password is filled in first so that the focus is in the user field when Esc is
        // pressed; the next run uses the opposite order.
        win::typeInto(field(d, "Senha"), QStringLiteral("segredo"));
        win::typeInto(field(d, "Usuario"), QStringLiteral("OPERADOR"));
        win::press(Qt::Key_Escape);
    });
    EXPECT_TRUE(o.conectou) << "Esc in the user field";

    o = run([](station::TF_VerificaSenha& d) {
        win::typeInto(field(d, "Usuario"), QStringLiteral("OPERADOR"));
        win::typeInto(field(d, "Senha"), QStringLiteral("segredo"));
        win::press(Qt::Key_Escape);
    });
    EXPECT_TRUE(o.conectou) << "Esc in the password field";

    o = run([](station::TF_VerificaSenha& d) {
        win::typeInto(field(d, "Usuario"), QStringLiteral("OPERADOR"));
        win::press(Qt::Key_Return);
        EXPECT_EQ(win::focusedName(), QStringLiteral("Senha")) << "Enter in the user field only moves on";
        EXPECT_TRUE(d.isVisible());
        // The credentials are correct, so a check started by the button would have confirmed the
        // user. Conectou staying false shows that none took place.
        win::type(QStringLiteral("segredo"));
        win::click(d, QStringLiteral("SpeedButton1"));
    });
    EXPECT_FALSE(o.conectou);
    EXPECT_EQ(o.result, ui::mrCancel);
    EXPECT_TRUE(o.boxes.isEmpty()) << "Cancela checks nothing";
}

TEST_F(VerificaSenhaTest, the_check_leaves_the_main_connection_as_it_was) {
    db::Database* base = db::Database::find(QStringLiteral("Data_Base"));
    db::Connection* handle = base->handle();
    const QStringList params = base->params();
    // The uncommitted row makes a commit or rollback by the dialog visible. Both a refused and an
    // accepted login run while it is pending.
    base->startTransaction();
    exec(QStringLiteral(
        "insert into norda_fin.cliente (codigo_cliente, razao_social) values (1, 'Pendente')"));

    EXPECT_FALSE(login(QStringLiteral("OPERADOR"), QStringLiteral("errada")).conectou);
    EXPECT_TRUE(login(QStringLiteral("OPERADOR"), QStringLiteral("segredo")).conectou);

    EXPECT_EQ(base->handle(), handle);
    EXPECT_TRUE(base->inTransaction()) << "the open transaction was neither committed nor rolled back";
    EXPECT_EQ(base->params(), params);
    EXPECT_EQ(session::RetornaUsuarioBanco(), QStringLiteral("NORDA"));
    // Rolling back must remove the row. A count of 0 shows that nothing had committed it in the
    // meantime.
    base->rollback();
    EXPECT_EQ(value(QStringLiteral("select count(*) from norda_fin.cliente")).toInt(), 0);
}

TEST_F(VerificaSenhaTest, nothing_of_the_password_is_kept_after_either_outcome) {
    for (const char* senha : {"segredo", "errada"}) {
        SCOPED_TRACE(senha);
        // The starting values would fail the checks below, so the test cannot pass if the ASSERT
        // leaves the operator function before they are read.
        QStringList paramsAfter{QStringLiteral("not read")};
        bool stillConnected = true;
        QString left = QStringLiteral("not read");
        run([&](station::TF_VerificaSenha& d) {
            win::typeInto(field(d, "Usuario"), QStringLiteral("OPERADOR"));
            win::typeInto(field(d, "Senha"), QString::fromLatin1(senha));
            win::press(Qt::Key_Return);
            // The checking component is looked up by name while the dialog object still exists,
            // right after Enter has run the check.
            db::Database* login = db::Database::find(QStringLiteral("Database_Senha"));
            ASSERT_NE(login, nullptr);
            paramsAfter = login->params();
            stillConnected = login->connected();
            // Shown in clear, the field's undo history would give back whatever it still holds.
            QLineEdit* password = field(d, "Senha");
            password->setEchoMode(QLineEdit::Normal);
            password->undo();
            left = password->text();
        });
        EXPECT_TRUE(paramsAfter.isEmpty());
        EXPECT_FALSE(stillConnected) << "the checking session is closed right after the check";
        EXPECT_TRUE(left.isEmpty());
        win::shownBoxes();
    }
}
