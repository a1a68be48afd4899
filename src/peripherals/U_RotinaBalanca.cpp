// Loading a workstation's peripheral set-up and opening and closing its serial barcode reader.
#include "peripherals/U_RotinaBalanca.h"

#include "db/Query.h"
#include "platform/ComDataPacket.h"
#include "platform/ComPort.h"
#include "platform/System.h"
#include "session/SharedRoutines.h"
#include "ui/Dialogs.h"

#include <QAbstractSocket>
#include <QDir>

#include <exception>
#include <optional>

namespace {

// Both warning boxes of these routines carry this caption: the unknown device in ConectaLeitor and
// the unusable port in avisoPortaInexistente.
const QString kCaptionAdvertencia = QStringLiteral(".:: Advertência ::.");
// DesconectaDispositivo writes the port settings under this name and ConectaLeitor reads them back
// when the database gave no parameters, so both must go on using the same name in the same folder.
const QString kPortIni = QStringLiteral("PORT.INI");

// One statement for the workstation row, its scale item and the item's scale model. Item columns
// override the workstation's where both exist; the model names the scale and its reading routine.
const QStringList kSqlParametrizacao{
    QStringLiteral("SELECT /*ROTINASBALANCA*/"),
    // item over workstation
    QStringLiteral("  NVL(PBI.ARMAZENA_BUFFER, P.ARMAZENA_BUFFER) ARMAZENA_BUFFER,"),
    QStringLiteral("  NVL(PBI.BITS_DADOS, P.BITS_DADOS) BITS_DADOS,"),
    QStringLiteral("  NVL(PBI.BITS_PARADA, P.BITS_PARADA) BITS_PARADA,"),
    QStringLiteral("  NVL(PBI.BITS_SEGUNDOS, P.BITS_SEGUNDOS) BITS_SEGUNDOS,"),
    QStringLiteral("  NVL(PBI.CARACTER_ESTAB, P.CARACTER_ESTAB) CARACTER_ESTAB,"),
    QStringLiteral("  NVL(PBI.CARACTER_ZERADA, P.CARACTER_ZERADA) CARACTER_ZERADA,"),
    QStringLiteral("  NVL(PBI.CASAS_DECIMAIS_ARREDONDA_PESO, P.CASAS_DECIMAIS_ARREDONDA_PESO)"
                   " CASAS_DECIMAIS_ARREDONDA_PESO,"),
    QStringLiteral("  NVL(PBI.CONTROLE_FLUXO, P.CONTROLE_FLUXO) CONTROLE_FLUXO,"),
    QStringLiteral("  NVL(PBI.FIM_STRING, P.FIM_STRING) FIM_STRING,"),
    QStringLiteral("  NVL(PBI.INICIO_STRING, P.INICIO_STRING) INICIO_STRING,"),
    QStringLiteral("  NVL(PBI.INTERVALO_PESO, P.INTERVALO_PESO) INTERVALO_PESO,"),
    QStringLiteral("  NVL(PBI.MASCARA_STRING_PESO, P.MASCARA_STRING_PESO) MASCARA_STRING_PESO,"),
    QStringLiteral("  NVL(PBI.NUMERO_DECIMAIS, P.NUMERO_DECIMAIS) NUMERO_DECIMAIS,"),
    QStringLiteral("  NVL(PBI.PARIDADE, P.PARIDADE) PARIDADE,"),
    QStringLiteral("  NVL(PBI.PORTA, P.PORTA) PORTA,"),
    QStringLiteral("  NVL(PBI.POSICOES_ESTAB, P.POSICOES_ESTAB) POSICOES_ESTAB,"),
    QStringLiteral("  NVL(PBI.POSICOES_PESO, P.POSICOES_PESO) POSICOES_PESO,"),
    QStringLiteral("  NVL(PBI.QUANTIDADE_VERIFICACAO_PESO, P.QUANTIDADE_VERIFICACAO_PESO)"
                   " QUANTIDADE_VERIFICACAO_PESO,"),
    QStringLiteral("  NVL(PBI.SLEEP, P.SLEEP) SLEEP,"),
    QStringLiteral("  NVL(PBI.TAMANHO_STRING, P.TAMANHO_STRING) TAMANHO_STRING,"),
    QStringLiteral("  NVL(PBI.UTILIZA_ESTABILIZACAO_BALANCA, P.UTILIZA_ESTABILIZACAO_BALANCA)"
                   " UTILIZA_ESTABILIZACAO_BALANCA,"),
    QStringLiteral(
        "  NVL(PBI.VARIACAO_VERIFICACAO_PESO, P.VARIACAO_VERIFICACAO_PESO) VARIACAO_VERIFICACAO_PESO,"),
    // scale model
    QStringLiteral("  NVL(B.NOME_MODELO_BALANCA, P.BALANCA) NOME_MODELO_BALANCA,"),
    QStringLiteral("  NVL(B.ROTINA, 'G') ROTINA,"),
    // item over model
    QStringLiteral("  NVL(PBI.FORMA_ENVIO_PESO, B.FORMA_ENVIO_PESO) FORMA_ENVIO_PESO,"),
    QStringLiteral(
        "  NVL(PBI.POSICAO_INICIO_SEQ_PESAGEM, B.POSICAO_INICIO_SEQ_PESAGEM) POSICAO_INICIO_SEQ_PESAGEM,"),
    QStringLiteral("  NVL(PBI.TAMANHO_SEQ_PESAGEM, B.TAMANHO_SEQ_PESAGEM) TAMANHO_SEQ_PESAGEM,"),
    // item only
    QStringLiteral("  NVL(PBI.TAMANHO_BUFFER, 0) TAMANHO_BUFFER, PBI.COMANDO_LEITURA_BALANCA,"),
    QStringLiteral("  PBI.PROTOCOLO_CAPTURA_PESO, PBI.COMUNICACAO, PBI.ID_PARAMETRO_BALANCA_ITEM,"),
    QStringLiteral("  PBI.DETECTAR_PORTA_SERIAL, PBI.IP, PBI.IP_PORTA,"),
    // workstation only
    QStringLiteral("  P.PORTA_LEITOR, P.TIPO_LEITOR, P.STRING_INICIO_LEITOR, P.STRING_FIM_LEITOR,"),
    QStringLiteral("  P.BITS_SEGUNDOS_LEITOR, P.BITS_DADOS_LEITOR, P.BITS_PARADA_LEITOR, P.PARIDADE_LEITOR,"),
    QStringLiteral("  P.CONTROLE_FLUXO_LEITOR, P.ENVIAR_FEEDBACK_LEITOR_SERIAL,"),
    QStringLiteral("  P.ATIVA_LEITOR_2, P.PORTA_LEITOR_2, P.TIPO_LEITOR_2, P.STRING_INICIO_LEITOR_2,"),
    QStringLiteral("  P.STRING_FIM_LEITOR_2, P.TAMANHO_STRING_LEITOR_2, P.BITS_SEGUNDOS_LEITOR_2,"),
    QStringLiteral("  P.BITS_DADOS_LEITOR_2, P.BITS_PARADA_LEITOR_2, P.PARIDADE_LEITOR_2,"),
    QStringLiteral("  P.CONTROLE_FLUXO_LEITOR_2, P.ENV_FEEDBACK_LEITOR_SERIAL_2,"),
    QStringLiteral("  P.UTILIZA_LEITOR_PH, P.PORTA_LEITOR_PH, P.TIPO_LEITOR_PH, P.STRING_INICIO_LEITOR_PH,"),
    QStringLiteral("  P.STRING_FIM_LEITOR_PH, P.BITS_SEGUNDOS_LEITOR_PH, P.BITS_DADOS_LEITOR_PH,"),
    QStringLiteral("  P.BITS_PARADA_LEITOR_PH, P.PARIDADE_LEITOR_PH, P.CONTROLE_FLUXO_LEITOR_PH,"),
    QStringLiteral("  P.TAMANHO_MEDICAO_PH, P.POSICAO_INICIO_MEDICAO_PH, P.NUMERO_DECIMAIS_MEDICAO_PH,"),
    QStringLiteral("  P.USA_SPOOL_IMPRESSAO_ETIQUETA, P.UTILIZA_RFID, P.TERMINAL_SEM_PORTA_SERIAL,"),
    QStringLiteral("  P.TERMINAL_DIF, P.TROCAR_PROD_BALANCA_ZERADA, P.UTILIZA_ESTABILIZACAO_BALANCAO,"),
    QStringLiteral("  P.EQUIP_CLAS_UTILIZA, P.EQUIP_CLAS_CONFIRMACAO_AUTO, P.EQUIP_CLAS_CARC_INI_STR,"),
    QStringLiteral("  P.EQUIP_CLAS_CARC_FIM_STR, P.EQUIP_CLAS_PORTA, P.EQUIP_CLAS_BITS_SEGUNDOS,"),
    QStringLiteral("  P.EQUIP_CLAS_BITS_DADOS, P.EQUIP_CLAS_BITS_PARADA, P.EQUIP_CLAS_PARIDADE,"),
    QStringLiteral(
        "  P.EQUIP_CLAS_CONTROLE_FLUXO, P.EQUIP_CLAS_INICIO_TOUCINHO, P.EQUIP_CLAS_TAMANHO_TOUCINHO,"),
    QStringLiteral("  P.EQUIP_CLAS_INICIO_LOMBO, P.EQUIP_CLAS_TAMANHO_LOMBO, P.EQUIP_CLAS_INICIO_PCM,"),
    QStringLiteral("  P.EQUIP_CLAS_TAMANHO_PCM, P.PORTA_IMPRESSORA_1, P.PORTA_IMPRESSORA_2,"),
    QStringLiteral("  P.ID_PARAMETRO_BALANCA"),
    QStringLiteral("FROM NORDA_PCP.PARAMETRO_BALANCA P"),
    QStringLiteral("  LEFT JOIN NORDA_PCP.PARAMETRO_BALANCA_ITEM PBI"),
    QStringLiteral("    ON PBI.ID_PARAMETRO_BALANCA = P.ID_PARAMETRO_BALANCA"),
    QStringLiteral("  LEFT JOIN NORDA_PCP.BALANCA B ON B.ID_BALANCA = PBI.ID_BALANCA"),
    QStringLiteral("WHERE P.ESTACAO = :NOME_ESTACAO"),
    QStringLiteral("  AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA"),
};
// The condition stands in the WHERE clause, so it also drops the row that the left join gives a
// workstation without items. An item number the workstation does not have therefore yields no row
// at all, and the record stays as reset.
const QString kCondicaoItem = QStringLiteral("  AND PBI.ID_PARAMETRO_BALANCA_ITEM = :ITEM_BALANCA");
// The default item, or the workstation row alone when it has no items. The always-true condition
// keeps :ITEM_BALANCA in both forms of the statement.
const QStringList kCondicaoPadrao{QStringLiteral("  AND NVL(PBI.PADRAO,1) = 1"),
                                  QStringLiteral("  AND :ITEM_BALANCA = :ITEM_BALANCA")};
// Several items flagged as default: the first one by key, the same on every database.
const QString kOrdem = QStringLiteral("ORDER BY PBI.ID_PARAMETRO_BALANCA_ITEM");

// Integer columns reach the record through this 32-bit reader or the 16-bit one below, according
// to the width of the field they fill.
std::int32_t inteiro(const db::Query& q, const char* coluna) {
    return static_cast<std::int32_t>(q.fieldByName(QLatin1String(coluna)).asInteger());
}

// For the std::int16_t fields of the record. The cast does no range check, so the column's value
// has to lie within -32768..32767 to arrive unchanged.
std::int16_t curto(const db::Query& q, const char* coluna) {
    return static_cast<std::int16_t>(q.fieldByName(QLatin1String(coluna)).asInteger());
}

// Stop bits need the fraction: 1.5 read as an integer would no longer match the one-and-a-half
// case in aplicaLinha. The record keys are read this way too; a double holds whole numbers exactly
// up to 2^53.
double real(const db::Query& q, const char* coluna) {
    return q.fieldByName(QLatin1String(coluna)).asFloat();
}

// The text comes back with its blanks and case untouched. Framing strings depend on that, since a
// blank or a control character can be part of the delimiter; callers that want trimming or upper
// case do it themselves.
QString texto(const db::Query& q, const char* coluna) {
    return q.fieldByName(QLatin1String(coluna)).asString();
}

// Port names are kept as stored: Linux device paths are case-sensitive ("COMn" is recognised in any
// case by the port).
QString porta(const db::Query& q, const char* coluna) {
    // Only the blanks around the name go, because the availability check and the port itself
    // receive exactly this text.
    return texto(q, coluna).trimmed();
}

// Flag columns count as set only at exactly 1; 0, 2 or -1 all read as false.
bool sim(const db::Query& q, const char* coluna) {
    return inteiro(q, coluna) == 1;
}

// A blank text comes out as ppEspaco, not as the ppNenhum the record starts with, because
// ParidadeDoTexto ends in space parity for whatever it does not recognise.
TParidadePeriferico paridade(const db::Query& q, const char* coluna) {
    return ParidadeDoTexto(texto(q, coluna));
}

// The record has no place for "unknown": a blank or unrecognised text becomes cfNenhum here.
// ConectaLeitor then sets the port to no flow control, whereas AplicaConfiguracaoLeitor would
// leave the port's own setting for the same text.
TControleFluxo fluxo(const db::Query& q, const char* coluna) {
    return ControleFluxoDoTexto(texto(q, coluna));
}

// Copies the query's current row into the record. Columns are looked up by name, so a column read
// here must also appear, under the same alias, in kSqlParametrizacao. The values loaded replace
// the member initialisers, including those that start at 1.
void leLinha(const db::Query& q, TParametrizacaoPeriferico& p) {
    // ConectaLeitor looks at this flag to choose between the reader columns of the record and the
    // settings saved in PORT.INI.
    p.Parametrizado = true;
    p.ArmazenaBuffer = sim(q, "ARMAZENA_BUFFER");
    // Model and routine are stored upper-cased, so code comparing them need not care how they were
    // typed. The routine is "G" when the item has no scale model, through the NVL in the
    // statement.
    p.Balanca = texto(q, "NOME_MODELO_BALANCA").toUpper();
    p.TipoRotinaBalanca = texto(q, "ROTINA").toUpper();
    p.PortaComunicacao = porta(q, "PORTA");
    p.TempoEspera = inteiro(q, "SLEEP");
    // One character is kept: "ST" becomes "S", and an empty text stays empty, so a reader of these
    // two fields must allow for the empty case.
    p.CaracterEstab = texto(q, "CARACTER_ESTAB").left(1);
    p.CaracterOsc = texto(q, "CARACTER_ZERADA").left(1);
    p.MascaraStringPeso = texto(q, "MASCARA_STRING_PESO");
    p.UtilizaEstabilizacaoBalanca = inteiro(q, "UTILIZA_ESTABILIZACAO_BALANCA");
    p.UtilizaEstabilizacaoBalancao = inteiro(q, "UTILIZA_ESTABILIZACAO_BALANCAO");
    p.TamanhoBuffer = inteiro(q, "TAMANHO_BUFFER");
    p.TamanhoString = inteiro(q, "TAMANHO_STRING");
    p.NumeroDecimais = inteiro(q, "NUMERO_DECIMAIS");
    // The scale's start and end marks are numbers, unlike the readers' StringInicio and StringFim
    // fields, which are texts.
    p.CaracterInicio = inteiro(q, "INICIO_STRING");
    p.CaracterFim = inteiro(q, "FIM_STRING");
    p.PosicoesInicioPeso = inteiro(q, "POSICOES_PESO");
    p.PosicoesInicioEstab = inteiro(q, "POSICOES_ESTAB");
    p.QuantidadeVerificacaoPeso = inteiro(q, "QUANTIDADE_VERIFICACAO_PESO");
    p.VariacaoVerificacaoPeso = inteiro(q, "VARIACAO_VERIFICACAO_PESO");
    p.BitsSegundos = inteiro(q, "BITS_SEGUNDOS");
    p.BitsDados = inteiro(q, "BITS_DADOS");
    p.BitsParada = real(q, "BITS_PARADA");
    p.Paridade = paridade(q, "PARIDADE");
    p.ControleFluxo = fluxo(q, "CONTROLE_FLUXO");
    p.IntervaloPeso = inteiro(q, "INTERVALO_PESO");

    // Reader 1, the one ConectaLeitor opens. Its columns come from the workstation row alone, so
    // choosing another scale item does not change the reader.
    p.PortaComunicacaoLeitor = porta(q, "PORTA_LEITOR");
    p.TipoLeitor = texto(q, "TIPO_LEITOR");
    p.StringInicioLeitor = texto(q, "STRING_INICIO_LEITOR");
    p.StringFimLeitor = texto(q, "STRING_FIM_LEITOR");
    p.BitsSegundosLeitor = inteiro(q, "BITS_SEGUNDOS_LEITOR");
    p.BitsDadosLeitor = inteiro(q, "BITS_DADOS_LEITOR");
    p.BitsParadaLeitor = real(q, "BITS_PARADA_LEITOR");
    p.ParidadeLeitor = paridade(q, "PARIDADE_LEITOR");
    p.ControleFluxoLeitor = fluxo(q, "CONTROLE_FLUXO_LEITOR");
    p.EnviarFeedBackLeitorSerial = inteiro(q, "ENVIAR_FEEDBACK_LEITOR_SERIAL");
    // These three describe how the scale sends its weighings, not the reader above them; the
    // item's value wins over the scale model's, and the workstation has none to offer.
    p.FormaEnvioPeso = inteiro(q, "FORMA_ENVIO_PESO");
    p.PosicaoInicioIndicadorPesagem = inteiro(q, "POSICAO_INICIO_SEQ_PESAGEM");
    p.TamanhoIndicadorPesagem = inteiro(q, "TAMANHO_SEQ_PESAGEM");

    // The second reader has the same shape as the first, with its own activation flag. The values
    // are only loaded here; ConectaLeitor does not open this reader.
    p.AtivaLeitor2 = inteiro(q, "ATIVA_LEITOR_2");
    p.PortaComunicacaoLeitor2 = porta(q, "PORTA_LEITOR_2");
    p.TipoLeitor2 = texto(q, "TIPO_LEITOR_2");
    p.StringInicioLeitor2 = texto(q, "STRING_INICIO_LEITOR_2");
    p.StringFimLeitor2 = texto(q, "STRING_FIM_LEITOR_2");
    p.BitsSegundosLeitor2 = inteiro(q, "BITS_SEGUNDOS_LEITOR_2");
    p.BitsDadosLeitor2 = inteiro(q, "BITS_DADOS_LEITOR_2");
    p.BitsParadaLeitor2 = real(q, "BITS_PARADA_LEITOR_2");
    p.ParidadeLeitor2 = paridade(q, "PARIDADE_LEITOR_2");
    p.ControleFluxoLeitor2 = fluxo(q, "CONTROLE_FLUXO_LEITOR_2");
    p.EnviarFeedBackLeitorSerial2 = inteiro(q, "ENV_FEEDBACK_LEITOR_SERIAL_2");

    // The pH reader again has its own line settings and framing, followed by where the measurement
    // starts in the text, how long it is and how many decimals it has.
    p.PortaComunicacaoLeitorPH = porta(q, "PORTA_LEITOR_PH");
    p.TipoLeitorPH = texto(q, "TIPO_LEITOR_PH");
    p.BitsSegundosLeitorPH = inteiro(q, "BITS_SEGUNDOS_LEITOR_PH");
    p.BitsDadosLeitorPH = inteiro(q, "BITS_DADOS_LEITOR_PH");
    p.BitsParadaLeitorPH = real(q, "BITS_PARADA_LEITOR_PH");
    p.ParidadeLeitorPH = paridade(q, "PARIDADE_LEITOR_PH");
    p.ControleFluxoLeitorPH = fluxo(q, "CONTROLE_FLUXO_LEITOR_PH");
    p.TerminalPossuiLeitorPH = inteiro(q, "UTILIZA_LEITOR_PH");
    p.StringInicioLeitorPH = texto(q, "STRING_INICIO_LEITOR_PH");
    p.StringFimLeitorPH = texto(q, "STRING_FIM_LEITOR_PH");
    p.TamanhoMedicaoPH = inteiro(q, "TAMANHO_MEDICAO_PH");
    p.PosicaoInicioMedicaoPH = inteiro(q, "POSICAO_INICIO_MEDICAO_PH");
    p.NumeroDecimaisMedicaoPH = inteiro(q, "NUMERO_DECIMAIS_MEDICAO_PH");

    p.UsaSpoolImpressaoEtiqueta = sim(q, "USA_SPOOL_IMPRESSAO_ETIQUETA");
    p.TerminalSemPortaSerial = inteiro(q, "TERMINAL_SEM_PORTA_SERIAL");
    p.utilizaRFID = inteiro(q, "UTILIZA_RFID");

    // The classification device has its own port settings, then pairs of start position and length
    // that mark where each measurement lies in the text it sends.
    p.EquipClasConfirmacaoAuto = sim(q, "EQUIP_CLAS_CONFIRMACAO_AUTO");
    p.EquipClasCarcIniStr = texto(q, "EQUIP_CLAS_CARC_INI_STR");
    p.EquipClasCarcFimStr = texto(q, "EQUIP_CLAS_CARC_FIM_STR");
    p.EquipClasPortaComunicacao = porta(q, "EQUIP_CLAS_PORTA");
    p.EquipClasBitsSegundos = inteiro(q, "EQUIP_CLAS_BITS_SEGUNDOS");
    p.EquipClasBitsDados = inteiro(q, "EQUIP_CLAS_BITS_DADOS");
    p.EquipClasBitsParada = inteiro(q, "EQUIP_CLAS_BITS_PARADA");
    p.EquipClasParidade = paridade(q, "EQUIP_CLAS_PARIDADE");
    p.EquipClasControleFluxo = fluxo(q, "EQUIP_CLAS_CONTROLE_FLUXO");
    p.PosicaoInicialToucinho = curto(q, "EQUIP_CLAS_INICIO_TOUCINHO");
    p.TamanhoToucinho = curto(q, "EQUIP_CLAS_TAMANHO_TOUCINHO");
    p.PosicaoInicialLombo = curto(q, "EQUIP_CLAS_INICIO_LOMBO");
    p.TamanhoLombo = curto(q, "EQUIP_CLAS_TAMANHO_LOMBO");
    p.PosicaoCarneMagra = curto(q, "EQUIP_CLAS_INICIO_PCM");
    p.TamanhoCarneMagra = curto(q, "EQUIP_CLAS_TAMANHO_PCM");

    p.ComandoLeituraPrix = curto(q, "COMANDO_LEITURA_BALANCA");
    // The same column fills this field and protocoloCapturaPeso below, so the two are equal after
    // every load; a change to one source has to consider the other.
    p.protocoloBalancaPrix = curto(q, "PROTOCOLO_CAPTURA_PESO");
    p.trocarProdBalancaZerada = curto(q, "TROCAR_PROD_BALANCA_ZERADA");
    p.protocoloCapturaPeso = curto(q, "PROTOCOLO_CAPTURA_PESO");
    p.portaImpressora1 = texto(q, "PORTA_IMPRESSORA_1");
    p.portaImpressora2 = texto(q, "PORTA_IMPRESSORA_2");
    p.balancaComunicacao = texto(q, "COMUNICACAO");
    p.balancaIP = texto(q, "IP");
    p.balancaIpPorta = curto(q, "IP_PORTA");
    p.terminalDIF = curto(q, "TERMINAL_DIF");
    p.detectar_porta_serial = curto(q, "DETECTAR_PORTA_SERIAL");
    // Both keys are kept as doubles inside a QVariant, the type their 0.0 initialisers also have,
    // so a record that was never loaded can be read the same way.
    p.id_parametro_balanca_item = real(q, "ID_PARAMETRO_BALANCA_ITEM");
    p.id_parametro_balanca = real(q, "ID_PARAMETRO_BALANCA");
}

// Line settings as the parameter screens store them; rates, word lengths and flow controls the
// screens do not offer leave the port as it is.
void aplicaLinha(platform::ComPort& port, const QString& nome, int bitsSegundos, int bitsDados,
                 double bitsParada, TParidadePeriferico paridade, std::optional<TControleFluxo> fluxo) {
    // Starting from the port's present settings is what lets a value that is not accepted below
    // stay as it was, together with any setting this routine does not handle.
    platform::ComPortSettings s = port.settings();
    s.port = nome;
    // A rate outside the list changes nothing: with the port at 9600, a stored 0 or 115200 leaves
    // it at 9600.
    switch (bitsSegundos) {
        case 2400:
        case 4800:
        case 9600:
        case 14400:
        case 19200:
        case 38400:
            s.baudRate = bitsSegundos;
            break;
        default:
            break;
    }
    // A 0, the record's value before loading, falls outside the range and keeps the port's word
    // length.
    if (bitsDados >= 5 && bitsDados <= 8)
        s.dataBits = bitsDados;
    // Exact comparison is sound here because 1 and 1.5 have exact binary forms. Unlike rate and
    // data bits, an unexpected value is not ignored: 0 ends in the last branch and sets two stop
    // bits.
    if (bitsParada == 1)
        s.stopBits = platform::StopBits::One;
    else if (bitsParada == 1.5)
        s.stopBits = platform::StopBits::OneAndHalf;
    else
        s.stopBits = platform::StopBits::Two;
    // Each of the five enumerators has its case. A new one added to TParidadePeriferico would need
    // its own, or the port would silently keep its previous parity.
    switch (paridade) {
        case ppNenhum:
            s.parity = platform::Parity::None;
            break;
        case ppPar:
            s.parity = platform::Parity::Even;
            break;
        case ppImpar:
            s.parity = platform::Parity::Odd;
            break;
        case ppMarca:
            s.parity = platform::Parity::Mark;
            break;
        case ppEspaco:
            s.parity = platform::Parity::Space;
            break;
    }
    // An empty optional means the text was not recognised, and the port keeps its flow control.
    // Passing a plain TControleFluxo, as ConectaLeitor does, always enters this block.
    if (fluxo) {
        switch (*fluxo) {
            case cfNenhum:
                s.flowControl = platform::FlowControl::None;
                break;
            case cfHardware:
                s.flowControl = platform::FlowControl::Hardware;
                break;
            case cfSoftware:
                s.flowControl = platform::FlowControl::Software;
                break;
        }
    }
    // The settings are handed over together once complete, so the port does not see a half-changed
    // combination.
    port.setSettings(s);
}

// Names the port in the box, so the operator can compare it with the parameter screen or, without
// parameters, with the name taken from PORT.INI.
void avisoPortaInexistente(const QString& nome) {
    ui::Dialogs::warning(QStringLiteral("Porta de Comunicação parametrizada \"") + nome +
                             QStringLiteral("\" não existe ou está indisponível."),
                         kCaptionAdvertencia);
}

}  // namespace

