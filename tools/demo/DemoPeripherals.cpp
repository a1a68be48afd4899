// Demo rows of the workstation's peripherals: this terminal's parameter row with a keyboard reader
// (switch TIPO_LEITOR to 'S' and set PORTA_LEITOR to use a serial reader, for instance the scanner
// tool's pseudo-terminal) and one generic serial scale as its default item.
#include "demo/Demo.h"

#include "erpdb/Session.h"

namespace erpdb::demo {

// Inserts three linked rows: a scale, a parameter row for the given terminal, and an item that
// joins the two. The order matters for a reader of the keys: the item names parameter row 1 and
// scale 1, which the first two statements have just written with fixed ids, so the function suits
// a database that has no such rows yet. The terminal name is stored in upper case, whatever case
// the caller passes.
void addPeripherals(Session& s, const QString& terminal) {
    s.execute(
        QStringLiteral("insert into norda_pcp.balanca (id_balanca, nome_modelo_balanca, rotina, "
                       "forma_envio_peso, posicao_inicio_seq_pesagem, tamanho_seq_pesagem) "
                       "values (1, 'Toledo Prix 3', 'G', 0, 0, 0)"));
    // The scale is named here by its model text, not by its id, so this text and
    // nome_modelo_balanca above have to change together. The reader's end string is bound as a
    // value and holds two real control characters, carriage return and line feed.
    s.execute(
        QStringLiteral(
            "insert into norda_pcp.parametro_balanca (id_parametro_balanca, codigo_empresa, estacao, "
            "balanca, "
            "porta, sleep, armazena_buffer, caracter_estab, caracter_zerada, mascara_string_peso, "
            "utiliza_estabilizacao_balanca, utiliza_estabilizacao_balancao, tamanho_string, numero_decimais, "
            "inicio_string, fim_string, posicoes_peso, posicoes_estab, quantidade_verificacao_peso, "
            "variacao_verificacao_peso, bits_segundos, bits_dados, bits_parada, paridade, controle_fluxo, "
            "intervalo_peso, terminal_sem_porta_serial, terminal_dif, trocar_prod_balanca_zerada, "
            "porta_leitor, tipo_leitor, string_inicio_leitor, string_fim_leitor, bits_segundos_leitor, "
            "bits_dados_leitor, bits_parada_leitor, paridade_leitor, controle_fluxo_leitor, "
            "enviar_feedback_leitor_serial, ativa_leitor_2, utiliza_leitor_ph, usa_spool_impressao_etiqueta, "
            "utiliza_rfid, equip_clas_utiliza, porta_impressora_1, porta_impressora_2, "
            "resolucao_impressora_zebra) "
            "values (1, 1, :estacao, 'Toledo Prix 3', 'COM1', 300, 0, 'E', 'Z', '##0.000', "
            "1, 1, 6, 3, 2, 3, 2, 1, 3, 0, 9600, 8, 1, 'Nenhum', 'Nenhum', "
            "500, 0, 0, 0, "
            "null, 'T', null, :fim_leitor, 9600, 8, 1, 'Nenhum', 'Nenhum', "
            "0, 0, 0, 0, 0, 0, 'LPT1', null, '1')"),
        {{QStringLiteral("estacao"), terminal.toUpper()},
         {QStringLiteral("fim_leitor"), QStringLiteral("\r\n")}});
    // Keys in order: the item's own id, then the parameter row, then the scale; padrao is 1, which
    // marks the single item written here.
    s.execute(
        QStringLiteral("insert into norda_pcp.parametro_balanca_item (id_parametro_balanca_item, "
                       "id_parametro_balanca, id_balanca, padrao, comunicacao, detectar_porta_serial, "
                       "tamanho_buffer, comando_leitura_balanca, protocolo_captura_peso) "
                       "values (1, 1, 1, 1, 'S', 0, 0, 0, 0)"));
}

}  // namespace erpdb::demo
