#pragma once
// What norda-printer understands of ZPL: the barcode a job line shows.

#include <QByteArray>

namespace printer {

// The data of the first barcode of a ZPL job: the ^FD ... ^FS field after a barcode command; "-"
// when the job is not ZPL or has none.
QByteArray firstBarcode(const QByteArray& job);

}  // namespace printer
