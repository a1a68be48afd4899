#pragma once
// A workstation's peripheral set-up (scales, barcode readers, pH meter, classification device,
// label printer ports) loaded from the database into one record, and the routines that open and
// close a workstation's serial barcode reader and keep the work directory of port settings files.
// The routines talk to the operator (warning boxes), so they live with the windows.

#include <QString>
#include <QVariant>

#include <cstdint>
#include <optional>

class QObject;

namespace platform {
class ComDataPacket;
class ComPort;
}  // namespace platform

enum TParidadePeriferico { ppNenhum, ppPar, ppImpar, ppMarca, ppEspaco };
enum TControleFluxo { cfNenhum, cfHardware, cfSoftware };

// Callers copy it by value. The member initialisers are the values before loading.
struct TParametrizacaoPeriferico {
    bool Parametrizado = false;
    bool ArmazenaBuffer = false;
    QString Balanca;
    QString TipoRotinaBalanca;
    QString PortaComunicacao;
    std::int32_t TempoEspera = 0;
    QString CaracterEstab;
    QString CaracterOsc;
    QString MascaraStringPeso;
    std::int32_t UtilizaEstabilizacaoBalanca = 1;
    std::int32_t UtilizaEstabilizacaoBalancao = 1;
    std::int32_t TamanhoBuffer = 0;
    std::int32_t TamanhoString = 0;
    std::int32_t NumeroDecimais = 0;
    std::int32_t CaracterInicio = 0;
    std::int32_t CaracterFim = 0;
    std::int32_t PosicoesInicioPeso = 0;
    std::int32_t PosicoesInicioEstab = 0;
    std::int32_t QuantidadeVerificacaoPeso = 0;
    double VariacaoVerificacaoPeso = 0;
    std::int32_t BitsSegundos = 0;
    std::int32_t BitsDados = 0;
    double BitsParada = 0;
    TParidadePeriferico Paridade = ppNenhum;
    TControleFluxo ControleFluxo = cfNenhum;
    std::int32_t IntervaloPeso = 0;
    QString PortaComunicacaoLeitor;
    QString TipoLeitor;
    QString StringInicioLeitor;
    QString StringFimLeitor;
    std::int32_t BitsSegundosLeitor = 0;
    std::int32_t BitsDadosLeitor = 0;
    double BitsParadaLeitor = 0;
    TParidadePeriferico ParidadeLeitor = ppNenhum;
    TControleFluxo ControleFluxoLeitor = cfNenhum;
    std::int32_t EnviarFeedBackLeitorSerial = 0;
    std::int32_t FormaEnvioPeso = 0;
    std::int32_t PosicaoInicioIndicadorPesagem = 0;
    std::int32_t TamanhoIndicadorPesagem = 0;
    std::int32_t AtivaLeitor2 = 0;
    QString PortaComunicacaoLeitor2;
    QString TipoLeitor2;
    QString StringInicioLeitor2;
    QString StringFimLeitor2;
    std::int32_t BitsSegundosLeitor2 = 0;
    std::int32_t BitsDadosLeitor2 = 0;
    double BitsParadaLeitor2 = 0;
    TParidadePeriferico ParidadeLeitor2 = ppNenhum;
    TControleFluxo ControleFluxoLeitor2 = cfNenhum;
    std::int32_t EnviarFeedBackLeitorSerial2 = 0;
    QString PortaComunicacaoLeitorPH;
    QString TipoLeitorPH;
    std::int32_t BitsSegundosLeitorPH = 0;
    std::int32_t BitsDadosLeitorPH = 0;
    double BitsParadaLeitorPH = 0;
    TParidadePeriferico ParidadeLeitorPH = ppNenhum;
    TControleFluxo ControleFluxoLeitorPH = cfNenhum;
    std::int32_t TerminalPossuiLeitorPH = 0;
    QString StringInicioLeitorPH;
    QString StringFimLeitorPH;
    std::int32_t TamanhoMedicaoPH = 0;
    std::int32_t PosicaoInicioMedicaoPH = 0;
    std::int32_t NumeroDecimaisMedicaoPH = 0;
    bool UsaSpoolImpressaoEtiqueta = false;
    std::int32_t TerminalSemPortaSerial = 0;
    std::int32_t utilizaRFID = 0;
    bool EquipClasConfirmacaoAuto = false;
    QString EquipClasCarcIniStr;
    QString EquipClasCarcFimStr;
    QString EquipClasPortaComunicacao;
    std::int32_t EquipClasBitsSegundos = 0;
    std::int32_t EquipClasBitsDados = 0;
    double EquipClasBitsParada = 0;
    TParidadePeriferico EquipClasParidade = ppNenhum;
    TControleFluxo EquipClasControleFluxo = cfNenhum;
    std::int16_t PosicaoInicialToucinho = 0;
    std::int16_t TamanhoToucinho = 0;
    std::int16_t PosicaoInicialLombo = 0;
    std::int16_t TamanhoLombo = 0;
    std::int16_t PosicaoCarneMagra = 0;
    std::int16_t TamanhoCarneMagra = 0;
    std::int16_t ComandoLeituraPrix = 0;
    std::int16_t protocoloBalancaPrix = 0;
    std::int16_t trocarProdBalancaZerada = 0;
    std::int16_t protocoloCapturaPeso = 0;
    QString portaImpressora1;
    QString portaImpressora2;
    QString balancaComunicacao;
    QString balancaIP;
    std::int16_t balancaIpPorta = 0;
    std::int16_t terminalDIF = 0;
    std::int16_t detectar_porta_serial = 0;
    QVariant id_parametro_balanca_item = 0.0;
    QVariant id_parametro_balanca = 0.0;
};

