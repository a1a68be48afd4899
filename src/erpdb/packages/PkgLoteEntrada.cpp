// NORDA_PCP.PKG_LOTE_ENTRADA: the session state that the deletion of a box reads. A label thread
// that undoes a label it failed to print sets V_CANCELANDO_IMPRESSAO to 1 and the reason in
// V_MOTIVO_NAO_IMPRESSAO around its DELETE, so that the cancelled label kept for the box (the
// trigger on NORDA_PCP.LOTE_ENTRADA, see ErpDatabase.cpp) tells a label cancelled by its own
// printing from a box deleted later. Package variables belong to the session: two terminals never
// see each other's.
#include "erpdb/Packages.h"

namespace erpdb {

void registerPkgLoteEntrada(PackageRegistry& registry) {
    registry.addVariable(QStringLiteral("NORDA_PCP.PKG_LOTE_ENTRADA.V_CANCELANDO_IMPRESSAO"), 0.0);
    registry.addVariable(QStringLiteral("NORDA_PCP.PKG_LOTE_ENTRADA.V_MOTIVO_NAO_IMPRESSAO"));
}

}  // namespace erpdb
