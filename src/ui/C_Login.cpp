// The login dialog base: its fields and the case rule of the password.
#include "ui/C_Login.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace ui {
namespace {

// Supplies the login dialogs with their field layout and with helpers that mask, empty and
// case-fold an edit. The case rule hangs on textChanged, so it covers typing, pasting and
// setText() from code alike. It rewrites the text from inside its own signal and relies on the
// rewritten text already being in the right case to stop.
void forceCase(QLineEdit* edit, bool upper) {
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit, upper](const QString& text) {
        const QString forced = upper ? text.toUpper() : text.toLower();
        // Ends the recursion: setText() below emits textChanged again. With lower case, "aB" is
        // rewritten to "ab", and the second pass finds nothing to change.
        if (forced == text)
            return;
        // Saved first because setText() moves the cursor to the end, which would disturb typing in
        // the middle of the text.
        const int caret = edit->cursorPosition();
        edit->setText(forced);
        edit->setCursorPosition(caret);
    });
}

}  // namespace

void makePasswordField(QLineEdit* edit) {
    edit->setEchoMode(QLineEdit::Password);
    // The login dialogs of the plant show typed password characters as '*'.
    edit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
}

void clearPassword(QLineEdit* edit) {
    // setText() starts a new undo history; clear() would keep the password in it.
    edit->setText(QString());
}

void forceLowerCase(QLineEdit* edit) {
    forceCase(edit, false);
}

void forceUpperCase(QLineEdit* edit) {
    forceCase(edit, true);
}

TCF_Login::TCF_Login(QWidget* parent) : TFilter5(parent) {
    setWindowTitle(QStringLiteral("CF_Login"));
    Database_Login.loginPrompt = false;

    auto* grid = new QGridLayout(clientArea());
    grid->setContentsMargins(12, 10, 12, 12);
    Image1 = new QLabel(clientArea());
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(48, 48);
    Label1 = new QLabel(QStringLiteral("Digite o nome e a Senha do Usuário"), clientArea());
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("Usuário"), clientArea());
    Label2->setObjectName(QStringLiteral("Label2"));
    Label3 = new QLabel(QStringLiteral("Senha"), clientArea());
    Label3->setObjectName(QStringLiteral("Label3"));
    Edit1 = new QLineEdit(clientArea());
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit2 = new QLineEdit(clientArea());
    Edit2->setObjectName(QStringLiteral("Edit2"));
    makePasswordField(Edit2);
    // Connected while the field is still empty, so text that a derived dialog puts in later is
    // folded as well.
    forceLowerCase(Edit2);
    Label2->setBuddy(Edit1);
    Label3->setBuddy(Edit2);

    // The picture spans the three rows of the first column, beside the prompt and both fields.
    grid->addWidget(Image1, 0, 0, 3, 1, Qt::AlignTop);
    grid->addWidget(Label1, 0, 1, 1, 2);
    grid->addWidget(Label2, 1, 1);
    grid->addWidget(Edit1, 1, 2);
    grid->addWidget(Label3, 2, 1);
    grid->addWidget(Edit2, 2, 2);
    resize(320, 160);
}

}  // namespace ui
