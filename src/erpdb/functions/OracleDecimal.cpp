// Decimal digits of numbers for rounding and formatting (see OracleDecimal.h).
#include "erpdb/functions/OracleDecimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace erpdb::detail {
namespace {

// Holds a number as a string of decimal digits with a point position, so that rounding works on
// digits and not on binary fractions. Values enter through fromDouble or fromInteger, are
// shortened by cut, and leave as a double or as separate integer and fraction digits. normalize
// runs after each step that may leave outer zeros, which gives a value one representation and
// makes an empty digit string the test for zero.
constexpr double kExactIntegerLimit = 9007199254740992.0;  // 2^53

// Dropping a leading zero moves the point, dropping a trailing one does not: "00120" with pointPos
// 3 becomes "12" with pointPos 1, both 1.2. Zero also loses its sign here.
void normalize(Decimal& d) {
    const auto first = d.digits.find_first_not_of('0');
    if (first == std::string::npos) {
        d = Decimal{};
        return;
    }
    d.digits.erase(0, first);
    d.pointPos -= static_cast<int>(first);
    d.digits.erase(d.digits.find_last_not_of('0') + 1);
}

// Keeps the digits up to `decimals` places after the point, adding one unit in the last kept
// place when `halfUp` and the first dropped digit is 5 or more.
Decimal cut(const Decimal& d, int decimals, bool halfUp) {
    // Index of the first digit to drop. For 2.675 and two decimals it is 1 + 2 = 3, the digit
    // there is 5, and "267" becomes "268".
    const int keep = d.pointPos + decimals;
    if (d.isZero() || keep >= static_cast<int>(d.digits.size()))
        return d;
    // The cut lies left of a zero that precedes the first digit, as for 0.004 at one decimal, so
    // nothing can round up. With keep at 0 it still can: 0.06 becomes 0.1.
    if (keep < 0)
        return Decimal{};
    Decimal out = d;
    const bool up = halfUp && d.digits[static_cast<size_t>(keep)] >= '5';
    out.digits.resize(static_cast<size_t>(keep));
    if (up) {
        int i = keep - 1;
        // The carry runs left through nines. 9.99 at one decimal goes from "99" to "00", gains a
        // leading 1 and has its point moved, giving 10.
        for (; i >= 0 && out.digits[static_cast<size_t>(i)] == '9'; --i)
            out.digits[static_cast<size_t>(i)] = '0';
        if (i >= 0) {
            ++out.digits[static_cast<size_t>(i)];
        } else {
            out.digits.insert(out.digits.begin(), '1');
            ++out.pointPos;
        }
    }
    normalize(out);
    if (!out.isZero())
        out.negative = d.negative;
    return out;
}

}  // namespace

Decimal Decimal::fromDouble(double value) {
    Decimal d;
    // Infinity and NaN come out as zero, so callers test for them first.
    if (value == 0 || !std::isfinite(value))
        return d;
    d.negative = value < 0;
    const double magnitude = std::fabs(value);
    char buffer[64];
    if (magnitude <= kExactIntegerLimit && magnitude == std::floor(magnitude)) {
        const auto result =
            std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed, 0);
        d.digits.assign(buffer, result.ptr);
        d.pointPos = static_cast<int>(d.digits.size());
    } else {
        // "d.dddddddddddddde±x": 15 significant digits.
        const auto result =
            std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, 14);
        const std::string text(buffer, result.ptr);
        const auto e = text.find('e');
        d.digits = text.substr(0, 1) + text.substr(2, e - 2);
        // The exponent counts from after the first digit, pointPos from before it, hence the 1:
        // 0.29 is written with e-01 and gets pointPos 0.
        d.pointPos = std::atoi(text.c_str() + e + 1) + 1;
    }
    normalize(d);
    d.negative = value < 0 && !d.isZero();
    return d;
}

Decimal Decimal::fromInteger(qint64 value) {
    Decimal d;
    d.negative = value < 0;
    // Through the unsigned magnitude so that the smallest qint64 has a positive counterpart.
    const quint64 magnitude = d.negative ? 0 - static_cast<quint64>(value) : static_cast<quint64>(value);
    d.digits = std::to_string(magnitude);
    d.pointPos = static_cast<int>(d.digits.size());
    normalize(d);
    d.negative = value < 0;
    return d;
}

Decimal Decimal::rounded(int decimals) const {
    return cut(*this, decimals, true);
}

Decimal Decimal::truncated(int decimals) const {
    return cut(*this, decimals, false);
}

double Decimal::toDouble() const {
    if (isZero())
        return 0;
    // Builds text such as "0.268e1", which from_chars reads independently of the locale.
    const std::string text = std::string(negative ? "-0." : "0.") + digits + 'e' + std::to_string(pointPos);
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::string Decimal::integerDigits() const {
    if (pointPos <= 0 || isZero())
        return {};
    std::string out = digits.substr(0, static_cast<size_t>(pointPos));
    // Restores zeros that normalize removed: "12" with pointPos 4 gives "1200".
    out.append(static_cast<size_t>(pointPos) - out.size(), '0');
    return out;
}

std::string Decimal::fractionDigits(int count) const {
    std::string out;
    out.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        // Negative while still in the zeros after the point: 0.05 has pointPos -1, so the first
        // place prints 0 and the second prints 5.
        const int index = pointPos + i;
        out +=
            index >= 0 && index < static_cast<int>(digits.size()) ? digits[static_cast<size_t>(index)] : '0';
    }
    return out;
}

int Decimal::fractionLength() const {
    return std::max(0, static_cast<int>(digits.size()) - pointPos);
}

}  // namespace erpdb::detail
