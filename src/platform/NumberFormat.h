#pragma once
// Numbers to text and back, with the masks and rules of the ERP's original run-time library, so
// that weights, counts and box numbers read exactly as the operators and the printers expect.

#include <QString>

#include "platform/FormatSettings.h"

namespace platform {

// Formats value with a mask made of up to three sections separated by ';' (positive; negative;
// zero). In a section: '0' is a digit that is always printed, '#' a digit printed only when
// significant, the first '.' the decimal separator, ',' anywhere turns on thousands grouping,
// "E+00"/"E-00" give scientific notation, text in '...' or "..." and any other character is
// copied. Rounding is half away from zero on the shortest decimal form of value. A negative
// value formatted by the first section gets a leading '-'; the negative section prints none of
// its own. A value that rounds to zero uses the zero section (or the first) without a sign.
// An empty mask, or more than 18 integer digits in a fixed-point section, formats as floatToStr.
QString formatFloat(const QString& mask, double value, const FormatSettings& fs = FormatSettings::process());

// The general format: at most 15 significant digits, no trailing zeros, scientific notation
// ("1,5E20", "1E-6") when the decimal exponent is 15 or more or the magnitude is below 1E-5.
QString floatToStr(double value, const FormatSettings& fs = FormatSettings::process());

// Reads blanks, an optional sign, digits with at most one fs.decimalSeparator, an optional
// exponent ("E-3"), blanks. Thousands separators are refused. Throws ConversionError with
// "'<text>' não é um número válido." for anything else or an overflow (the operator reads it).
double strToFloat(const QString& text, const FormatSettings& fs = FormatSettings::process());
bool tryStrToFloat(const QString& text, double& out, const FormatSettings& fs = FormatSettings::process());

// Reads leading blanks, an optional sign and decimal digits, or hexadecimal digits after '$' or
// "0x", into a 32-bit integer; trailing characters are refused. Throws ConversionError with
// "'<text>' não é um número inteiro válido.". The settings are not used (integers have no
// separators); the argument keeps the conversions uniform.
int strToInt(const QString& text, const FormatSettings& fs = FormatSettings::process());
bool tryStrToInt(const QString& text, int& out, const FormatSettings& fs = FormatSettings::process());

}  // namespace platform
