// The tool bar strip of the base windows and its speed buttons.
#include "ui/ToolBarStrip.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace ui {
namespace {

// Builds a white strip of three stacked parts and fills its middle part with flat buttons or other
// widgets. The constructor ends the row layout with a stretch, and addButton() and addWidget()
// insert just before it, so controls line up from the left in the order of the calls. The widgets
// belong to their Qt parents, and the pointers kept here do not own them.
const QColor kNavy(0, 0, 128);

void paintWhite(QWidget* widget) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::white);
    widget->setPalette(palette);
    // Without this a plain child widget would not fill itself with the palette's window colour.
    widget->setAutoFillBackground(true);
}

}  // namespace

QToolButton* makeSpeedButton(const QString& objectName, const QString& caption, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setText(caption);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    QFont font = button->font();
    font.setBold(true);
    button->setFont(font);
    QPalette palette = button->palette();
    // The disabled group is left out, so a disabled button keeps its usual greyed caption.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::ButtonText, kNavy);
    button->setPalette(palette);
    return button;
}

ToolBarStrip::ToolBarStrip(QSize buttonSize, QWidget* parent) : QFrame(parent), buttonSize_(buttonSize) {
    setObjectName(QStringLiteral("Panel_ToolBar"));
    // The sum of the three parts, 5 + 30 + 2. The column has no margins or spacing, so a change to
    // one height has to be made here too.
    setFixedHeight(37);
    paintWhite(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    Panel_TopToolBar = new QWidget(this);
    Panel_TopToolBar->setObjectName(QStringLiteral("Panel_TopToolBar"));
    Panel_TopToolBar->setFixedHeight(5);
    paintWhite(Panel_TopToolBar);
    column->addWidget(Panel_TopToolBar);

    ToolBar1 = new QWidget(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setFixedHeight(30);
    paintWhite(ToolBar1);
    buttons_ = new QHBoxLayout(ToolBar1);
    buttons_->setContentsMargins(2, 0, 2, 0);
    buttons_->setSpacing(0);
    buttons_->addStretch(1);
    column->addWidget(ToolBar1);

    Bevel_Panel = new QFrame(this);
    Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    Bevel_Panel->setFrameShape(QFrame::HLine);
    Bevel_Panel->setFrameShadow(QFrame::Sunken);
    Bevel_Panel->setFixedHeight(2);
    column->addWidget(Bevel_Panel);
}

QToolButton* ToolBarStrip::addButton(const QString& objectName, const QString& caption, const QString& hint,
                                     int width) {
    QToolButton* button = makeSpeedButton(objectName, caption, ToolBar1);
    // The captions were measured in the ERP's narrower font: a caption that does not fit widens
    // its button rather than being cut.
    const int wanted = width > 0 ? width : buttonSize_.width();
    // The size hint already counts the bold font set by makeSpeedButton(). With a wanted width of
    // 70 and a hint of 84, the button becomes 84 wide.
    button->setFixedSize(qMax(wanted, button->sizeHint().width()), buttonSize_.height());
    if (!hint.isEmpty())
        button->setToolTip(hint);
    // Before the stretch that keeps the buttons at the left.
    buttons_->insertWidget(buttons_->count() - 1, button, 0, Qt::AlignVCenter);
    return button;
}

void ToolBarStrip::addWidget(QWidget* widget) {
    // From here on the tool bar owns the widget and deletes it with itself. Its size and object
    // name stay as the caller set them.
    widget->setParent(ToolBar1);
    buttons_->insertWidget(buttons_->count() - 1, widget, 0, Qt::AlignVCenter);
}

}  // namespace ui
