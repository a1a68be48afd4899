// The list of every stored package of the stand-in. A new package adds its register call here.
#include "erpdb/Packages.h"

namespace erpdb {

void registerAllPackages(PackageRegistry& registry) {
    registerPkgNorda(registry);
    registerPkgErro(registry);
    registerPkgLayoutExp(registry);
    registerPkgPallet(registry);
    registerPkgInconsistenciaContabil(registry);
    registerPkgLoteEntrada(registry);
    registerPkgEnderecamentoCaixa(registry);
    registerPkgContaCorrenteLote(registry);
    registerPkgHistoricoHorasTabelaPcp(registry);
}

}  // namespace erpdb
