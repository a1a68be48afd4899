// The checks a label passes before it is recorded and printed: pieces against the raw material
// that entered the order, the order, lot and product, weights and piece counts, the order item's
// state and planned quantity, the label language, the dates, the yield parameter and the raw
// material balances. Each refusal shows one message with the error sound; none of them raises.
#include "labels/RastreioOrigem.h"
#include "labels/U_EtiquetaZPL.h"
#include "labels/U_GeraEtiquetaProducao.h"

#include "db/Database.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "platform/DateTimeFormat.h"
#include "platform/DayNumber.h"
#include "platform/NumberFormat.h"
#include "session/SharedRoutines.h"

#include <cmath>
#include <functional>
#include <utility>

namespace labels {

namespace {

// The pieces of the order item's product still to be produced from what entered the order: heads
// (boning weighings of the order plus the carcasses classified for it on its day) times the item's
// traceability factor, less what the order already produced of the product, of the other products
// of its group (each box brought back to heads by its own item's factor) and of its composition.
constexpr const char* kQuantidadeRestante =
    "SELECT ROUND("
    " NVL(I.FATOR_RASTREABILIDADE_DESOSSA, 0) * ("
    // Every boning weighing of the order: those of the group's raw materials and the others.
    "  (SELECT COUNT(*) FROM NORDA_PEC.PESAGEM_DESOSSA PD"
    "    JOIN NORDA_PCP.ORDEM_PRODUCAO OP ON OP.ID_ORDEM_PRODUCAO = PD.ID_ORDEM_PRODUCAO"
    "    JOIN NORDA_PCP.LINHA_PRODUCAO LD ON LD.ID_LINHA_PRODUCAO = OP.ID_LINHA_PRODUCAO"
    "   WHERE OP.ID_TABELA_PCP = I.ID_TABELA_PCP AND LD.TIPO_PROCESSO = 'D')"
    "  + (SELECT COUNT(*) FROM NORDA_PEC.CARCACA_PESAGEM CP"
    "    JOIN NORDA_PEC.REGISTRO_ABATE RA ON RA.ID_REGISTRO_ABATE = CP.ID_REGISTRO_ABATE"
    "    JOIN NORDA_PEC.LOTE_ABATE LA ON LA.ID_LOTE_ABATE = RA.ID_LOTE_ABATE"
    "    JOIN NORDA_PEC.ORDEM_COMPRA_GADO OC ON OC.ID_ORDEM_COMPRA_GADO = LA.ID_ORDEM_COMPRA_GADO"
    "    JOIN NORDA_PCP.LINHA_PRODUCAO LM ON LM.ID_LINHA_PRODUCAO = CP.ID_LINHA_PRODUCAO"
    "   WHERE OC.CODIGO_EMPRESA = T.CODIGO_EMPRESA"
    "     AND TRUNC(LA.DATA_ABATE) = TRUNC(T.DATA_PROGRAMACAO)"
    "     AND LM.TIPO_PROCESSO = 'M'"
    "     AND ((I.ID_ORDEM_VENDA IS NOT NULL AND EXISTS (SELECT 1 FROM NORDA_VEN.ORDEM_VENDA OV"
    "            JOIN NORDA_PEC.DESTINO_ABATE DA ON DA.ID_DESTINO_ABATE = OV.ID_DESTINO_ABATE"
    "           WHERE OV.ID_ORDEM_VENDA = I.ID_ORDEM_VENDA"
    "             AND ((DA.MODELO_RASTREABILIDADE = 'N' AND CP.RESULTADO_CLASSIFICACAO IN ('EX', 'NR'))"
    "               OR (DA.MODELO_RASTREABILIDADE IN ('S', 'B') AND CP.RESULTADO_CLASSIFICACAO = 'EX'))))"
    // Without a sales order a carcass counts once when the plant sells to its own market.
    "       OR (I.ID_ORDEM_VENDA IS NULL AND EXISTS (SELECT 1 FROM NORDA_PEC.DESTINO_ABATE DI"
    "           WHERE DI.MERCADO_INTERNO = 1 AND DI.TIPO_DESTINO = 'D'))))"
    " )"
    " - (NVL((SELECT SUM(L.QUANTIDADE) FROM NORDA_PCP.LOTE_ENTRADA L"
    "     WHERE L.ID_TABELA_PCP = I.ID_TABELA_PCP AND L.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO), 0)"
    "  + ROUND(NVL(I.FATOR_RASTREABILIDADE_DESOSSA, 0) * NVL((SELECT SUM(DECODE("
    "       NVL(IG.FATOR_RASTREABILIDADE_DESOSSA, 1), 0, L.QUANTIDADE,"
    "       L.QUANTIDADE / NVL(IG.FATOR_RASTREABILIDADE_DESOSSA, 1)))"
    "     FROM NORDA_PCP.LOTE_ENTRADA L"
    "     JOIN NORDA_VEN.PRODUTO PG ON PG.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO"
    "     LEFT JOIN NORDA_PCP.ITEM_TABELA_PCP IG ON IG.ID_ITEM_TABELA_PCP = L.ID_ITEM_TABELA_PCP"
    "     WHERE L.ID_TABELA_PCP = I.ID_TABELA_PCP AND PG.ID_GRUPO = P.ID_GRUPO"
    "       AND PG.SEQUENCIAL_PRODUTO <> P.SEQUENCIAL_PRODUTO), 0), 2)"
    "  + NVL((SELECT MAX((SELECT SUM(L.QUANTIDADE) FROM NORDA_PCP.LOTE_ENTRADA L"
    "         WHERE L.ID_TABELA_PCP = I.ID_TABELA_PCP AND L.SEQUENCIAL_PRODUTO = PC.SEQUENCIAL_PRODUTO))"
    "     FROM NORDA_VEN.PRODUTO PC"
    "     WHERE PC.ID_GRUPO IN (SELECT FC.ID_GRUPO FROM NORDA_PCP.FAMILIA_COMPOSICAO_PRODUTO FC"
    "                            WHERE FC.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO)), 0)"
    "  + NVL((SELECT SUM(L.QUANTIDADE) FROM NORDA_PCP.LOTE_ENTRADA L"
    "     WHERE L.ID_TABELA_PCP = I.ID_TABELA_PCP"
    "       AND L.SEQUENCIAL_PRODUTO IN (SELECT FC.SEQUENCIAL_PRODUTO"
    "             FROM NORDA_PCP.FAMILIA_COMPOSICAO_PRODUTO FC WHERE FC.ID_GRUPO = P.ID_GRUPO)), 0)"
    " ), 2) QUANTIDADE_PC_RESTANTE "
    "FROM NORDA_PCP.ITEM_TABELA_PCP I "
    "JOIN NORDA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO "
    "JOIN NORDA_PCP.TABELA_PCP T ON T.ID_TABELA_PCP = I.ID_TABELA_PCP "
    "WHERE I.ID_ITEM_TABELA_PCP = :ID_ITEM_TABELA_PCP AND P.CODIGO_PRODUTO = :CODIGO_PRODUTO";

// A value of the record in its shortest decimal form when it is a number, else as it stands.
QString texto(const QVariant& valor) {
    bool numero = false;
    const double d = valor.toDouble(&numero);
    if (numero && valor.typeId() != QMetaType::QString)
        return platform::floatToStr(d);
    return valor.toString();
}

QString texto(double valor) {
    return platform::floatToStr(valor);
}

const QString kOrdemNaoIniciada = QStringLiteral("Ordem de Produção não Iniciada pelo Controle de Produção!");

// One label's validation on the run's connection and its copy of the record. A refusal clears
// `validou` and shows its message through `aviso` (with the error sound).
class Validacao {
public:
    using Aviso = std::function<void(const QString& texto, int tamanho)>;