// Trimming and upper-casing come first, so " Par " matches "PAR" and "ímpar" matches the accented
// form.
TParidadePeriferico ParidadeDoTexto(const QString& texto) {
    const QString t = texto.trimmed().toUpper();
    if (t == u"NENHUM")
        return ppNenhum;
    if (t == u"PAR")
        return ppPar;
    // The parameter tables also hold the text without its accent.
    if (t == u"ÍMPAR" || t == u"IMPAR")
        return ppImpar;
    if (t == u"MARCA")
        return ppMarca;
    // Everything else lands here, the empty text included, so no caller can tell an unknown parity
    // from a real space parity.
    return ppEspaco;
}

// Keeps "no flow control" and "not a known text" apart: "Nenhum" gives cfNenhum, while "" or "XON"
// gives an empty optional. aplicaLinha relies on the difference to know when to leave the port
// alone.
std::optional<TControleFluxo> ControleFluxoConhecido(const QString& texto) {
    const QString t = texto.trimmed().toUpper();
    if (t == u"NENHUM")
        return cfNenhum;
    if (t == u"HARDWARE")
        return cfHardware;
    if (t == u"SOFTWARE")
        return cfSoftware;
    // Callers that need a definite value go through ControleFluxoDoTexto, which turns this into
    // cfNenhum.
    return std::nullopt;
}

