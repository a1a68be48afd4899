// The undo of a failed label.
#include "labels/DesfazEtiqueta.h"

#include "db/Database.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "labels/TEtiqueta.h"

namespace labels {
namespace {

void liberaPrateleira(db::Database& database, const QVariant& idLoteEntrada) {
    db::Query q(database);
    q.setSql(
        QStringLiteral("UPDATE NORDA_PCP.ITEM_PRATELEIRA SET ID_LOTE_ENTRADA = NULL "
                       "WHERE ID_LOTE_ENTRADA = :ID_LOTE_ENTRADA"));
    q.paramByName(QStringLiteral("ID_LOTE_ENTRADA")).setValue(idLoteEntrada);
    q.execSQL();
}

// The package variables tell the database's delete trigger that the label is being cancelled by
// its own printing, and why; they are reset whatever happens, as they outlive the block.
void excluiLoteEntrada(db::Database& database, const QVariant& idLoteEntrada, const QString& motivo) {
    db::Query q(database);
    q.setSql(QStringList{
        QStringLiteral("BEGIN"),
        QStringLiteral("  NORDA_PCP.PKG_LOTE_ENTRADA.V_CANCELANDO_IMPRESSAO := 1;"),
        QStringLiteral("  NORDA_PCP.PKG_LOTE_ENTRADA.V_MOTIVO_NAO_IMPRESSAO := :MOTIVO;"),
        // What the recording attached to the box goes with it, so that nothing points to a box
        // that is not there.
        QStringLiteral(
            "  DELETE FROM NORDA_PCP.LOTE_ENTRADA_LOTE_ABATE WHERE ID_LOTE_ENTRADA = :ID_LOTE_ENTRADA;"),
        QStringLiteral("  UPDATE NORDA_PCP.ETIQUETA_INTERNA SET ID_LOTE_ENTRADA = NULL"),
        QStringLiteral("   WHERE ID_LOTE_ENTRADA = :ID_LOTE_ENTRADA;"),
        QStringLiteral(
            "  DELETE FROM NORDA_PCP.PRODUCAO_AUTOMATICA WHERE ID_LOTE_ENTRADA = :ID_LOTE_ENTRADA;"),
        QStringLiteral("  DELETE FROM NORDA_PCP.ETIQUETA_PENDENTE WHERE ID_LOTE_ENTRADA = :ID_LOTE_ENTRADA;"),
        QStringLiteral("  DELETE FROM NORDA_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = :ID_LOTE_ENTRADA;"),
        QStringLiteral("  NORDA_PCP.PKG_LOTE_ENTRADA.V_CANCELANDO_IMPRESSAO := 0;"),
        QStringLiteral("EXCEPTION WHEN OTHERS THEN"),
        QStringLiteral("  NORDA_PCP.PKG_LOTE_ENTRADA.V_CANCELANDO_IMPRESSAO := 0;"),
        QStringLiteral("  RAISE;"),
        QStringLiteral("END;"),
    });
    q.paramByName(QStringLiteral("MOTIVO")).setAsString(motivo);
    q.paramByName(QStringLiteral("ID_LOTE_ENTRADA")).setValue(idLoteEntrada);
    q.execSQL();
}

// The replaced box counts again, and the account entry its replacement wrote today goes.
void restauraCaixaReprocessada(db::Database& database, const QVariant& idLoteAnterior) {
    db::Query q(database);
    q.setSql(
        QStringLiteral("UPDATE NORDA_PCP.LOTE_ENTRADA SET REPROCESSAMENTO = 0, CANCELADO = 0 "
                       "WHERE ID_LOTE_ENTRADA = :ID_LOTE_ANTERIOR"));
    q.paramByName(QStringLiteral("ID_LOTE_ANTERIOR")).setValue(idLoteAnterior);
    q.execSQL();

    db::Query conta(database);
    conta.setSql(QStringList{
        QStringLiteral("DELETE FROM NORDA_PCP.CONTA_CORRENTE_LOTE"),
        QStringLiteral(" WHERE ID_CONTA_CORRENTE_LOTE ="),
        QStringLiteral("       (SELECT MAX(ID_CONTA_CORRENTE_LOTE) FROM NORDA_PCP.CONTA_CORRENTE_LOTE"),
        QStringLiteral("         WHERE ID_LOTE_ENTRADA = :ID_LOTE_ANTERIOR"),
        QStringLiteral("           AND DATA_CRIACAO BETWEEN TRUNC(SYSDATE) AND TRUNC(SYSDATE) + 0.99999)"),
    });
    conta.paramByName(QStringLiteral("ID_LOTE_ANTERIOR")).setValue(idLoteAnterior);
    conta.execSQL();
}

}  // namespace

DesfazFlags undoFlags(const TEtiqueta& e) {
    return {e.atualizaPrateleira, e.geraLoteEntrada, e.reprocessamento, e.idLoteEntradaGerado,
            e.idLoteAnteriorRep};
}

void DesfazEtiqueta(db::Database& database, const DesfazFlags& etiqueta, const QString& motivo) {
    const bool reprocessada = etiqueta.reprocessamento == 1;
    if (!etiqueta.atualizaPrateleira && !etiqueta.geraLoteEntrada && !reprocessada)
        return;  // nothing was recorded: nothing to write, nothing to commit
    db::Transaction::run(database, [&] {
        if (etiqueta.atualizaPrateleira)
            liberaPrateleira(database, etiqueta.idLoteEntradaGerado);
        if (etiqueta.geraLoteEntrada)
            excluiLoteEntrada(database, etiqueta.idLoteEntradaGerado, motivo);
        if (reprocessada)
            restauraCaixaReprocessada(database, etiqueta.idLoteAnteriorRep);
    });
}

}  // namespace labels
