// Printing one label of a run: the second-copy bookkeeping, then the first and the second layout,
// each a template layout or a fixed layout.
#include "db/Database.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "labels/DesfazEtiqueta.h"
#include "labels/EtapasEtiqueta.h"
#include "labels/LayoutFixo.h"
#include "labels/ParametrosEtiqueta.h"
#include "labels/PrintError.h"
#include "labels/U_EtiquetaZPL.h"
#include "labels/U_GeraEtiquetaProducao.h"
#include "ui/UiThread.h"

#include <cmath>

namespace labels {
void TGeraEtiquetaTesteira::imprime() {
    if (etiqueta.seta2ViaImpressa)
        registraSegundaVia();
    bool impressa = false;
    try {
        impressa = ImprimeLayout(false);
        if (impressa)
            impressa = ImprimeLayout(true);
    } catch (...) {
        layoutFalhou_ = true;
        if (etiqueta.seta2ViaImpressa)
            desfazSegundaVia();
        throw;
    }
    // The copy is counted (its row stays) but the box no longer shows one printed.
    if (!impressa) {
        layoutFalhou_ = true;
        if (etiqueta.seta2ViaImpressa)
            desfazSegundaVia();
    }
    etiquetaImpressa = impressa;
}

void TGeraEtiquetaTesteira::desfazSemEtiqueta(const QString& motivo) {
    if (etiquetaSaiu_)
        return;
    DesfazEtiqueta(*db_, undoFlags(etiqueta), motivo);
    caixaPendente_ = QVariant();
}

void TGeraEtiquetaTesteira::registraSegundaVia() {
    db::Transaction::run(*db_, [this] {
        marcaSegundaVia(1);
        db::Query registra(*db_);
        registra.setSql(QStringLiteral(
            "INSERT INTO NORDA_PCP.SEGUNDA_VIA (ID_SEGUNDA_VIA, ID_LOTE_ENTRADA, ID_MOTIVO_SEGUNDA_VIA, "
            "ESTACAO) "
            "VALUES (NORDA_PCP.SQ_SEGUNDA_VIA.NEXTVAL, :ID_LOTE_ENTRADA, :ID_MOTIVO_SEGUNDA_VIA, :ESTACAO)"));
        registra.paramByName(QStringLiteral("ID_LOTE_ENTRADA")).setValue(etiqueta.idLoteEntrada);
        registra.paramByName(QStringLiteral("ID_MOTIVO_SEGUNDA_VIA")).setValue(etiqueta.idMotivoSegundaVia);
        registra.paramByName(QStringLiteral("ESTACAO")).setAsString(etiqueta.nomeTerminal);
        registra.execSQL();
    });
}

void TGeraEtiquetaTesteira::desfazSegundaVia() {
    marcaSegundaVia(0);
}

void TGeraEtiquetaTesteira::marcaSegundaVia(int valor) {
    // The copy's own entry when the caller named it: a box number may also name the entry of a
    // shipped order, which printed no copy.
    const bool entrada = !etiqueta.idLoteEntrada.isNull();
    db::Query q(*db_);
    q.setSql(entrada
                 ? QStringLiteral("UPDATE NORDA_PCP.LOTE_ENTRADA SET SEGUNDA_VIA = :VALOR "
                                  "WHERE NUMERO_CAIXA = :NUMERO_CAIXA AND ID_LOTE_ENTRADA = :ID_LOTE_ENTRADA")
                 : QStringLiteral("UPDATE NORDA_PCP.LOTE_ENTRADA SET SEGUNDA_VIA = :VALOR "
                                  "WHERE NUMERO_CAIXA = :NUMERO_CAIXA"));
    parametroNumero(q, QStringLiteral("VALOR"), valor);
    q.paramByName(QStringLiteral("NUMERO_CAIXA")).setAsString(etiqueta.numeroCaixa);
    if (entrada)
        parametroNumero(q, QStringLiteral("ID_LOTE_ENTRADA"), etiqueta.idLoteEntrada);
    q.execSQL();
}

bool TGeraEtiquetaTesteira::ImprimeLayout(bool segunda) {
    double idLayout = etiqueta.idLayoutImpressao;
    if (segunda) {
        if (std::trunc(etiqueta.idLayoutImpressaoSecundaria) < 1)
            return etiquetaImpressa = true;
        idLayout = etiqueta.idLayoutImpressaoSecundaria;
    }
    const QString chave = ChaveLayout(idLayout);
    auto lido = cabecalhos_.constFind(chave);
    if (lido == cabecalhos_.cend()) {
        db::Query q(*db_);
        q.setSql(
            QStringLiteral("SELECT ID_LAYOUT_EXP, DESCRICAO, PREFIXO, EXTENSAO, TIPO, ID_IDIOMA, SQL, ATIVO, "
                           "NVL(NOVO_LAYOUT, 0) NOVO_LAYOUT FROM NORDA_VEN.LAYOUT_EXP WHERE ID_LAYOUT_EXP = "
                           ":ID_LAYOUT_EXP"));
        q.paramByName(QStringLiteral("ID_LAYOUT_EXP")).setValue(idLayout);
        q.open();
        if (q.eof()) {
            const QString texto =
                QStringLiteral("Verifique a existência do Layout Informado(") + chave + QStringLiteral(")!");
            // No label of the box came out with this layout: its box goes, as for any other.
            desfazSemEtiqueta(QStringLiteral("03-") + texto);
            mensagem(texto, 20, true);
            throw ExecucaoAbortada{};
        }
        CabecalhoLayout cabecalho;
        cabecalho.idLayoutExp = q.value(QStringLiteral("ID_LAYOUT_EXP")).toDouble();
        cabecalho.descricao = q.value(QStringLiteral("DESCRICAO")).toString();
        cabecalho.ativo = q.value(QStringLiteral("ATIVO"));
        cabecalho.sql = q.value(QStringLiteral("SQL")).toString();
        cabecalho.modelo = q.value(QStringLiteral("NOVO_LAYOUT")).toInt() == 1;
        lido = cabecalhos_.insert(chave, cabecalho);
    }
    if (lido->modelo)
        etiquetaImpressa = imprimeModelo(idLayout, lido->sql);
    else
        etiquetaImpressa = imprimeFixo(*lido);
    return etiquetaImpressa;
}

bool TGeraEtiquetaTesteira::imprimeModelo(double idLayout, const QString& sqlDoLayout) {
    try {
        // The names of the query that will run; a replacement query may name others than the
        // layout's own, and each needs its value.
        QStringList nomes = ParametrosDoSql(sqlDoLayout);
        if (!etiqueta.sqlFixaImpressao.trimmed().isEmpty())
            nomes += ParametrosDoSql(etiqueta.sqlFixaImpressao);
        const TParametrosEtiquetaList lista = MontaParametrosEtiqueta(
            *db_, etiqueta, nomes, quantidadeEtiquetasInternas, parametrosAdicionais());
        if (resolucao_.isEmpty())
            resolucao_ = ResolucaoDaEstacao(*db_);
        return lista.ImprimeEtiquetaLayout(*db_, etiqueta.portaImpressora, etiqueta.sqlFixaImpressao,
                                           resolucao_, idLayout, &envio_);
    } catch (const std::exception& e) {
        // A box recorded for a label that did not come out would be a box nobody can find: it
        // goes, with the reason, as it does for fixed layouts. Once a label of it came out, it
        // stays, and the failure is only told.
        const QString texto = TextoDoErro(e);
        if (dynamic_cast<const PrintError*>(&e))
            desfazSemEtiqueta(QStringLiteral("04-Falha na impressão"));
        else if (dynamic_cast<const SemDadosError*>(&e))
            desfazSemEtiqueta(QStringLiteral("02-") + texto);
        else
            desfazSemEtiqueta(QStringLiteral("03-") + texto);
        mensagem(texto, 20, true);
    }
    return false;
}

bool TGeraEtiquetaTesteira::imprimeFixo(const CabecalhoLayout& cabecalho) {
    const bool desfaz = !etiquetaSaiu_;
    const bool impresso = ImprimeLayoutFixo(
        *db_, etiqueta, cabecalho,
        [this](const QString& texto, int tamanho) { mensagem(texto, tamanho, true); }, &envio_, desfaz);
    // A failure has undone the box, and its mark with it.
    if (!impresso && desfaz)
        caixaPendente_ = QVariant();
    return impresso;
}

QList<QPair<QString, QString>> TGeraEtiquetaTesteira::parametrosAdicionais() {
    QList<QPair<QString, QString>> lista;
    if (!etiqueta.Q_ParametrosAdicionais)
        return lista;
    // The lambda fills a local list by reference, so naInterface has to finish it before this
    // method returns.
    naInterface([&] {
        db::Query* q = etiqueta.Q_ParametrosAdicionais;
        if (!q->active())
            q->open();
        // Rewinding first gives the whole list on every call, including the one for the second
        // layout, when the previous pass has left the cursor at the end.
        for (q->first(); !q->eof(); q->next())
            lista.append({q->value(QStringLiteral("PARAMETRO")).toString(),
                          q->value(QStringLiteral("VALOR")).toString()});
    });
    return lista;
}

}  // namespace labels
