#pragma once
// The text colours of the pallet list while a pallet is being filled, so the operator sees at a
// glance which pallet takes the boxes and which pallets hold more than their product's quantity.

#include <QVariant>

#include <optional>

namespace db {
class Query;
}

namespace pallets {

// The colour of a row of the pallet list (Q_Pallet): none while no pallet is being filled (the
// grid's own); else white for the row selected while the grid has the focus, red for the pallet
// being filled, green for a pallet with more boxes than its quantity, black for the others.
QVariant palletRowColor(const db::Query& list, int row, bool selected, bool gridFocused,
                        std::optional<double> beingFilled);

}  // namespace pallets
