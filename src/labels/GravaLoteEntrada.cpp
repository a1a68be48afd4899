// Recording a label as a box of the production record: the lot entry, the cancellation of the box
// it replaces, the internal labels packed into it and the automatic production row. They are one
// unit of work: a box is never left half recorded, and a box whose later steps failed is removed
// with its reason, so the database keeps why the label never came out.
#include "db/Database.h"
#include "db/Param.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "labels/DesfazEtiqueta.h"
#include "labels/EtapasEtiqueta.h"
#include "labels/EtiquetaPendente.h"
#include "labels/U_EtiquetaZPL.h"
#include "labels/U_GeraEtiquetaProducao.h"
#include "platform/NumberFormat.h"
#include "session/SharedRoutines.h"

#include <optional>

namespace labels {
namespace {

const QString kMensagemAutomatica = QStringLiteral("Gerado Lote Entrada (Saída de Produção)");

// Texts and dates typed as the database expects them, as numbers are.
void texto(db::Query& q, const QString& nome, const QVariant& valor) {
    db::Param& p = q.paramByName(nome);
    p.setDataType(db::ftString);
    p.setValue(valor);
}

void data(db::Query& q, const QString& nome, const QVariant& valor) {
    db::Param& p = q.paramByName(nome);
    p.setDataType(db::ftDate);
    const bool invalida = (valor.typeId() == QMetaType::QDate && !valor.toDate().isValid()) ||
                          (valor.typeId() == QMetaType::QDateTime && !valor.toDateTime().isValid());
    if (invalida)
        p.clear();
    else
        p.setValue(valor);
}

// Keys and weights the record holds as 0 when there is none.
QVariant semZero(double valor) {
    return valor == 0 ? QVariant() : QVariant(valor);
}

QVariant semZero(const QVariant& valor) {
    return valor.isNull() || valor.toDouble() == 0 ? QVariant() : valor;
}

void insereLoteEntrada(db::Database& database, const TEtiqueta& e) {
    db::Query q(database);
    q.setSql(QStringList{
        QStringLiteral("INSERT INTO NORDA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, NUMERO_CAIXA, DATA_PRODUCAO,"),
        QStringLiteral("  SEQUENCIAL_PRODUTO, PESO, TIPO_MOVIMENTO, ESPECIE_MOVIMENTO, ID_PARAMETRO_LOTE,"),
        QStringLiteral("  DATA_VALIDADE, QUANTIDADE, TIPO_EMBALAGEM, TARA_TOTAL, REIMPRESSAO, PRODUCAO,"),
        QStringLiteral("  REPROCESSAMENTO, TARA_EMBALAGEM, TARA_CAIXA, ID_TABELA_PCP, ID_IDIOMA,"),
        QStringLiteral(
            "  ID_ITEM_TABELA_PCP, DATA_IMPRESSA, DATA_ABATE, ID_LOTE_ANTERIOR, DATA_CONGELAMENTO,"),
        QStringLiteral(
            "  SEXO, CODIGO_SIF, ID_LOCAL_PRODUCAO, ID_LINHA_PRODUCAO, ID_ORDEM_VENDA, ID_PALLET,"),
        QStringLiteral("  NOME_TERMINAL, PESO_PADRAO_REAL, ID_PROCESSO, AGRUPARPROCESSO,"),
        QStringLiteral("  UTILIZA_PROCESSO_PRODUCAO, QTDE_VARA, ID_RECIPIENTE_INDUSTRIAL, TARA_TOTAL_VARA,"),
        QStringLiteral("  PESO_RECIPIENTE, ID_RECEPCAO_ORIGEM, ID_RASTREIO_ORIGEM)"),
        QStringLiteral("VALUES (:ID_LOTE_ENTRADA, :NUMERO_CAIXA, TRUNC(:DATA_PRODUCAO),"),
        QStringLiteral(
            "  :SEQUENCIAL_PRODUTO, :PESO, :TIPO_MOVIMENTO, :ESPECIE_MOVIMENTO, :ID_PARAMETRO_LOTE,"),
        QStringLiteral("  TRUNC(:DATA_VALIDADE), :QUANTIDADE, :TIPO_EMBALAGEM, :TARA_TOTAL, :REIMPRESSAO,"),
        QStringLiteral(
            "  :PRODUCAO, :REPROCESSAMENTO, :TARA_EMBALAGEM, :TARA_CAIXA, :ID_TABELA_PCP, :ID_IDIOMA,"),
        QStringLiteral("  :ID_ITEM_TABELA_PCP, TRUNC(:DATA_IMPRESSA), :DATA_ABATE, :ID_LOTE_ANTERIOR,"),
        QStringLiteral("  :DATA_CONGELAMENTO, :SEXO, :CODIGO_SIF, :ID_LOCAL_PRODUCAO, :ID_LINHA_PRODUCAO,"),
        QStringLiteral("  :ID_ORDEM_VENDA, :ID_PALLET, :NOME_TERMINAL, :PESO_PADRAO_REAL, :ID_PROCESSO,"),
        QStringLiteral(
            "  :AGRUPARPROCESSO, :UTILIZA_PROCESSO_PRODUCAO, :QTDE_VARA, :ID_RECIPIENTE_INDUSTRIAL,"),
        QStringLiteral("  :TARA_TOTAL_VARA, :PESO_RECIPIENTE, :ID_RECEPCAO_ORIGEM, :ID_RASTREIO_ORIGEM)"),
    });
    parametroNumero(q, QStringLiteral("ID_LOTE_ENTRADA"), e.idLoteEntradaGerado);
    texto(q, QStringLiteral("NUMERO_CAIXA"), e.numeroCaixa);
    q.paramByName(QStringLiteral("DATA_PRODUCAO")).setAsDateTime(e.dataProducao);
    parametroNumero(q, QStringLiteral("SEQUENCIAL_PRODUTO"), e.sequencialProduto);
    parametroNumero(q, QStringLiteral("PESO"), e.pesoLiquido);
    parametroNumero(q, QStringLiteral("TIPO_MOVIMENTO"), e.tipoMovimento);
    texto(q, QStringLiteral("ESPECIE_MOVIMENTO"), e.especieMovimento);
    parametroNumero(q, QStringLiteral("ID_PARAMETRO_LOTE"), e.idParametroLote);
    q.paramByName(QStringLiteral("DATA_VALIDADE")).setAsDateTime(e.dataValidade);
    parametroNumero(q, QStringLiteral("QUANTIDADE"), e.qtdPC);
    parametroNumero(q, QStringLiteral("TIPO_EMBALAGEM"), e.tipoEmbalagem);
    parametroNumero(q, QStringLiteral("TARA_TOTAL"), e.tara);
    parametroNumero(q, QStringLiteral("REIMPRESSAO"), e.reimpressao);
    parametroNumero(q, QStringLiteral("PRODUCAO"), e.producao);
    parametroNumero(q, QStringLiteral("REPROCESSAMENTO"), e.reprocessamento);
    parametroNumero(q, QStringLiteral("TARA_EMBALAGEM"), e.taraEmbalagem);
    parametroNumero(q, QStringLiteral("TARA_CAIXA"), e.taraCaixa);
    parametroNumero(q, QStringLiteral("ID_TABELA_PCP"), e.idTabelaPcp);
    parametroNumero(q, QStringLiteral("ID_IDIOMA"), e.idIdioma);
    parametroNumero(q, QStringLiteral("ID_ITEM_TABELA_PCP"), e.idItemTabelaPcp);
    q.paramByName(QStringLiteral("DATA_IMPRESSA")).setAsDateTime(e.dataImpressa);
    data(q, QStringLiteral("DATA_ABATE"), e.dataAbate);
    parametroNumero(q, QStringLiteral("ID_LOTE_ANTERIOR"), e.idLoteAnteriorRep);
    data(q, QStringLiteral("DATA_CONGELAMENTO"), e.dataCongelamento);
    texto(q, QStringLiteral("SEXO"), e.sexo);
    texto(q, QStringLiteral("CODIGO_SIF"), e.codigoSif);
    parametroNumero(q, QStringLiteral("ID_LOCAL_PRODUCAO"), e.idLocalProducao);
    parametroNumero(q, QStringLiteral("ID_LINHA_PRODUCAO"), e.idLinhaProducao);
    parametroNumero(q, QStringLiteral("ID_ORDEM_VENDA"), e.idOrdemVenda);
    parametroNumero(q, QStringLiteral("ID_PALLET"), e.idPallet);
    texto(q, QStringLiteral("NOME_TERMINAL"), e.nomeTerminal);
    parametroNumero(q, QStringLiteral("PESO_PADRAO_REAL"), semZero(e.pesoPadraoReal));
    parametroNumero(q, QStringLiteral("ID_PROCESSO"), semZero(e.idProcesso));
    texto(q, QStringLiteral("AGRUPARPROCESSO"), e.agruparProcesso);
    parametroNumero(q, QStringLiteral("UTILIZA_PROCESSO_PRODUCAO"), e.utilizaProcessoProducao ? 1.0 : 0.0);
    parametroNumero(q, QStringLiteral("QTDE_VARA"), e.qtdeVara);
    parametroNumero(q, QStringLiteral("ID_RECIPIENTE_INDUSTRIAL"), semZero(e.idRecipienteIndustrial));
    parametroNumero(q, QStringLiteral("TARA_TOTAL_VARA"), e.taraTotalVara);
    parametroNumero(q, QStringLiteral("PESO_RECIPIENTE"), e.pesoRecipiente);
    parametroNumero(q, QStringLiteral("ID_RECEPCAO_ORIGEM"), semZero(e.idRecepcaoOrigem));
    parametroNumero(q, QStringLiteral("ID_RASTREIO_ORIGEM"), semZero(e.idRastreioOrigem));
    q.execSQL();
}

// The box a reprocessing replaces, as its account entry needs it.
struct CaixaSubstituida {
    QVariant produto, almoxarifado, numeroCaixa, dataProducao, peso, tipoMovimento, especieMovimento;
};

// Empty when the box no longer exists: then nothing of it is touched.
std::optional<CaixaSubstituida> caixaSubstituida(db::Database& database, const QVariant& idLoteAnterior) {
    db::Query q(database);
    q.setSql(QStringList{
        QStringLiteral(
            "SELECT L.SEQUENCIAL_PRODUTO, NVL(L.CODIGO_ALMOXARIFADO, M.CODIGO_ALMOXARIFADO) ALMOX,"),
        QStringLiteral(
            "       L.NUMERO_CAIXA, L.DATA_PRODUCAO, L.PESO, L.TIPO_MOVIMENTO, L.ESPECIE_MOVIMENTO"),
        QStringLiteral("  FROM NORDA_PCP.LOTE_ENTRADA L"),
        QStringLiteral("  LEFT JOIN NORDA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO"),
        QStringLiteral("  LEFT JOIN NORDA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = P.CODIGO_MATERIAL"),
        QStringLiteral(" WHERE L.ID_LOTE_ENTRADA = :ID_LOTE_ANTERIOR"),
    });
    parametroNumero(q, QStringLiteral("ID_LOTE_ANTERIOR"), idLoteAnterior);
    q.open();
    if (q.eof())
        return std::nullopt;
    return CaixaSubstituida{q.value(QStringLiteral("SEQUENCIAL_PRODUTO")),
                            q.value(QStringLiteral("ALMOX")),
                            q.value(QStringLiteral("NUMERO_CAIXA")),
                            q.value(QStringLiteral("DATA_PRODUCAO")),
                            q.value(QStringLiteral("PESO")),
                            q.value(QStringLiteral("TIPO_MOVIMENTO")),
                            q.value(QStringLiteral("ESPECIE_MOVIMENTO"))};
}

// The automatic production row's reading: the pre-label, its pieces and the net weight in grams.
QString stringPlc(const TEtiqueta& e) {
    return e.PreEtiquetasLeitura + u'%' +
           platform::formatFloat(QStringLiteral("00"), e.PreEtiquetaQtdePecas) + u'%' +
           platform::floatToStr(e.pesoLiquido * 1000) + u'g';
}

// What the box brings along besides its own row: the replaced box's cancellation and account
// entry, the internal labels, the automatic production. One block, so that it is written whole
// or not at all inside the recording's transaction. The block has no conditions of its own: the
// steps that do not apply are left out of its text, which is made only of constants.
void gravaDependentes(db::Database& database, const TEtiqueta& e, const QList<QVariant>& internas) {
    QStringList bloco{QStringLiteral("BEGIN")};
    std::optional<CaixaSubstituida> anterior;
    if (e.reprocessamento == 1)
        anterior = caixaSubstituida(database, e.idLoteAnteriorRep);
    if (anterior)
        bloco << QStringLiteral("  UPDATE NORDA_PCP.LOTE_ENTRADA SET REPROCESSAMENTO = 1, CANCELADO = 1")
              << QStringLiteral("   WHERE ID_LOTE_ENTRADA = :ID_LOTE_ANTERIOR;")
              << QStringLiteral("  NORDA_PCP.PKG_CONTA_CORRENTE_LOTE.INCLUIR(:ID_LOTE_ANTERIOR, NULL, NULL,")
              << QStringLiteral("    NULL, NULL, NULL, :ANT_PRODUTO, :ANT_ALMOXARIFADO, :ANT_NUMERO_CAIXA,")
              << QStringLiteral("    :ANT_DATA_PRODUCAO, :ANT_PESO, :ID_LOTE_ANTERIOR, :ANT_TIPO_MOVIMENTO,")
              << QStringLiteral("    :ANT_ESPECIE_MOVIMENTO, NULL, 'S', 0);");
    for (qsizetype i = 0; i < internas.size(); ++i)
        bloco << QStringLiteral("  UPDATE NORDA_PCP.ETIQUETA_INTERNA SET ID_LOTE_ENTRADA = :ID_LOTE_ENTRADA")
              << QStringLiteral("   WHERE ID_ETIQUETA_INTERNA = :ID_ETIQUETA_INTERNA_%1;").arg(i);
    if (e.geraProducaoAutomatica)
        bloco << QStringLiteral("  INSERT INTO NORDA_PCP.PRODUCAO_AUTOMATICA (ID_PRODUCAO_AUTOMATICA,")
              << QStringLiteral("    ID_LINHA_PRODUCAO, ID_PRE_ETIQUETA, ID_LOTE_ENTRADA, DATA_PRODUCAO,")
              << QStringLiteral(
                     "    DATA_CRIACAO, USUARIO_CRIACAO, STRING_PLC, MENSAGEM_ERRO, ID_TABELA_PCP,")
              << QStringLiteral("    ORIGEM_AUTOMATICA)")
              << QStringLiteral("  VALUES (NORDA_PCP.SQ_PRODUCAO_AUTOMATICA.NEXTVAL, :ID_LINHA_PRODUCAO,")
              << QStringLiteral("    :ID_PRE_ETIQUETA, :ID_LOTE_ENTRADA, :DATA_PRODUCAO, SYSDATE, USER,")
              << QStringLiteral("    :STRING_PLC, :MENSAGEM_ERRO, :ID_TABELA_PCP, 0);");
    if (bloco.size() == 1)
        return;
    bloco << QStringLiteral("END;");

    db::Query q(database);
    q.setSql(bloco);
    if (anterior) {
        parametroNumero(q, QStringLiteral("ID_LOTE_ANTERIOR"), e.idLoteAnteriorRep);
        parametroNumero(q, QStringLiteral("ANT_PRODUTO"), anterior->produto);
        parametroNumero(q, QStringLiteral("ANT_ALMOXARIFADO"), anterior->almoxarifado);
        texto(q, QStringLiteral("ANT_NUMERO_CAIXA"), anterior->numeroCaixa);
        db::Param& dataProducao = q.paramByName(QStringLiteral("ANT_DATA_PRODUCAO"));
        dataProducao.setDataType(db::ftDateTime);
        dataProducao.setValue(anterior->dataProducao);
        parametroNumero(q, QStringLiteral("ANT_PESO"), anterior->peso);
        parametroNumero(q, QStringLiteral("ANT_TIPO_MOVIMENTO"), anterior->tipoMovimento);
        texto(q, QStringLiteral("ANT_ESPECIE_MOVIMENTO"), anterior->especieMovimento);
    }
    for (qsizetype i = 0; i < internas.size(); ++i)
        parametroNumero(q, QStringLiteral("ID_ETIQUETA_INTERNA_%1").arg(i), internas[i]);
    if (q.findParam(QStringLiteral("ID_LOTE_ENTRADA")))
        parametroNumero(q, QStringLiteral("ID_LOTE_ENTRADA"), e.idLoteEntradaGerado);
    if (e.geraProducaoAutomatica) {
        parametroNumero(q, QStringLiteral("ID_LINHA_PRODUCAO"), e.idLinhaProducao);
        parametroNumero(q, QStringLiteral("ID_PRE_ETIQUETA"), e.PreEtiquetaID);
        q.paramByName(QStringLiteral("DATA_PRODUCAO")).setAsDate(e.dataProducao.date());
        texto(q, QStringLiteral("STRING_PLC"), stringPlc(e));
        texto(q, QStringLiteral("MENSAGEM_ERRO"), kMensagemAutomatica);
        parametroNumero(q, QStringLiteral("ID_TABELA_PCP"), e.idTabelaPcp);
    }
    q.execSQL();
}

}  // namespace

void TGeraEtiquetaTesteira::GravaLoteEntrada() {
    if (!validouEtq)
        return;
    // The undo must never reach the box of the previous label.
    etiqueta.idLoteEntradaGerado = QVariant();
    QString erro;
    bool internasAbertas = false;
    try {
        // The caller's query is read on its own thread, before the database is locked.
        QList<QVariant> internas;
        if (etiqueta.Q_EtiquetaInterna)
            naInterface([&] {
                db::Query* q = etiqueta.Q_EtiquetaInterna;
                if (!q->active())
                    return;
                internasAbertas = true;
                for (q->first(); !q->eof(); q->next())
                    internas << q->value(QStringLiteral("ID"));
            });
        db::Transaction::run(*db_, [&] {
            etiqueta.idLoteEntradaGerado =
                session::ProximoSequencial(*db_, QStringLiteral("NORDA_PCP.SQ_LOTE_ENTRADA"));
            insereLoteEntrada(*db_, etiqueta);
            // A box whose label is to come out carries a mark until it does, so that a run that
            // dies in between leaves a box the next run can resolve.
            if (etiqueta.imprimeTesteira)
                MarcaPendente(*db_, etiqueta.idLoteEntradaGerado, etiqueta.numeroCaixa,
                              etiqueta.nomeTerminal);
            try {
                gravaDependentes(*db_, etiqueta, internas);
            } catch (const std::exception& e) {
                // The block left nothing of its own behind; the box goes with its reason, and
                // the replaced box, never touched, needs no restoring.
                erro = TextoDoErro(e);
                DesfazFlags flags = undoFlags(etiqueta);
                flags.reprocessamento = 0;
                DesfazEtiqueta(*db_, flags,
                               QStringLiteral("05-Problemas ao gerar Etiqueta Testeira! \n") + erro);
            }
        });
    } catch (const std::exception& e) {
        // The whole unit was rolled back: nothing of the label stays.
        if (erro.isEmpty())
            erro = TextoDoErro(e);
    }
    // The caller's list shows what was committed; a list that fails to reopen is the caller's
    // courtesy, not the box's fault.
    if (internasAbertas)
        naInterface([this] {
            try {
                etiqueta.Q_EtiquetaInterna->close();
                etiqueta.Q_EtiquetaInterna->open();
            } catch (const std::exception&) {
            }
        });
    if (erro.isEmpty()) {
        if (etiqueta.imprimeTesteira)
            caixaPendente_ = etiqueta.idLoteEntradaGerado;
        return;
    }
    // Shown only now: a message waited on while holding the database's write lock would stall
    // every other terminal.
    mensagem(QStringLiteral("Problemas ao gerar Etiqueta Testeira! \n") + erro, 12, true);
    throw ExecucaoAbortada{};
}

}  // namespace labels
