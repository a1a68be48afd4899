// Linking a recorded box to the slaughter lots its pieces came from. The whole list is one unit of
// work: a box never keeps part of its origin.
#include "db/Database.h"
#include "db/Param.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "labels/DesfazEtiqueta.h"
#include "labels/EtapasEtiqueta.h"
#include "labels/U_EtiquetaZPL.h"
#include "labels/U_GeraEtiquetaProducao.h"

namespace labels {
namespace {

// Adds the pieces to the box's row for the lot, or makes that row. Two entries of the list for one
// lot add up in one row.
void vinculaLote(db::Database& database, const QVariant& idLoteEntrada, const TLoteAbate& lote) {
    db::Query soma(database);
    soma.setSql(QStringList{
        QStringLiteral("UPDATE NORDA_PCP.LOTE_ENTRADA_LOTE_ABATE"),
        QStringLiteral("   SET QUANTIDADE_PECA = QUANTIDADE_PECA + :QUANTIDADE_PECA"),
        QStringLiteral(" WHERE ID_LOTE_ENTRADA = :ID_LOTE_ENTRADA AND ID_LOTE_ABATE = :ID_LOTE_ABATE"),
    });
    parametroNumero(soma, QStringLiteral("QUANTIDADE_PECA"), lote.quantidadePeca);
    parametroNumero(soma, QStringLiteral("ID_LOTE_ENTRADA"), idLoteEntrada);
    parametroNumero(soma, QStringLiteral("ID_LOTE_ABATE"), lote.idLoteAbate);
    soma.execSQL();
    if (soma.rowsAffected() > 0)
        return;
    db::Query insere(database);
    insere.setSql(QStringList{
        QStringLiteral("INSERT INTO NORDA_PCP.LOTE_ENTRADA_LOTE_ABATE (ID_LOTE_ENTRADA_LOTE_ABATE,"),
        QStringLiteral("  ID_LOTE_ENTRADA, ID_LOTE_ABATE, QUANTIDADE_PECA)"),
        QStringLiteral(
            "VALUES (NORDA_PCP.SQ_LOTE_ENTRADA_LOTE_ABATE.NEXTVAL, :ID_LOTE_ENTRADA, :ID_LOTE_ABATE,"),
        QStringLiteral("  :QUANTIDADE_PECA)"),
    });
    parametroNumero(insere, QStringLiteral("ID_LOTE_ENTRADA"), idLoteEntrada);
    parametroNumero(insere, QStringLiteral("ID_LOTE_ABATE"), lote.idLoteAbate);
    parametroNumero(insere, QStringLiteral("QUANTIDADE_PECA"), lote.quantidadePeca);
    insere.execSQL();
}

}  // namespace

void TGeraEtiquetaTesteira::VinculaLoteAbate() {
    if (!validouEtq)
        return;
    // The list is used once: the run's later labels find none and link nothing.
    const QList<TLoteAbate> lotes = std::exchange(etiqueta.listaLoteAbate, {});
    QString erro;
    try {
        db::Transaction::run(*db_, [&] {
            for (const TLoteAbate& lote : lotes)
                vinculaLote(*db_, etiqueta.idLoteEntradaGerado, lote);
        });
    } catch (const std::exception& e) {
        erro = TextoDoErro(e);
    }
    if (erro.isEmpty())
        return;
    // Shown once no link is held locked any more.
    const QString texto = QStringLiteral("Problemas ao gerar Etiqueta Testeira! \n") + erro;
    mensagem(texto, 12, true);
    desfazSemEtiqueta(QStringLiteral("06-") + texto);
    throw ExecucaoAbortada{};
}

}  // namespace labels
