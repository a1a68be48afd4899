// The chamber transfer's statements (the destination's mixing rule and the box transfer block) and
// the run that walks the list with them in one transaction.
#include "pallets/TransferenciaCamara.h"

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Transaction.h"

#include <QStringList>

namespace pallets {
namespace {

// The destination addresses that forbid mixing and hold another product than the box's: the chosen
// address, or every address of the chamber when none was chosen. Each case has its own half, so that
// a chosen address is read by its key instead of walking every address of the chamber for each box.
QStringList mixingSelect(const QString& enderecos) {
    return {
        QStringLiteral(
            "SELECT NVL(E.PERMITE_MISTURAR_PRODUTOS, 1) PERMITE_MISTURAR_PRODUTOS, L.SEQUENCIAL_PRODUTO,"),
        QStringLiteral("       P.CODIGO_PRODUTO, P.DESCRICAO,"),
        QStringLiteral("       (SELECT COUNT(*) FROM NORDA_PCP.ENDERECAMENTO_CAIXA X"),
        QStringLiteral("          JOIN NORDA_PCP.LOTE_ENTRADA Y ON Y.ID_LOTE_ENTRADA = X.ID_LOTE_ENTRADA"),
        QStringLiteral(
            "         WHERE X.ID_ENDERECO_ALMOXARIFADO = E.ID_ENDERECO_ALMOXARIFADO AND X.DATA_SAIDA "
            "IS NULL"),
        QStringLiteral("           AND NVL(Y.CANCELADO, 0) = 0 AND Y.ID_REQUISICAO_PRODUTO_ITEM IS NULL)"),
        QStringLiteral("         CAIXAS_ENDERECADAS,"),
        QStringLiteral("       B.SEQUENCIAL_PRODUTO SEQUENCIAL_PRODUTO_LEITURA"),
        QStringLiteral("  FROM NORDA_MAT.ENDERECO_ALMOXARIFADO E"),
        QStringLiteral("  JOIN NORDA_PCP.ENDERECAMENTO_CAIXA EC ON EC.ID_ENDERECO_ALMOXARIFADO = "
                       "E.ID_ENDERECO_ALMOXARIFADO"),
        QStringLiteral("                                     AND EC.DATA_SAIDA IS NULL"),
        QStringLiteral("  JOIN NORDA_PCP.LOTE_ENTRADA L ON L.ID_LOTE_ENTRADA = EC.ID_LOTE_ENTRADA"),
        QStringLiteral("                              AND NVL(L.CANCELADO, 0) = 0 AND "
                       "L.ID_REQUISICAO_PRODUTO_ITEM IS NULL"),
        QStringLiteral("  JOIN NORDA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO"),
        QStringLiteral("  JOIN NORDA_PCP.LOTE_ENTRADA B ON B.NUMERO_CAIXA = :NUMERO_CAIXA"),
        QStringLiteral(" WHERE E.ID_CAMARA = :ID_CAMARA"),
        enderecos,
        QStringLiteral("   AND NVL(E.PERMITE_MISTURAR_PRODUTOS, 1) = 0"),
        QStringLiteral("   AND L.SEQUENCIAL_PRODUTO <> B.SEQUENCIAL_PRODUTO"),
        QStringLiteral(
            " GROUP BY E.ID_ENDERECO_ALMOXARIFADO, E.PERMITE_MISTURAR_PRODUTOS, L.SEQUENCIAL_PRODUTO,"),
        QStringLiteral("          P.CODIGO_PRODUTO, P.DESCRICAO, B.SEQUENCIAL_PRODUTO"),
    };
}
const QStringList kMisturaSql =
    mixingSelect(QStringLiteral("   AND E.ID_ENDERECO_ALMOXARIFADO = :ID_ENDERECO_ALMOXARIFADO")) +
    QStringList{QStringLiteral("UNION ALL")} +
    mixingSelect(QStringLiteral("   AND :ID_ENDERECO_ALMOXARIFADO = 0"));

const QStringList kTransfereSql{
    QStringLiteral(" BEGIN             "),
    QStringLiteral("   norda_pcp.pkg_enderecamento_caixa.transferir_caixa_camara_end( :p_id_camara_destino, "
                   ":id_lote_entrada, :id_endereco ); "),
    QStringLiteral(" END;              "),
};

}  // namespace

TransferenciaCamara::TransferenciaCamara(const QString& database)
    : Q_ValidaPermiteMisturarProdutos(database), database_(database) {
    Q_ValidaPermiteMisturarProdutos.setSql(kMisturaSql);
    Q_ValidaPermiteMisturarProdutos.paramByName(QStringLiteral("NUMERO_CAIXA")).setDataType(db::ftString);
    for (const char* name : {"ID_ENDERECO_ALMOXARIFADO", "ID_CAMARA"})
        Q_ValidaPermiteMisturarProdutos.paramByName(QString::fromLatin1(name)).setDataType(db::ftFloat);
}

QString TransferenciaCamara::recusaMistura(const QString& numeroCaixa, double idEndereco, double idCamara) {
    db::Query& q = Q_ValidaPermiteMisturarProdutos;
    q.close();
    q.paramByName(QStringLiteral("NUMERO_CAIXA")).setAsString(numeroCaixa);
    q.paramByName(QStringLiteral("ID_ENDERECO_ALMOXARIFADO")).setAsFloat(idEndereco);
    q.paramByName(QStringLiteral("ID_CAMARA")).setAsFloat(idCamara);
    q.open();
    if (q.isEmpty())
        return {};
    const QString texto = QStringLiteral("Já existem ") +
                          q.fieldByName(QStringLiteral("CAIXAS_ENDERECADAS")).asString() +
                          QStringLiteral(" Caixas/Peças do Produto ") +
                          q.fieldByName(QStringLiteral("CODIGO_PRODUTO")).asString() + QStringLiteral(" - ") +
                          q.fieldByName(QStringLiteral("DESCRICAO")).asString() +
                          QStringLiteral(
                              " endereçadas neste endereço, e não é permitido misturar Produtos! Por "
                              "favor, verifique!");
    q.close();
    return texto;
}

ResultadoTransferencia TransferenciaCamara::transfere(const std::vector<CaixaTransferencia>& caixas,
                                                      const DestinoTransferencia& destino,
                                                      const std::function<void(int, int)>& progresso) {
    db::Database* banco = db::Database::find(database_);
    if (!banco)
        throw db::DatabaseError(QStringLiteral("Database '%1' not found").arg(database_));
    db::Query transfere(*banco);
    transfere.setSql(kTransfereSql);
    for (const char* name : {"p_id_camara_destino", "id_lote_entrada", "id_endereco"})
        transfere.paramByName(QString::fromLatin1(name)).setDataType(db::ftFloat);
    transfere.paramByName(QStringLiteral("p_id_camara_destino")).setAsFloat(destino.idCamara);
    transfere.paramByName(QStringLiteral("id_endereco"))
        .setValue(destino.comEndereco ? QVariant(destino.idEndereco) : QVariant());
    const int total = static_cast<int>(caixas.size());
    // One unit of work: a refusal ends it early and keeps what moved; a failure undoes it all.
    return db::Transaction::run(*banco, [&] {
        ResultadoTransferencia resultado;
        for (const CaixaTransferencia& caixa : caixas) {
            progresso(resultado.transferidas + 1, total);
            resultado.recusa = recusaMistura(caixa.numeroCaixa, destino.idEndereco, destino.idCamara);
            if (resultado.recusada())
                break;
            transfere.paramByName(QStringLiteral("id_lote_entrada")).setAsFloat(caixa.idLoteEntrada);
            transfere.execSQL();
            ++resultado.transferidas;
        }
        return resultado;
    });
}

}  // namespace pallets
