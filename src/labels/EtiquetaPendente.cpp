// The pending marks of recorded boxes and their resolution after a run died.
#include "labels/EtiquetaPendente.h"

#include "db/Database.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "labels/DesfazEtiqueta.h"
#include "labels/EtapasEtiqueta.h"
#include "platform/System.h"

#include <QDateTime>

namespace labels {
namespace {

// The letter must match the literal 'G' that MarcaPendente inserts. A mark in any other state is
// read as kept, so only a 'G' mark can lead to its box being taken out.
const QString kGravada = QStringLiteral("G");
const QString kEnviando = QStringLiteral("E");

struct Marca {
    PendenciaResolvida pendencia;
    QString situacao;
    QString processo;
    double minutos = 0;  // its age by the database's clock
};

QList<Marca> marcas(db::Database& database) {
    db::Query q(database);
    // Fields are read below by position, so the column order matters. SYSDATE comes with each row
    // so that the age does not depend on the terminal's clock.
    q.setSql(QStringLiteral(
        "SELECT ID_LOTE_ENTRADA, NUMERO_CAIXA, SITUACAO, ESTACAO, MAQUINA, PROCESSO, DATA_CRIACAO, "
        "SYSDATE AGORA FROM NORDA_PCP.ETIQUETA_PENDENTE ORDER BY ID_LOTE_ENTRADA"));
    q.open();
    QList<Marca> lidas;
    for (; !q.eof(); q.next()) {
        Marca m;
        m.pendencia.idLoteEntrada = q.field(0).asFloat();
        m.pendencia.numeroCaixa = q.field(1).asString();
        m.situacao = q.field(2).asString().trimmed();
        m.pendencia.estacao = q.field(3).asString();
        m.pendencia.maquina = q.field(4).asString();
        m.processo = q.field(5).asString();
        m.pendencia.mantida = m.situacao != kGravada;
        // Dividing as a double keeps the fraction: 930 seconds give 15.5 minutes, past the limit
        // of 15, while 900 give exactly 15, which does not yet count as past it.
        m.minutos = static_cast<double>(q.field(6).asDateTime().secsTo(q.field(7).asDateTime())) / 60;
        lidas.append(m);
    }
    return lidas;
}

// A yes or no from processRunning decides alone, so a run known to be alive keeps its mark however
// old it is. Age counts only when there is no answer.
bool execucaoAcabou(const Marca& m) {
    if (const std::optional<bool> rodando = platform::System::processRunning(m.processo))
        return !*rodando;
    return m.minutos > kMinutosPendenciaOutraMaquina;
}

// What the undo needs of the box: whether it replaced another box.
DesfazFlags desfazCaixa(db::Database& database, double idLoteEntrada, bool& existe) {
    db::Query q(database);
    q.setSql(
        QStringLiteral("SELECT NVL(REPROCESSAMENTO, 0) REPROCESSAMENTO, ID_LOTE_ANTERIOR "
                       "FROM NORDA_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = :ID_LOTE_ENTRADA"));
    parametroNumero(q, QStringLiteral("ID_LOTE_ENTRADA"), idLoteEntrada);
    q.open();
    // When the box's row is gone the flags keep their defaults and the caller skips the undo,
    // though the mark is still removed.
    existe = !q.eof();
    DesfazFlags flags;
    flags.geraLoteEntrada = true;
    // A shelf position the box may hold goes back; none held, nothing changes.
    flags.atualizaPrateleira = true;
    flags.idLoteEntradaGerado = idLoteEntrada;
    if (existe) {
        flags.reprocessamento = static_cast<int>(q.field(0).asInteger());
        flags.idLoteAnteriorRep = q.field(1).value();
    }
    return flags;
}

// True when this call took the mark: another terminal resolving at the same time finds it gone.
bool tomaMarca(db::Database& database, const Marca& m) {
    db::Query q(database);
    // The state and process read earlier are compared again here. If the run went from 'G' to 'E'
    // in the meantime, no row matches and the box is left alone. NVL lets two null processes
    // match, which a plain = would not.
    q.setSql(
        QStringLiteral("DELETE FROM NORDA_PCP.ETIQUETA_PENDENTE WHERE ID_LOTE_ENTRADA = :ID_LOTE_ENTRADA "
                       "AND SITUACAO = :SITUACAO AND NVL(PROCESSO, ' ') = NVL(:PROCESSO, ' ')"));
    parametroNumero(q, QStringLiteral("ID_LOTE_ENTRADA"), m.pendencia.idLoteEntrada);
    q.paramByName(QStringLiteral("SITUACAO")).setAsString(m.situacao);
    q.paramByName(QStringLiteral("PROCESSO")).setAsString(m.processo);
    q.execSQL();
    return q.rowsAffected() == 1;
}

}  // namespace

void MarcaPendente(db::Database& database, const QVariant& idLoteEntrada, const QString& numeroCaixa,
                   const QString& estacao) {
    db::Query q(database);
    q.setSql(QStringLiteral(
        "INSERT INTO NORDA_PCP.ETIQUETA_PENDENTE (ID_LOTE_ENTRADA, NUMERO_CAIXA, SITUACAO, ESTACAO, "
        "MAQUINA, PROCESSO, DATA_CRIACAO) VALUES (:ID_LOTE_ENTRADA, :NUMERO_CAIXA, 'G', :ESTACAO, "
        ":MAQUINA, :PROCESSO, SYSDATE)"));
    parametroNumero(q, QStringLiteral("ID_LOTE_ENTRADA"), idLoteEntrada);
    q.paramByName(QStringLiteral("NUMERO_CAIXA")).setAsString(numeroCaixa);
    q.paramByName(QStringLiteral("ESTACAO")).setAsString(estacao.left(60));
    q.paramByName(QStringLiteral("MAQUINA")).setAsString(platform::System::hostName().left(255));
    // Stored uncut, unlike the two names above: execucaoAcabou later hands this text back to
    // processRunning.
    q.paramByName(QStringLiteral("PROCESSO")).setAsString(platform::System::processIdentity());
    q.execSQL();
}

// From this commit on, a run that dies leaves its box in the record, even if it died before the
// first byte left.
void MarcaEnviando(db::Database& database, const QVariant& idLoteEntrada) {
    db::Query q(database);
    q.setSql(
        QStringLiteral("UPDATE NORDA_PCP.ETIQUETA_PENDENTE SET SITUACAO = 'E' "
                       "WHERE ID_LOTE_ENTRADA = :ID_LOTE_ENTRADA"));
    parametroNumero(q, QStringLiteral("ID_LOTE_ENTRADA"), idLoteEntrada);
    db::Transaction::run(database, [&] { q.execSQL(); });
}

// Deleting a mark that is already gone changes nothing, so a repeated call is harmless.
void LiberaPendente(db::Database& database, const QVariant& idLoteEntrada) {
    db::Query q(database);
    q.setSql(
        QStringLiteral("DELETE FROM NORDA_PCP.ETIQUETA_PENDENTE WHERE ID_LOTE_ENTRADA = :ID_LOTE_ENTRADA"));
    parametroNumero(q, QStringLiteral("ID_LOTE_ENTRADA"), idLoteEntrada);
    db::Transaction::run(database, [&] { q.execSQL(); });
}

QList<PendenciaResolvida> ResolvePendentes(db::Database& database) {
    QList<PendenciaResolvida> resolvidas;
    for (const Marca& m : marcas(database)) {
        if (!execucaoAcabou(m))
            continue;
        bool tomada = false;
        // Taking the mark and undoing the box share one transaction. The mark is taken first, so a
        // terminal that loses the race touches nothing, and if the undo fails the mark comes back
        // for a later run.
        db::Transaction::run(database, [&] {
            tomada = tomaMarca(database, m);
            // This leaves only the lambda, so for a kept box the mark's deletion is still
            // committed.
            if (!tomada || m.pendencia.mantida)
                return;
            bool existe = false;
            const DesfazFlags flags = desfazCaixa(database, m.pendencia.idLoteEntrada, existe);
            if (existe)
                DesfazEtiqueta(database, flags, MotivoExecucaoInterrompida(m.pendencia));
        });
        // Checked after the transaction has ended, so a mark whose resolution threw is not
        // reported.
        if (tomada)
            resolvidas.append(m.pendencia);
    }
    return resolvidas;
}

// Station P1 on machine PC2 ends the text with "(estação P1, máquina PC2)". DesfazEtiqueta
// receives it as the reason.
QString MotivoExecucaoInterrompida(const PendenciaResolvida& p) {
    return QStringLiteral("07-Execução interrompida antes da impressão da etiqueta (estação ") + p.estacao +
           QStringLiteral(", máquina ") + p.maquina + u')';
}

// A kept box is still recorded, so the operator is asked for a second copy of its label, not for a
// new box.
QString TextoResolucao(const PendenciaResolvida& p) {
    if (p.mantida)
        return QStringLiteral("A impressão da etiqueta da caixa ") + p.numeroCaixa +
               QStringLiteral(" foi interrompida (estação ") + p.estacao +
               QStringLiteral(
                   ") e a etiqueta pode não ter saído. A caixa foi mantida: confira a "
                   "impressora e, se faltar, imprima a segunda via.");
    return QStringLiteral("A caixa ") + p.numeroCaixa +
           QStringLiteral(" foi retirada da produção: a execução (estação ") + p.estacao +
           QStringLiteral(") terminou antes de imprimir a sua etiqueta.");
}

}  // namespace labels
