// The pallet list's row colours.
#include "pallets/PalletListColors.h"

#include "db/Query.h"

#include <QColor>

namespace pallets {

// Picks the colour by tests in order of precedence, the first match winning; an empty QVariant
// leaves the colour to the grid.
QVariant palletRowColor(const db::Query& list, int row, bool selected, bool gridFocused,
                        std::optional<double> beingFilled) {
    if (!beingFilled || *beingFilled == 0)
        return {};
    if (selected && gridFocused)
        return QColor(Qt::white);
    const auto restante = list.findField(QStringLiteral("RESTANTE"));
    const auto filling = list.findField(QStringLiteral("ID_PALLET_MONTANDO"));
    if (!restante || !filling)
        return {};
    // Zero still counts as within the quantity. At -1 the row is green, even for the pallet being
    // filled.
    const double left = list.rawValue(row, restante->index()).toDouble();
    if (left >= 0 && list.rawValue(row, filling->index()).toDouble() == 1)
        return QColor(Qt::red);
    if (left >= 0)
        return QColor(Qt::black);
    return QColor(Qt::darkGreen);
}

}  // namespace pallets
