// The pallet maintenance window.
#include "pallets/U_Pallet.h"

namespace pallets {
namespace {
QPointer<TF_Pallet> g_current;
}

TF_Pallet* F_Pallet() { return g_current.data(); }

void setF_Pallet(TF_Pallet* window) { g_current = window; }

TF_Pallet::TF_Pallet(QWidget* parent) : ui::TF_Single_Form5(parent) {
    setObjectName(QStringLiteral("F_Pallet"));
    setWindowTitle(QStringLiteral("Manutenção Pallet"));
    resize(1024, 700);
}

TF_Pallet::~TF_Pallet() {
    if (g_current == this)
        g_current = nullptr;
}

}  // namespace pallets