    Validacao(db::Database& database, TEtiqueta& etiqueta, bool& validou, Aviso aviso, int producaoDoChamador)
        : db_(database)
        , e_(etiqueta)
        , validou_(validou)
        , aviso_(std::move(aviso))
        , producaoDoChamador_(producaoDoChamador) {}

    void executa() {
        // One reading of the server's clock serves every date check of the label.
        try {
            agora_ = session::DataHoraServidor(db_);
        } catch (const std::exception&) {
            agora_ = QDateTime::currentDateTime();
        }
        if (e_.validaPcPrdRastreabilidade)
            pecasRastreabilidade();
        if (validou_ && e_.origemProcessoLinha == u"T")
            codigoFabrica();
        else if (validou_ && e_.operacaoProcessoTela != u"RE" && e_.operacaoProcessoTela != u"RP")
            ordemLoteProduto();
        if (validou_ && e_.validarDataValidade)
            horizonteEstoque();
        if (validou_)
            validade();
        const bool rendimento = e_.utilizaRendimento && e_.origemProcessoLinha == u"D";
        if (validou_ && rendimento && e_.operacaoProcessoTela != u"RE")
            ordemIniciada();
        if (validou_ && rendimento && producaoDoChamador_ == 1)
            parametroRendimento();
        if (validou_ && !e_.idRastreioOrigem.isNull())
            saldoRastreio();
        if (validou_ && e_.etiquetaRetornoMateriaPrima)
            ordemIniciada();
        // Shown even after another refusal: the operator learns both reasons at once.
        if (e_.etiquetaRetornoMateriaPrima)
            saldoRetorno();
    }

private:
    void falha(const QString& texto, int tamanho) {
        validou_ = false;
        aviso_(texto, tamanho);
    }

