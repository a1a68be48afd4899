// The password dialog: its keys and the credential check on a session of its own.
#include "station/U_VerificaSenha.h"

#include "db/Driver.h"
#include "session/SharedRoutines.h"
#include "session/U_Datamodule_Library.h"
#include "ui/C_Login.h"
#include "ui/Dialogs.h"
#include "ui/Exceptions.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace station {
namespace {

// The component every query of the module runs on: the data module's Database1 is registered
// under this name.
db::Database* bancoPrincipal() {
    if (db::Database* found = db::Database::find(QStringLiteral("Data_Base")))
        return found;
    if (session::TDataModule_Library* dataModule = session::DataModule_Library())
        return &dataModule->Database1;
    return nullptr;
}

}  // namespace

TF_VerificaSenha::TF_VerificaSenha(QWidget* parent) : TFilter5(parent) {
    setObjectName(QStringLiteral("F_VerificaSenha"));
    setWindowTitle(QStringLiteral("Login"));
    // The two edits handle Enter and Esc themselves.
    setKeyPreview(false);
    Database_Login.loginPrompt = false;
    Database_Login.sessionName = QStringLiteral("Default");
    Query1.setSql(QStringLiteral("SELECT /*PRG #4760*/ * FROM DUAL"));

    auto* grid = new QGridLayout(clientArea());
    grid->setContentsMargins(12, 10, 12, 12);
    Label1 = new QLabel(QStringLiteral("Digite o nome do usuário e a senha"), clientArea());
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("Usuário"), clientArea());
    Label2->setObjectName(QStringLiteral("Label2"));
    Label3 = new QLabel(QStringLiteral("Senha"), clientArea());
    Label3->setObjectName(QStringLiteral("Label3"));
    Usuario = new QLineEdit(clientArea());
    Usuario->setObjectName(QStringLiteral("Usuario"));
    ui::forceUpperCase(Usuario);
    Senha = new QLineEdit(clientArea());
    Senha->setObjectName(QStringLiteral("Senha"));
    ui::makePasswordField(Senha);
    // Without key preview the two edits handle Enter and Esc themselves.
    Usuario->installEventFilter(this);
    Senha->installEventFilter(this);
    ui::forceLowerCase(Senha);
    Label2->setBuddy(Usuario);
    Label3->setBuddy(Senha);

    grid->addWidget(Label1, 0, 0, 1, 2);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(Usuario, 1, 1);
    grid->addWidget(Label3, 2, 0);
    grid->addWidget(Senha, 2, 1);
    resize(300, 150);
}

TF_VerificaSenha::~TF_VerificaSenha() {
    Usuario->removeEventFilter(this);
    Senha->removeEventFilter(this);
}

void TF_VerificaSenha::FormShow() {
    TFilter5::FormShow();
    Conectou = false;
    if (Senha->isEnabled())
        Senha->setFocus(Qt::OtherFocusReason);
    Usuario->setText(session::RetornaUsuarioBanco());
}

bool TF_VerificaSenha::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || (watched != Usuario && watched != Senha))
        return TFilter5::eventFilter(watched, event);
    const auto& key = static_cast<const QKeyEvent&>(*event);
    const bool enter = ui::isEnterKey(key);
    const bool esc = key.key() == Qt::Key_Escape;
    if (!enter && !esc)
        return false;
    if (key.isAutoRepeat())
        return true;  // a held key acts once
    if (watched == Usuario && enter)
        Senha->setFocus(Qt::TabFocusReason);
    else
        SpeedButton2->click();
    return true;
}

void TF_VerificaSenha::SpeedButton2Click() {
    Conectou = credenciaisAceitas();
    if (Conectou) {
        done(QDialog::Accepted);
        return;
    }
    ui::Dialogs::error(QStringLiteral("Senha e usuário não combinam !"), {}, this);
    Senha->setFocus(Qt::OtherFocusReason);
}

bool TF_VerificaSenha::credenciaisAceitas() {
    bool aceitas = false;
    try {
        Query1.close();
        Query1.open();
        Query1.close();
        Database_Login.close();
        if (db::Database* principal = bancoPrincipal()) {
            QStringList params = principal->params();
            db::setParameterValue(params, QStringLiteral("SERVER NAME"),
                                  principal->param(QStringLiteral("SERVER NAME")));
            db::setParameterValue(params, QStringLiteral("USER NAME"), Usuario->text());
            db::setParameterValue(params, QStringLiteral("PASSWORD"), Senha->text());
            Database_Login.driverName = principal->driverName;
            Database_Login.setParams(params);
            Database_Login.open();
            aceitas = Database_Login.connected();
        }
    } catch (...) {
        // Refused credentials, an unreachable server or a failing main connection all read as
        // "not confirmed"; the error's text is not shown.
    }
    // The session served its purpose; neither it nor the password outlives the check.
    Database_Login.close();
    Database_Login.setParams({});
    ui::clearPassword(Senha);
    return aceitas;
}

}  // namespace station
