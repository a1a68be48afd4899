// NORDA.PKG_NORDA (the session's company context) and NORDA.SET_NLS_PARAMETERS (the plant's
// number and date conventions for a session). Both keep their state in the session object, never
// in a table, so that logging in needs no write lock while another terminal holds it.
#include "erpdb/OraError.h"
#include "erpdb/PackageSession.h"
#include "erpdb/Packages.h"

namespace erpdb {

void registerPkgNorda(PackageRegistry& registry) {
    registry.addFunction(QStringLiteral("NORDA.PKG_NORDA.GET_EMPRESA"), 0, 0,
                         [](PackageSession& session, const std::vector<QVariant>&) -> QVariant {
                             const std::optional<double> company = session.currentCompany();
                             if (!company)
                                 throw OraError(20000, QStringLiteral("Empresa não definida para a sessão."));
                             return *company;
                         });

    registry.addProcedure(
        QStringLiteral("NORDA.PKG_NORDA.SET_EMPRESA"), 1, 1,
        [](PackageSession& session, std::vector<QVariant>& args) {
            if (argIsNull(args, 0))
                throw OraError(20000, QStringLiteral("Empresa não informada."));
            const double code = argNumber(args, 0, "p_empresa");
            const QVariant found = session.queryValue(
                QStringLiteral("SELECT COUNT(*) FROM NORDA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :codigo"),
                {{QStringLiteral("codigo"), code}});
            if (found.toDouble() < 1)
                throw OraError(20000, QStringLiteral("Empresa %1 não cadastrada.").arg(code));
            session.setCurrentCompany(code);
        },
        ProcedureEffect::SessionOnly);

    registry.addProcedure(
        QStringLiteral("NORDA.SET_NLS_PARAMETERS"), 0, 0,
        [](PackageSession& session, std::vector<QVariant>&) {
            NlsSettings& nls = session.nls();
            nls.decimalChar = QLatin1Char(',');
            nls.groupChar = QLatin1Char('.');
            nls.dateFormat = QStringLiteral("DD/MM/YYYY HH24:MI:SS");
            nls.dateLanguage = QStringLiteral("BRAZILIAN PORTUGUESE");
        },
        ProcedureEffect::SessionOnly);
}

}  // namespace erpdb
