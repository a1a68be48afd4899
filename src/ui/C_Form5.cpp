// The main and detail window base: leaving, the Esc menu item and Enter navigation.
#include "ui/C_Form5.h"

#include "ui/Exceptions.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QToolButton>

namespace ui {

TF_Single_Form5::TF_Single_Form5(QWidget* parent) : TF_Global_Form5(parent) {
    setSizable(true);
    setKeyPreview(true);
    B_Sair =
        addToolButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a tela"));
    connect(B_Sair, &QToolButton::clicked, this, guard([this] { B_SairClick(); }));

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    Sair1 = PopupMenu3->addAction(QStringLiteral("&Sair"));
    Sair1->setObjectName(QStringLiteral("Sair1"));
    Sair1->setShortcut(QKeySequence(Qt::Key_Escape));
    Sair1->setAutoRepeat(false);
    addAction(Sair1);
    connect(Sair1, &QAction::triggered, this, guard([this] { Sair1Click(); }));
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu3->popup(mapToGlobal(at)); });

    FormCreate();
}

void TF_Single_Form5::FormCreate() {
    // User input waits: a second click on the button that opens this window must not open
    // another one while this one is being built.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool TF_Single_Form5::FormKeyPress(QKeyEvent& event) {
    if (TF_Global_Form5::FormKeyPress(event))
        return true;
    if (!isEnterKey(event))
        return false;
    QWidget* focused = focusWidget();
    if (QAbstractItemView* grid = asGrid(focused)) {
        stepGridColumn(*grid);
        return false;  // the grid still gets the key
    }
    if (isMemo(focused))
        return false;
    focusNextControl();
    return true;
}

void TF_Single_Form5::B_SairClick() {
    close();
}

void TF_Single_Form5::Sair1Click() {
    B_Sair->click();
}

}  // namespace ui
