// NORDA_FIS.PKG_INCONSISTENCIA_CONTABIL: the postings the online accounting refused. The
// accounting registers each refusal in the session (REGISTRA_INCONSISTENCIA) just before it raises
// its CTB_ONLINE error, because that error rolls its own work back and rows written to a table
// would go with it. GRAVA_INCONSISTENCIA then writes what the session holds into
// NORDA_FIS.INCONSISTENCIA_CONTABILIZACAO for the operator to see, and ZERA_INCONSISTENCIA
// forgets it once it was shown.
#include "erpdb/OraError.h"
#include "erpdb/PackageSession.h"
#include "erpdb/Packages.h"

#include <QVariantList>
#include <QVariantMap>

namespace erpdb {
namespace {

const QString kPendentes = QStringLiteral("NORDA_FIS.PKG_INCONSISTENCIA_CONTABIL.V_PENDENTES");

const char* const kColumns[] = {"CODIGO_EMPRESA", "DATA", "CHAVE", "ESPECIE", "DOCUMENTO", "DESCRICAO_ERRO"};

}  // namespace

void registerPkgInconsistenciaContabil(PackageRegistry& registry) {
    // (p_codigo_empresa, p_data, p_chave, p_especie, p_documento, p_descricao_erro): keeps one
    // refused posting in the session.
    registry.addProcedure(
        QStringLiteral("NORDA_FIS.PKG_INCONSISTENCIA_CONTABIL.REGISTRA_INCONSISTENCIA"), 6, 6,
        [](PackageSession& session, std::vector<QVariant>& args) {
            if (argIsNull(args, 5))
                throw OraError(20000, QStringLiteral("Descrição da inconsistência não informada."));
            QVariantMap row;
            for (size_t i = 0; i < std::size(kColumns); ++i)
                row.insert(QString::fromLatin1(kColumns[i]), args[i]);
            QVariantList pending = session.packageVariable(kPendentes).toList();
            pending.push_back(row);
            session.setPackageVariable(kPendentes, pending);
        },
        ProcedureEffect::SessionOnly);

    // Writes every refusal the session holds; they stay held until ZERA_INCONSISTENCIA.
    registry.addProcedure(
        QStringLiteral("NORDA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA"), 0, 0,
        [](PackageSession& session, std::vector<QVariant>&) {
            const QVariantList pending = session.packageVariable(kPendentes).toList();
            for (const QVariant& entry : pending) {
                const QVariantMap row = entry.toMap();
                PackageSession::Params params;
                for (const char* column : kColumns)
                    params.emplace_back(QString::fromLatin1(column), row.value(QString::fromLatin1(column)));
                session.execute(
                    QStringLiteral("INSERT INTO NORDA_FIS.INCONSISTENCIA_CONTABILIZACAO "
                                   "(ID_INCONSISTENCIA, CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, "
                                   "DOCUMENTO, DESCRICAO_ERRO) VALUES "
                                   "(NORDA_FIS.SQ_INCONSISTENCIA_CONTABIL.NEXTVAL, :CODIGO_EMPRESA, "
                                   ":DATA, :CHAVE, :ESPECIE, :DOCUMENTO, :DESCRICAO_ERRO)"),
                    params);
            }
        });

    registry.addProcedure(
        QStringLiteral("NORDA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA"), 0, 0,
        [](PackageSession& session, std::vector<QVariant>&) {
            session.setPackageVariable(kPendentes, QVariant());
        },
        ProcedureEffect::SessionOnly);
}

}  // namespace erpdb