    // Pieces against the raw material that entered the order; a return is held to its label count
    // first. A failing statement refuses the label.
    void pecasRastreabilidade() {
        double restante = 0;
        try {
            restante = db::selectValue(db_, QString::fromUtf8(kQuantidadeRestante),
                                       {{QStringLiteral("ID_ITEM_TABELA_PCP"), e_.idItemTabelaPcp},
                                        {QStringLiteral("CODIGO_PRODUTO"), e_.codigoProduto}})
                           .toDouble();
        } catch (const std::exception&) {
            validou_ = false;
            return;
        }
        const auto excedeu = [&](int informada) {
            falha(QStringLiteral("Rastreabilidade Ativada para esta OP!\n\nQuantidade de Peças informada (") +
                      QString::number(informada) +
                      QStringLiteral(") ultrapassou a quantidade restante possível(") + texto(restante) +
                      QStringLiteral(") em Relação a Matéria Prima que Entrou na Produção!"),
                  18);
        };
        if (e_.etiquetaRetornoMateriaPrima && restante < e_.qtdEtiquetas)
            excedeu(e_.qtdEtiquetas);
        else if (restante < e_.qtdPC)
            excedeu(e_.qtdPC);
    }

    // Lines of process "T" print the factory code in the barcode; nothing else of the order is
    // checked for them.
    void codigoFabrica() {
        if (e_.imprimeCodigoFabricaCodBar && e_.codigoFabricaCodBar.isEmpty())
            falha(QStringLiteral("É necessário parametrizar o Código de Fábrica no Cadastro de Linhas de "
                                 "Produção! Linha código => ") +
                      texto(e_.idLinhaProducao),
                  20);
    }

    QVariant busca(const char* tabela, const char* campo, const QVariant& chave) {
        try {
            return session::BuscaValorCampo(db_, QString::fromLatin1(tabela), QString::fromLatin1(campo),
                                            QString::fromLatin1(campo), {}, chave);
        } catch (const std::exception&) {
            return {};
        }
    }