// Shares the matching with ControleFluxoConhecido, so the list of accepted names is kept in one
// place.
TControleFluxo ControleFluxoDoTexto(const QString& texto) {
    return ControleFluxoConhecido(texto).value_or(cfNenhum);
}

void AplicaConfiguracaoLeitor(platform::ComPort& porta, const QString& nome, int bitsSegundos, int bitsDados,
                              double bitsParada, const QString& paridade, const QString& controleFluxo) {
    // Flow control is passed as the optional itself, not through ControleFluxoDoTexto, so that an
    // unknown text does not switch off the control already set on the port.
    aplicaLinha(porta, nome, bitsSegundos, bitsDados, bitsParada, ParidadeDoTexto(paridade),
                ControleFluxoConhecido(controleFluxo));
}

void CarregaParametrizacaoPeriferico(int codigoEmpresa, const QString& estacao, int itemBalanca,
                                     TParametrizacaoPeriferico& parametros) {
    // The reset comes before anything that can fail: if the query throws or finds no row, the
    // caller is left with the initial values and not with those of an earlier workstation or item.
    parametros = TParametrizacaoPeriferico{};
    db::Query q(QStringLiteral("Data_Base"));
    QStringList sql = kSqlParametrizacao;
    // Zero is reserved for "the default item", so it cannot be used to ask for an item whose key
    // is 0.
    if (itemBalanca != 0)
        sql << kCondicaoItem;
    else
        sql << kCondicaoPadrao;
    // ORDER BY has to close the statement, after whichever condition was added. It matters because
    // only the first row is read.
    sql << kOrdem;
    q.setSql(sql);
    // The parameters exist only once the statement text is set. Each gets its type before its
    // value, so the binding does not depend on a type inferred from the value.
    db::Param& nomeEstacao = q.paramByName(QStringLiteral("NOME_ESTACAO"));
    nomeEstacao.setDataType(db::ftString);
    nomeEstacao.setValue(estacao);
    db::Param& empresa = q.paramByName(QStringLiteral("CODIGO_EMPRESA"));
    empresa.setDataType(db::ftInteger);
    empresa.setValue(codigoEmpresa);
    // Bound in both forms of the statement. In the default form the value is 0 and the condition
    // reads 0 = 0, which holds; a null there would compare as unknown and filter out every row.
    db::Param& item = q.paramByName(QStringLiteral("ITEM_BALANCA"));
    item.setDataType(db::ftInteger);
    item.setValue(itemBalanca);
    q.open();
    // No row means the workstation is not registered for this company, or does not have the
    // requested item. Parametrizado is still false from the reset, which is how the caller finds
    // out.
    if (q.isEmpty())
        return;
    leLinha(q, parametros);
}

