// The label inquiry's statements. Every value is a parameter; the text is built from constants.
#include "inquiry/ConsultaEtiquetaSql.h"

namespace inquiry::sql {
namespace {

// The box's rows, live and reversed, with what the operations hang from.
const QString kCaixas = QStringLiteral(
    "(SELECT LE.ID_LOTE_ENTRADA, LE.ID_TABELA_PCP, LE.ID_ITEM_RECEPCAO_PRODUTO, LE.ID_ITEM_LOTE_DEVOLUCAO,"
    " LE.ID_REQUISICAO_PRODUTO_ITEM, NVL(LE.DATA_CRIACAO, LE.DATA_PRODUCAO) DATA_ETIQUETA"
    " FROM NORDA_PCP.LOTE_ENTRADA LE WHERE LE.NUMERO_CAIXA = :NUMERO_CAIXA"
    " UNION ALL"
    " SELECT LX.ID_LOTE_ENTRADA, LX.ID_TABELA_PCP, LX.ID_ITEM_RECEPCAO_PRODUTO, LX.ID_ITEM_LOTE_DEVOLUCAO,"
    " LX.ID_REQUISICAO_PRODUTO_ITEM, NVL(LX.DATA_CRIACAO, LX.DATA_PRODUCAO) DATA_ETIQUETA"
    " FROM NORDA_PCP.LOTE_ENTRADA_ESTORNO LX WHERE LX.NUMERO_CAIXA = :NUMERO_CAIXA) K");

// The destination of a live box: its own, else the highest final destination of its quarters that
// were not reversed.
const QString kDestino = QStringLiteral(
    "NVL(L.PROCEDENCIA, (SELECT MAX(CASE WHEN Q.BANDA = 1 THEN NVL(RA.PROCEDENCIA_FINAL, LA.ID_DESTINO_ABATE)"
    " ELSE NVL(RA.PROCEDENCIA_FINAL_B, NVL(RA.PROCEDENCIA_FINAL, LA.ID_DESTINO_ABATE)) END)"
    " FROM NORDA_PCP.QUARTEIO Q"
    " LEFT JOIN NORDA_PEC.REGISTRO_ABATE RA ON RA.ID_REGISTRO_ABATE = Q.ID_REGISTRO_ABATE"
    " LEFT JOIN NORDA_PEC.LOTE_ABATE LA ON LA.ID_LOTE_ABATE = NVL(Q.ID_LOTE_ABATE, RA.ID_LOTE_ABATE)"
    " WHERE Q.ID_LOTE_ENTRADA = L.ID_LOTE_ENTRADA AND NVL(Q.ESTORNADO, 0) = 0))");

// One branch of the box statement over L, a row of `tabela`.
QStringList ramoCaixa(const QString& tabela, bool estornada) {
    // Both variants must give the same columns in the same order, because loteEntrada() stacks
    // them with UNION ALL. The reversed variant therefore fills SIGLA with NULL and leaves an
    // empty entry where the destination join would stand. The alias L is fixed, since kDestino
    // refers to it. The CASE tests on lot and warehouse keep a bare ' - ' from appearing when the
    // left join finds nothing, as Oracle concatenates NULL as empty text. Gross weight treats NULL
    // as zero: net 20 with no tare gives 20. The room comes from the box, then its pallet, then
    // the resolved address.
    return {
        QStringLiteral("SELECT L.ID_LOTE_ENTRADA, L.NUMERO_CAIXA,"),
        QStringLiteral("       SUBSTR(TRIM(PR.CODIGO_PRODUTO) || ' - ' || PR.DESCRICAO, 1, 200) DESCRICAO,"),
        QStringLiteral("       CASE WHEN PL.ID_PARAMETRO_LOTE IS NOT NULL"),
        QStringLiteral("            THEN PL.NUMERO_LOTE || ' - ' || PL.DESCRICAO END NUMERO_LOTE,"),
        QStringLiteral(
            "       L.QUANTIDADE, NVL(L.PESO, 0) + NVL(L.TARA_TOTAL, 0) PESO_BRUTO, L.TARA_TOTAL,"),
        QStringLiteral("       L.PESO PESO_LIQUIDO, C.DESCRICAO CAMARA, E.DESCRICAO ENDERECO,"),
        QStringLiteral(
            "       NVL(L.DATA_ABATE, L.DATA_PRODUCAO) DATA_PRODUCAO, L.DATA_VALIDADE, L.ID_PALLET,"),
        QStringLiteral("       DECODE(P.SITUACAO, 'I', 'INCOMPLETO', 'E', 'ENCERRADO', 'C', 'COMPLETO')"
                       " SITUACAO_PALLET,"),
        QStringLiteral("       L.ID_TABELA_PCP, L.CODIGO_SIF,"),
        QStringLiteral("       CASE WHEN A.CODIGO_ALMOXARIFADO IS NOT NULL"),
        QStringLiteral("            THEN A.CODIGO_ALMOXARIFADO || ' - ' || A.DESCRICAO END ALMOXARIFADO,"),
        QStringLiteral(
            "       TO_CHAR(NVL(L.DATA_CRIACAO, IT.DATA_ETIQUETA), 'DD/MM/YYYY HH24:MI:SS') DATA_ETIQUETA,"),
        QStringLiteral("       NVL(L.DATA_CRIACAO, IT.DATA_ETIQUETA) DATA_EMISSAO,"),
        estornada ? QStringLiteral("       NULL SIGLA,") : QStringLiteral("       D.SIGLA,"),
        QStringLiteral(
            "       L.SEGUNDA_VIA, L.CANCELADO, L.ID_ITEM_RECEPCAO_PRODUTO, L.ID_ITEM_LOTE_DEVOLUCAO,"),
        QStringLiteral("       L.ID_REQUISICAO_PRODUTO_ITEM,"),
        estornada ? QStringLiteral("       1 ESTORNO, L.DATA_ESTORNO, L.USUARIO_ESTORNO")
                  : QStringLiteral("       0 ESTORNO, NULL DATA_ESTORNO, NULL USUARIO_ESTORNO"),
        QStringLiteral("  FROM ") + tabela + QStringLiteral(" L"),
        QStringLiteral("  JOIN NORDA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO"),
        QStringLiteral(
            "  LEFT JOIN NORDA_PCP.PARAMETRO_LOTE PL ON PL.ID_PARAMETRO_LOTE = L.ID_PARAMETRO_LOTE"),
        QStringLiteral(
            "  LEFT JOIN NORDA_PCP.ITEM_TABELA_PCP IT ON IT.ID_ITEM_TABELA_PCP = L.ID_ITEM_TABELA_PCP"),
        QStringLiteral("  LEFT JOIN NORDA_PCP.PALLET P ON P.ID_PALLET = L.ID_PALLET"),
        QStringLiteral("  LEFT JOIN NORDA_MAT.ENDERECO_ALMOXARIFADO E"),
        QStringLiteral("         ON E.ID_ENDERECO_ALMOXARIFADO = NVL(L.ID_ENDERECO_ALMOXARIFADO, "
                       "P.ID_ENDERECO_ALMOXARIFADO)"),
        QStringLiteral("  LEFT JOIN NORDA_MAT.CAMARA C ON C.ID_CAMARA = NVL(L.ID_CAMARA, NVL(P.ID_CAMARA, "
                       "E.ID_CAMARA))"),
        QStringLiteral(
            "  LEFT JOIN NORDA_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = L.CODIGO_ALMOXARIFADO"),
        estornada
            ? QString()
            : QStringLiteral("  LEFT JOIN NORDA_PEC.DESTINO_ABATE D ON D.ID_DESTINO_ABATE = ") + kDestino,
        QStringLiteral(" WHERE L.NUMERO_CAIXA = :numero_caixa"),
    };
}

// A history branch: its operation, date, six lines, status and colour as expressions, then its
// FROM and WHERE.
struct Ramo {
    // An SQL expression, not plain text: a constant must already carry its quotes, usually through
    // literal(). The blocking history passes a DECODE here instead, so one branch can yield two
    // operation names.
    QString operacao;
    // An SQL date expression over the aliases of origem. It places the row in the history, because
    // operacoes() numbers the rows by it.
    QString data;
    // SQL expressions for the detail lines, by position. An empty string means the slot is unused
    // and becomes NULL, so the later lines keep their numbers.
    QString linhas[6];
    // An SQL expression for the state that the operation leaves the box in. Like operacao, it
    // needs its own quotes when it is a constant.
    QString status;
    // A numeric SQL expression held as text, and unquoted so that the column has the same type in
    // the whole union. The branches use 1 for reversed, deleted, blocked and cancelled boxes, 2
    // for sold, requisitioned and consumed ones and for declassified quarters, and 0 for the
    // others.
    QString cor;
    // Everything from FROM to the end of the branch, with each alias that the other fields use. It
    // also has to restrict the rows to the requested box, either by testing :NUMERO_CAIXA itself
    // or by starting from kCaixas, which does so on both of its sides.
    QString origem;
};

// Turns a constant text into an SQL string literal, so literal("Expedida") gives 'Expedida' with
// the quotes included. Callers append " || column" to build a labelled line. The quotes inside the
// text are not doubled, so the text must hold no apostrophe: one would end the literal early and
// break the statement. Use it for constants only, and pass values as parameters.
QString literal(const char* text) {
    // The bytes are read as UTF-8, so accented labels such as "Expedição" come out right only
    // while the compiler stores this file's narrow strings in UTF-8.
    return QLatin1Char('\'') + QString::fromUtf8(text) + QLatin1Char('\'');
}

// Writes one branch as a SELECT of ten columns: operation, date, six lines, status and colour.
// UNION matches columns by position, so each branch has to pass through the same sequence. The
// expressions are inserted as they stand, which is why constants must arrive already quoted.
QStringList ramoOperacao(const Ramo& r) {
    // This first entry ends in a comma because the line columns follow it. The aliases OPERACAO
    // and DATA_OPERACAO are the names that the outer SELECT in operacoes() reads.
    QStringList sql{QStringLiteral("SELECT ") + r.operacao + QStringLiteral(" OPERACAO, ") + r.data +
                    QStringLiteral(" DATA_OPERACAO,")};
    // The bound must equal the size of Ramo::linhas and the LINHA_1 to LINHA_6 columns listed in
    // operacoes(). Changing the number of lines means changing all three.
    for (int i = 0; i < 6; ++i) {
        // A reference is enough, since r outlives the loop body and the string is only read.
        const QString& linha = r.linhas[i];
        // The + operators bind tighter than <<, so the whole column is added as one entry. The arg
        // call applies to the last piece alone, so a percent sign inside an expression would stay
        // untouched. With i = 3 and an empty slot the entry reads "NULL LINHA_4,"; with i = 0 and
        // PD.ID_PEDIDO it would read "PD.ID_PEDIDO LINHA_1,".
        sql << QStringLiteral("       ") + (linha.isEmpty() ? QStringLiteral("NULL") : linha) +
                   QStringLiteral(" LINHA_%1,").arg(i + 1);
    }
    // Status and colour close the column list, so COR has no comma after it. A column added behind
    // it would need one here.
    sql << QStringLiteral("       ") + r.status + QStringLiteral(" STATUS, ") + r.cor +
               QStringLiteral(" COR");
    // Goes in as a single entry however many joins it holds. The pieces it was built from carry
    // their own leading spaces, because adjacent string literals are joined with nothing between
    // them.
    sql << r.origem;
    return sql;
}

const QString kCodigoNome = QStringLiteral("%1 || ' - ' || %2");

// Builds the list of history sources. Their order here does not affect the result, since
// operacoes() sorts by date. A reversed box is sorted by its origin: with neither a reception item
// nor a return item it is a production reversal, otherwise the join on that item selects the
// deletion branch. Receptions are split the same way: a matching NOTA_ENTRADA selects the first
// branch, and without one ID_NOTA_SAIDA decides between the plain branch and the cancelled
// invoice. Loosening one of these conditions would show the same event twice.
QList<Ramo> ramos() {
    // The text ends in the alias K, so it can follow FROM directly and the joins after it can use
    // K. Because K holds reversed rows as well as live ones, a box keeps its earlier operations in
    // the history after it has been reversed.
    const QString caixas = kCaixas;
    // The reception a received box came in with.
    const QString recepcao = QStringLiteral(
        "  JOIN NORDA_VEN.ITEM_RECEPCAO_PRODUTO IRP"
        "    ON IRP.ID_ITEM_RECEPCAO_PRODUTO = K.ID_ITEM_RECEPCAO_PRODUTO"
        "  JOIN NORDA_VEN.RECEPCAO_PRODUTO RP ON RP.ID_RECEPCAO_PRODUTO = IRP.ID_RECEPCAO_PRODUTO");
    // Each entry follows the field order of Ramo: operation, date, six lines, status, colour,
    // origin. Take care where "Série: " is inserted: the piece before it ends inside an open SQL
    // quote and the piece after it starts with the closing one. The reception line thus becomes
    // 'Nota Fiscal: ' || NE.ESPECIE || ' - ' || NE.NUMERO_NOTA || ' - Série: ' || NE.SERIE, and
    // for NF, 123 and 1 it shows "Nota Fiscal: NF - 123 - Série: 1". Using literal() for the
    // middle piece would add a second pair of quotes and break the expression.
    return {
        {literal("Estorno Produção"),
         QStringLiteral("X.DATA_ESTORNO"),
         {literal("Usuário: ") + QStringLiteral(" || X.USUARIO_ESTORNO"),
          literal("Motivo: ") + QStringLiteral(" || X.ID_MOTIVO_ESTORNO_PRODUCAO || ' - ' || ME.DESCRICAO"),
          literal("Almoxarifado: ") + QStringLiteral(" || X.CODIGO_ALMOXARIFADO || ' - ' || A.DESCRICAO"),
          {},
          QStringLiteral("'OP: ' || X.ID_TABELA_PCP || ' - ' || T.DESCRICAO"),
          {}},
         literal("Estornada"),
         QStringLiteral("1"),
         QStringLiteral(
             "  FROM NORDA_PCP.LOTE_ENTRADA_ESTORNO X"
             "  LEFT JOIN NORDA_PCP.MOTIVO_ESTORNO_PRODUCAO ME"
             "         ON ME.ID_MOTIVO_ESTORNO_PRODUCAO = X.ID_MOTIVO_ESTORNO_PRODUCAO"
             "  LEFT JOIN NORDA_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = X.CODIGO_ALMOXARIFADO"
             "  LEFT JOIN NORDA_PCP.TABELA_PCP T ON T.ID_TABELA_PCP = X.ID_TABELA_PCP"
             " WHERE X.NUMERO_CAIXA = :NUMERO_CAIXA"
             "   AND X.ID_ITEM_RECEPCAO_PRODUTO IS NULL AND X.ID_ITEM_LOTE_DEVOLUCAO IS NULL")},
        {literal("Excluída - Devolução Física"),
         QStringLiteral("X.DATA_ESTORNO"),
         {literal("Usuário: ") + QStringLiteral(" || X.USUARIO_ESTORNO"),
          literal("Almoxarifado: ") + QStringLiteral(" || X.CODIGO_ALMOXARIFADO || ' - ' || A.DESCRICAO"),
          QStringLiteral("'B.O.: ' || B.ID_BOLETIM_OCORRENCIA_DEV"),
          QStringLiteral("'Cliente: ' || B.CODIGO_CLIENTE || '-' || CL.RAZAO_SOCIAL"),
          {},
          {}},
         literal("Excluída"),
         QStringLiteral("1"),
         QStringLiteral(
             "  FROM NORDA_PCP.LOTE_ENTRADA_ESTORNO X"
             "  JOIN NORDA_VEN.ITEM_LOTE_DEVOLUCAO ILD"
             "    ON ILD.ID_ITEM_LOTE_DEVOLUCAO = X.ID_ITEM_LOTE_DEVOLUCAO"
             "  JOIN NORDA_VEN.BOLETIM_OCORRENCIA_DEV B"
             "    ON B.ID_BOLETIM_OCORRENCIA_DEV = ILD.ID_BOLETIM_OCORRENCIA_DEV"
             "  LEFT JOIN NORDA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = B.CODIGO_CLIENTE"
             "  LEFT JOIN NORDA_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = X.CODIGO_ALMOXARIFADO"
             " WHERE X.NUMERO_CAIXA = :NUMERO_CAIXA")},
        {literal("Excluída - Recepção de Produtos"),
         QStringLiteral("X.DATA_ESTORNO"),
         {literal("Usuário: ") + QStringLiteral(" || X.USUARIO_ESTORNO"),
          literal("Almoxarifado: ") + QStringLiteral(" || X.CODIGO_ALMOXARIFADO || ' - ' || A.DESCRICAO"),
          literal("Recepção Nro.: ") + QStringLiteral(" || RP.ID_RECEPCAO_PRODUTO"),
          QStringLiteral("'Fornecedor: ' || RP.CODIGO_ENTIDADE || '-' || EN.RAZAO_SOCIAL"),
          {},
          {}},
         literal("Excluída"),
         QStringLiteral("1"),
         QStringLiteral(
             "  FROM NORDA_PCP.LOTE_ENTRADA_ESTORNO X"
             "  JOIN NORDA_VEN.ITEM_RECEPCAO_PRODUTO IRP"
             "    ON IRP.ID_ITEM_RECEPCAO_PRODUTO = X.ID_ITEM_RECEPCAO_PRODUTO"
             "  JOIN NORDA_VEN.RECEPCAO_PRODUTO RP ON RP.ID_RECEPCAO_PRODUTO = IRP.ID_RECEPCAO_PRODUTO"
             "  LEFT JOIN NORDA_FIN.ENTIDADE EN ON EN.CODIGO_ENTIDADE = RP.CODIGO_ENTIDADE"
             "  LEFT JOIN NORDA_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = X.CODIGO_ALMOXARIFADO"
             " WHERE X.NUMERO_CAIXA = :NUMERO_CAIXA")},
        {QStringLiteral("DECODE(H.BLOQUEADO, 1, ") + literal("Produção Bloqueada") + QStringLiteral(", ") +
             literal("Produção Desbloqueada") + QStringLiteral(")"),
         QStringLiteral("H.DATA_OPERACAO"),
         {{},
          {},
          literal("Usuário: ") + QStringLiteral(" || H.USUARIO"),
          {},
          literal("Setor Responsável: ") + QStringLiteral(" || H.CODIGO_SETOR || ' - ' || S.DESCRICAO"),
          QStringLiteral("DECODE(H.BLOQUEADO, 1, 'Motivo Bloqueio: ', 'Motivo Desbloqueio: ')"
                         " || H.ID_MOTIVO_BLOQUEIO_LOTE || ' - ' || MB.DESCRICAO")},
         QStringLiteral("DECODE(H.BLOQUEADO, 1, 'Bloqueada', 'Desbloqueada')"),
         QStringLiteral("DECODE(H.BLOQUEADO, 1, 1, 0)"),
         QStringLiteral("  FROM ") + caixas +
             QStringLiteral(
                 "  JOIN NORDA_PCP.HIST_BLOQUEIO_LOTE_ENTRADA H ON H.ID_LOTE_ENTRADA = K.ID_LOTE_ENTRADA"
                 "  LEFT JOIN NORDA_RH.SETOR S ON S.CODIGO_SETOR = H.CODIGO_SETOR"
                 "  LEFT JOIN NORDA_PCP.MOTIVO_BLOQUEIO_LOTE MB"
                 "         ON MB.ID_MOTIVO_BLOQUEIO_LOTE = H.ID_MOTIVO_BLOQUEIO_LOTE")},
        // A reception whose supplier invoice is registered.
        {literal("Recepção"),
         QStringLiteral("K.DATA_ETIQUETA"),
         {literal("Nota Fiscal: ") + QStringLiteral(" || NE.ESPECIE || ' - ' || NE.NUMERO_NOTA || ' - ") +
              QString::fromUtf8("Série: ") + QStringLiteral("' || NE.SERIE"),
          QStringLiteral("'Categoria: ' || NE.CATEGORIA"),
          QStringLiteral("'Fornecedor: ' || RP.CODIGO_ENTIDADE || ' - ' || EN.RAZAO_SOCIAL"),
          literal("Recepção Nro: ") + QStringLiteral(" || RP.ID_RECEPCAO_PRODUTO"),
          {},
          {}},
         literal("Recepcionada"),
         QStringLiteral("0"),
         QStringLiteral("  FROM ") + caixas + recepcao +
             QStringLiteral(
                 "  JOIN NORDA_NFE.NOTA_ENTRADA NE ON NE.NUMERO_NOTA = RP.NUMERO_NOTA AND NE.SERIE = RP.SERIE"
                 "  LEFT JOIN NORDA_FIN.ENTIDADE EN ON EN.CODIGO_ENTIDADE = RP.CODIGO_ENTIDADE")},
        // A reception without registered invoices.
        {literal("Recepção"),
         QStringLiteral("K.DATA_ETIQUETA"),
         {literal("Nota Fiscal: "),
          literal("Categoria: "),
          QStringLiteral("'Fornecedor: ' || RP.CODIGO_ENTIDADE || ' - ' || EN.RAZAO_SOCIAL"),
          literal("Recepção Nro: ") + QStringLiteral(" || RP.ID_RECEPCAO_PRODUTO"),
          {},
          {}},
         literal("Recepcionada"),
         QStringLiteral("0"),
         QStringLiteral("  FROM ") + caixas + recepcao +
             QStringLiteral(
                 "  LEFT JOIN NORDA_FIN.ENTIDADE EN ON EN.CODIGO_ENTIDADE = RP.CODIGO_ENTIDADE"
                 " WHERE RP.ID_NOTA_SAIDA IS NULL"
                 "   AND NOT EXISTS (SELECT 1 FROM NORDA_NFE.NOTA_ENTRADA NE"
                 "                    WHERE NE.NUMERO_NOTA = RP.NUMERO_NOTA AND NE.SERIE = RP.SERIE)")},
        // Goods of an outgoing invoice taken back.
        {literal("Recepção - NFe Cancelada"),
         QStringLiteral("K.DATA_ETIQUETA"),
         {literal("Nota Fiscal: ") + QStringLiteral(" || NS.NUMERO_NOTA || ' ") +
              QString::fromUtf8("Série: ") + QStringLiteral("' || NS.SERIE"),
          QStringLiteral("'Categoria: ' || NS.CATEGORIA"),
          QStringLiteral("'Cliente: ' || NS.CODIGO_CLIENTE || ' - ' || CL.RAZAO_SOCIAL"),
          literal("Recepção Nro: ") + QStringLiteral(" || RP.ID_RECEPCAO_PRODUTO"),
          QStringLiteral("'Data Cancelamento: ' || TO_CHAR(NS.DATA_CANCELAMENTO, 'DD/MM/YYYY HH24:MI:SS')"),
          {}},
         literal("Recepcionada"),
         QStringLiteral("0"),
         QStringLiteral("  FROM ") + caixas + recepcao +
             QStringLiteral(
                 "  JOIN NORDA_NFE.NOTA_SAIDA NS ON NS.ID_NOTA_SAIDA = RP.ID_NOTA_SAIDA"
                 "  LEFT JOIN NORDA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = NS.CODIGO_CLIENTE"
                 " WHERE NOT EXISTS (SELECT 1 FROM NORDA_NFE.NOTA_ENTRADA NE"
                 "                    WHERE NE.NUMERO_NOTA = RP.NUMERO_NOTA AND NE.SERIE = RP.SERIE)")},
        {literal("Expedição"),
         QStringLiteral("IPL.DATA_MOVIMENTACAO"),
         {QStringLiteral("'Pedido Nro: ' || PD.ID_PEDIDO"),
          QStringLiteral("'Categoria: ' || PD.CATEGORIA"),
          QStringLiteral("'Cliente: ' || PD.CODIGO_CLIENTE || ' - ' || CL.RAZAO_SOCIAL"),
          {},
          literal("Usuário: ") + QStringLiteral(" || IPL.USUARIO_CRIACAO"),
          {}},
         literal("Expedida"),
         QStringLiteral("0"),
         QStringLiteral("  FROM ") + caixas +
             QStringLiteral("  JOIN NORDA_VEN.ITEM_PEDIDO_LOTE IPL ON IPL.ID_LOTE_ENTRADA = K.ID_LOTE_ENTRADA"
                            "  JOIN NORDA_VEN.PEDIDO PD ON PD.ID_PEDIDO = IPL.ID_PEDIDO"
                            "  LEFT JOIN NORDA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = PD.CODIGO_CLIENTE")},
        {literal("Faturamento"),
         QStringLiteral("NVL(NS.DATA_CRIACAO_NFE, PD.DATA_FATURAMENTO)"),
         {literal("Nota Fiscal: ") + QStringLiteral(" || NS.ESPECIE || ' - ' || NS.NUMERO_NOTA || ' - ") +
              QString::fromUtf8("Série: ") + QStringLiteral("' || NS.SERIE"),
          QStringLiteral("'Categoria: ' || NS.CATEGORIA"),
          QStringLiteral("'Cliente: ' || NS.CODIGO_CLIENTE || ' - ' || CL.RAZAO_SOCIAL"),
          QStringLiteral("'Pedido Nro: ' || PD.ID_PEDIDO"),
          {},
          {}},
         literal("Vendida"),
         QStringLiteral("2"),
         QStringLiteral("  FROM ") + caixas +
             QStringLiteral("  JOIN NORDA_VEN.ITEM_PEDIDO_LOTE IPL ON IPL.ID_LOTE_ENTRADA = K.ID_LOTE_ENTRADA"
                            "  JOIN NORDA_VEN.PEDIDO PD ON PD.ID_PEDIDO = IPL.ID_PEDIDO"
                            "  JOIN NORDA_NFE.NOTA_SAIDA NS ON NS.ID_PEDIDO = PD.ID_PEDIDO"
                            "  LEFT JOIN NORDA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = NS.CODIGO_CLIENTE")},
        {literal("Devolução"),
         QStringLiteral("K.DATA_ETIQUETA"),
         {literal("Nota Fiscal: ") + QStringLiteral(" || B.NUMERO_NOTA || ' - ") +
              QString::fromUtf8("Série: ") + QStringLiteral("' || B.SERIE"),
          QStringLiteral("'Categoria: ' || B.CATEGORIA"),
          QStringLiteral("'Cliente: ' || B.CODIGO_CLIENTE || ' - ' || CL.RAZAO_SOCIAL"),
          QStringLiteral("'B.O.: ' || B.ID_BOLETIM_OCORRENCIA_DEV"),
          {},
          {}},
         literal("Devolvida"),
         QStringLiteral("0"),
         QStringLiteral("  FROM ") + caixas +
             QStringLiteral("  JOIN NORDA_VEN.ITEM_LOTE_DEVOLUCAO ILD"
                            "    ON ILD.ID_ITEM_LOTE_DEVOLUCAO = K.ID_ITEM_LOTE_DEVOLUCAO"
                            "  JOIN NORDA_VEN.BOLETIM_OCORRENCIA_DEV B"
                            "    ON B.ID_BOLETIM_OCORRENCIA_DEV = ILD.ID_BOLETIM_OCORRENCIA_DEV"
                            "  LEFT JOIN NORDA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = B.CODIGO_CLIENTE")},
        {literal("Requisição"),
         QStringLiteral("RPI.DATA_MOVIMENTACAO"),
         {literal("Nro Requisição: ") + QStringLiteral(" || RPI.ID_REQUISICAO_PRODUTO"),
          literal("Usuário: ") + QStringLiteral(" || NVL(RPI.USUARIO, RQ.USUARIO)"),
          {},
          {},
          {},
          {}},
         literal("Requisitada"),
         QStringLiteral("2"),
         QStringLiteral("  FROM ") + caixas +
             QStringLiteral("  JOIN NORDA_MAT.REQUISICAO_PRODUTO_ITEM RPI"
                            "    ON RPI.ID_REQUISICAO_PRODUTO_ITEM = K.ID_REQUISICAO_PRODUTO_ITEM"
                            "  LEFT JOIN NORDA_MAT.REQUISICAO_PRODUTO RQ"
                            "         ON RQ.ID_REQUISICAO_PRODUTO = RPI.ID_REQUISICAO_PRODUTO")},
        {literal("Cancelada em Inventário"),
         QStringLiteral("I.DATA_FIM_CONTAGEM"),
         {literal("Nro Inventário: ") + QStringLiteral(" || I.ID_INVENTARIO"),
          literal("Almoxarifado: ") + QStringLiteral(" || I.CODIGO_ALMOXARIFADO || ' - ' || A.DESCRICAO"),
          {},
          {},
          {},
          {}},
         literal("Cancelada"),
         QStringLiteral("1"),
         QStringLiteral("  FROM ") + caixas +
             QStringLiteral(
                 "  JOIN NORDA_MAT.INVENTARIO_CANCELADAS IC ON IC.ID_LOTE_ENTRADA = K.ID_LOTE_ENTRADA"
                 "  JOIN NORDA_MAT.INVENTARIO I ON I.ID_INVENTARIO = IC.ID_INVENTARIO"
                 "  LEFT JOIN NORDA_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = I.CODIGO_ALMOXARIFADO")},
        {literal("Consumo em O.P."),
         QStringLiteral("PDS.DATA_MOVIMENTACAO"),
         {QStringLiteral("'O.P.: ' || T.ID_TABELA_PCP"),
          literal("Linha de Produção: ") +
              QStringLiteral(" || LP.ID_LINHA_PRODUCAO || ' - ' || LP.DESCRICAO"),
          literal("Descrição: ") + QStringLiteral(" || T.DESCRICAO"),
          literal("Família: ") + QStringLiteral(" || F.ID_FAMILIA || ' - ' || F.DESCRICAO"),
          literal("Usuário: ") + QStringLiteral(" || PDS.USUARIO"),
          literal("Data Movimentação: ") +
              QStringLiteral(" || TO_CHAR(PDS.DATA_MOVIMENTACAO_SAIDA, 'dd/mm/yyyy hh24:mi:ss')")},
         literal("Consumida Produção"),
         QStringLiteral("2"),
         QStringLiteral("  FROM ") + caixas +
             QStringLiteral(
                 "  JOIN NORDA_PEC.PESAGEM_DESOSSA PDS ON PDS.ID_LOTE_ENTRADA = K.ID_LOTE_ENTRADA"
                 "  JOIN NORDA_PCP.ORDEM_PRODUCAO OP ON OP.ID_ORDEM_PRODUCAO = PDS.ID_ORDEM_PRODUCAO"
                 "  JOIN NORDA_PCP.TABELA_PCP T ON T.ID_TABELA_PCP = OP.ID_TABELA_PCP"
                 "  LEFT JOIN NORDA_PCP.LINHA_PRODUCAO LP"
                 "         ON LP.ID_LINHA_PRODUCAO = NVL(OP.ID_LINHA_PRODUCAO, T.ID_LINHA_PRODUCAO)"
                 "  LEFT JOIN NORDA_PCP.FAMILIA F ON F.ID_FAMILIA = T.ID_FAMILIA")},
        {literal("Desclassificação Quartos"),
         QStringLiteral("HQ.DIA"),
         {QStringLiteral("HQ.MOTIVO_1"), QStringLiteral("HQ.MOTIVO_2"), QStringLiteral("HQ.MOTIVO_3"),
          QStringLiteral("HQ.MOTIVO_4"), QStringLiteral("HQ.MOTIVO_5"), QStringLiteral("HQ.MOTIVO_6")},
         literal("Quarto Desclassificado"),
         QStringLiteral("2"),
         // One row per day: the reasons of the box's quarters that day, one per line, in
         // abbreviation order.
         QStringLiteral("  FROM (SELECT TRUNC(H.DATA_DESCLASSIFICACAO) DIA") +
             [] {
                 // Collects six columns that turn a day's reasons from rows into MOTIVO_1 to
                 // MOTIVO_6. For each history row the subquery counts the distinct abbreviations
                 // that sort before its own on the same day and for the same ID_LOTE_ENTRADA, and
                 // that count is its rank. With rows B, A and B, A has rank 0 and fills MOTIVO_1,
                 // while both B rows have rank 1 and fill MOTIVO_2 once. The remaining columns
                 // stay NULL, and a seventh distinct reason has no column to go to.
                 QString motivos;
                 // The loop counts from 1 so that i is the column number and i - 1 the rank it
                 // accepts. The first arg call replaces %1, the lowest marker, and the second
                 // replaces %2: for i = 1 the text tests "= 0" and names MOTIVO_1. The six names
                 // must match the HQ.MOTIVO_1 to HQ.MOTIVO_6 expressions used as this branch's
                 // lines.
                 for (int i = 1; i <= 6; ++i)
                     motivos +=
                         QStringLiteral(
                             ", MAX(CASE WHEN (SELECT COUNT(DISTINCT H2.SIGLA)"
                             " FROM NORDA_PEC.HISTORICO_ANOMALIA_QUARTEIO H2"
                             " JOIN NORDA_PCP.QUARTEIO Q2 ON Q2.ID_QUARTEIO = H2.ID_QUARTEIO"
                             " WHERE Q2.ID_LOTE_ENTRADA = Q.ID_LOTE_ENTRADA"
                             " AND TRUNC(H2.DATA_DESCLASSIFICACAO) = TRUNC(H.DATA_DESCLASSIFICACAO)"
                             " AND H2.SIGLA < H.SIGLA) = %1 THEN 'Motivo - ' || MD.DESCRICAO END) MOTIVO_%2")
                             .arg(i - 1)
                             .arg(i);
                 // Each piece starts with a comma and none ends with one, so the text fits between
                 // the DIA column and the FROM that follows. MAX is needed because the query
                 // groups by day alone; it skips the NULLs of the rows with another rank. DIA has
                 // its time cut off, so this entry sorts before the operations of later hours on
                 // the same day.
                 return motivos;
             }() +
             QStringLiteral("          FROM ") + caixas +
             QStringLiteral(
                 "          JOIN NORDA_PCP.QUARTEIO Q ON Q.ID_LOTE_ENTRADA = K.ID_LOTE_ENTRADA"
                 "          JOIN NORDA_PEC.HISTORICO_ANOMALIA_QUARTEIO H ON H.ID_QUARTEIO = Q.ID_QUARTEIO"
                 "          LEFT JOIN NORDA_PEC.MOTIVO_DESCLASSIFICACAO MD ON MD.SIGLA = H.SIGLA"
                 "         GROUP BY TRUNC(H.DATA_DESCLASSIFICACAO)) HQ")},
        // Only boxes of the plant's own production: received and returned boxes have their own rows.
        {literal("Produção"),
         QStringLiteral("K.DATA_ETIQUETA"),
         {QStringLiteral("'O.P.: ' || T.ID_TABELA_PCP"),
          literal("Linha de Produção: ") +
              QStringLiteral(" || LP.ID_LINHA_PRODUCAO || ' - ' || LP.DESCRICAO"),
          literal("Descrição: ") + QStringLiteral(" || T.DESCRICAO"),
          literal("Família: ") + QStringLiteral(" || F.ID_FAMILIA || ' - ' || F.DESCRICAO"),
          {},
          {}},
         literal("Produzida"),
         QStringLiteral("0"),
         QStringLiteral("  FROM ") + caixas +
             QStringLiteral(
                 "  JOIN NORDA_PCP.TABELA_PCP T ON T.ID_TABELA_PCP = K.ID_TABELA_PCP"
                 "  LEFT JOIN NORDA_PCP.LINHA_PRODUCAO LP ON LP.ID_LINHA_PRODUCAO = T.ID_LINHA_PRODUCAO"
                 "  LEFT JOIN NORDA_PCP.FAMILIA F ON F.ID_FAMILIA = T.ID_FAMILIA"
                 " WHERE K.ID_ITEM_RECEPCAO_PRODUTO IS NULL AND K.ID_ITEM_LOTE_DEVOLUCAO IS NULL")},
        {literal("Reclassificação"),
         QStringLiteral("NVL(TL.DATA_FECHAMENTO, TL.DATA_TRANSFORMACAO)"),
         {literal("Transformação Loja: ") + QStringLiteral(" || TL.ID_TRANSFORMACAO_LOJA"),
          QStringLiteral(
              "'Almoxarifado Destino: ' || TL.CODIGO_ALMOXARIFADO_DESTINO || ' - ' || A.DESCRICAO"),
          QStringLiteral(
              "'Produto Destino: ' || TRIM(PO.CODIGO_PRODUTO) || ' - ' || SUBSTR(PO.DESCRICAO, 1, 60)"),
          {},
          literal("Quantidade de Peças: ") + QStringLiteral(" || ITL.QUANTIDADE_CONFERIDA"),
          {}},
         literal("Reclassificado"),
         QStringLiteral("0"),
         QStringLiteral("  FROM ") + caixas +
             QStringLiteral(
                 "  JOIN NORDA_MAT.ITEM_TRANSFORMACAO_LOJA ITL ON ITL.ID_LOTE_ENTRADA = K.ID_LOTE_ENTRADA"
                 "  JOIN NORDA_MAT.TRANSFORMACAO_LOJA TL ON TL.ID_TRANSFORMACAO_LOJA = "
                 "ITL.ID_TRANSFORMACAO_LOJA"
                 "  LEFT JOIN NORDA_MAT.ALMOXARIFADO A"
                 "         ON A.CODIGO_ALMOXARIFADO = TL.CODIGO_ALMOXARIFADO_DESTINO"
                 "  LEFT JOIN NORDA_VEN.PRODUTO PO ON PO.SEQUENCIAL_PRODUTO = TL.PRODUTO_ORIGEM")},
    };
}

}  // namespace

// Finds a box by its printed number among both live and reversed rows. The placeholder
// :numero_caixa stands once in each branch, so it occurs twice in the finished statement. The
// ESTORNO column, 0 or 1, tells the caller which table a row came from. PRODUTO is an inner join,
// so a box appears only if its product exists.
QStringList loteEntrada() {
    // The live branch goes first because the result of a UNION takes its column names from the
    // first SELECT. This includes DATA_EMISSAO, which the ORDER BY uses.
    QStringList sql = ramoCaixa(QStringLiteral("NORDA_PCP.LOTE_ENTRADA"), false);
    // The ESTORNO flag already makes a live row differ from a reversed one, so UNION would only
    // add the work of looking for duplicates and could merge equal rows within one table.
    sql << QStringLiteral("UNION ALL");
    sql << ramoCaixa(QStringLiteral("NORDA_PCP.LOTE_ENTRADA_ESTORNO"), true);
    // Sorts on the real date, newest first. DATA_ETIQUETA holds the same moment as DD/MM/YYYY
    // text, where 15/12/2023 would rank above 02/01/2024. After a set operation the sort can use
    // only output columns, which is why DATA_EMISSAO is selected at all. Oracle puts NULL dates
    // first in a descending sort.
    sql << QStringLiteral(" ORDER BY DATA_EMISSAO DESC");
    // Drops the empty entry that the reversed branch leaves in place of the destination join. This
    // has to come after both branches have been added.
    sql.removeAll(QString());
    return sql;
}

// Builds the box's history, newest operation first, by joining the branches of ramos() into one
// derived table and numbering its rows. All of the branches look the box up by :NUMERO_CAIXA,
// which therefore occurs many times in the text.
QStringList operacoes() {
    QStringList uniao;
    // Marks the first pass, so that the separator goes between branches and never before the first
    // one.
    bool primeiro = true;
    // The temporary list returned by ramos() lives until the loop ends, so the reference r stays
    // valid in the body.
    for (const Ramo& r : ramos()) {
        // UNION without ALL removes rows that agree in all ten columns. When a join matches the
        // same box several times with identical texts, the history shows the operation once. With
        // UNION ALL those repeats would each get a sequence number.
        if (!primeiro)
            uniao << QStringLiteral("UNION");
        primeiro = false;
        // Appends the lines of the branch one by one to the list, so uniao stays a flat list of
        // statement lines.
        uniao << ramoOperacao(r);
    }
    // The number is given in ascending order of date, with the operation name deciding between
    // equal dates, and the rows are then returned from the highest number down. Operations of 1, 2
    // and 3 March get 1, 2 and 3 and come out as 3, 2, 1. Oracle sorts NULL last in ascending
    // order, so an operation without a date gets the highest number and is returned first. The
    // column names here must match the aliases written by ramoOperacao().
    QStringList sql{
        QStringLiteral("SELECT O.OPERACAO, O.DATA_OPERACAO, O.LINHA_1, O.LINHA_2, O.LINHA_3, O.LINHA_4,"),
        QStringLiteral("       O.LINHA_5, O.LINHA_6, O.STATUS, O.COR,"),
        QStringLiteral("       ROW_NUMBER() OVER (ORDER BY O.DATA_OPERACAO, O.OPERACAO) SEQUENCIA_OPERACAO"),
        QStringLiteral("  FROM ("),
    };
    sql << uniao;
    // Closes the derived table opened by the last header line and gives it the alias O that the
    // header's columns use. The two entries must stay after the branches.
    sql << QStringLiteral(") O") << QStringLiteral(" ORDER BY SEQUENCIA_OPERACAO DESC");
    return sql;
}

// Lists the stays of one box in storage, oldest entry first. It is keyed by :ID_LOTE_ENTRADA, the
// row's identifier, and not by the printed box number that the two statements above take. A caller
// thus needs a row from loteEntrada() or another source of that identifier first.
QStringList enderecamento() {
    // The order of the joins matters: the address condition reads L and P, and the room condition
    // reads E, so each must be joined before it is used. All joins are left joins, so a stay is
    // still listed when the box has no live row; it then has only its own booked address and room
    // to show. A stay's own room has priority, and the room of the resolved address is used when
    // it is NULL.
    return {
        QStringLiteral("SELECT EC.DATA_ENTRADA, EC.DATA_SAIDA, C.DESCRICAO DESCRICAO_CAMARA,"),
        QStringLiteral("       E.DESCRICAO DESCRICAO_ENDERECO, EC.USUARIO"),
        QStringLiteral("  FROM NORDA_PCP.ENDERECAMENTO_CAIXA EC"),
        QStringLiteral("  LEFT JOIN NORDA_PCP.LOTE_ENTRADA L ON L.ID_LOTE_ENTRADA = EC.ID_LOTE_ENTRADA"),
        QStringLiteral("  LEFT JOIN NORDA_PCP.PALLET P ON P.ID_PALLET = L.ID_PALLET"),
        // A stay booked without its address is shown at the box's current address.
        QStringLiteral("  LEFT JOIN NORDA_MAT.ENDERECO_ALMOXARIFADO E ON E.ID_ENDERECO_ALMOXARIFADO ="),
        QStringLiteral("       NVL(EC.ID_ENDERECO_ALMOXARIFADO, NVL(L.ID_ENDERECO_ALMOXARIFADO, "
                       "P.ID_ENDERECO_ALMOXARIFADO))"),
        QStringLiteral("  LEFT JOIN NORDA_MAT.CAMARA C ON C.ID_CAMARA = NVL(EC.ID_CAMARA, E.ID_CAMARA)"),
        QStringLiteral(" WHERE EC.ID_LOTE_ENTRADA = :ID_LOTE_ENTRADA"),
        QStringLiteral(" ORDER BY EC.DATA_ENTRADA"),
    };
}

// Traces the meat in a box back to slaughter dates, lots and suppliers, with the weight from each.
// The text needs :ID_LOTE_ENTRADA in all four branches and :Data_Abate in the boneless one. The
// product's TIPO_CLASSIFICACAO makes the last three branches exclude one another: 'CCO', neither
// 'CCO' nor 'MIU', and 'MIU'. The first branch does not test it, so third-party quarters can
// appear beside the rows of another branch.
QStringList loteEntradaDetalhe() {
    // The origin of a slaughter lot: the cattle purchase's supplier.
    const QString origemLote = QStringLiteral("OCG.CODIGO_ENTIDADE || ' - ' || EG.RAZAO_SOCIAL");
    // Shared by the bone-in and boneless branches, and usable only after Q and RA have been
    // joined, because the lot is taken from the quarter first and from its slaughter record
    // second. The lot itself is an inner join, so a quarter that leads to no lot adds no weight.
    // The purchase and supplier are left joins, so a lot without them still counts. They define
    // the aliases that origemLote reads; the offal branch has no quarters and joins them itself.
    const QString loteAbate = QStringLiteral(
        "  JOIN NORDA_PEC.LOTE_ABATE LA ON LA.ID_LOTE_ABATE = NVL(Q.ID_LOTE_ABATE, RA.ID_LOTE_ABATE)"
        "  LEFT JOIN NORDA_PEC.ORDEM_COMPRA_GADO OCG ON OCG.ID_ORDEM_COMPRA_GADO = LA.ID_ORDEM_COMPRA_GADO"
        "  LEFT JOIN NORDA_FIN.ENTIDADE EG ON EG.CODIGO_ENTIDADE = OCG.CODIGO_ENTIDADE");
    // The branches are stacked with UNION ALL because equal rows are real weights: two quarters of
    // 80 from one lot must add up to 160, and UNION would keep only 80. In the boneless branch NVL
    // gives a space, since NOT IN on a NULL classification would reject the row and Oracle treats
    // '' as NULL. Its weights are those of all matching quarters boned, not a share for this box.
    // The offal branch tests CARCACA_PESAGEM with EXISTS, so a lot with 200 weighings still gives
    // one row; each lot row carries the box's own weight.
    return {
        QStringLiteral("SELECT D.DATA_ABATE, D.LOTE_RECEPCAO, D.PROCEDENCIA, SUM(D.PESO) PESO FROM ("),
        // Quarters received from third parties and weighed into the box's order.
        QStringLiteral("SELECT WB.DATA_ABATE, RP.ID_RECEPCAO_PRODUTO LOTE_RECEPCAO,"),
        QStringLiteral("       RP.CODIGO_ENTIDADE || ' - ' || EN.RAZAO_SOCIAL ||"),
        QStringLiteral("       (CASE WHEN RIR.CODIGO_SIF IS NOT NULL THEN ' - SIF: ' || RIR.CODIGO_SIF END) "
                       "PROCEDENCIA,"),
        QStringLiteral("       PDS.PESO"),
        QStringLiteral("  FROM NORDA_PCP.LOTE_ENTRADA L"),
        QStringLiteral("  JOIN NORDA_PCP.ORDEM_PRODUCAO OP ON OP.ID_TABELA_PCP = L.ID_TABELA_PCP"),
        QStringLiteral(
            "  JOIN NORDA_PEC.PESAGEM_DESOSSA PDS ON PDS.ID_ORDEM_PRODUCAO = OP.ID_ORDEM_PRODUCAO"),
        QStringLiteral("  JOIN NORDA_PCP.LOTE_ENTRADA WB ON WB.ID_LOTE_ENTRADA = PDS.ID_LOTE_ENTRADA"),
        QStringLiteral("  JOIN NORDA_VEN.ITEM_RECEPCAO_PRODUTO IRP"),
        QStringLiteral("    ON IRP.ID_ITEM_RECEPCAO_PRODUTO = WB.ID_ITEM_RECEPCAO_PRODUTO"),
        QStringLiteral(
            "  JOIN NORDA_VEN.RECEPCAO_PRODUTO RP ON RP.ID_RECEPCAO_PRODUTO = IRP.ID_RECEPCAO_PRODUTO"),
        QStringLiteral("  LEFT JOIN NORDA_FIN.ENTIDADE EN ON EN.CODIGO_ENTIDADE = RP.CODIGO_ENTIDADE"),
        QStringLiteral("  LEFT JOIN NORDA_PCP.RECEPCAO_ITEM_RASTREADO RIR"),
        QStringLiteral("         ON RIR.ID_RECEPCAO_ITEM_RASTREADO = WB.ID_RASTREIO_ORIGEM"),
        QStringLiteral(" WHERE L.ID_LOTE_ENTRADA = :ID_LOTE_ENTRADA"),
        QStringLiteral("UNION ALL"),
        // Bone-in meat: the box's own quarters.
        QStringLiteral("SELECT LA.DATA_ABATE, LA.SEQUENCIA LOTE_RECEPCAO, ") + origemLote +
            QStringLiteral(" PROCEDENCIA,"),
        QStringLiteral("       NVL(PDS.PESO, Q.PESO) PESO"),
        QStringLiteral("  FROM NORDA_PCP.LOTE_ENTRADA L"),
        QStringLiteral("  JOIN NORDA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO"),
        QStringLiteral("  JOIN NORDA_PCP.QUARTEIO Q ON Q.ID_LOTE_ENTRADA = L.ID_LOTE_ENTRADA"),
        QStringLiteral("                          AND Q.ID_TABELA_PCP = L.ID_TABELA_PCP"),
        QStringLiteral(
            "  LEFT JOIN NORDA_PEC.REGISTRO_ABATE RA ON RA.ID_REGISTRO_ABATE = Q.ID_REGISTRO_ABATE"),
        loteAbate,
        QStringLiteral("  LEFT JOIN NORDA_PEC.PESAGEM_DESOSSA PDS ON PDS.ID_QUARTEIO = Q.ID_QUARTEIO"),
        QStringLiteral(" WHERE L.ID_LOTE_ENTRADA = :ID_LOTE_ENTRADA AND PR.TIPO_CLASSIFICACAO = 'CCO'"),
        QStringLiteral("UNION ALL"),
        // Boneless meat: the quarters boned that day for boxes without quarters of their own.
        QStringLiteral("SELECT LA.DATA_ABATE, LA.SEQUENCIA LOTE_RECEPCAO, ") + origemLote +
            QStringLiteral(" PROCEDENCIA, PDS.PESO"),
        QStringLiteral("  FROM NORDA_PCP.LOTE_ENTRADA L"),
        QStringLiteral("  JOIN NORDA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO"),
        QStringLiteral("  JOIN NORDA_PCP.ORDEM_PRODUCAO OP ON OP.ID_TABELA_PCP IN"),
        QStringLiteral("       (SELECT B2.ID_TABELA_PCP FROM NORDA_PCP.LOTE_ENTRADA B2"),
        QStringLiteral("         WHERE TRUNC(B2.DATA_IMPRESSA) = TRUNC(:Data_Abate)"),
        QStringLiteral("           AND NOT EXISTS (SELECT 1 FROM NORDA_PCP.QUARTEIO Q2"),
        QStringLiteral("                            WHERE Q2.ID_LOTE_ENTRADA = B2.ID_LOTE_ENTRADA))"),
        QStringLiteral(
            "  JOIN NORDA_PEC.PESAGEM_DESOSSA PDS ON PDS.ID_ORDEM_PRODUCAO = OP.ID_ORDEM_PRODUCAO"),
        QStringLiteral("  JOIN NORDA_PCP.QUARTEIO Q ON Q.ID_QUARTEIO = PDS.ID_QUARTEIO"),
        QStringLiteral(
            "  LEFT JOIN NORDA_PEC.REGISTRO_ABATE RA ON RA.ID_REGISTRO_ABATE = Q.ID_REGISTRO_ABATE"),
        loteAbate,
        QStringLiteral(" WHERE L.ID_LOTE_ENTRADA = :ID_LOTE_ENTRADA"),
        QStringLiteral("   AND NVL(PR.TIPO_CLASSIFICACAO, ' ') NOT IN ('CCO', 'MIU')"),
        QStringLiteral("   AND NOT EXISTS (SELECT 1 FROM NORDA_PCP.QUARTEIO Q3"),
        QStringLiteral("                    WHERE Q3.ID_LOTE_ENTRADA = L.ID_LOTE_ENTRADA"),
        QStringLiteral("                      AND Q3.ID_TABELA_PCP = L.ID_TABELA_PCP)"),
        QStringLiteral("UNION ALL"),
        // Offal: the lots slaughtered on the order's day for the order's company.
        QStringLiteral("SELECT LA.DATA_ABATE, LA.SEQUENCIA LOTE_RECEPCAO, ") + origemLote +
            QStringLiteral(" PROCEDENCIA, L.PESO"),
        QStringLiteral("  FROM NORDA_PCP.LOTE_ENTRADA L"),
        QStringLiteral("  JOIN NORDA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO"),
        QStringLiteral("  JOIN NORDA_PCP.TABELA_PCP T ON T.ID_TABELA_PCP = L.ID_TABELA_PCP"),
        QStringLiteral("  JOIN NORDA_PEC.LOTE_ABATE LA ON TRUNC(LA.DATA_ABATE) = TRUNC(T.DATA_PROGRAMACAO)"),
        QStringLiteral(
            "  JOIN NORDA_PEC.ORDEM_COMPRA_GADO OCG ON OCG.ID_ORDEM_COMPRA_GADO = LA.ID_ORDEM_COMPRA_GADO"),
        QStringLiteral("                                    AND OCG.CODIGO_EMPRESA = T.CODIGO_EMPRESA"),
        QStringLiteral("  LEFT JOIN NORDA_FIN.ENTIDADE EG ON EG.CODIGO_ENTIDADE = OCG.CODIGO_ENTIDADE"),
        QStringLiteral(" WHERE L.ID_LOTE_ENTRADA = :ID_LOTE_ENTRADA AND PR.TIPO_CLASSIFICACAO = 'MIU'"),
        QStringLiteral("   AND EXISTS (SELECT 1 FROM NORDA_PEC.CARCACA_PESAGEM CP WHERE CP.ID_LOTE_ABATE = "
                       "LA.ID_LOTE_ABATE)"),
        QStringLiteral(") D"),
        QStringLiteral(" GROUP BY D.DATA_ABATE, D.LOTE_RECEPCAO, D.PROCEDENCIA"),
        QStringLiteral(" ORDER BY D.DATA_ABATE, D.LOTE_RECEPCAO, D.PROCEDENCIA"),
    };
}

}  // namespace inquiry::sql