    void ordemLoteProduto() {
        const bool temOrdem = !busca("NORDA_PCP.TABELA_PCP", "ID_TABELA_PCP", e_.idTabelaPcp).isNull();
        const bool temLote = !busca("NORDA_PCP.PARAMETRO_LOTE", "NUMERO_LOTE", e_.numeroLote).isNull();
        if (!temOrdem)
            falha(QStringLiteral("Ordem de Produção não informada!\nÉ necessário Informar!"), 24);
        else if (!temLote)
            falha(QStringLiteral("Informe o Lote!"), 35);
        else if (e_.codigoProduto.trimmed().isEmpty())
            falha(QStringLiteral("Informe o Produto!"), 35);
        else if (e_.qtdPC == 0)
            falha(QStringLiteral("Informe a Quantidade de Peças!"), 35);
        else if (e_.validaTara && e_.tara < 0)
            falha(QStringLiteral("Tara inválida, não pode ser negativa!"), 30);
        else if (e_.validaPeso && e_.pesoLiquido == 0)
            falha(QStringLiteral("Peso inválido!\nPeso 0(zerado)!"), 30);
        else if (e_.validaQtdMinima && e_.qtdPC < e_.qtdPcMinima)
            falha(QStringLiteral(
                      "Quantidade inferior à quantidade mínima exigida para cada caixa!\n( Mínimo: ") +
                      QString::number(e_.qtdPcMinima) + QStringLiteral(" )"),
                  20);
        else if (e_.validaQtdMaxima && e_.qtdPC > e_.qtdPcMaxima)
            falha(QStringLiteral(
                      "Quantidade superior à quantidade máxima permitida para cada caixa! ( Máximo: ") +
                      QString::number(e_.qtdPcMaxima) + QStringLiteral(" )"),
                  20);
        if (validou_)
            situacaoItem();
        if (validou_ && e_.OrdemProducaoGenerica)
            quantidadeOrdemGenerica();
        if (validou_ && e_.validaIdiomaProduto)
            idioma();
        if (validou_ && e_.validaPesoMinimoMaximo &&
            (e_.pesoLiquido < e_.pesoMinimo || e_.pesoLiquido > e_.pesoMaximo))
            falha(QStringLiteral("Peso inválido!\nDeve estar entre ") +
                      platform::formatFloat(QStringLiteral("0.000 Kg"), e_.pesoMinimo) +
                      QStringLiteral(" e ") +
                      platform::formatFloat(QStringLiteral("0.000 Kg"), e_.pesoMaximo),
                  23);
    }

    // A paused or concluded item takes no labels, nor one with manual production already booked.
    // An item that is not found passes.
    void situacaoItem() {
        try {
            db::Query q(db_);
            q.setSql(
                QStringLiteral("SELECT I.SITUACAO, I.QUANTIDADE_PRODUZIDA FROM NORDA_PCP.ITEM_TABELA_PCP I "
                               "JOIN NORDA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO "
                               "WHERE I.ID_ITEM_TABELA_PCP = :ID_ITEM_TABELA_PCP "
                               "AND P.CODIGO_PRODUTO = :CODIGO_PRODUTO"));
            q.paramByName(QStringLiteral("ID_ITEM_TABELA_PCP")).setValue(e_.idItemTabelaPcp);
            q.paramByName(QStringLiteral("CODIGO_PRODUTO")).setAsString(e_.codigoProduto);
            q.open();
            if (q.isEmpty())
                return;
            const QString situacao = q.fieldByName(QStringLiteral("SITUACAO")).asString();
            if (situacao == u"P")
                falha(QStringLiteral("Item em Pausa!"), 35);
            else if (situacao == u"C")
                falha(QStringLiteral("Item já concluído!"), 35);
            else if (q.fieldByName(QStringLiteral("QUANTIDADE_PRODUZIDA")).asFloat() > 0)
                falha(QStringLiteral(
                          "Operação não permitida! Já existe lançamento de produção manual para este "
                          "produto ") +
                          e_.codigoProduto + QStringLiteral(" e OP ") + texto(e_.idTabelaPcp) +
                          QStringLiteral(" !"),
                      18);
        } catch (const std::exception& erro) {
            falha(TextoDoErro(erro), 12);
        }
    }

