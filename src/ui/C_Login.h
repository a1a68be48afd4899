#pragma once
// TCF_Login, the base of the login dialogs: user and password fields and a database component of
// its own, so that typed credentials are checked on a connection apart from the module's main one.

#include "ui/C_Filter5.h"

#include "db/Database.h"

class QLabel;
class QLineEdit;

namespace ui {

class TCF_Login : public TFilter5 {
    Q_OBJECT
public:
    explicit TCF_Login(QWidget* parent = nullptr);

protected:
    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;    // the prompt
    QLabel* Label2 = nullptr;    // "Usuário"
    QLabel* Label3 = nullptr;    // "Senha"
    QLineEdit* Edit1 = nullptr;  // user name
    QLineEdit* Edit2 = nullptr;  // password: shown as '*', always lower case
    // Takes its parameters from "Data_Base" when a derived dialog checks credentials.
    db::Database Database_Login{QStringLiteral("Database_Login")};
};

// A password field: typed characters shown as '*'.
void makePasswordField(QLineEdit* edit);
// Empties a password field so that nothing of the password can be brought back (no undo).
void clearPassword(QLineEdit* edit);
// Keeps an edit's text in lower case as it is typed or pasted, the caret staying in place.
void forceLowerCase(QLineEdit* edit);
// The same in upper case.
void forceUpperCase(QLineEdit* edit);

}  // namespace ui
