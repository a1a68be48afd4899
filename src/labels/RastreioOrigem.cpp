// The balance of a traced raw-material reception item, read in one grouped statement.
#include "labels/RastreioOrigem.h"

#include "db/Query.h"

namespace labels {

// Sums the boxes tied to one traced reception item into received and produced weight, and derives
// the balance still open for production. A single grouped query does the adding, and its first row
// is copied into the caller's struct.
void BuscaRastreioOrigem(db::Database& database, TRastreioOrigem& rastreio,
                         const QVariant& idRastreioOrigem) {
    // Cleared before the query, so neither an empty result nor a database error leaves values of
    // an earlier item behind.
    rastreio = TRastreioOrigem{};
    db::Query q(database);
    // Received boxes carry the reception item; produced ones an order and no return.
    q.setSql(QStringLiteral(
        "SELECT R.ID_RECEPCAO_PRODUTO, R.DATA_RECEBIMENTO, I.ID_RECEPCAO_ITEM_RASTREADO, "
        "SUM(CASE WHEN L.ID_ITEM_RECEPCAO_PRODUTO IS NOT NULL THEN L.PESO ELSE 0 END) PESO_RECEPCIONADO, "
        "SUM(CASE WHEN L.ID_ITEM_RECEPCAO_PRODUTO IS NULL AND L.ID_TABELA_PCP IS NOT NULL "
        "AND L.ID_ITEM_LOTE_DEVOLUCAO IS NULL THEN L.PESO ELSE 0 END) PESO_PRODUZIDO, "
        "PR.UNIDADE_MEDIDA "
        "FROM NORDA_PCP.RECEPCAO_ITEM_RASTREADO I "
        "JOIN NORDA_VEN.RECEPCAO_PRODUTO R ON R.ID_RECEPCAO_PRODUTO = I.ID_RECEPCAO_PRODUTO "
        "JOIN NORDA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO "
        "JOIN NORDA_PCP.LOTE_ENTRADA L ON L.ID_RASTREIO_ORIGEM = I.ID_RECEPCAO_ITEM_RASTREADO "
        "WHERE NVL(I.IGNORAR_RECEPCAO, 0) = 0 AND I.ID_RECEPCAO_ITEM_RASTREADO = :ID_RASTREIO_ORIGEM "
        "GROUP BY R.ID_RECEPCAO_PRODUTO, R.DATA_RECEBIMENTO, I.ID_RECEPCAO_ITEM_RASTREADO, "
        "PR.UNIDADE_MEDIDA"));
    q.paramByName(QStringLiteral("ID_RASTREIO_ORIGEM")).setValue(idRastreioOrigem);
    q.open();
    // The boxes are inner-joined, so an item that has none yet gives no row, just like an ignored
    // or unknown item.
    if (q.isEmpty())
        return;
    rastreio.idOrdemRecebimento = q.fieldByName(QStringLiteral("ID_RECEPCAO_PRODUTO")).asFloat();
    rastreio.dataRecebimento = q.fieldByName(QStringLiteral("DATA_RECEBIMENTO")).asDateTime();
    rastreio.idRastreioOrigem = q.fieldByName(QStringLiteral("ID_RECEPCAO_ITEM_RASTREADO")).asFloat();
    rastreio.pesoRecepcionado = q.fieldByName(QStringLiteral("PESO_RECEPCIONADO")).asFloat();
    rastreio.pesoProduzido = q.fieldByName(QStringLiteral("PESO_PRODUZIDO")).asFloat();
    // Boxes of 600 and 400 received and 250 produced leave 750. Nothing clamps the result, so it
    // goes negative when more was produced than received.
    rastreio.saldoProduzir = rastreio.pesoRecepcionado - rastreio.pesoProduzido;
    rastreio.unidadeMedida = q.fieldByName(QStringLiteral("UNIDADE_MEDIDA")).asString();
}

}  // namespace labels