    // A generic order closes its item once this label takes it past the planned quantity (with its
    // tolerance); the item is read even before its first box, so that box can close it too. Only a
    // return is refused for it. Failures leave the item and the label as they are.
    void quantidadeOrdemGenerica() {
        const bool retorno = e_.etiquetaRetornoMateriaPrima;
        try {
            db::Query q(db_);
            q.setSql(QStringLiteral(
                "SELECT I.SITUACAO, P.SEQUENCIAL_PRODUTO, COUNT(L.ID_LOTE_ENTRADA) CAIXAS, NVL(SUM(L.PESO), "
                "0) PESO, "
                "I.QUANTIDADE_PRODUZIR * (1 + NVL(I.TOLERANCIA, 0) / 100) PREVISTO "
                "FROM NORDA_PCP.ITEM_TABELA_PCP I "
                "JOIN NORDA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO "
                "LEFT JOIN NORDA_PCP.LOTE_ENTRADA L ON L.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO "
                "AND L.ID_TABELA_PCP = :ID_TABELA_PCP "
                "WHERE I.ID_ITEM_TABELA_PCP = :ID_ITEM_TABELA_PCP AND P.CODIGO_PRODUTO = :CODIGO_PRODUTO "
                "GROUP BY I.SITUACAO, P.SEQUENCIAL_PRODUTO, I.QUANTIDADE_PRODUZIR, I.TOLERANCIA"));
            q.paramByName(QStringLiteral("ID_TABELA_PCP")).setValue(e_.idTabelaPcp);
            q.paramByName(QStringLiteral("ID_ITEM_TABELA_PCP")).setValue(e_.idItemTabelaPcp);
            q.paramByName(QStringLiteral("CODIGO_PRODUTO")).setAsString(e_.codigoProduto);
            q.open();
            if (q.isEmpty() || q.fieldByName(QStringLiteral("SITUACAO")).asString() != u"A" ||
                q.fieldByName(QStringLiteral("PREVISTO")).isNull())
                return;
            const double novoTotal =
                e_.unidadeMedidaProduto != u"U"
                    ? q.fieldByName(QStringLiteral("PESO")).asFloat() +
                          (retorno ? e_.pesoRetornoMateriaPrima : e_.pesoLiquido)
                    : q.fieldByName(QStringLiteral("CAIXAS")).asFloat() + (retorno ? e_.qtdEtiquetas : 1);
            if (q.fieldByName(QStringLiteral("PREVISTO")).asFloat() >= novoTotal)
                return;
            const QVariant produto = q.fieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).value();
            db::Transaction::run(db_, [&] {
                db::Query u(db_);
                u.setSql(
                    QStringLiteral("UPDATE NORDA_PCP.ITEM_TABELA_PCP SET SITUACAO = 'C' "
                                   "WHERE ID_ITEM_TABELA_PCP = :ID_ITEM_TABELA_PCP "
                                   "AND SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO"));
                u.paramByName(QStringLiteral("ID_ITEM_TABELA_PCP")).setValue(e_.idItemTabelaPcp);
                u.paramByName(QStringLiteral("SEQUENCIAL_PRODUTO")).setValue(produto);
                u.execSQL();
            });
        } catch (const std::exception&) {
            return;
        }
        if (retorno)
            falha(QStringLiteral("Peso do retorno Matéria-Prima, ultrapassou o item programado na OP!"), 35);
    }

    // The label's language must have the product's description. A statement that fails counts as
    // the description missing.
    void idioma() {
        double descricoes = 0;
        try {
            descricoes = db::selectValue(db_,
                                         QStringLiteral("SELECT COUNT(*) FROM NORDA_VEN.PRODUTO_PCP "
                                                        "WHERE SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO "
                                                        "AND ID_IDIOMA = :ID_IDIOMA"),
                                         {{QStringLiteral("SEQUENCIAL_PRODUTO"), e_.sequencialProduto},
                                          {QStringLiteral("ID_IDIOMA"), e_.idIdioma}})
                             .toDouble();
        } catch (const std::exception&) {
        }
        if (descricoes == 0)
            falha(QStringLiteral("Idioma não cadastrado para o produto selecionado!"), 20);
    }