// Parity and flow-control texts of the parameter tables (compared upper-cased). A parity text
// other than the four names is space parity; a flow-control text other than the three names is
// no flow control in the record, and no known value for ControleFluxoConhecido.
TParidadePeriferico ParidadeDoTexto(const QString& texto);
TControleFluxo ControleFluxoDoTexto(const QString& texto);
std::optional<TControleFluxo> ControleFluxoConhecido(const QString& texto);

// Sets a reader port from the reader columns of the workstation row (port name, rate, data bits,
// stop bits, parity and flow-control texts). Rates other than 2400, 4800, 9600, 14400, 19200 and
// 38400, data bits outside 5..8 and unknown flow-control texts leave the port's setting; stop bits
// are one for 1, one and a half for 1.5 and two for anything else. The port name is used at the
// next open.
void AplicaConfiguracaoLeitor(platform::ComPort& porta, const QString& nome, int bitsSegundos, int bitsDados,
                              double bitsParada, const QString& paridade, const QString& controleFluxo);

// Loads the set-up of `estacao` in company `codigoEmpresa`: the scale item `itemBalanca`, or the
// default item (or the workstation row alone) when it is 0. With no such workstation the record
// stays as reset (`Parametrizado` false). Database errors propagate.
void CarregaParametrizacaoPeriferico(int codigoEmpresa, const QString& estacao, int itemBalanca,
                                     TParametrizacaoPeriferico& parametros);
// The same for the session's company (RetornaEmpresa) and this terminal (NomeTerminal).
void CarregaParametrizacaoPeriferico(TParametrizacaoPeriferico& parametros, int itemBalanca = 0);

// Opens reader 1 of the record on `porta` (a platform::ComPort; anything else gives the
// unknown-device warning) with `pacote` cutting its packets. Without database parameters the port
// settings of "PORT.INI" in the work directory are used and their port name is written back into
// `parametros.PortaComunicacaoLeitor`. A missing or busy port gives the warning box; any failure
// returns false without raising and leaves the port closed.
bool ConectaLeitor(QObject* porta, platform::ComDataPacket* pacote, TParametrizacaoPeriferico& parametros);

// Closes a device: an open serial port first stores its settings in "PORT.INI" of the work
// directory, then drops both buffers and closes; an active socket (QAbstractSocket) is closed.
// Errors are ignored; anything else, or nullptr, is left alone.
void DesconectaDispositivo(QObject* dispositivo);

// Stores a serial port's settings in the INI file `arquivo` of `diretorio` (the work directory
// when blank). Errors are ignored.
void GravaConfiguracaoPorta(QObject* porta, const QString& diretorio, const QString& arquivo);

// Whether the port exists and is free to open for reading and writing.
bool PortaSerialExiste(const QString& porta);

// The text with every `antigo` replaced by `novo`.
QString SubstituiCaractere(QChar antigo, QChar novo, const QString& texto);

// The work directory of port settings files: "VELMARIS/" in the user's private folder (see
// platform::System::privateFolder), created 0700. Throws platform::IoError when that folder is not
// the user's own. Ends with '/'.
QString DiretorioTemporario();
