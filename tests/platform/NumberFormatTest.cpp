// Tests of number masks, the general number format and the text-to-number conversions, with the
// Brazilian separators and with the separators the station object switches to.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/NumberFormat.h"

namespace platform {
namespace {

// Default-constructed settings must be the Brazilian ones, comma for decimals and point for
// thousands: every expected text checked through this helper rests on those defaults.
FormatSettings brazilian() {
    return FormatSettings{};
}

// Only the two separators are replaced; any other setting keeps its default, so a difference from
// brazilian() comes from the separators alone.
FormatSettings pointDecimal() {
    FormatSettings fs;
    fs.decimalSeparator = u'.';
    fs.thousandSeparator = u',';
    return fs;
}

struct MaskCase {
    const char* mask;
    double value;
    const char* expected;
};

// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in the namespace
// of MaskCase. Without it a failing case would be shown as raw bytes instead of its mask and
// value.
void PrintTo(const MaskCase& c, std::ostream* os) {
    *os << '"' << c.mask << "\" " << c.value;
}

class FormatFloatWithBrazilianSeparators : public ::testing::TestWithParam<MaskCase> {};

TEST_P(FormatFloatWithBrazilianSeparators, formats_as_the_mask_says) {
    const MaskCase& c = GetParam();
    EXPECT_EQ(formatFloat(QString::fromUtf8(c.mask), c.value, brazilian()), QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Masks, FormatFloatWithBrazilianSeparators,
    ::testing::Values(
        // Weights and counts of the pallet windows.
        MaskCase{"##,###,##0.000", 1234567.891, "1.234.567,891"}, MaskCase{"##,###,##0.000", 0, "0,000"},
        MaskCase{"##,###,##0.000", -1234.5, "-1.234,500"}, MaskCase{"##,###,##0.000", 0.0005, "0,001"},
        MaskCase{"##,###,##0.000", 1.0005, "1,001"}, MaskCase{"##,###,##0.000", -1.0005, "-1,001"},
        MaskCase{"##,###,##0.000", 1234567890123.456, "1.234.567.890.123,456"},
        MaskCase{"##,###,##0", 1234567, "1.234.567"}, MaskCase{"##,###,##0", 2.5, "3"},
        MaskCase{"##,###,##0", -2.5, "-3"}, MaskCase{"##,###,##0", 0.4, "0"},
        MaskCase{"##,###,##0.00", 1234.565, "1.234,57"}, MaskCase{"#,##0.000", 999.9995, "1.000,000"},
        MaskCase{"#,##0.000", 999, "999,000"}, MaskCase{",0.000", 1234.5, "1.234,500"},
        MaskCase{"0.000 Kg", 1.5, "1,500 Kg"}, MaskCase{"0.000 Kg", -1.5, "-1,500 Kg"},
        MaskCase{"#####0.00", 12.345, "12,35"}, MaskCase{"#####0.00", 0.005, "0,01"},
        MaskCase{"0.000", 2.0005, "2,001"}, MaskCase{"0.000", -0.0004, "0,000"},
        MaskCase{"0.000", 0.1 + 0.2, "0,300"},
        // Box numbers.
        MaskCase{"00000000", 123, "00000123"}, MaskCase{"00000000", 1234567890, "1234567890"},
        MaskCase{"00000000", 0, "00000000"}, MaskCase{"000", 7, "007"}, MaskCase{"00", 5, "05"},
        MaskCase{"0", 0.5, "1"}, MaskCase{"0", -0.5, "-1"},
        // Sections: the negative section prints no sign of its own; zero uses the zero section.
        MaskCase{"#,0.000;-#,0.000", 1234.5, "1.234,500"},
        MaskCase{"#,0.000;-#,0.000", -1234.5, "-1.234,500"}, MaskCase{"#,0.000;-#,0.000", 0, "0,000"},
        MaskCase{"#,0.000;-#,0.000", -0.0004, "0,000"}, MaskCase{"#,##0.00;(#,##0.00)", -1234, "(1.234,00)"},
        MaskCase{"#,##0.00;;Zero", 0, "Zero"}, MaskCase{"#,##0.00;;Zero", -0.001, "Zero"},
        MaskCase{"#,##0.00;;Zero", -1234, "-1.234,00"},
        // Optional digits.
        MaskCase{"#.##", 0, ""}, MaskCase{"#.##", 0.5, ",5"}, MaskCase{"#.##", 1234, "1234"},
        MaskCase{"0.0#", 1, "1,0"}, MaskCase{"0.0#", 1.255, "1,26"},
        // Scientific notation.
        MaskCase{"0.000E+00", 1234, "1,234E+03"}, MaskCase{"0.000E+00", -1234, "-1,234E+03"},
        MaskCase{"0.000E+00", 0.5, "5,000E-01"}, MaskCase{"0.000E+00", 0, "0,000E+00"},
        MaskCase{"#.###E-0", 1234, "1,234E3"}, MaskCase{"#.###E-0", 0.5, "5E-1"},
        // Literal text, quoted or not, stays where the mask puts it.
        MaskCase{"'Peso: '0.0", 2, "Peso: 2,0"}, MaskCase{"\"#\"0", 5, "#5"}, MaskCase{"0 ';'", 3, "3 ;"},
        MaskCase{"00-00", 1234, "12-34"},
        // Out of what a mask can hold.
        MaskCase{"#,##0", 1e20, "1E20"}, MaskCase{"", 1.5, "1,5"}));

// In a mask the comma and the point are fixed syntax for grouping and decimals; the settings
// change only what is written. The same masks therefore serve both sets of separators.
TEST(FormatFloat, uses_the_separators_it_is_given) {
    EXPECT_EQ(formatFloat("##,###,##0.000", 1234567.891, pointDecimal()), "1,234,567.891");
    EXPECT_EQ(formatFloat("0.000 Kg", -1.5, pointDecimal()), "-1.500 Kg");
    EXPECT_EQ(formatFloat("#,0.000;-#,0.000", -1234.5, pointDecimal()), "-1,234.500");
}

// The two-argument formatFloat has to look up the process settings on each call; a copy kept from
// the first call would fail the second expectation.
TEST(FormatFloat, follows_the_process_settings_when_they_change) {
    // A reference, so the assignments below change the settings for the whole program, while
    // `saved` must be a copy to survive them.
    FormatSettings& process = FormatSettings::process();
    const FormatSettings saved = process;
    process = pointDecimal();  // what creating the station object does
    EXPECT_EQ(formatFloat("#,##0.000", 1234.5), "1,234.500");
    // Tests that run later in this program share these settings. The check above is an EXPECT,
    // which goes on after a failure, so this line is still reached.
    process = saved;
    EXPECT_EQ(formatFloat("#,##0.000", 1234.5), "1.234,500");
}

// The mask's two decimals play no part for these values; only the sign of an infinity is kept.
TEST(FormatFloat, writes_special_values_as_words) {
    EXPECT_EQ(formatFloat("0.00", std::numeric_limits<double>::quiet_NaN()), "NAN");
    EXPECT_EQ(formatFloat("0.00", -std::numeric_limits<double>::infinity()), "-INF");
}

struct GeneralCase {
    double value;
    const char* expected;
};

void PrintTo(const GeneralCase& c, std::ostream* os) {
    *os << c.value;
}

class FloatToStrWithBrazilianSeparators : public ::testing::TestWithParam<GeneralCase> {};

TEST_P(FloatToStrWithBrazilianSeparators, writes_the_shortest_decimal_form) {
    EXPECT_EQ(floatToStr(GetParam().value, brazilian()), QString::fromUtf8(GetParam().expected));
}

// Values are rounded to 15 significant digits first, which turns 0.1 + 0.2 into 0,3 and
// 100000000000000.5 into 100000000000001. The exponent form starts where the rounded number needs
// a 16th integer digit: 999999999999999 stays plain, but 999999999999999.9 rounds up to 1E15. On
// the small side 1e-5 is still written out and 1.5e-6 is not. Negative zero loses its sign.
const GeneralCase kGeneralCases[] = {
    {0, "0"},
    {-0.0, "0"},
    {100, "100"},
    {1.5, "1,5"},
    {-1234.5, "-1234,5"},
    {0.1 + 0.2, "0,3"},
    {1.0 / 3, "0,333333333333333"},
    {2.0 / 3, "0,666666666666667"},
    {0.001, "0,001"},
    {100000000000000.5, "100000000000001"},
    {999999999999999, "999999999999999"},
    {999999999999999.9, "1E15"},
    {1e15, "1E15"},
    {1.5e20, "1,5E20"},
    {123456789012345678.0, "1,23456789012346E17"},
    {1e-5, "0,00001"},
    {1.5e-6, "1,5E-6"},
    {-2.5e-7, "-2,5E-7"},
    {std::numeric_limits<double>::infinity(), "INF"},
};

INSTANTIATE_TEST_SUITE_P(Values, FloatToStrWithBrazilianSeparators, ::testing::ValuesIn(kGeneralCases));

TEST(FloatToStr, uses_the_decimal_separator_it_is_given) {
    EXPECT_EQ(floatToStr(1.5, pointDecimal()), "1.5");
    EXPECT_EQ(floatToStr(1.5e20, pointDecimal()), "1.5E20");
}

// Exact equality holds because each value here has at most 15 significant digits. A value such as
// 1.0 / 3 would be cut to 15 digits and read back as a different double.
TEST(StrToFloat, reads_what_floatToStr_writes) {
    for (const double value : {0.0, 1234.5678, -0.001, 1.5e20, -2.5e-7, 123456789012345.0, 0.3}) {
        EXPECT_EQ(strToFloat(floatToStr(value, brazilian()), brazilian()), value) << value;
        EXPECT_EQ(strToFloat(floatToStr(value, pointDecimal()), pointDecimal()), value) << value;
    }
}

TEST(StrToFloat, accepts_blanks_signs_and_exponents) {
    const FormatSettings fs = brazilian();
    EXPECT_EQ(strToFloat("  1,5  ", fs), 1.5);
    EXPECT_EQ(strToFloat("-2,25", fs), -2.25);
    EXPECT_EQ(strToFloat("+3", fs), 3);
    EXPECT_EQ(strToFloat("1,5E3", fs), 1500);
    EXPECT_EQ(strToFloat("1e-3", fs), 0.001);
    EXPECT_EQ(strToFloat(",5", fs), 0.5);
    EXPECT_EQ(strToFloat("5,", fs), 5);
    // Too small a number reads as zero, whereas one too large, 1E400 in the next test, is refused.
    EXPECT_EQ(strToFloat("1e-400", fs), 0);
}

// Thousand separators are refused too, so grouped text such as "1.234,5" from formatFloat can't be
// read back with strToFloat.
TEST(StrToFloat, refuses_anything_else_with_the_conversion_message) {
    const FormatSettings fs = brazilian();
    for (const char* text : {"", "   ", "1.5", "1.234,5", "abc", "1,5x", "1,5,6", "--1", "1e", "e5", ",",
                             "1 5", "1E400", "0x10"}) {
        // A start value that no case could produce shows that a failed conversion leaves the
        // caller's variable untouched.
        double out = 42;
        EXPECT_FALSE(tryStrToFloat(QString::fromUtf8(text), out, fs)) << text;
        EXPECT_EQ(out, 42) << text;
        EXPECT_THROW(strToFloat(QString::fromUtf8(text), fs), ConversionError) << text;
    }
    // EXPECT_THROW checks only the type, so the message is read here; FAIL() covers the case where
    // nothing is thrown.
    try {
        strToFloat("1.5", fs);
        FAIL();
    } catch (const ConversionError& e) {
        EXPECT_EQ(e.message(), "'1.5' não é um número válido.");
    }
}

TEST(StrToFloat, refuses_the_comma_when_the_point_is_the_separator) {
    double out = 0;
    EXPECT_FALSE(tryStrToFloat("1,5", out, pointDecimal()));
    EXPECT_TRUE(tryStrToFloat("1.5", out, pointDecimal()));
    EXPECT_EQ(out, 1.5);
}

// Leading blanks are accepted, but a trailing one is not: "12 " is among the refused texts below.
// The last two values are the ends of the 32-bit range, and one step past either end is refused
// there.
TEST(StrToInt, reads_decimal_and_hexadecimal_integers) {
    EXPECT_EQ(strToInt("42"), 42);
    EXPECT_EQ(strToInt("  -17"), -17);
    EXPECT_EQ(strToInt("+5"), 5);
    EXPECT_EQ(strToInt("$FF"), 255);
    EXPECT_EQ(strToInt("0x10"), 16);
    EXPECT_EQ(strToInt("2147483647"), 2147483647);
    EXPECT_EQ(strToInt("-2147483648"), std::numeric_limits<int>::min());
}

TEST(StrToInt, refuses_anything_else_with_the_conversion_message) {
    for (const char* text :
         {"", " ", "12 ", "1,0", "1.0", "2147483648", "-2147483649", "abc", "-", "$", "0x"}) {
        int out = 7;
        EXPECT_FALSE(tryStrToInt(QString::fromUtf8(text), out)) << text;
        EXPECT_EQ(out, 7) << text;
    }
    try {
        strToInt("12a");
        FAIL();
    } catch (const ConversionError& e) {
        EXPECT_EQ(e.message(), "'12a' não é um número inteiro válido.");
        // what() must carry the same message in UTF-8, accents included, for callers that catch it
        // as a plain std::exception.
        EXPECT_EQ(QString::fromUtf8(e.what()), "'12a' não é um número inteiro válido.");
    }
}

}  // namespace
}  // namespace platform
