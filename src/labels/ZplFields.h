#pragma once
// Values from the database in a ZPL label. A label is the layout's own ZPL with values put in
// between; a value is data, so it must never be read by the printer as a command: "^XZ^XA" in a
// product description would end the label before its barcode, "~JA" would cancel every label in
// the printer. Both the template labels and the fixed layouts hand their labels over as pieces.

#include <QString>

#include <vector>

namespace labels {

// A piece of a label: the layout's own text (trusted), or a value from the database.
struct ZplPiece {
    QString text;
    bool value = false;

    bool operator==(const ZplPiece&) const = default;
};

// `pieces` with every value made safe; as many pieces, in the same order, so a caller can still
// group them into lines.
//
// A field's data runs from "^FD" (or "^FV") to the next "^FS", commands read in any case from the
// layout's text (values never start one). A field starts at the label's start, "^XA" or the
// previous "^FS"; a "^FH" there, before its data, puts the field in hexadecimal mode with the
// character after it as the indicator ("_" when a command follows).
// - A value in the data of a field in hexadecimal mode has each "^", "~" and indicator written as
//   the indicator and two upper-case hexadecimal digits per byte of its UTF-8 form (^ = _5E).
// - A field not in that mode whose values hold "^" or "~" is put in it: "^FH" goes right before
//   its "^FD", and its values and the "_" of the layout in its data are written as above.
// - A value outside any field's data loses its "^" and "~".
// Anything else is left byte for byte as it was.
std::vector<ZplPiece> protectZplValues(std::vector<ZplPiece> pieces);

// Whether the layout's text among `pieces` is ZPL: it holds "^XA" or "^FD" in any case.
bool layoutIsZpl(const std::vector<ZplPiece>& pieces);

}  // namespace labels
