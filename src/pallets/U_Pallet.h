#pragma once
// The pallet maintenance window ("Manutenção Pallet"), the module's main window, and the
// module-wide reference to the current one that the other pallet windows read.

#include "ui/C_Form5.h"

#include <QPointer>

namespace pallets {

class TF_Pallet : public ui::TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_Pallet(QWidget* parent = nullptr);
    ~TF_Pallet() override;
};

// The current pallet maintenance window; null when none exists.
TF_Pallet* F_Pallet();
void setF_Pallet(TF_Pallet* window);

}  // namespace pallets
