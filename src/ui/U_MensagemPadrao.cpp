// The standard message window and the message routine.
#include "ui/U_MensagemPadrao.h"

#include "platform/gui/SoundPlayer.h"
#include "ui/Exceptions.h"
#include "ui/Modal.h"
#include "ui/UiThread.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <memory>

namespace ui {

TF_MensagemPadrao::TF_MensagemPadrao(QWidget* parent) : Form(parent) {
    setObjectName(QStringLiteral("F_MensagemPadrao"));
    setWindowTitle(QStringLiteral("Mensagem"));
    // CustomizeWindowHint drops the default window decorations, leaving a title without a close
    // button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    setKeyPreview(true);

    lblMsg = new QLabel(this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setAlignment(Qt::AlignCenter);
    lblMsg->setWordWrap(true);
    // Wrapped text could otherwise be laid out in a very narrow column when the window is fitted
    // to it.
    lblMsg->setMinimumWidth(420);
    btnOk = new QPushButton(QStringLiteral("Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnSim = new QPushButton(QStringLiteral("&Sim"), this);
    btnSim->setObjectName(QStringLiteral("btnSim"));
    btnNao = new QPushButton(QStringLiteral("&Não"), this);
    btnNao->setObjectName(QStringLiteral("btnNao"));
    for (QPushButton* button : {btnOk, btnSim, btnNao})
        button->setMinimumSize(90, 30);
    // Each button ends the modal run with its own code, which done turns into the window's result.
    connect(btnOk, &QPushButton::clicked, this, guard([this] { done(mrOk); }));
    connect(btnSim, &QPushButton::clicked, this, guard([this] { done(mrYes); }));
    connect(btnNao, &QPushButton::clicked, this, guard([this] { done(mrNo); }));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 12);
    column->addWidget(lblMsg, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnSim);
    buttons->addWidget(btnNao);
    buttons->addWidget(btnOk);
    buttons->addStretch(1);
    column->addLayout(buttons);
}

// The sound and the forced painting belong to a show made by the program; one caused by the window
// system leaves here early.
void TF_MensagemPadrao::showEvent(QShowEvent* event) {
    Form::showEvent(event);
    if (event->spontaneous())
        return;
    if (DisparaSomErro)
        platform::SoundPlayer::play(platform::SoundPlayer::Sound::Erro);
    // Painted at once, before whatever slow work follows the message.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// From another thread the routine calls itself on the user-interface thread. Capturing by
// reference is valid because the caller waits there until the window has closed.
void ExibeMensagemPadrao(const QString& texto, int tamanhoFonte, bool somErro) {
    if (!isUiThread()) {
        callOnUiThread([&] { ExibeMensagemPadrao(texto, tamanhoFonte, somErro); });
        return;
    }
    // A new window for each message, destroyed on return, so no text, font or button state carries
    // over to the next one.
    auto window = std::make_unique<TF_MensagemPadrao>();
    QFont font = window->lblMsg->font();
    font.setPixelSize(pointsToPixels(tamanhoFonte));
    window->lblMsg->setFont(font);
    window->lblMsg->setText(texto.trimmed());
    // Must be set before execModal, since showEvent reads it.
    window->DisparaSomErro = somErro;
    // Hidden buttons take no room in the layout, so "Ok" is centred alone between the two
    // stretches.
    window->btnSim->setVisible(false);
    window->btnNao->setVisible(false);
    window->btnOk->setVisible(true);
    // Comes after the font, the text and the buttons are settled, because the fitted size depends
    // on all three.
    window->adjustSize();
    execModal(*window);
}

}  // namespace ui
