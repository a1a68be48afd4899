#pragma once
// The plant's barcode layouts (one per barcode length, each naming where its fields stand) and
// the cut of the box number out of a box label, the one rule every window that reads box labels
// follows: the NUMERO_CAIXA item of the label's length, grown by the CODIGO_FABRICA item when the
// company prints its factory code into box numbers.

#include "db/Query.h"

#include <QString>

#include <optional>

namespace session {

// The box number a label carries, or why it carries none.
struct BoxNumberCut {
    enum class Status {
        Found,
        TooShort,  // the layout places the box number past the label's end
    };
    Status status = Status::TooShort;
    QString numero;  // trimmed; set when Found (empty when the layout names no box number)
};

class BarcodeLayouts {
public:
    explicit BarcodeLayouts(const QString& database = QStringLiteral("Data_Base"));

    // The layout items of a length, in position order: ID_PARAMETRO_CODIGO_BARRAS, CAMPO_CHAVE,
    // COLUNA_RELACIONADA, POSICAO, QTD_DIGITOS, and on every row IMPRIME_EMPRESA, the company's
    // choice to print its factory code into box numbers. Parameters campo_chave, coluna_relacionada.
    db::Query Q_ParametoCodigoBarras;

    // Opens Q_ParametoCodigoBarras for a column ("" = every column) and a barcode length.
    void LocalizaParametros(const QString& coluna, int tamanho);
    // Whether a layout has that length.
    bool hasLayout(int tamanho);
    // The box number of a box label (the text as read; it is trimmed first). Callers first make
    // sure a layout has the label's length (hasLayout); the cut right after that check uses the
    // layout the check read.
    BoxNumberCut numeroCaixa(const QString& barcode);

private:
    // The length hasLayout found a layout for, while Q_ParametoCodigoBarras still holds that layout
    // for the reading's box number.
    std::optional<int> checkedLength_;
    QString database_;
};

}  // namespace session
