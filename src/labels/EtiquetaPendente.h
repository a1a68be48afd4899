#pragma once
// The mark a recorded box carries until a label of it came out of a printer. A box is in the
// production record exactly when one of its labels came out; a run that records a box and then dies
// (the process killed, the terminal switched off) before its label is out would leave a box nobody
// can find. So the box is recorded together with a pending mark, the mark says when its label starts
// to leave, and it goes once the label is out. The next run on the database resolves the marks whose
// run is gone: a box whose label never left is taken out of the record with its reason; a box whose
// label was leaving is kept and named, as its label may be at the printer.

#include <QList>
#include <QString>
#include <QVariant>

namespace db {
class Database;
}  // namespace db

namespace labels {

// Writes the mark of a box just recorded, in the recording's transaction (joins it).
void MarcaPendente(db::Database& database, const QVariant& idLoteEntrada, const QString& numeroCaixa,
                   const QString& estacao);
// The box's label is about to leave for the printer; committed before the first byte leaves.
void MarcaEnviando(db::Database& database, const QVariant& idLoteEntrada);
// A label of the box came out: the mark goes (joins an open transaction, else commits).
void LiberaPendente(db::Database& database, const QVariant& idLoteEntrada);

// How long a mark of another machine's run must be old before it counts as the mark of a dead run: a
// live run holds its mark only for the seconds its label takes, every wait on a printer being bounded.
inline constexpr int kMinutosPendenciaOutraMaquina = 15;

struct PendenciaResolvida {
    double idLoteEntrada = 0;
    QString numeroCaixa;
    QString estacao;
    QString maquina;
    bool mantida = false;  // kept: its label was leaving when its run ended
};

// Resolves every mark whose run is gone: runs of this machine that no longer run, and marks of other
// machines older than kMinutosPendenciaOutraMaquina. Each mark is resolved once, whoever else resolves
// at the same time. Returns what it resolved, in box order. Database errors reach the caller.
QList<PendenciaResolvida> ResolvePendentes(db::Database& database);

// The operator's text of a resolved mark.
QString TextoResolucao(const PendenciaResolvida& pendencia);

// The reason kept with a box taken out of the record because its run died before its label left.
QString MotivoExecucaoInterrompida(const PendenciaResolvida& pendencia);

}  // namespace labels
