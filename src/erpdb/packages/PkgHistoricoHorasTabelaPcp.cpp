// NORDA_PCP.PKG_HISTORICO_HORAS_TABELA_PCP: the production control's state of an order, read from
// the order's hours history (NORDA_PCP.HISTORICO_HORAS_TABELA_PCP).
#include "erpdb/PackageSession.h"
#include "erpdb/Packages.h"

namespace erpdb {

void registerPkgHistoricoHorasTabelaPcp(PackageRegistry& registry) {
    // SITUACAO_TABELA_PCP(p_id_tabela_pcp): the state of the order as text, from its latest event
    // (the latest booked, the later key on a tie): "Iniciada" when it was started or resumed and
    // is running, "Pausada" when paused, "Finalizada" when finished, "Não Iniciada" when nothing
    // (or nothing known) was booked; null for a null order. Labels of boning orders are only
    // printed while it says "Iniciada", so that production never runs ahead of the control's hours.
    registry.addFunction(
        QStringLiteral("NORDA_PCP.PKG_HISTORICO_HORAS_TABELA_PCP.SITUACAO_TABELA_PCP"), 1, 1,
        [](PackageSession& session, const std::vector<QVariant>& args) -> QVariant {
            if (argIsNull(args, 0))
                return {};
            const db::ResultSet ultimo =
                session.query(QStringLiteral("SELECT EVENTO FROM NORDA_PCP.HISTORICO_HORAS_TABELA_PCP "
                                             "WHERE ID_TABELA_PCP = :id "
                                             "ORDER BY DATA_HORA DESC, ID_HISTORICO_HORAS_TABELA_PCP DESC"),
                              {{QStringLiteral("id"), argNumber(args, 0, "p_id_tabela_pcp")}});
            if (ultimo.rowCount == 0)
                return QStringLiteral("Não Iniciada");
            const QString evento = ultimo.at(0, 0).toString().trimmed();
            if (evento == u"I")
                return QStringLiteral("Iniciada");
            if (evento == u"P")
                return QStringLiteral("Pausada");
            if (evento == u"F")
                return QStringLiteral("Finalizada");
            return QStringLiteral("Não Iniciada");
        });
}

}  // namespace erpdb
