#pragma once
// The label record: everything one label run needs, filled by the window that asks for labels and
// copied by the label thread. The caller's controls and queries are references the thread touches
// only on the user-interface thread, one call at a time, while it waits; any of them may be absent.

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>

class QProgressBar;
class QStatusBar;
class QTimer;
class QWidget;

namespace db {
class Query;
}  // namespace db

namespace labels {

// A slaughter lot the box's pieces came from.
struct TLoteAbate {
    QVariant idLoteAbate;
    QVariant quantidadePeca;
};

struct TEtiqueta {
    // ---- the caller's controls and queries ---------------------------------------------------
    QPointer<QProgressBar> BarraProgressao;
    QPointer<QStatusBar> BarraStatus;
    db::Query* Q_Rastreabilidade = nullptr;  // reopened after each label
    db::Query* Q_Resumo = nullptr;           // reopened after each label
    db::Query* Q_BuscaPallet = nullptr;      // reopened after each label
    db::Query* Q_SaldoProducao = nullptr;    // reopened after each label, keeping its product row

    // ---- control of the run ------------------------------------------------------------------
    int iteracaoEtiquetas = 0;  // the label being produced, from 1 (set by the thread)
    bool geraLoteEntrada = false;
    bool geraProducaoAutomatica = false;
    bool validaTesteira = false;
    bool seta2ViaImpressa = false;
    QVariant idMotivoSegundaVia;
    bool validaPcPrdRastreabilidade = false;
    bool atualizaPrateleira = false;
    bool usaSpoolImpressora = false;  // false: the run also takes the process-wide label lock
    bool imprimeTesteira = false;
    bool utilizaRendimento = false;
    bool OrdemProducaoGenerica = false;
    bool retornoValidacaoTesteira = false;  // outcome of the current label (set by the thread)
    int qtdEtiquetas = 0;                   // 0 or less means 1
    bool validaQtdMinima = false;
    int qtdPcMinima = 0;
    bool validaQtdMaxima = false;
    int qtdPcMaxima = 0;
    bool validaPesoMinimoMaximo = false;
    double pesoMinimo = 0;
    double pesoMaximo = 0;
    bool ImprimePallet = false;  // carried for the callers
    // Stops the run once this many labels in a row failed with the same message (a dead port, a
    // paused order item), instead of repeating the failure; 0 never stops.
    int limiteFalhasSeguidas = 0;

    // ---- pre-label and results ---------------------------------------------------------------
    double PreEtiquetaID = 0;
    double PreEtiquetaQtdePecas = 0;
    QString PreEtiquetasLeitura;
    QVariant idLoteEntradaGerado;  // the lot entry recorded for the current label (set by the thread)

    // ---- product, process and printer --------------------------------------------------------
    QString origemProcessoLinha;
    QString operacaoProcessoTela;
    double sequencialProduto = 0;
    QString codigoProduto;
    QString unidadeMedidaProduto;
    QString tipoPrateleira;
    QString portaImpressora;
    int qtdPC = 0;

    // ---- weights (kilograms) and dates -------------------------------------------------------
    bool validaTara = false;
    double tara = 0;
    double taraEmbalagem = 0;
    double taraCaixa = 0;
    bool validaPeso = false;
    double pesoLiquido = 0;
    double pesoBruto = 0;
    QDateTime dataProducao;
    QDateTime dataImpressa;
    bool validarDataValidade = false;
    QDateTime dataValidade;
    QVariant dataAbate;
    QVariant dataCongelamento;
    QVariant sexo;

    // ---- movement and identification ---------------------------------------------------------
    int producao = 0;
    int reimpressao = 0;
    int reprocessamento = 0;
    int reclassificacao = 0;  // carried for the callers
    double tipoMovimento = 0;
    QString especieMovimento;
    QString numeroCaixa;  // "ISENTO" (any case): the label is never numbered
    QString codigoSif;
    double numeroLote = 0;
    double idParametroLote = 0;
    QVariant idLocalProducao;
    QVariant tipoEmbalagem;
    QVariant idOrdemVenda;
    QVariant idTabelaPcp;
    QVariant idItemTabelaPcp;
    QVariant idLoteAnteriorRep;
    QString cracha;
    QVariant idCarcacaPesagem;
    QVariant idLoteEntrada;
    int banda = 0;
    double idLinhaProducao = 0;
    QVariant codigoEmpresa;
    bool validaIdiomaProduto = false;
    QVariant idIdioma;
    double idLayoutImpressao = 0;
    double idLayoutImpressaoSecundaria = 0;  // 0 = none
    bool imprimeCodigoFabricaCodBar = false;
    QString codigoFabricaCodBar;
    QString sqlFixaImpressao;  // replaces the layout's data query when not blank
    QVariant codigoCliente;
    QVariant codigoProdutoSimilar;
    QVariant sequencialProdutoSimilar;
    QVariant idPallet;
    QVariant idGancheira;
    qint16 atualizaLoteAbate = 0;
    QString nomeTerminal;
    QList<TLoteAbate> listaLoteAbate;
    double pesoPadraoReal = 0;
    bool utilizaProcessoProducao = false;
    double idProcesso = 0;
    QString agruparProcesso;
    QPointer<QWidget> pnlConfirmaPesagem;   // shown for 800 ms after each good label
    QPointer<QTimer> TimerConfirmaPesagem;  // carried for the callers
    double qtdeVara = 0;
    double idRecipienteIndustrial = 0;
    double taraTotalVara = 0;
    double pesoRecipiente = 0;
    db::Query* Q_EtiquetaInterna = nullptr;
    QString rastreabilidade;
    db::Query* Q_ParametrosAdicionais = nullptr;  // columns PARAMETRO and VALOR
    bool etiquetaInterna = false;                 // set by CriarEtq
    bool atualizarQuantidadeEtiquetasInternasImpressas = false;
    QString dataBaseName;  // blank = "data_base"
    bool setaImpressaoClassificacaoFinalRastreabilidade = false;
    QString codigoBarrasEtiquetaInterna;
    QVariant idRecepcaoOrigem;
    QVariant idRastreioOrigem;
    bool etiquetaRetornoMateriaPrima = false;
    double pesoRetornoMateriaPrima = 0;
    double qtdeEtiquetaRetorno = 0;
};

}  // namespace labels
