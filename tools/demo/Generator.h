#pragma once
// Large ERP databases for the benchmarks: the demo's reference rows (company, plant, people,
// layouts), then any number of boxes and pallets spread as a working plant's would be.

#include <QString>

namespace erpdb::demo {

// Creates the database at `path` with `boxes` boxes and `pallets` pallets in one transaction.
// About eight boxes in ten lie on pallets (roughly ten per pallet when the counts allow it), the
// rest wait free in the chambers; most pallets are closed, some complete (part of them stored at
// addresses), some still being filled. `terminal` is the workstation the peripheral rows are for.
// Throws std::invalid_argument for negative counts and DatabaseError when the file exists or a
// row is refused; a failed run leaves no file behind.
void generateDatabase(const QString& path, int boxes, int pallets,
                      const QString& terminal = QStringLiteral("BENCH"));

}  // namespace erpdb::demo
