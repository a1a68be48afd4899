#pragma once
// TF_MensagemPadrao, the standard message window, and ExibeMensagemPadrao, the message routine
// that shows a text in it at a chosen size, optionally with the error sound.

#include "ui/Form.h"

class QLabel;
class QPushButton;

namespace ui {

class TF_MensagemPadrao : public Form {
    Q_OBJECT
public:
    explicit TF_MensagemPadrao(QWidget* parent = nullptr);

    // Plays the error sound when the window is shown.
    bool DisparaSomErro = false;

    QLabel* lblMsg = nullptr;
    QPushButton* btnOk = nullptr;   // result OK
    QPushButton* btnSim = nullptr;  // result mrYes
    QPushButton* btnNao = nullptr;  // result mrNo

protected:
    void showEvent(QShowEvent* event) override;
};

// Shows `texto` trimmed, at `tamanhoFonte` points, with only "Ok", modally; returns when it is
// closed. `somErro` plays the error sound as it opens. May be called from any thread: the window
// is shown on the user-interface thread, the caller waits for it and gets any error it raised.
void ExibeMensagemPadrao(const QString& texto, int tamanhoFonte, bool somErro);

}  // namespace ui
