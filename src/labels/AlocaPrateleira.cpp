// Giving a recorded box a shelf position. Positions are filled layer by layer (ORDEM); once the
// last position of a shelf number is taken, the gaps are filled from the lowest layer up. The
// pick and its update are one unit of work, and the update only takes a position that is still
// free, so two terminals never put their boxes in the same position.
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "labels/DesfazEtiqueta.h"
#include "labels/EtapasEtiqueta.h"
#include "labels/U_EtiquetaZPL.h"
#include "labels/U_GeraEtiquetaProducao.h"

#include <optional>

namespace labels {
namespace {

// Another terminal may take a picked position between the pick and the update on a server back
// end; a few new picks settle that, more would mean something else is wrong.
constexpr int kTentativas = 20;

// The candidate shelves: the product's own, or the loose ones. Only these constant conditions
// reach the statements' text.
QString candidatas(bool doProduto, const QString& alias) {
    return doProduto ? alias + QStringLiteral(".SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO")
                     : alias + QStringLiteral(".SEQUENCIAL_PRODUTO IS NULL");
}

struct Alocacao {
    db::Database& database;
    bool doProduto;
    double produto;

    std::optional<QVariant> primeiro(const QStringList& sql) const {
        db::Query q(database);
        q.setSql(sql);
        if (db::Param* p = q.findParam(QStringLiteral("SEQUENCIAL_PRODUTO")))
            p->setAsFloat(produto);
        q.open();
        if (q.eof())
            return std::nullopt;
        return q.field(0).value();
    }

    // Full when the last position (highest key) of any shelf number holds a box.
    bool cheias() const {
        return primeiro(
                   {
                       QStringLiteral("SELECT I.ID_ITEM_PRATELEIRA FROM NORDA_PCP.ITEM_PRATELEIRA I"),
                       QStringLiteral("  JOIN NORDA_PCP.PRATELEIRA P ON P.ID_PRATELEIRA = I.ID_PRATELEIRA"),
                       QStringLiteral(" WHERE ") + candidatas(doProduto, QStringLiteral("P")),
                       QStringLiteral("   AND I.ID_LOTE_ENTRADA IS NOT NULL"),
                       QStringLiteral("   AND I.ID_ITEM_PRATELEIRA IN (SELECT MAX(I2.ID_ITEM_PRATELEIRA)"),
                       QStringLiteral("         FROM NORDA_PCP.ITEM_PRATELEIRA I2"),
                       QStringLiteral(
                           "         JOIN NORDA_PCP.PRATELEIRA P2 ON P2.ID_PRATELEIRA = I2.ID_PRATELEIRA"),
                       QStringLiteral("        WHERE ") + candidatas(doProduto, QStringLiteral("P2")),
                       QStringLiteral("        GROUP BY P2.NUMERO_PRATELEIRA)"),
                   })
            .has_value();
    }

    // Full: on each shelf number, the free positions of its lowest free layer.
    // Not full: the free positions of the layer after the highest one in use.
    std::optional<QVariant> posicaoLivre(bool cheia) const {
        QStringList sql{
            QStringLiteral("SELECT I.ID_ITEM_PRATELEIRA FROM NORDA_PCP.ITEM_PRATELEIRA I"),
            QStringLiteral("  JOIN NORDA_PCP.PRATELEIRA P ON P.ID_PRATELEIRA = I.ID_PRATELEIRA"),
            QStringLiteral(" WHERE ") + candidatas(doProduto, QStringLiteral("P")),
            QStringLiteral("   AND I.ID_LOTE_ENTRADA IS NULL"),
        };
        if (cheia)
            sql << QStringLiteral("   AND I.ORDEM = (SELECT MIN(I2.ORDEM) FROM NORDA_PCP.ITEM_PRATELEIRA I2")
                << QStringLiteral(
                       "         JOIN NORDA_PCP.PRATELEIRA P2 ON P2.ID_PRATELEIRA = I2.ID_PRATELEIRA")
                << QStringLiteral("        WHERE ") + candidatas(doProduto, QStringLiteral("P2"))
                << QStringLiteral("          AND I2.ID_LOTE_ENTRADA IS NULL")
                << QStringLiteral("          AND P2.NUMERO_PRATELEIRA = P.NUMERO_PRATELEIRA)");
        else
            sql << QStringLiteral("   AND I.ORDEM = (SELECT NVL(MAX(I2.ORDEM), 0) + 1")
                << QStringLiteral("         FROM NORDA_PCP.ITEM_PRATELEIRA I2")
                << QStringLiteral(
                       "         JOIN NORDA_PCP.PRATELEIRA P2 ON P2.ID_PRATELEIRA = I2.ID_PRATELEIRA")
                << QStringLiteral("        WHERE ") + candidatas(doProduto, QStringLiteral("P2"))
                << QStringLiteral("          AND I2.ID_LOTE_ENTRADA IS NOT NULL)");
        sql << QStringLiteral(" ORDER BY P.CORREDOR, P.NUMERO_PRATELEIRA, I.ID_ITEM_PRATELEIRA");
        return primeiro(sql);
    }

