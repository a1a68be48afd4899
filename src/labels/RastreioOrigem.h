#pragma once
// The traceability origin of a received raw-material item: how much of it came in and how much
// production has already drawn from it, so that a label cannot claim more than was received.

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace db {
class Database;
}  // namespace db

namespace labels {

struct TRastreioOrigem {
    double idOrdemRecebimento = 0;  // the reception (id_recepcao_produto)
    QDateTime dataRecebimento;
    double idRastreioOrigem = 0;  // the traced reception item
    double pesoRecepcionado = 0;
    double pesoProduzido = 0;
    double saldoProduzir = 0;  // received minus produced
    QString unidadeMedida;     // the item's product unit code
};

// Fills `rastreio` for the traced item `idRastreioOrigem` (an item marked to be ignored counts as
// absent). Received weight is that of the item's received boxes; produced weight that of the
// boxes produced from it for an order, returns left out. Without a row every number is 0 and the
// unit empty. Throws db::DatabaseError.
void BuscaRastreioOrigem(db::Database& database, TRastreioOrigem& rastreio, const QVariant& idRastreioOrigem);

}  // namespace labels
