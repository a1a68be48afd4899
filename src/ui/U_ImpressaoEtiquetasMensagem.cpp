// The shared message window: layout, buttons, error sound and the module-wide reference.
#include "ui/U_ImpressaoEtiquetasMensagem.h"

#include "platform/gui/SoundPlayer.h"
#include "ui/Exceptions.h"
#include "ui/Modal.h"
#include "ui/ToolBarStrip.h"

#include <QAction>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace ui {
namespace {

// The panel's large text goes in the room between the small text and the buttons, while its
// frame goes round the whole window.
class TextPanel : public QLabel {
public:
    using QLabel::QLabel;
    // The area is in the panel's own coordinates. It replaces the label's contents rectangle for
    // text only, so the frame drawn in paintEvent still follows the full widget.
    void setTextArea(const QRect& area) {
        area_ = area;
        update();
    }

protected:
    // QLabel's own painting is bypassed, because it would centre the text in the whole panel and
    // run it under Label1 and the buttons. Word wrap has to be passed as a drawing flag here,
    // since drawItemText knows nothing of the label's wordWrap property.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        drawFrame(&painter);
        style()->drawItemText(&painter, area_, static_cast<int>(alignment()) | Qt::TextWordWrap, palette(),
                              isEnabled(), text(), foregroundRole());
    }

private:
    QRect area_;
};

// A QPointer, so the reference turns null by itself when the window is destroyed and cannot be
// left dangling. The window is not owned here.
QPointer<TF_ImpressaoEtiquetasMensagem>& shared() {
    static QPointer<TF_ImpressaoEtiquetasMensagem> window;
    return window;
}

// Pixels kept free at the bottom of the panel for the buttons. arrangePanel takes them off the
// area of the large text.
constexpr int kButtonRow = 50;

}  // namespace

// Null until a window has been set, and again after it is cleared or destroyed.
TF_ImpressaoEtiquetasMensagem* F_ImpressaoEtiquetasMensagem() {
    return shared().data();
}

void setF_ImpressaoEtiquetasMensagem(TF_ImpressaoEtiquetasMensagem* window) {
    shared() = window;
}

