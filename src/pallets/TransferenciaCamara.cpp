// The chamber transfer's statements (the destination's mixing rule and the box transfer block) and
// the run that walks the list with them in one transaction.
#include "pallets/TransferenciaCamara.h"

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Transaction.h"

#include <QStringList>

namespace pallets {
namespace {

// The destination's addresses that forbid mixing and hold another product than the box's, one row per
// address and stored product. The chosen address and the whole chamber (no address chosen) are two
// statements, each planned for what it reads: the chosen address by its key, the chamber through
// those of its addresses that take one product only.
//
// A run is one transaction that keeps adding stays at its destination, which the statistics the server
// plans with never see. So both first ask whether the destination forbids mixing at all (an
// uncorrelated EXISTS, which the server answers before it reads anything else): a destination that
// takes any product costs one look-up of its addresses, however many boxes the run has already moved
// there. The boxes at a chosen address are counted once per call, not once per row returned.
QStringList mixingSelect(bool enderecoEscolhido) {
    const QString endereco = enderecoEscolhido ? QStringLiteral(":ID_ENDERECO_ALMOXARIFADO")
                                               : QStringLiteral("E.ID_ENDERECO_ALMOXARIFADO");
    QStringList sql{
        QStringLiteral(
            "SELECT NVL(E.PERMITE_MISTURAR_PRODUTOS, 1) PERMITE_MISTURAR_PRODUTOS, L.SEQUENCIAL_PRODUTO,"),
        QStringLiteral("       P.CODIGO_PRODUTO, P.DESCRICAO,"),
        QStringLiteral("       (SELECT COUNT(*) FROM NORDA_PCP.ENDERECAMENTO_CAIXA X"),
        QStringLiteral("          JOIN NORDA_PCP.LOTE_ENTRADA Y ON Y.ID_LOTE_ENTRADA = X.ID_LOTE_ENTRADA"),
        QStringLiteral("         WHERE X.ID_ENDERECO_ALMOXARIFADO = ") + endereco +
            QStringLiteral(" AND X.DATA_SAIDA IS NULL"),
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
    };
    if (enderecoEscolhido)
        sql << QStringLiteral("   AND E.ID_ENDERECO_ALMOXARIFADO = :ID_ENDERECO_ALMOXARIFADO");
    sql << QStringLiteral("   AND NVL(E.PERMITE_MISTURAR_PRODUTOS, 1) = 0")
        << QStringLiteral("   AND L.SEQUENCIAL_PRODUTO <> B.SEQUENCIAL_PRODUTO")
        << QStringLiteral("   AND EXISTS (SELECT 1 FROM NORDA_MAT.ENDERECO_ALMOXARIFADO G")
        << QStringLiteral("                WHERE G.ID_CAMARA = :ID_CAMARA");
    if (enderecoEscolhido)
        sql << QStringLiteral("                  AND G.ID_ENDERECO_ALMOXARIFADO = :ID_ENDERECO_ALMOXARIFADO");
    sql << QStringLiteral("                  AND NVL(G.PERMITE_MISTURAR_PRODUTOS, 1) = 0)")
        << QStringLiteral(
               " GROUP BY E.ID_ENDERECO_ALMOXARIFADO, E.PERMITE_MISTURAR_PRODUTOS, "
               "L.SEQUENCIAL_PRODUTO,")
        << QStringLiteral("          P.CODIGO_PRODUTO, P.DESCRICAO, B.SEQUENCIAL_PRODUTO");
    return sql;
}
const QStringList kMisturaEnderecoSql = mixingSelect(true);
const QStringList kMisturaCamaraSql = mixingSelect(false);

const QStringList kTransfereSql{
    QStringLiteral(" BEGIN             "),
    QStringLiteral("   norda_pcp.pkg_enderecamento_caixa.transferir_caixa_camara_end( :p_id_camara_destino, "
                   ":id_lote_entrada, :id_endereco ); "),
    QStringLiteral(" END;              "),
};

}  // namespace

TransferenciaCamara::TransferenciaCamara(const QString& database)
    : Q_ValidaPermiteMisturarProdutos(database), database_(database) {}

QString TransferenciaCamara::recusaMistura(const QString& numeroCaixa, double idEndereco, double idCamara) {
    db::Query& q = Q_ValidaPermiteMisturarProdutos;
    q.close();
    const bool enderecoEscolhido = idEndereco != 0;
    const QStringList& sql = enderecoEscolhido ? kMisturaEnderecoSql : kMisturaCamaraSql;
    if (q.sql() != sql) {
        q.setSql(sql);
        q.paramByName(QStringLiteral("NUMERO_CAIXA")).setDataType(db::ftString);
        q.paramByName(QStringLiteral("ID_CAMARA")).setDataType(db::ftFloat);
        if (enderecoEscolhido)
            q.paramByName(QStringLiteral("ID_ENDERECO_ALMOXARIFADO")).setDataType(db::ftFloat);
    }
    q.paramByName(QStringLiteral("NUMERO_CAIXA")).setAsString(numeroCaixa);
    q.paramByName(QStringLiteral("ID_CAMARA")).setAsFloat(idCamara);
    if (enderecoEscolhido)
        q.paramByName(QStringLiteral("ID_ENDERECO_ALMOXARIFADO")).setAsFloat(idEndereco);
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
