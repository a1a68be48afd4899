// NORDA_PCP.PKG_CONTA_CORRENTE_LOTE: the account of a box's movements. INCLUIR writes one entry
// ('E') or exit ('S') of a box in the caller's transaction, so a recording that is rolled back
// leaves no movement behind.
#include "erpdb/OraError.h"
#include "erpdb/PackageSession.h"
#include "erpdb/Packages.h"

namespace erpdb {
namespace {

// Arguments of INCLUIR, in the order of the call.
enum Arg : size_t {
    kIdLoteEntrada = 0,
    // 1 to 5: the document behind the movement (order, reception, return, requisition, invoice).
    kPrimeiroDocumento = 1,
    kUltimoDocumento = 5,
    kSequencialProduto = 6,
    kCodigoAlmoxarifado = 7,
    kNumeroCaixa = 8,
    kDataProducao = 9,
    kPeso = 10,
    kIdLoteEntradaOrigem = 11,
    kTipoMovimento = 12,
    kEspecieMovimento = 13,
    kQuantidade = 14,
    kTipoLancamento = 15,
    // 16 and 17: options of the ERP's stock balances, which the stand-in does not keep.
    kArgumentos = 18,
};

QVariant numeroOuNulo(const std::vector<QVariant>& args, size_t i, const char* nome) {
    return argIsNull(args, i) ? QVariant() : QVariant(argNumber(args, i, nome));
}

void incluir(PackageSession& s, std::vector<QVariant>& args) {
    if (argIsNull(args, kIdLoteEntrada))
        throw OraError(kRefused, QStringLiteral("Caixa não informada."));
    const double idLote = argNumber(args, kIdLoteEntrada, "p_id_lote_entrada");
    // The stand-in keeps no document references: a caller that passes one would lose it silently.
    for (size_t i = kPrimeiroDocumento; i <= kUltimoDocumento; ++i)
        if (!argIsNull(args, i))
            throw OraError(kRefused, QStringLiteral("Documento de origem não suportado nesta base."));
    const QString lancamento = args[kTipoLancamento].toString();
    if (lancamento != u"E" && lancamento != u"S")
        throw OraError(kRefused, QStringLiteral("Tipo de lançamento inválido: %1.").arg(lancamento));

    s.lockRows(QStringLiteral("NORDA_PCP.LOTE_ENTRADA"), {{QStringLiteral("ID_LOTE_ENTRADA"), idLote}});
    if (s.queryValue(
             QStringLiteral("select count(*) from norda_pcp.lote_entrada where id_lote_entrada = :id"),
             {{QStringLiteral("id"), idLote}})
            .toDouble() == 0)
        throw OraError(kNotFound, QStringLiteral("Caixa %1 não encontrada.").arg(number(idLote)));

    const QVariant dataProducao = argIsNull(args, kDataProducao) ? QVariant() : args[kDataProducao];
    if (!dataProducao.isNull() && dataProducao.typeId() != QMetaType::QDateTime)
        throw OraError(6502, QStringLiteral("PL/SQL: numeric or value error: p_data_producao is not a date"));
    s.execute(
        QStringLiteral("insert into norda_pcp.conta_corrente_lote (id_conta_corrente_lote, "
                       "id_lote_entrada, id_lote_entrada_origem, sequencial_produto, codigo_almoxarifado, "
                       "numero_caixa, data_producao, peso, quantidade, tipo_movimento, especie_movimento, "
                       "tipo_lancamento, data_criacao, usuario_criacao) "
                       "values (norda_pcp.sq_conta_corrente_lote.nextval, :lote, :origem, :produto, "
                       ":almoxarifado, :caixa, :data_producao, :peso, :quantidade, :tipo, :especie, "
                       ":lancamento, sysdate, user)"),
        {{QStringLiteral("lote"), idLote},
         {QStringLiteral("origem"), numeroOuNulo(args, kIdLoteEntradaOrigem, "p_id_lote_entrada_origem")},
         {QStringLiteral("produto"), numeroOuNulo(args, kSequencialProduto, "p_sequencial_produto")},
         {QStringLiteral("almoxarifado"), numeroOuNulo(args, kCodigoAlmoxarifado, "p_codigo_almoxarifado")},
         {QStringLiteral("caixa"),
          argIsNull(args, kNumeroCaixa) ? QVariant() : args[kNumeroCaixa].toString()},
         {QStringLiteral("data_producao"), dataProducao},
         {QStringLiteral("peso"), numeroOuNulo(args, kPeso, "p_peso")},
         {QStringLiteral("quantidade"), numeroOuNulo(args, kQuantidade, "p_quantidade")},
         {QStringLiteral("tipo"), numeroOuNulo(args, kTipoMovimento, "p_tipo_movimento")},
         {QStringLiteral("especie"),
          argIsNull(args, kEspecieMovimento) ? QVariant() : args[kEspecieMovimento].toString()},
         {QStringLiteral("lancamento"), lancamento}});
}

}  // namespace

void registerPkgContaCorrenteLote(PackageRegistry& registry) {
    // The ERP's callers pass 17 arguments; the last option may be left out.
    registry.addProcedure(QStringLiteral("NORDA_PCP.PKG_CONTA_CORRENTE_LOTE.INCLUIR"), kArgumentos - 1,
                          kArgumentos, incluir);
}

}  // namespace erpdb
