#pragma once
// The label's values under the parameter names a layout's data query may use. Only the names the
// query names are looked up, so a label does not pay for lookups its layout never asked for.

#include "labels/TEtiqueta.h"
#include "labels/U_EtiquetaZPL.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace db {
class Database;
}  // namespace db

namespace labels {

// Which printing asks: template layouts, or fixed layouts (whose vocabulary is a little smaller,
// carries the expiry date without its time and falls back to the record's company).
enum class UsoParametros { Modelo, Fixo };

// The standard parameter `nome` (any case) for `etiqueta`, or nothing when the vocabulary has no
// such name. `quantidadeInternas` is the number of internal labels requested (internal runs).
// Database errors of the lookups reach the caller.
std::optional<TParametrosEtiqueta> ParametroPadrao(db::Database& database, const TEtiqueta& etiqueta,
                                                   const QString& nome, UsoParametros uso,
                                                   int quantidadeInternas = 0);

// The list for a template layout: the standard parameters among `nomesDoSql`, then the caller's
// additional parameters (name, value as text); a name already in the list keeps its first entry.
TParametrosEtiquetaList MontaParametrosEtiqueta(db::Database& database, const TEtiqueta& etiqueta,
                                                const QStringList& nomesDoSql, int quantidadeInternas,
                                                const QList<QPair<QString, QString>>& adicionais);

// The names of the parameters of a statement, in order of first use.
QStringList ParametrosDoSql(const QString& sql);

}  // namespace labels
