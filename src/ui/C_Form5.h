#pragma once
// TF_Single_Form5, the base of the main and detail windows: sizable, "&Sair" first on the tool
// bar, Esc closes through the menu item Sair1, and Enter moves to the next control (grids step to
// their next column, memos take the line break).

#include "ui/C_Global_Form5.h"

class QAction;
class QMenu;

namespace ui {

class TF_Single_Form5 : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_Single_Form5(QWidget* parent = nullptr);

protected:
    // Runs in the constructor: lets the application handle its pending events once, so that the
    // window that opened this one is repainted before a slow creation goes on.
    void FormCreate();
    bool FormKeyPress(QKeyEvent& event) override;
    // Closes the window. Derived windows hook their own leaving here (and wire "&Voltar" to it).
    virtual void B_SairClick();
    // Clicks B_Sair, so Esc runs whatever the derived window hooked to it.
    void Sair1Click();

    QToolButton* B_Sair = nullptr;
    QMenu* PopupMenu3 = nullptr;
    QAction* Sair1 = nullptr;
};

}  // namespace ui
