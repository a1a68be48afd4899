// The pallet windows' message convention on the shared message window.
#include "peripherals/MessageConvention.h"

#include "peripherals/ReaderPort.h"
#include "ui/Form.h"
#include "ui/Modal.h"
#include "ui/U_ImpressaoEtiquetasMensagem.h"

#include <QLabel>
#include <QTimer>
#include <QToolButton>

#include <stdexcept>

namespace peripherals {

MessageConvention::MessageConvention(ReaderPort& reader, QTimer& autoClose,
                                     std::function<bool()> closesByItself)
    : reader_(reader), autoClose_(autoClose), closesByItself_(std::move(closesByItself)) {}

void MessageConvention::inform(const QString& text, Closing closing, double points) {
    show(text, false, closing == Closing::Automatic && closesByItself_(), points);
}

Answer MessageConvention::ask(const QString& text) {
    return show(text, true, false, kPoints);
}

Answer MessageConvention::show(const QString& text, bool question, bool automatic, double points) {
    ui::TF_ImpressaoEtiquetasMensagem* window = ui::F_ImpressaoEtiquetasMensagem();
    if (!window)
        throw std::logic_error("the shared message window does not exist");
    reader_.prepareMessage();
    window->montagem_pallet = true;
    window->Label1->setText(QString());
    window->Panel1->setText(text);
    // Set each time: the window is shared, and other messages choose their own size.
    QFont large = ui::windowFont(points);
    large.setBold(true);
    window->Panel1->setFont(large);
    if (question)
        window->mostraSimNao();
    else
        window->mostraSomenteOk();
    window->resultado = 0;
    if (automatic)
        autoClose_.start();
    reader_.messageShown();
    ui::execModal(*window);
    reader_.messageClosed();
    // A timer left running would close the next message early.
    autoClose_.stop();
    if (!question)
        return Answer::Ok;
    // "&Sim" alone answers yes; any other way out of a question is "&Não".
    return window->resultado == 6 ? Answer::Yes : Answer::No;
}

void MessageConvention::closeByTimer() {
    autoClose_.stop();
    ui::TF_ImpressaoEtiquetasMensagem* window = ui::F_ImpressaoEtiquetasMensagem();
    if (window && window->isVisible())
        window->SpeedButton1->click();
}

}  // namespace peripherals
