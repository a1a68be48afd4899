// The stay-on-top tool window base and its context menu.
#include "ui/C_Pesquisa5.h"

#include <QAction>
#include <QMenu>

namespace ui {

// Gives a floating tool window its frame and a context menu with two shortcut actions. The flags
// ask for a title bar but no close button. The actions are created here without any handler, so
// Esc and F9 have no effect until a derived class connects their triggered signals.
TF_Pesquisa5::TF_Pesquisa5(QWidget* parent) : Form(parent) {
    setWindowTitle(QStringLiteral("F_Pesquisa5"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Sair1 = PopupMenu1->addAction(QStringLiteral("&Sair"));
    Sair1->setObjectName(QStringLiteral("Sair1"));
    Sair1->setShortcut(QKeySequence(Qt::Key_Escape));
    Sair1->setAutoRepeat(false);
    Localizar1 = PopupMenu1->addAction(QStringLiteral("&Localizar"));
    Localizar1->setObjectName(QStringLiteral("Localizar1"));
    Localizar1->setShortcut(QKeySequence(Qt::Key_F9));
    Localizar1->setAutoRepeat(false);
    // Adding the actions to the window itself makes their shortcuts work while the menu is closed.
    addActions({Sair1, Localizar1});
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(mapToGlobal(at)); });
}

}  // namespace ui
