// Values from the database in a ZPL label: inside a field's data a value that holds a command
// prefix goes in the field's hexadecimal form, outside it loses its prefixes, and a label whose
// values hold none of them is left byte for byte.
#include "labels/ZplFields.h"

#include <gtest/gtest.h>

#include <ostream>

namespace labels {

// Failures show the pieces as the label writes them.
void PrintTo(const ZplPiece& piece, std::ostream* os) {
    *os << (piece.value ? "value " : "layout ") << '"' << piece.text.toStdString() << '"';
}

}  // namespace labels

namespace {

using labels::ZplPiece;
using Pieces = std::vector<ZplPiece>;

// Marks the text as the layout's own, so the ^ and ~ in it stand as real commands.
ZplPiece layout(const char* text) {
    return {QString::fromUtf8(text), false};
}
// Marks the text as coming from the database, so a ^ or ~ in it must not reach the printer as a
// command prefix.
ZplPiece value(const char* text) {
    return {QString::fromUtf8(text), true};
}

// Each case pairs a label's pieces with the pieces expected back, in the same number and order. In
// hexadecimal form a byte is written as the indicator plus two digits: ^ is 5E, ~ is 7E and _ is
// 5F, so "Picanha^XZ" becomes "Picanha_5EXZ". The printer decodes this only after ^FH, which is
// therefore put before the field's ^FD or ^FV when the layout has none. Once a field is in that
// mode its indicator needs escaping too: "10_20" would otherwise print a space for "_20".
TEST(ProtectZplValues, writes_values_as_field_data_that_no_printer_reads_as_a_command) {
    const struct {
        const char* name;
        Pieces label;
        Pieces expected;
    } cases[] = {
        {"a value that would end the label and start another",
         {layout("^XA^FO10,10^A0N,30,30^FD"), value("Picanha^XZ^XA"), layout("^FS^BCN,80^FD123^FS^XZ")},
         {layout("^XA^FO10,10^A0N,30,30^FH^FD"), value("Picanha_5EXZ_5EXA"),
          layout("^FS^BCN,80^FD123^FS^XZ")}},
        {"a value that would cancel every label in the printer",
         {layout("^XA^FD"), value("Lote ~JA"), layout("^FS^XZ")},
         {layout("^XA^FH^FD"), value("Lote _7EJA"), layout("^FS^XZ")}},
        {"a field already in hexadecimal mode escapes its indicator too",
         {layout("^XA^FO1,1^FH^FD_C3_A9 "), value("A^B_C"), layout("^FS^XZ")},
         {layout("^XA^FO1,1^FH^FD_C3_A9 "), value("A_5EB_5FC"), layout("^FS^XZ")}},
        {"a field in hexadecimal mode escapes its indicator in a value without prefixes",
         {layout("^XA^FH^FD"), value("10_20"), layout("^FS^XZ")},
         {layout("^XA^FH^FD"), value("10_5F20"), layout("^FS^XZ")}},
        {"a field with an indicator of its own",
         {layout("^XA^FH\\^FD"), value("C:\\x^y_z"), layout("^FS^XZ")},
         {layout("^XA^FH\\^FD"), value("C:\\5Cx\\5Ey_z"), layout("^FS^XZ")}},
        {"a line break after ^FH is not its indicator",
         {layout("^XA^FH\r\n^FD"), value("a_b"), layout("^FS^XZ")},
         {layout("^XA^FH\r\n^FD"), value("a_5Fb"), layout("^FS^XZ")}},
        {"the layout's underscores in a field that needs ^FH, and only in its data",
         {layout("^XA^FO5_5^FDLote_"), value("1^2"), layout("_fim^FS^FO_^FD_^FS^XZ")},
         {layout("^XA^FO5_5^FH^FDLote_5F"), value("1_5E2"), layout("_5Ffim^FS^FO_^FD_^FS^XZ")}},
        {"a value outside any field loses its prefixes",
         {layout("^XA^FO"), value("10^XZ~JA"), layout(",20^FDx^FS^XZ")},
         {layout("^XA^FO"), value("10XZJA"), layout(",20^FDx^FS^XZ")}},
        {"plain values stay byte for byte",
         {layout("^XA^FD"), value("Picanha 1_2 <<PESO>>"), layout("^FS^FO"), value("30"),
          layout(",40^FD_^FS^XZ")},
         {layout("^XA^FD"), value("Picanha 1_2 <<PESO>>"), layout("^FS^FO"), value("30"),
          layout(",40^FD_^FS^XZ")}},
        {"a field's data across several pieces",
         {layout("^XA^FO5,5^FD"), value("a_"), layout(" - "), value("b^c"), layout("^FS^XZ")},
         {layout("^XA^FO5,5^FH^FD"), value("a_5F"), layout(" - "), value("b_5Ec"), layout("^FS^XZ")}},
        {"a command split between two pieces of the layout",
         {layout("^XA^F"), layout("D"), value("x^"), layout("^FS")},
         {layout("^XA^FH^F"), layout("D"), value("x_5E"), layout("^FS")}},
        {"commands in lower case",
         {layout("^xa^fo1,1^fd"), value("a^b"), layout("^fs^fh#^fd"), value("c#d"), layout("^fs^xz")},
         {layout("^xa^fo1,1^FH^fd"), value("a_5Eb"), layout("^fs^fh#^fd"), value("c#23d"), layout("^fs^xz")}},
        {"^FS ends a field's hexadecimal mode",
         {layout("^XA^FH^FD"), value("a_"), layout("^FS^FD"), value("b_"), layout("^FS^XZ")},
         {layout("^XA^FH^FD"), value("a_5F"), layout("^FS^FD"), value("b_"), layout("^FS^XZ")}},
        {"a field variable",
         {layout("^XA^FV"), value("^x"), layout("^FS^XZ")},
         {layout("^XA^FH^FV"), value("_5Ex"), layout("^FS^XZ")}},
    };
    // When ^FD is split over two pieces, ^FH has to land in the earlier one: "^XA^F" and "D"
    // become "^XA^FH^F" and "D".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Whole vectors are compared, so pieces that were merged, split or dropped would fail even
        // if the joined text came out right.
        EXPECT_EQ(labels::protectZplValues(c.label), c.expected);
    }
}

// A layout that is plain text must not be taken for ZPL because of what a product's data happens
// to hold.
TEST(LayoutIsZpl, looks_at_the_layouts_text_only) {
    // Commands count in lower case as well.
    EXPECT_TRUE(labels::layoutIsZpl({layout("^xa"), value("x")}));
    // The commands here sit in the value, which has no say in the answer.
    EXPECT_FALSE(labels::layoutIsZpl({layout("Produzido em "), value("^XA^FD")}));
}

}  // namespace
