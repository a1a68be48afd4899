#pragma once
// The decimal digits of a number. Oracle's NUMBER is decimal, SQLite's REAL is binary: rounding,
// truncation and the number format models work on these digits so that ROUND(2.675, 2) is 2.68
// and TRUNC(0.29, 2) stays 0.29 although neither value is exact as a double.

#include <QtGlobal>

#include <string>

namespace erpdb::detail {

struct Decimal {
    bool negative = false;
    // Significant digits without leading or trailing zeros; empty for zero.
    std::string digits;
    // The value is 0.digits × 10^pointPos: the number of digits before the decimal point.
    int pointPos = 0;

    // The decimal that a double stands for: up to 15 significant digits (the precision a double
    // holds reliably), integral values below 2^53 exactly. The value must be finite.
    static Decimal fromDouble(double value);
    static Decimal fromInteger(qint64 value);

    bool isZero() const { return digits.empty(); }

    // Rounded half away from zero, or truncated toward zero, to `decimals` places after the point;
    // a negative count rounds to the left of the point (tens, hundreds, ...).
    Decimal rounded(int decimals) const;
    Decimal truncated(int decimals) const;

    double toDouble() const;
    // Digits before the point without leading zeros ("" when the value is below 1).
    std::string integerDigits() const;
    // The first `count` digits after the point, zero-filled.
    std::string fractionDigits(int count) const;
    // How many digits the value has after the point.
    int fractionLength() const;
};

}  // namespace erpdb::detail