TF_ImpressaoEtiquetasMensagem::TF_ImpressaoEtiquetasMensagem(QWidget* parent) : Form(parent) {
    setObjectName(QStringLiteral("F_ImpressaoEtiquetasMensagem"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);

    // arrangePanel casts Panel1 back to TextPanel without a check, so the object stored here must
    // stay a TextPanel.
    Panel1 = new TextPanel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setLineWidth(2);
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setWordWrap(true);
    // Without this the label would not paint its background and the Window colour set below would
    // not show.
    Panel1->setAutoFillBackground(true);
    QPalette palette = Panel1->palette();
    palette.setColor(QPalette::Window, QColor(240, 240, 240));
    Panel1->setPalette(palette);
    QFont large = windowFont(20);
    large.setBold(true);
    Panel1->setFont(large);

    // A child of the panel and outside any layout, as the buttons are: arrangePanel positions them
    // in panel coordinates.
    Label1 = new QLabel(Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1->setWordWrap(true);
    QFont small = windowFont(12);
    small.setBold(true);
    Label1->setFont(small);

    SpeedButton2 = makeSpeedButton(QStringLiteral("SpeedButton2"), QStringLiteral("&Sim"), Panel1);
    SpeedButton3 = makeSpeedButton(QStringLiteral("SpeedButton3"), QStringLiteral("&Não"), Panel1);
    SpeedButton1 = makeSpeedButton(QStringLiteral("SpeedButton1"), QStringLiteral("&OK"), Panel1);
    for (QToolButton* button : {SpeedButton2, SpeedButton3, SpeedButton1}) {
        // arrangePanel repeats the figures 100 and 34 in its arithmetic, so a new button size must
        // be changed there too.
        button->setFixedSize(100, 34);
        QFont font = button->font();
        font.setPixelSize(pointsToPixels(12));
        button->setFont(font);
    }
    connect(SpeedButton2, &QToolButton::clicked, this, guard([this] { SpeedButton2Click(); }));
    connect(SpeedButton3, &QToolButton::clicked, this, guard([this] { SpeedButton3Click(); }));
    connect(SpeedButton1, &QToolButton::clicked, this, guard([this] { SpeedButton1Click(); }));

    // The hidden menu item that gives Esc the meaning of "&Não".
    Nao1 = new QAction(QStringLiteral("&Não"), this);
    Nao1->setObjectName(QStringLiteral("Nao1"));
    Nao1->setShortcut(QKeySequence(Qt::Key_Escape));
    Nao1->setAutoRepeat(false);
    // Adding the action to the window keeps its shortcut active although no menu shows it. It
    // stays active with "&OK" alone as well, where Esc therefore gives resultado 7.
    addAction(Nao1);
    connect(Nao1, &QAction::triggered, this, guard([this] { SpeedButton3Click(); }));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(Panel1);
    // Runs only after the panel, the label and the three buttons exist, because arrangePanel uses
    // them all.
    mostraSomenteOk();
    resize(620, 300);
}

void TF_ImpressaoEtiquetasMensagem::mostraSomenteOk() {
    SpeedButton1->setVisible(true);
    SpeedButton2->setVisible(false);
    SpeedButton3->setVisible(false);
    arrangePanel();
}

void TF_ImpressaoEtiquetasMensagem::mostraSimNao() {
    SpeedButton1->setVisible(false);
    SpeedButton2->setVisible(true);
    SpeedButton3->setVisible(true);
    arrangePanel();
}

// Runs on a change of buttons, on a resize and on show, but not when a text changes. A caller that
// changes Label1 while the window is up has to trigger one of these.
void TF_ImpressaoEtiquetasMensagem::arrangePanel() {
    // Placed by hand: the panel's own text is drawn in its contents rectangle, which is kept to
    // the room between the small text and the buttons so that the large text is centred there.
    const int width = Panel1->width();
    // The 16 is a margin of 8 pixels on each side. An empty label takes no height, and a negative
    // answer from heightForWidth is raised to 0 below.
    const int labelHeight = Label1->text().isEmpty() ? 0 : Label1->heightForWidth(width - 16);
    Label1->setGeometry(8, 8, width - 16, qMax(0, labelHeight));
    QList<QToolButton*> shown;
    // isHidden tells what was chosen by setVisible even before the window is on screen, when
    // isVisible would be false for all three.
    for (QToolButton* button : {SpeedButton2, SpeedButton3, SpeedButton1})
        if (!button->isHidden())
            shown.push_back(button);
    constexpr int gap = 8;
    // Centres the row; the last gap is given back by the + gap. At width 620 two buttons start at
    // (620 - 216 + 8) / 2 = 206 and end at 414, leaving 206 on the right; one button starts at
    // 260.
    int x = (width - static_cast<int>(shown.size()) * (100 + gap) + gap) / 2;
    // At height 300 this is 300 - 50 + 8 - 4 = 254, so the buttons end at 288.
    const int y = Panel1->height() - kButtonRow + (kButtonRow - 34) / 2 - 4;
    for (QToolButton* button : shown) {
        button->move(x, y);
        x += 100 + gap;
    }
    const int top = 8 + qMax(0, labelHeight);
    static_cast<TextPanel*>(Panel1)->setTextArea(
        QRect(8, top, width - 16, Panel1->height() - top - kButtonRow));
}

// The layout resizes only Panel1; what lies inside it must be placed again by hand.
void TF_ImpressaoEtiquetasMensagem::resizeEvent(QResizeEvent* event) {
    Form::resizeEvent(event);
    arrangePanel();
}

void TF_ImpressaoEtiquetasMensagem::showEvent(QShowEvent* event) {
    Form::showEvent(event);
    arrangePanel();
    // A spontaneous show comes from the window system, such as restoring a minimized window, and
    // must not repeat the sound.
    if (!event->spontaneous())
        platform::SoundPlayer::play(platform::SoundPlayer::Sound::Erro);
}

void TF_ImpressaoEtiquetasMensagem::reiniciaLeitor() {
    // Calling an empty std::function would throw, so both the flag and the function are tested.
    if (montagem_pallet && reiniciaLeituraPorta)
        reiniciaLeituraPorta();
}

void TF_ImpressaoEtiquetasMensagem::SpeedButton2Click() {
    reiniciaLeitor();
    releaseFocus();
    // Set before done, so that the caller finds the answer when the modal call returns.
    resultado = 6;
    done(QDialog::Accepted);
}

// Reached from the "&Não" button and from the Nao1 shortcut.
void TF_ImpressaoEtiquetasMensagem::SpeedButton3Click() {
    reiniciaLeitor();
    releaseFocus();
    resultado = 7;
    done(QDialog::Rejected);
}

void TF_ImpressaoEtiquetasMensagem::SpeedButton1Click() {
    reiniciaLeitor();
    resultado = 1;
    done(QDialog::Accepted);
}

}  // namespace ui
