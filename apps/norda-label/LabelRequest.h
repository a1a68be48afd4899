#pragma once
// What a command line asks of the label engine, and the label record it becomes: the options as
// given, then the keys and defaults read from the ERP database (product, order, lot, line).

#include "labels/TEtiqueta.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>

namespace db {
class Database;
}  // namespace db

namespace apps {

// A request the database cannot serve (a product that does not exist, ...): said on standard
// error, and nothing is printed.
struct RequestError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct LabelRequest {
    double layout = 0;
    double secondLayout = 0;
    QString port;
    bool spool = false;

    QString product;  // CODIGO_PRODUTO; may come from the order item
    double net = 0;
    std::optional<double> gross;  // default: net + tare
    double tare = 0;
    int pieces = 1;
    QDateTime production;  // default: now
    std::optional<QDateTime> expiry;
    std::optional<double> order;
    std::optional<double> orderItem;
    std::optional<double> lot;  // NUMERO_LOTE
    std::optional<double> line;
    std::optional<double> language;
    QString boxNumber;  // the first label's: "ISENTO" or digits; empty: numbered by the engine
    // --count as given; the engine's 0 means one label (as at the weighing station).
    int count = 1;
    QString terminal;
    double company = 1;

    bool validate = false;
    std::optional<double> minWeight;
    std::optional<double> maxWeight;
    std::optional<int> minPieces;
    std::optional<int> maxPieces;

    bool record = false;
    QString shelf;  // "P" or "A": allocate a shelf position
    QList<labels::TLoteAbate> slaughterLots;
};

// Days of shelf life given to a label when no expiry date is asked for.
inline constexpr int kDefaultShelfLifeDays = 90;

// The label record for `request`, with the keys read from `database`, and the SIF code of the
// company of the production line (else of the request). Throws RequestError, also when the box
// number does not have the length of that company's box numbers.
labels::TEtiqueta labelRecord(const LabelRequest& request, db::Database& database);

}  // namespace apps
