// The pallet window's statements. Boxes count on a pallet while they are neither cancelled nor
// shipped; a pallet's quantity is its product's boxes per pallet.
#include "pallets/PalletQueries.h"

namespace pallets {

// Ties each query to one database and gives it its SQL text; nothing is opened here, so a caller
// binds the named parameters and opens a query when it needs the rows. Some statements take their
// pallets or layouts from CLAUSULA_IN, picked by the CHAVE number, so that key list has to be
// filled before the query is opened, and an empty list gives no rows. When a box is read, the
// results are used together: Q_LoteEntrada gives the box, Q_BuscaPallet the pallet, and
// Q_ValidaOrigemLinha and Q_Similar help decide whether the two match.
PalletQueries::PalletQueries(const QString& database)
    : Q_Pallet(database)
    , Q_Totais(database)
    , Q_Parametros(database)
    , Q_Layout(database)
    , Q_ParametroLeitor(database)
    , Q_Grf(database)
    , Q_EtiquetasPallet(database)
    , Q_BuscaPallet(database)
    , Q_LoteEntrada(database)
    , Q_ValidaOrigemLinha(database)
    , Q_Similar(database) {
    // The box count comes from a subquery grouped by pallet, and NVL turns the null of a pallet
    // without active boxes into 0. RESTANTE is worked out only for pallets without a customer: 48
    // per pallet with 40 boxes gives 8, while a pallet with a customer gives 0. Pallets of origin
    // P or R appear only once their status is no longer I; those of origin E appear in any status
    // but E. A null :ID_PALLET_MONTANDO matches no pallet, so the order is then by number alone,
    // highest first.
    Q_Pallet.setSql(QStringList{
        QStringLiteral("SELECT /*PRG# 6312*/ P.ID_PALLET,"),
        QStringLiteral("       DECODE(P.TIPO, 'M', 'Misto',"),
        QStringLiteral("              SUBSTR(LPAD(PR.CODIGO_PRODUTO, 8, '0') || ' - ' || PR.DESCRICAO, 1, "
                       "100)) PRODUTO,"),
        QStringLiteral("       CASE WHEN C.CODIGO_CLIENTE IS NULL THEN NULL"),
        QStringLiteral("            ELSE SUBSTR(LPAD(C.CODIGO_CLIENTE, 8, '0') || ' - ' || C.RAZAO_SOCIAL, "
                       "1, 100) END CLIENTE,"),
        QStringLiteral("       NVL(Q.QTDE, 0) QUANTIDADE_CAIXAS,"),
        QStringLiteral("       NVL(PR.QUANTIDADE_CAIXA_PALLET, 0) QUANTIDADE_MINIMA,"),
        QStringLiteral("       P.SEQUENCIAL_PRODUTO, PR.CODIGO_PRODUTO, P.CODIGO_CLIENTE, P.ID_ORDEM_VENDA,"),
        QStringLiteral("       P.DATA_ABERTURA, P.USUARIO_ABERTURA,"),
        QStringLiteral(
            "       DECODE(P.SITUACAO, 'I', 'IMCOMPLETO', 'E', 'ENCERRADO', 'C', 'COMPLETO') SITUACAO,"),
        QStringLiteral("       CASE WHEN OV.ID_ORDEM_VENDA IS NULL THEN NULL"),
        QStringLiteral(
            "            ELSE LPAD(OV.ID_ORDEM_VENDA, 8, '0') || ' - ' || OV.DESCRICAO END CONTRATOOV,"),
        QStringLiteral("       P.PESO, P.ID_CAMARA, CA.DESCRICAO CAMARA, P.TIPO TIPO_PALLET,"),
        QStringLiteral(
            "       DECODE(P.ID_PALLET, :ID_PALLET_MONTANDO, 1, 0) ID_PALLET_MONTANDO, P.ID_DESTINO_ABATE,"),
        QStringLiteral("       DECODE(P.CODIGO_CLIENTE, NULL, NVL(PR.QUANTIDADE_CAIXA_PALLET, 0) - "
                       "NVL(Q.QTDE, 0), 0) RESTANTE"),
        QStringLiteral("  FROM NORDA_PCP.PALLET P"),
        QStringLiteral("  LEFT JOIN NORDA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO"),
        QStringLiteral("  LEFT JOIN NORDA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE"),
        QStringLiteral("  LEFT JOIN NORDA_VEN.ORDEM_VENDA OV ON OV.ID_ORDEM_VENDA = P.ID_ORDEM_VENDA"),
        QStringLiteral("  LEFT JOIN NORDA_MAT.CAMARA CA ON CA.ID_CAMARA = P.ID_CAMARA"),
        QStringLiteral("  LEFT JOIN (SELECT L.ID_PALLET, COUNT(*) QTDE FROM NORDA_PCP.LOTE_ENTRADA L"),
        QStringLiteral(
            "              WHERE L.ID_PALLET IN (SELECT NUMERO FROM NORDA.CLAUSULA_IN WHERE CHAVE = 0)"),
        QStringLiteral("                AND NVL(L.EXPEDIDO, 0) = 0 AND NVL(L.CANCELADO, 0) = 0"),
        QStringLiteral("                AND L.ID_ITEM_PEDIDO_LOTE IS NULL"),
        QStringLiteral("              GROUP BY L.ID_PALLET) Q ON Q.ID_PALLET = P.ID_PALLET"),
        QStringLiteral(" WHERE P.ID_PALLET IN (SELECT NUMERO FROM NORDA.CLAUSULA_IN WHERE CHAVE = 0)"),
        QStringLiteral("   AND P.SITUACAO <> 'E'"),
        QStringLiteral("   AND (P.ORIGEM = 'E' OR (P.ORIGEM IN ('P', 'R') AND P.SITUACAO <> 'I'))"),
        QStringLiteral(" ORDER BY ID_PALLET_MONTANDO DESC, P.ID_PALLET DESC"),
    });

    // Counting L.ID_LOTE_ENTRADA instead of rows matters because of the outer join: a pallet
    // without boxes still yields one row, which must count as 0 and show as '0000'. Its PESO is
    // then null. The target is the product's boxes per pallet, else the pallet's own
    // QUANTIDADE_MINIMA, else 0, so 37 boxes against 48 give '0037' and a RESTANTE of 11. RESTANTE
    // turns negative when there are more boxes than the target.
    Q_Totais.setSql(QStringList{
        QStringLiteral(
            "SELECT /*PRG# 6312*/ LPAD(COUNT(L.ID_LOTE_ENTRADA), 4, '0') QTDE_CAIXAS, SUM(L.PESO) PESO,"),
        QStringLiteral("       NVL(PR.QUANTIDADE_CAIXA_PALLET, NVL(P.QUANTIDADE_MINIMA, 0)) - "
                       "COUNT(L.ID_LOTE_ENTRADA) RESTANTE,"),
        QStringLiteral("       P.ID_PALLET, NVL(PR.QUANTIDADE_CAIXA_PALLET, NVL(P.QUANTIDADE_MINIMA, 0)) "
                       "QUANTIDADE_MINIMA"),
        QStringLiteral("  FROM NORDA_PCP.PALLET P"),
        QStringLiteral("  LEFT JOIN NORDA_PCP.LOTE_ENTRADA L ON L.ID_PALLET = P.ID_PALLET"),
        QStringLiteral("  LEFT JOIN NORDA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO"),
        QStringLiteral(" WHERE P.ID_PALLET = :ID_PALLET"),
        QStringLiteral(" GROUP BY P.ID_PALLET, PR.QUANTIDADE_CAIXA_PALLET, P.QUANTIDADE_MINIMA"),
    });

    // These switches come from the company's row and give no row for a company without one, so a
    // reader has to test for an empty result first. The box checks do so and treat a closed or
    // empty query as the destination block being off.
    Q_Parametros.setSql(QStringList{
        QStringLiteral("SELECT /*PRG# 6312*/ MENSAGEM_AUTOMATICA, IMP_ETIQUETA_MONTAGEM_PALLET,"),
        QStringLiteral("       UTILIZA_BLOQ_DESTINO_PALLET_OV, DESMONTAR_PALLET_COMP_PADRAO,"),
        QStringLiteral("       DESMONTAR_PALLET_LER_ETQ_EXP, QUANTIDADE_SEGUNDA_VIA"),
        QStringLiteral("  FROM NORDA_PCP.PARAMETROS"),
        QStringLiteral(" WHERE CODIGO_EMPRESA = :codigo_empresa"),
    });

    // LIMITE_PESO is the average pallet weight less the allowed variation, with 70 percent taken
    // when none is set: an average of 1000 gives 300 without a percentage and 900 with 10. The
    // three outer joins reach the same layout table once for each kind of label, so a layout that
    // is not set leaves its ATIVO column null without losing the row.
    Q_Layout.setSql(QStringList{
        QStringLiteral(
            "SELECT /*PRG# 6312*/ T.LAYOUT_PALLET_EAN LAYOUT_PALLET_MISTO, T.LAYOUT_PALLET_HOMOGENEO,"),
        QStringLiteral("       T.LAYOUT_PALLET_PESO, T.PESO_MEDIO_PALLET,"),
        QStringLiteral("       T.PESO_MEDIO_PALLET - T.PESO_MEDIO_PALLET * NVL(T.PERCENTUAL_VARIACAO_PESO, "
                       "70) / 100 LIMITE_PESO,"),
        QStringLiteral("       LM.ATIVO ATIVO_LAYOUT_MISTO, LH.ATIVO ATIVO_LAYOUT_HOMOGENEO, LP.ATIVO "
                       "ATIVO_LAYOUT_PESO"),
        QStringLiteral("  FROM NORDA_PCP.PARAMETROS T"),
        QStringLiteral("  LEFT JOIN NORDA_VEN.LAYOUT_EXP LM ON LM.ID_LAYOUT_EXP = T.LAYOUT_PALLET_EAN"),
        QStringLiteral("  LEFT JOIN NORDA_VEN.LAYOUT_EXP LH ON LH.ID_LAYOUT_EXP = T.LAYOUT_PALLET_HOMOGENEO"),
        QStringLiteral("  LEFT JOIN NORDA_VEN.LAYOUT_EXP LP ON LP.ID_LAYOUT_EXP = T.LAYOUT_PALLET_PESO"),
        QStringLiteral(" WHERE T.CODIGO_EMPRESA = :codigo_empresa"),
    });

    // Both parameters are needed to find the row, since the same station name may occur under
    // several companies. The star passes on whatever columns the table has, so code reading a
    // field here depends on the table's definition and not on this text.
    Q_ParametroLeitor.setSql(QStringList{
        QStringLiteral("SELECT /*PRG #7842*/ * FROM NORDA_PCP.PARAMETRO_BALANCA"),
        QStringLiteral(" WHERE ESTACAO = :estacao AND CODIGO_EMPRESA = :codigo_empresa"),
    });

    // DISTINCT is needed because several layouts may use the same package, which should come back
    // once. The inner join leaves out package numbers that have no row in PACOTE_GRF. Using list
    // 33 keeps the layout numbers apart from the pallet numbers in list 0.
    Q_Grf.setSql(QStringList{
        QStringLiteral("SELECT /*PRG# 6312*/ DISTINCT G.ID_PACOTE_GRF"),
        QStringLiteral("  FROM NORDA_VEN.LAYOUT_EXP_GRF G"),
        QStringLiteral("  JOIN NORDA_PCP.PACOTE_GRF P ON P.ID_PACOTE_GRF = G.ID_PACOTE_GRF"),
        QStringLiteral(" WHERE G.ID_LAYOUT_EXP IN (SELECT NUMERO FROM NORDA.CLAUSULA_IN WHERE CHAVE = 33)"),
    });

    // One row per distinct combination: a pallet's boxes mostly share their item.
    Q_EtiquetasPallet.setSql(QStringList{
        QStringLiteral("SELECT /*PRG# 6312*/ DISTINCT NVL(I.ID_LAYOUT_EXP, M.ID_LAYOUT_EXP) ID_LAYOUT_EXP,"),
        QStringLiteral(
            "       I.ID_LAYOUT_EXP_SECUNDARIO, I.ID_LAYOUT_EXP_REPROCESSO, I.ID_LAYOUT_ETIQUETA_PALLET,"),
        QStringLiteral("       PA.LAYOUT_PALLET_HOMOGENEO"),
        QStringLiteral("  FROM NORDA_PCP.LOTE_ENTRADA L"),
        QStringLiteral("  JOIN NORDA_PCP.TABELA_PCP T ON T.ID_TABELA_PCP = L.ID_TABELA_PCP"),
        QStringLiteral("  JOIN NORDA_PCP.ITEM_TABELA_PCP I ON I.ID_ITEM_TABELA_PCP = L.ID_ITEM_TABELA_PCP"),
        QStringLiteral("  JOIN NORDA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO"),
        QStringLiteral("  LEFT JOIN NORDA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = PR.CODIGO_MATERIAL"),
        QStringLiteral("  LEFT JOIN NORDA_PCP.PARAMETROS PA ON PA.CODIGO_EMPRESA = :codigo_empresa"),
        QStringLiteral(" WHERE L.ID_PALLET IN (SELECT NUMERO FROM NORDA.CLAUSULA_IN WHERE CHAVE = 0)"),
    });

    // The figures serve the test for a full pallet: QUANTIDADE_MINIMA equal to QUANTIDADE_CAIXAS,
    // more than 0 boxes, and RESTANTE 0. QUANTIDADE_CAIXAS counts every box row of the pallet,
    // RESTANTE only active ones, so 48 rows of which 2 are cancelled leave RESTANTE at 2 and the
    // pallet is not full. Types other than N get 0 for both quantities and so never pass the test.
    // Status is not filtered, because the reader must recognise a pallet in status E.
    Q_BuscaPallet.setSql(QStringList{
        QStringLiteral("SELECT /*PRG# 6312*/ P.ID_PALLET,"),
        QStringLiteral("       DECODE(P.TIPO, 'N', (SELECT COUNT(*) FROM NORDA_PCP.LOTE_ENTRADA L"),
        QStringLiteral(
            "                             WHERE L.ID_PALLET = P.ID_PALLET), 0) QUANTIDADE_CAIXAS,"),
        QStringLiteral(
            "       DECODE(P.TIPO, 'N', NVL(PR.QUANTIDADE_CAIXA_PALLET, 0), 0) QUANTIDADE_MINIMA,"),
        QStringLiteral(
            "       P.SEQUENCIAL_PRODUTO, TRIM(PR.CODIGO_PRODUTO) CODIGO_PRODUTO, P.CODIGO_CLIENTE,"),
        QStringLiteral("       P.ID_ORDEM_VENDA, P.SITUACAO, P.ID_CAMARA, P.TIPO TIPO_PALLET,"),
        QStringLiteral("       DECODE(P.CODIGO_CLIENTE, NULL, NVL(PR.QUANTIDADE_CAIXA_PALLET, 0) -"),
        QStringLiteral(
            "              (SELECT COUNT(*) FROM NORDA_PCP.LOTE_ENTRADA L WHERE L.ID_PALLET = P.ID_PALLET"),
        QStringLiteral("                  AND NVL(L.EXPEDIDO, 0) = 0 AND NVL(L.CANCELADO, 0) = 0"),
        QStringLiteral("                  AND L.ID_ITEM_PEDIDO_LOTE IS NULL), 0) RESTANTE"),
        QStringLiteral("  FROM NORDA_PCP.PALLET P"),
        QStringLiteral("  LEFT JOIN NORDA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO"),
        QStringLiteral(" WHERE P.ID_PALLET = :id_pallet"),
    });

    // A box number may match several rows, and the readers use the first. Oracle sorts nulls first
    // in descending order, so a row without an order item comes ahead of those that have one. The
    // product code is returned twice: padded to 8 digits, and trimmed as COD_PRODUTO, the form
    // compared with the trimmed code of Q_BuscaPallet. The destination comes from the box's sales
    // order and is null without one.
    Q_LoteEntrada.setSql(QStringList{
        QStringLiteral("SELECT /*PRG# 6312*/ L.NUMERO_CAIXA, L.DATA_PRODUCAO, LPAD(PR.CODIGO_PRODUTO, 8, "
                       "'0') CODIGO_PRODUTO,"),
        QStringLiteral("       TRIM(PR.CODIGO_PRODUTO) COD_PRODUTO, PR.DESCRICAO, L.SEQUENCIAL_PRODUTO, "
                       "L.ID_LOTE_ENTRADA,"),
        QStringLiteral("       L.ID_PALLET, L.ID_ORDEM_VENDA, NVL(L.CANCELADO, 0) CANCELADO, L.LIBERADO,"),
        QStringLiteral("       L.ID_ITEM_PEDIDO_LOTE, L.EXPEDIDO, OV.ID_DESTINO_ABATE, LI.ORIGEM"),
        QStringLiteral("  FROM NORDA_PCP.LOTE_ENTRADA L"),
        QStringLiteral("  JOIN NORDA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO"),
        QStringLiteral("  LEFT JOIN NORDA_PCP.TABELA_PCP T ON T.ID_TABELA_PCP = L.ID_TABELA_PCP"),
        QStringLiteral("  LEFT JOIN NORDA_VEN.ORDEM_VENDA OV ON OV.ID_ORDEM_VENDA = L.ID_ORDEM_VENDA"),
        QStringLiteral("  LEFT JOIN NORDA_VEN.LINHA LI ON LI.ID_LINHA = PR.ID_LINHA"),
        QStringLiteral(" WHERE L.NUMERO_CAIXA = :numero_caixa"),
        QStringLiteral(" ORDER BY L.ID_ITEM_PEDIDO_LOTE DESC"),
    });

    // Each row is an active box that conflicts with the origin given, so an empty result means the
    // new box may go on. A null pallet number matches nothing and therefore raises no conflict,
    // and boxes whose product has no line are left out by the inner join.
    Q_ValidaOrigemLinha.setSql(QStringList{
        QStringLiteral("SELECT /*PRG# 6312*/ 1 FROM NORDA_PCP.LOTE_ENTRADA L"),
        QStringLiteral("  JOIN NORDA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO"),
        QStringLiteral("  JOIN NORDA_VEN.LINHA LI ON LI.ID_LINHA = PR.ID_LINHA"),
        QStringLiteral(
            " WHERE L.ID_PALLET = :id_pallet AND NVL(L.EXPEDIDO, 0) = 0 AND NVL(L.CANCELADO, 0) = 0"),
        QStringLiteral("   AND LI.ORIGEM <> :origem"),
    });

    // The search runs from child to parent: if product 200 is registered as a child of 100, asking
    // for 200 returns 100, but asking for 100 does not return 200. Both codes are trimmed, so the
    // parameter must be given without padding. A product may have several parents, and so several
    // rows.
    Q_Similar.setSql(QStringList{
        QStringLiteral("SELECT /*PRG# 6312*/ TRIM(PAI.CODIGO_PRODUTO) CODIGO_PRODUTO"),
        QStringLiteral("  FROM NORDA_VEN.PRODUTO_SIMILAR_PALLET S"),
        QStringLiteral("  JOIN NORDA_VEN.PRODUTO PAI ON PAI.SEQUENCIAL_PRODUTO = S.SEQUENCIAL_PRODUTO"),
        QStringLiteral(
            "  JOIN NORDA_VEN.PRODUTO FILHO ON FILHO.SEQUENCIAL_PRODUTO = S.SEQUENCIAL_PRODUTO_FILHO"),
        QStringLiteral(" WHERE TRIM(FILHO.CODIGO_PRODUTO) = :codigo_produto"),
    });
}

}  // namespace pallets
