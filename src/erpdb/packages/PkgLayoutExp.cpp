// NORDA_VEN.PKG_LAYOUT_EXP: export layouts; records when a layout was last used.
#include "erpdb/OraError.h"
#include "erpdb/PackageSession.h"
#include "erpdb/Packages.h"

namespace erpdb {

// Registers a single procedure that stamps one export layout with the database's SYSDATE, so the
// caller passes only the layout's id. A null id is refused before the update; an id that matches
// no row changes nothing and raises no error here.
void registerPkgLayoutExp(PackageRegistry& registry) {
    registry.addProcedure(
        QStringLiteral("NORDA_VEN.PKG_LAYOUT_EXP.SETAR_DATA_UTILIZACAO"), 1, 1,
        [](PackageSession& session, std::vector<QVariant>& args) {
            if (argIsNull(args, 0))
                throw OraError(20000, QStringLiteral("Layout de exportação não informado."));
            session.execute(QStringLiteral("UPDATE NORDA_VEN.LAYOUT_EXP "
                                           "SET DATA_UTILIZACAO = SYSDATE "
                                           "WHERE ID_LAYOUT_EXP = :id"),
                            {{QStringLiteral("id"), argNumber(args, 0, "p_id_layout_exp")}});
        });
}

}  // namespace erpdb
