#pragma once
// Undoing what the label thread recorded for a label whose recording or printing failed, so that
// no shelf position, box or reprocessing stays behind for a label that never came out, and the
// database keeps the reason the label was cancelled.

#include <QString>
#include <QVariant>

namespace db {
class Database;
}  // namespace db

namespace labels {

struct TEtiqueta;

// The flags of the label record that switched the recording steps, and the keys those steps
// produced. Each undo step is switched by the flag of the step it reverses.
struct DesfazFlags {
    bool atualizaPrateleira = false;  // a shelf position was given to the box
    bool geraLoteEntrada = false;     // the box was recorded as a lot entry
    int reprocessamento = 0;          // 1 = the box replaced the box idLoteAnteriorRep
    QVariant idLoteEntradaGerado;     // the lot entry recorded for the label
    QVariant idLoteAnteriorRep;       // the box it replaced
};

// The flags and keys of the label record as they stand.
DesfazFlags undoFlags(const TEtiqueta& etiqueta);

// Reverses the recording of `etiqueta` on `database` and commits, in one unit of work, joining an
// open transaction of the caller (which then commits or rolls back). `motivo` is kept by the
// database as the reason the label was not printed. With every flag off it touches nothing.
// Database errors reach the caller.
void DesfazEtiqueta(db::Database& database, const DesfazFlags& etiqueta, const QString& motivo);

}  // namespace labels
