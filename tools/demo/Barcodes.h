#pragma once
// Box and pallet barcodes as the plant's labels carry them. A box barcode is built from the
// barcode layout rows of the database, so that the pallet windows, which cut the box number out
// of a reading with those rows, find the box again. Also a sample of readings (pallet labels and
// free boxes with a note on each) for trying the module by hand or through the scanner tool.

#include "demo/Demo.h"

#include <QDate>
#include <QString>

#include <vector>

namespace erpdb::demo {

inline constexpr int kBoxBarcodeLength = 40;

// One field of a barcode layout (NORDA_PCP.ITEM_PARAMETRO_CODIGO_BARRAS).
struct BarcodeField {
    QString column;    // COLUNA_RELACIONADA
    int position = 0;  // 1-based
    int digits = 0;
};

// The barcode layout of one length, with the company's box number rule.
struct BarcodeLayout {
    int length = 0;
    std::vector<BarcodeField> fields;
    // IMPRIME_EMPRESA = 1: box numbers end in the factory code, and the reading takes the
    // CODIGO_FABRICA field as part of the box number.
    bool numberIncludesFactory = false;

    const BarcodeField* field(const QString& column) const;
};

// Reads the layout for barcodes of `length` and the company's IMPRIME_EMPRESA. Throws
// std::runtime_error when there is no such layout or it has no NUMERO_CAIXA field.
BarcodeLayout loadBarcodeLayout(Session& session, int length = kBoxBarcodeLength, int company = kCompany);

// What a box label prints in its barcode.
struct BoxLabelValues {
    QString numeroCaixa;
    QString codigoProduto;
    QString codigoFabrica;
    QDate dataProducao;
    QDate dataValidade;
    double peso = 0;
    int quantidade = 0;
};
// Throws std::runtime_error when there is no box with that key.
BoxLabelValues boxLabelValues(Session& session, qint64 idLoteEntrada);

// The barcode of a box: each field of the layout filled from the box (columns the box does not
// have are zeros). Throws std::invalid_argument when a value does not fit its field, or when the
// reading would not cut exactly `numeroCaixa` back out (a box number of another length, or a
// layout whose factory code field does not follow the box number).
QString boxBarcode(const BarcodeLayout& layout, const BoxLabelValues& box);

// "P" and the pallet number in 12 digits: the 13 characters the pallet window waits for.
QString palletBarcode(qint64 idPallet);

struct SampleReading {
    QString barcode;
    QString comment;
};
// Up to twelve pallet labels of open pallets; then `boxes` barcodes of boxes on no pallet: one of
// each kind the reading refuses or flags (cancelled, shipped, not released, another line
// origin), then the products in turn; then a box already on an open pallet and a label number
// that no box has.
std::vector<SampleReading> sampleReadings(Session& session, int boxes);

}  // namespace erpdb::demo