void CarregaParametrizacaoPeriferico(TParametrizacaoPeriferico& parametros, int itemBalanca) {
    // The session's company is converted to a number; one that is not numeric becomes 0 and so is
    // searched for as company 0.
    CarregaParametrizacaoPeriferico(static_cast<int>(session::RetornaEmpresa().toLongLong()),
                                    session::NomeTerminal(), itemBalanca, parametros);
}

bool ConectaLeitor(QObject* porta, platform::ComDataPacket* pacote, TParametrizacaoPeriferico& parametros) {
    // Fetched before the device is touched: if the folder is refused, the exception leaves with
    // the port still as the caller had it.
    const QString diretorio = DiretorioTemporario();
    // Runs before the type check and before the availability test. A port this program still holds
    // open would not be free to open, so it has to be released first; its settings go to PORT.INI
    // on the way.
    DesconectaDispositivo(porta);
    auto* port = qobject_cast<platform::ComPort*>(porta);
    // The cast also gives null for a null `porta`, so that case ends in the same warning.
    if (!port) {
        ui::Dialogs::warning(
            QStringLiteral("Dispositivo desconhecido.\nEntre em contato com o suporte técnico!"),
            kCaptionAdvertencia);
        return false;
    }
    // PORT.INI replaces the database here. The plain concatenation works because
    // DiretorioTemporario ends with '/'. The port name goes back into the record so that the test
    // and warning below use the name just loaded.
    if (!parametros.Parametrizado) {
        port->loadSettings(diretorio + kPortIni);
        parametros.PortaComunicacaoLeitor = port->port();
    }
    // Tested before opening so the operator gets a box naming the port; a failure further down
    // only returns false.
    if (!PortaSerialExiste(parametros.PortaComunicacaoLeitor)) {
        avisoPortaInexistente(parametros.PortaComunicacaoLeitor);
        return false;
    }
    try {
        // Without parameters the port already carries the settings from PORT.INI, and applying the
        // record's zeros would spoil them, for instance by forcing two stop bits.
        if (parametros.Parametrizado)
            aplicaLinha(*port, parametros.PortaComunicacaoLeitor, parametros.BitsSegundosLeitor,
                        parametros.BitsDadosLeitor, parametros.BitsParadaLeitor, parametros.ParidadeLeitor,
                        parametros.ControleFluxoLeitor);
        // The packet framer is optional; with a null `pacote` the port is opened all the same.
        // Framing is set before the port opens, so the first characters to arrive are already cut
        // by the right delimiters.
        if (pacote) {
            pacote->setComPort(port);
            pacote->setStartString(parametros.StringInicioLeitor);
            // With no framing at all every read would be a packet and a reading split by the line
            // would come out in pieces; readers end their readings with CR LF.
            const bool semDelimitador =
                parametros.StringInicioLeitor.isEmpty() && parametros.StringFimLeitor.isEmpty();
            // CR LF replaces the stop string only when both texts are empty. A start string alone,
            // such as "A" with no end, is passed on as configured.
            pacote->setStopString(semDelimitador ? QStringLiteral("\r\n") : parametros.StringFimLeitor);
        }
        // Success needs both steps: the clearing drops characters that were waiting on the line,
        // so the first reading does not begin with leftovers. It is not attempted when opening
        // fails.
        if (port->open() && port->clearBuffers(true, true))
            return true;
    } catch (const std::exception&) {
        // a failure here means "not opened", with no box: the caller goes on without the reader
    }
    // Reached when opening failed, when clearing failed on a port already open, or after an
    // exception; closing here covers all three and leaves no half-ready port behind.
    port->close();
    return false;
}

