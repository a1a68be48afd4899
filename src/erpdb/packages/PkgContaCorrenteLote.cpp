// NORDA_PCP.PKG_CONTA_CORRENTE_LOTE: the account of a box's movements.
#include "erpdb/Packages.h"

namespace erpdb {

void registerPkgContaCorrenteLote(PackageRegistry&) {}

}  // namespace erpdb
