#pragma once
// What the label thread's steps share inside the engine.

#include "db/Param.h"
#include "db/Query.h"

#include <QString>
#include <QVariant>

namespace labels {

// A number parameter of a recording statement: typed before it is set, so a value of the wrong kind
// fails here rather than being stored as something else; a null value stays null.
inline void parametroNumero(db::Query& q, const QString& nome, const QVariant& valor) {
    db::Param& p = q.paramByName(nome);
    p.setDataType(db::ftFloat);
    p.setValue(valor);
}

// Thrown by a step that has shown its message and ends the whole run.
struct ExecucaoAbortada {};

}  // namespace labels
