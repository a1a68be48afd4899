#pragma once
// TF_VerificaSenha, the password dialog ("Login") that confirms a user before an operation that
// needs a permitted person: the database itself judges the typed credentials on a session of
// their own, so the module's main connection is never disturbed.

#include "ui/C_Filter5.h"

#include "db/Database.h"
#include "db/Query.h"

class QLabel;
class QLineEdit;

namespace station {

class TF_VerificaSenha : public ui::TFilter5 {
    Q_OBJECT
public:
    explicit TF_VerificaSenha(QWidget* parent = nullptr);
    ~TF_VerificaSenha() override;

    // True once the database accepted the user and password typed; the user is then the text of
    // Usuario (upper case).
    bool Conectou = false;
    QLineEdit* Usuario = nullptr;

protected:
    // "&OK": the credential check. Accepted closes the dialog; refused shows
    // "Senha e usuário não combinam !" and leaves the dialog open for another attempt.
    void SpeedButton2Click() override;
    // Enter in the user field moves to the password; Enter in the password field and Esc in
    // either run the check.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void FormShow() override;

private:
    // Opens and closes a session with the typed credentials; true when the database took them.
    // Nothing of the password is kept once it returns.
    bool credenciaisAceitas();

    QLabel* Label1 = nullptr;  // the prompt
    QLabel* Label2 = nullptr;  // "Usuário"
    QLabel* Label3 = nullptr;  // "Senha"
    QLineEdit* Senha = nullptr;
    db::Database Database_Login{QStringLiteral("Database_Senha")};
    db::Query Query1{QStringLiteral("Data_Base")};
};

}  // namespace station