    // Takes the position when it is still free; false when another terminal took it first.
    bool ocupa(const QVariant& posicao, const QVariant& idLoteEntrada) const {
        db::Query q(database);
        q.setSql(QStringList{
            QStringLiteral("UPDATE NORDA_PCP.ITEM_PRATELEIRA SET ID_LOTE_ENTRADA = :ID_LOTE_ENTRADA"),
            QStringLiteral(" WHERE ID_ITEM_PRATELEIRA = :ID_ITEM_PRATELEIRA AND ID_LOTE_ENTRADA IS NULL"),
        });
        q.paramByName(QStringLiteral("ID_LOTE_ENTRADA")).setAsFloat(idLoteEntrada.toDouble());
        q.paramByName(QStringLiteral("ID_ITEM_PRATELEIRA")).setAsFloat(posicao.toDouble());
        q.execSQL();
        return q.rowsAffected() > 0;
    }
};

// The box of that number; none when there is no such box. Two boxes of one number would put one
// of them on the shelf at random: refused.
std::optional<QVariant> caixaDoNumero(db::Database& database, const QString& numeroCaixa) {
    db::Query q(database);
    q.setSql(QStringLiteral(
        "SELECT ID_LOTE_ENTRADA FROM NORDA_PCP.LOTE_ENTRADA WHERE NUMERO_CAIXA = :NUMERO_CAIXA"));
    q.paramByName(QStringLiteral("NUMERO_CAIXA")).setAsString(numeroCaixa);
    q.open();
    if (q.eof())
        return std::nullopt;
    if (q.recordCount() > 1)
        throw db::DatabaseError(QStringLiteral("Existe mais de uma caixa com o número ") + numeroCaixa +
                                QStringLiteral("; a prateleira não foi alocada."));
    return q.field(0).value();
}

// `gravada`: the box this label recorded, if it recorded one; it is the box even when its number
// is shared (labels numbered "ISENTO").
void alocaPosicao(db::Database& database, bool doProduto, double produto, const QVariant& gravada,
                  const QString& numeroCaixa) {
    const std::optional<QVariant> caixa =
        gravada.isNull() ? caixaDoNumero(database, numeroCaixa) : std::optional<QVariant>(gravada);
    if (!caixa)
        return;
    const Alocacao alocacao{database, doProduto, produto};
    const bool cheia = alocacao.cheias();
    for (int tentativa = 0; tentativa < kTentativas; ++tentativa) {
        const std::optional<QVariant> posicao = alocacao.posicaoLivre(cheia);
        if (!posicao || alocacao.ocupa(*posicao, *caixa))
            return;
    }
    throw db::DatabaseError(QStringLiteral("Nenhuma posição livre de prateleira pôde ser ocupada."));
}

}  // namespace

void TGeraEtiquetaTesteira::AlocaPrateleira() {
    if (!validouEtq)
        return;
    const bool doProduto = etiqueta.tipoPrateleira == u"P";
    if (!doProduto && etiqueta.tipoPrateleira != u"A")
        return;  // no shelves for other kinds
    QString erro;
    try {
        const QVariant gravada = etiqueta.geraLoteEntrada ? etiqueta.idLoteEntradaGerado : QVariant();
        db::Transaction::run(*db_, [&] {
            alocaPosicao(*db_, doProduto, etiqueta.sequencialProduto, gravada, etiqueta.numeroCaixa);
        });
    } catch (const std::exception& e) {
        erro = TextoDoErro(e);
    }
    if (erro.isEmpty())
        return;
    // The box is gone, so its label must not come out: the run goes on with the next one.
    desfazSemEtiqueta(QStringLiteral("01-") + erro);
    validouEtq = false;
    mensagem(QStringLiteral("Problemas ao gerar Etiqueta Testeira! \n") + erro, 12, true);
}

}  // namespace labels
