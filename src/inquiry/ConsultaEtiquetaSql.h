#pragma once
// The statements of the label inquiry: the box (live or reversed) and its history of operations.
// Kept apart from the window so that the window stays readable; they are the window's own.

#include <QStringList>

namespace inquiry::sql {

// Parameter numero_caixa. Columns: ID_LOTE_ENTRADA, NUMERO_CAIXA, DESCRICAO, NUMERO_LOTE,
// QUANTIDADE, PESO_BRUTO, TARA_TOTAL, PESO_LIQUIDO, CAMARA, ENDERECO, DATA_PRODUCAO,
// DATA_VALIDADE, ID_PALLET, SITUACAO_PALLET, ID_TABELA_PCP, CODIGO_SIF, ALMOXARIFADO,
// DATA_ETIQUETA, SIGLA, and the hidden SEGUNDA_VIA, CANCELADO, ID_ITEM_RECEPCAO_PRODUTO,
// ID_ITEM_LOTE_DEVOLUCAO, ID_REQUISICAO_PRODUTO_ITEM, ESTORNO, DATA_ESTORNO, USUARIO_ESTORNO.
QStringList loteEntrada();

// Parameter NUMERO_CAIXA. Columns: OPERACAO, DATA_OPERACAO, LINHA_1..LINHA_6, STATUS, COR,
// SEQUENCIA_OPERACAO; newest first.
QStringList operacoes();

// Parameter ID_LOTE_ENTRADA. Columns: DATA_ENTRADA, DATA_SAIDA, DESCRICAO_CAMARA,
// DESCRICAO_ENDERECO, USUARIO; by entry date.
QStringList enderecamento();

// Parameters ID_LOTE_ENTRADA, Data_Abate. Columns: DATA_ABATE, LOTE_RECEPCAO, PROCEDENCIA, PESO.
QStringList loteEntradaDetalhe();

}  // namespace inquiry::sql
