#pragma once
// TF_Pesquisa5, the base of the small tool windows that stay on top: its context menu holds
// Sair1 (Esc) and Localizar1 (F9), which each derived window wires to its own actions.

#include "ui/Form.h"

class QAction;
class QMenu;

namespace ui {

class TF_Pesquisa5 : public Form {
    Q_OBJECT
public:
    explicit TF_Pesquisa5(QWidget* parent = nullptr);

protected:
    QMenu* PopupMenu1 = nullptr;
    QAction* Sair1 = nullptr;
    QAction* Localizar1 = nullptr;
};

}  // namespace ui
