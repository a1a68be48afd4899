// The small dialog base: OK, Cancel and Enter navigation.
#include "ui/C_Filter5.h"

#include "ui/Exceptions.h"

#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace ui {

// Builds a fixed-size dialog as a column without margins: the button strip on top and, taking the
// rest of the height, a client area that derived dialogs fill through clientArea(). The two
// buttons call the virtual click methods from lambdas, so a derived override is what runs. Those
// methods end the dialog through done() with Accepted or Rejected; Enter takes another path,
// through FormKeyPress.
TFilter5::TFilter5(QWidget* parent) : Form(parent) {
    setKeyPreview(true);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    Panel_ToolBar = new ToolBarStrip(QSize(67, 25), this);
    column->addWidget(Panel_ToolBar);
    clientArea_ = new QWidget(this);
    clientArea_->setObjectName(QStringLiteral("ClientArea"));
    column->addWidget(clientArea_, 1);

    SpeedButton2 = addToolButton(QStringLiteral("SpeedButton2"), QStringLiteral("&OK"), {}, 76);
    SpeedButton1 = addToolButton(QStringLiteral("SpeedButton1"), QStringLiteral("&Cancela"), {}, 76);
    connect(SpeedButton2, &QToolButton::clicked, this, guard([this] { SpeedButton2Click(); }));
    connect(SpeedButton1, &QToolButton::clicked, this, guard([this] { SpeedButton1Click(); }));
}

QToolButton* TFilter5::addToolButton(const QString& objectName, const QString& caption, const QString& hint,
                                     int width) {
    return Panel_ToolBar->addButton(objectName, caption, hint, width);
}

void TFilter5::SpeedButton2Click() {
    if (!releaseFocus())
        return;
    done(QDialog::Accepted);
}

void TFilter5::SpeedButton1Click() {
    releaseFocus();
    done(QDialog::Rejected);
}

bool TFilter5::FormKeyPress(QKeyEvent& event) {
    if (Form::FormKeyPress(event))
        return true;
    if (!isEnterKey(event))
        return false;
    QWidget* focused = focusWidget();
    // Without a focused control there is nothing to move on from, so the key is left unhandled.
    if (!focused)
        return false;
    if (QAbstractItemView* grid = asGrid(focused)) {
        stepGridColumn(*grid);
        // False leaves Enter unconsumed, so the grid still receives the key after the column step.
        return false;
    }
    try {
        focusNextControl();
    } catch (...) {
        // A control's exit validation may refuse the move; Enter then simply stays put.
    }
    // Reached also when the move was refused, so Enter is consumed either way and does not reach
    // the control.
    return true;
}

}  // namespace ui