// Chooses by the object's real type, so callers can pass a port or a socket without knowing which.
// A null pointer fails both casts and nothing happens.
void DesconectaDispositivo(QObject* dispositivo) {
    if (auto* port = qobject_cast<platform::ComPort*>(dispositivo)) {
        // A port already closed is left without saving, so settings it was given but never opened
        // with do not overwrite those in PORT.INI.
        if (!port->isOpen())
            return;
        // Settings are stored while the port is still open. A failed save is swallowed inside the
        // call, so it does not keep the port from being closed. The empty folder selects the work
        // directory.
        GravaConfiguracaoPorta(port, QString(), kPortIni);
        port->clearBuffers(true, true);
        port->close();
    } else if (auto* socket = qobject_cast<QAbstractSocket*>(dispositivo)) {
        // The test is for "not unconnected", so a socket still looking up its host or connecting
        // is closed too.
        if (socket->state() != QAbstractSocket::UnconnectedState)
            socket->close();
    }
}

// An object that is not a serial port, or null, is ignored without a message.
void GravaConfiguracaoPorta(QObject* porta, const QString& diretorio, const QString& arquivo) {
    auto* port = qobject_cast<platform::ComPort*>(porta);
    if (!port)
        return;
    try {
        // The folder is resolved inside the try, so a refusal by DiretorioTemporario counts as one
        // more ignored save error. A `diretorio` of blanks only is treated as empty.
        const QString pasta = diretorio.trimmed().isEmpty() ? DiretorioTemporario() : diretorio;
        // QDir::filePath adds the separator when it is needed, so `diretorio` may come with or
        // without a final '/'.
        port->storeSettings(QDir(pasta).filePath(arquivo));
    } catch (const std::exception&) {
        // the settings file is a convenience; closing the port must not fail because of it
    }
}

// The answer holds only for the moment of the call: another program can take the port before it is
// opened, which is why ConectaLeitor still checks the result of open().
bool PortaSerialExiste(const QString& porta) {
    return platform::ComPort::isAvailable(porta);
}

QString SubstituiCaractere(QChar antigo, QChar novo, const QString& texto) {
    // QString::replace changes the object it is called on, so the work is done on a copy and the
    // caller's text stays as it was. The comparison is case-sensitive: replacing 'a' leaves 'A'
    // alone.
    QString resultado = texto;
    return resultado.replace(antigo, novo);
}

// Asks for the folder on each call and keeps nothing, so its checks are repeated every time and
// any caller must be ready for the exception.
QString DiretorioTemporario() {
    // Private to the user: on a shared terminal another user must not read or plant its port
    // settings.
    return platform::System::privateFolder(QStringLiteral("VELMARIS"));
}
