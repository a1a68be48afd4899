#pragma once
// The pallet maintenance window ("Manutenção Pallet"), the module's main window, and the
// module-wide reference to the current one that the other pallet windows read.

#include <QDialog>
#include <QPointer>

namespace pallets {

class TF_Pallet : public QDialog {
    Q_OBJECT
public:
    explicit TF_Pallet(QWidget* parent = nullptr);
    ~TF_Pallet() override;
};

// The current pallet maintenance window; null when none exists.
TF_Pallet* F_Pallet();
void setF_Pallet(TF_Pallet* window);

}  // namespace pallets
