// ZPL as norda-printer reads it.
#include "Zpl.h"

#include <QRegularExpression>
#include <QString>

namespace printer {

QByteArray firstBarcode(const QByteArray& job) {
    // ^B0 to ^BZ, except ^BY, which only sets the defaults of the following barcodes.
    static const QRegularExpression barcode(QStringLiteral(R"(\^B[0-9A-XZ].*?\^FD(.*?)\^FS)"),
                                            QRegularExpression::DotMatchesEverythingOption);
    if (!job.contains("^XA"))
        return "-";
    const QRegularExpressionMatch match = barcode.match(QString::fromLatin1(job));
    return match.hasMatch() ? match.captured(1).toLatin1() : QByteArray("-");
}

}  // namespace printer