    // The production date may lie at most the materials parameter's days after today.
    void horizonteEstoque() {
        try {
            db::Query q(db_);
            q.setSql(QStringLiteral(
                "SELECT NVL(PM.DIAS_FUTUROS_ESTOQUE, 0) DIAS FROM NORDA_VEN.PRODUTO P "
                "JOIN NORDA_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = P.CODIGO_ALMOXARIFADO "
                "JOIN NORDA_MAT.PARAMETRO_MATERIAIS PM ON PM.CODIGO_EMPRESA = A.CODIGO_EMPRESA "
                "WHERE P.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO"));
            q.paramByName(QStringLiteral("SEQUENCIAL_PRODUTO")).setAsFloat(e_.sequencialProduto);
            q.open();
            if (q.isEmpty())
                return;
            const double limite =
                std::floor(platform::toDayNumber(agora_)) + q.fieldByName(QStringLiteral("DIAS")).asFloat();
            if (limite < std::floor(platform::toDayNumber(e_.dataProducao)))
                falha(QStringLiteral("Data de Produção(") + platform::dateToStr(diaDe(e_.dataProducao)) +
                          QStringLiteral(
                              ") inválida!!\nA maior data possível setada nos parâmetros de Materiais "
                              "(parâmetro \"Dias Futuro Estoque\") é ") +
                          platform::dateToStr(platform::fromDayNumber(limite)) +
                          QStringLiteral(".\nAltere o parâmetro ou modifique a data de produção na Ordem de "
                                         "Produção."),
                      20);
        } catch (const std::exception&) {
        }
    }

    // An expiry date never given is day zero: expired.
    void validade() {
        if (platform::toDayNumber(e_.dataValidade) < platform::toDayNumber(agora_))
            falha(QStringLiteral("Data de Validade(") + platform::dateToStr(diaDe(e_.dataValidade)) +
                      QStringLiteral(") inválida!!"),
                  20);
    }

    // The production control must have started the order. An unreadable state lets the label by.
    void ordemIniciada() {
        try {
            const QString situacao =
                db::selectValue(
                    db_,
                    QStringLiteral("SELECT SUBSTR(NORDA_PCP.PKG_HISTORICO_HORAS_TABELA_PCP."
                                   "SITUACAO_TABELA_PCP(:ID_TABELA_PCP), 1, 30) SITUACAO FROM DUAL"),
                    {{QStringLiteral("ID_TABELA_PCP"), e_.idTabelaPcp}})
                    .toString();
            if (situacao != u"Iniciada")
                falha(kOrdemNaoIniciada, 25);
        } catch (const std::exception&) {
        }
    }

    // Yield control needs the product to reach a raw material through its group and family.
    void parametroRendimento() {
        try {
            const double caminhos =
                db::selectValue(
                    db_,
                    QStringLiteral("SELECT COUNT(*) FROM NORDA_VEN.PRODUTO P "
                                   "JOIN NORDA_PCP.GRUPO G ON G.ID_GRUPO = P.ID_GRUPO "
                                   "JOIN NORDA_PCP.FAMILIA F ON F.ID_FAMILIA = G.ID_FAMILIA "
                                   "JOIN NORDA_PCP.FAMILIA_MATERIA_PRIMA FM ON FM.ID_FAMILIA = F.ID_FAMILIA "
                                   "JOIN NORDA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = FM.CODIGO_MATERIAL "
                                   "JOIN NORDA_VEN.PRODUTO MP ON MP.CODIGO_MATERIAL = M.CODIGO_MATERIAL "
                                   "WHERE P.CODIGO_PRODUTO = :CODIGO_PRODUTO"),
                    {{QStringLiteral("CODIGO_PRODUTO"), e_.codigoProduto}})
                    .toDouble();
            if (caminhos == 0)
                falha(QStringLiteral("Rendimento ativado!!!\nProduto ") + e_.codigoProduto.trimmed() +
                          QStringLiteral(
                              " não possui \"parâmetro de rendimento\" cadastrado.\nProcesso abortado!"),
                      25);
        } catch (const std::exception&) {
        }
    }

