// The main window root: border, tool bar strip, client area.
#include "ui/C_Global_Form5.h"

#include <QShowEvent>
#include <QVBoxLayout>

namespace ui {

// Stacks the tool bar strip over a stretching client area and takes the window frame from one
// flag, sizable_. The constructor starts with the fixed frame, and a derived constructor can
// switch it with setSizable(true). showEvent later reads the same flag to decide whether to freeze
// the size, so the choice has to be made before the window is first shown.
TF_Global_Form5::TF_Global_Form5(QWidget* parent) : Form(parent) {
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    setSizable(false);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    Panel_ToolBar = new ToolBarStrip(QSize(70, 26), this);
    Panel_TopToolBar = Panel_ToolBar->Panel_TopToolBar;
    ToolBar1 = Panel_ToolBar->ToolBar1;
    Bevel_Panel = Panel_ToolBar->Bevel_Panel;
    column->addWidget(Panel_ToolBar);
    clientArea_ = new QWidget(this);
    clientArea_->setObjectName(QStringLiteral("ClientArea"));
    column->addWidget(clientArea_, 1);
}

QToolButton* TF_Global_Form5::addToolButton(const QString& objectName, const QString& caption,
                                            const QString& hint, int width) {
    return Panel_ToolBar->addButton(objectName, caption, hint, width);
}

void TF_Global_Form5::setSizable(bool on) {
    sizable_ = on;
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (on)
        flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
    else
        flags |= Qt::MSWindowsFixedSizeDialogHint;
    // Replaces the whole flag set, so flags set earlier by other code are lost. Qt also hides a
    // visible window when its flags change.
    setWindowFlags(flags);
}

void TF_Global_Form5::showEvent(QShowEvent* event) {
    // A fixed border keeps the size the window was laid out with.
    if (!sizable_ && !event->spontaneous())
        setFixedSize(size());
    // The size is fixed before the base sees the event. Spontaneous shows, such as a restore after
    // minimizing, skip that step.
    Form::showEvent(event);
}

}  // namespace ui
