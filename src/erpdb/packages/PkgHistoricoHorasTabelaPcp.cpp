// NORDA_PCP.PKG_HISTORICO_HORAS_TABELA_PCP: the production control's state of an order.
#include "erpdb/Packages.h"

namespace erpdb {

void registerPkgHistoricoHorasTabelaPcp(PackageRegistry&) {}

}  // namespace erpdb
