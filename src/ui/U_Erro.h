#pragma once
// TF_Erro, the error window: its Translate is the module's exception handler. It asks the
// database for the operator's text of an error and shows it, keeping the untranslated text for
// "Copiar informações técnicas"; errors of the online accounting integration open the accounting
// inconsistency window instead.

#include "ui/Form.h"

#include <exception>

class QAction;
class QMenu;
class QPlainTextEdit;
class QToolButton;

namespace ui {

class TF_Erro : public Form {
    Q_OBJECT
public:
    explicit TF_Erro(QWidget* parent = nullptr);

    // Shows the error. Never throws: when the database cannot translate the message the window
    // shows it untranslated.
    void Translate(const std::exception& E);

    // The untranslated text of the last error shown.
    const QString& mensagemTecnica() const { return sMensagemTecnica; }
    // The text "Copiar informações técnicas" puts on the clipboard.
    QString informacoesTecnicas() const;

private:
    QString mensagemOperador(const QString& message) const;
    void processaInconsistencias(const QString& message);
    void CopiarInformacoesTecnicasClick();
    void FecharClick();

    void paintEvent(QPaintEvent* event) override;

    QPlainTextEdit* Memo1 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* CopiarInformacoesTecnicas1 = nullptr;
    QAction* Fechar1 = nullptr;
    QString sMensagemTecnica;
};

}  // namespace ui