    // A label drawn from a traced reception item (weighed in kilograms) may not take more than
    // what is left of it; a return, not more than it returns.
    void saldoRastreio() {
        TRastreioOrigem origem;
        try {
            BuscaRastreioOrigem(db_, origem, e_.idRastreioOrigem);
        } catch (const std::exception&) {
            return;
        }
        if (origem.unidadeMedida.toUpper() != u"KG")
            return;
        const bool insuficiente = e_.etiquetaRetornoMateriaPrima
                                      ? origem.saldoProduzir < e_.pesoRetornoMateriaPrima
                                      : e_.pesoLiquido > origem.saldoProduzir;
        if (insuficiente)
            falha(QStringLiteral("Atenção! Saldo a produzir insuficiente! Quantidade recepcionada: ") +
                      platform::formatFloat(QStringLiteral("#####0.00"), origem.pesoRecepcionado) +
                      QStringLiteral(" Kg, Quantidade Produzida ") +
                      platform::formatFloat(QStringLiteral("#####0.00"), origem.pesoProduzido) +
                      QStringLiteral(" Kg. Ordem de Recebimento ") + texto(origem.idOrdemRecebimento) +
                      QStringLiteral(" de ") + platform::dateToStr(origem.dataRecebimento) +
                      QStringLiteral(" ID. Rastreio: ") + texto(origem.idRastreioOrigem),
                  18);
    }

    // A return needs its weight entered into one of the order's boning orders of a return piece
    // type of the product, less what was returned from it already. An order with no such entry has
    // nothing to return.
    void saldoRetorno() {
        double saldo = 0;
        try {
            db::Query q(db_);
            q.setSql(QStringLiteral(
                "SELECT OP.ID_ORDEM_PRODUCAO, SUM(PD.PESO) - NVL((SELECT SUM(R.PESO) "
                "FROM NORDA_PEC.ENTRADA_DESOSSA_RETORNO R WHERE R.ID_ORDEM_PRODUCAO = OP.ID_ORDEM_PRODUCAO), "
                "0) SALDO "
                "FROM NORDA_PCP.ORDEM_PRODUCAO OP "
                "JOIN NORDA_PEC.PESAGEM_DESOSSA PD ON PD.ID_ORDEM_PRODUCAO = OP.ID_ORDEM_PRODUCAO "
                "JOIN NORDA_VEN.PRODUTO PO ON PO.SEQUENCIAL_PRODUTO = OP.SEQUENCIAL_PRODUTO "
                "WHERE OP.ID_TABELA_PCP = :ID_TABELA_PCP "
                "AND PO.TIPO_PECA IN (SELECT PR.TIPO_PECA FROM NORDA_PCP.PARAMETROS_PRODUTO_RETORNO PR "
                "JOIN NORDA_PCP.PARAMETROS PA ON PA.CODIGO_EMPRESA = PR.CODIGO_EMPRESA "
                "WHERE PA.CODIGO_EMPRESA = NORDA.PKG_NORDA.GET_EMPRESA "
                "AND PR.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO) "
                "GROUP BY OP.ID_ORDEM_PRODUCAO ORDER BY 2 DESC"));
            q.paramByName(QStringLiteral("ID_TABELA_PCP")).setValue(e_.idTabelaPcp);
            q.paramByName(QStringLiteral("SEQUENCIAL_PRODUTO")).setAsFloat(e_.sequencialProduto);
            q.open();
            if (!q.isEmpty())
                saldo = q.fieldByName(QStringLiteral("SALDO")).asFloat();
        } catch (const std::exception&) {
            return;
        }
        if (saldo - e_.pesoRetornoMateriaPrima < 0)
            falha(QStringLiteral(
                      "Atenção! Não há saldo para realizar o Retorno de Estoque. Para esta operação é "
                      "necessário que exista ao menos ") +
                      platform::formatFloat(QStringLiteral("#,##0.000"), e_.pesoRetornoMateriaPrima - saldo) +
                      QStringLiteral("Kg lançados na Entrada da Produção !"),
                  25);
    }

    // The date part of a date-time; an invalid one is day zero.
    static QDateTime diaDe(const QDateTime& valor) {
        return platform::fromDayNumber(std::floor(platform::toDayNumber(valor)));
    }

    db::Database& db_;
    TEtiqueta& e_;
    bool& validou_;
    Aviso aviso_;
    int producaoDoChamador_;
    QDateTime agora_;
};

}  // namespace

void TGeraEtiquetaTesteira::ValidaEtiqueta() {
    Validacao(
        *db_, etiqueta, validouEtq,
        [this](const QString& texto, int tamanho) { mensagem(texto, tamanho, true); }, producaoDoChamador_)
        .executa();
}

}  // namespace labels
