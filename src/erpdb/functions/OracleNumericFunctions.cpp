// The number and date functions of the stand-in: TRUNC, ROUND, FLOOR, CEIL, ABS, SIGN, MOD and
// ADD_MONTHS, LAST_DAY, MONTHS_BETWEEN. Numbers are rounded on their decimal value.
#include "erpdb/OraError.h"
#include "erpdb/functions/OracleDecimal.h"
#include "erpdb/functions/OracleFormat.h"
#include "erpdb/functions/OracleFunctionCall.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace erpdb::detail {
namespace {

constexpr qint64 kMaxPlaces = 1000;

Decimal decimalOf(const Call& c, int i) {
    return c.isInteger(i) ? Decimal::fromInteger(c.whole(i, std::numeric_limits<qint64>::min(),
                                                         std::numeric_limits<qint64>::max()))
                          : Decimal::fromDouble(c.number(i));
}

// An integral result that fits 64 bits stays exact; anything else goes through double.
void resultDecimal(Call& c, const Decimal& d) {
    if (d.isZero()) {
        c.resultInteger(0);
        return;
    }
    if (d.fractionLength() == 0 && d.pointPos <= 18) {
        const std::string digits = d.integerDigits();
        const qint64 magnitude = std::stoll(digits);
        c.resultInteger(d.negative ? -magnitude : magnitude);
        return;
    }
    c.resultNumber(d.toDouble());
}

// The second argument of TRUNC/ROUND names a date unit unless it is a number.
bool isDateUnit(const Call& c, int i) {
    if (c.isNumber(i))
        return false;
    try {
        parseNumberDefault(c.text(i), c.nls());
        return false;
    } catch (const OraError&) {
        return true;
    }
}

template <bool round>
void roundOrTrunc(Call& c) {
    const bool dateUnit = c.count() == 2 && isDateUnit(c, 1);
    if (c.isDate(0) || dateUnit) {
        const QString unit = c.count() == 2 ? c.text(1) : QStringLiteral("DD");
        const double day = c.date(0);
        c.resultDate(round ? roundDate(day, unit) : truncDate(day, unit));
        return;
    }
    const int places = c.count() == 2 ? static_cast<int>(c.whole(1, -kMaxPlaces, kMaxPlaces)) : 0;
    const Decimal d = decimalOf(c, 0);
    resultDecimal(c, round ? d.rounded(places) : d.truncated(places));
}

template <bool up>
void floorOrCeil(Call& c) {
    const Decimal d = decimalOf(c, 0);
    const Decimal whole = d.truncated(0);
    // Truncation moves toward zero; floor of a negative and ceiling of a positive fraction go one further.
    const bool adjust = d.fractionLength() > 0 && d.negative != up;
    if (!adjust) {
        resultDecimal(c, whole);
        return;
    }
    c.resultNumber(whole.toDouble() + (up ? 1 : -1));
}

void absolute(Call& c) {
    Decimal d = decimalOf(c, 0);
    d.negative = false;
    resultDecimal(c, d);
}

void sign(Call& c) {
    const Decimal d = decimalOf(c, 0);
    c.resultInteger(d.isZero() ? 0 : d.negative ? -1 : 1);
}

// Both as integers scaled by the same power of ten, when that fits 64 bits.
bool scaledIntegers(const Decimal& a, const Decimal& b, int scale, qint64& x, qint64& y) {
    auto scaled = [scale](const Decimal& d, qint64& out) {
        const std::string digits = d.integerDigits() + d.fractionDigits(scale);
        if (digits.size() > 18)
            return false;
        out = digits.empty() ? 0 : std::stoll(digits);
        if (d.negative)
            out = -out;
        return true;
    };
    return scaled(a, x) && scaled(b, y);
}

// Oracle's MOD: the sign of the dividend, and MOD(m, 0) = m.
void modulo(Call& c) {
    const Decimal m = decimalOf(c, 0);
    const Decimal n = decimalOf(c, 1);
    if (n.isZero()) {
        resultDecimal(c, m);
        return;
    }
    const int scale = std::max(m.fractionLength(), n.fractionLength());
    qint64 x = 0;
    qint64 y = 0;
    if (!scaledIntegers(m, n, scale, x, y)) {
        c.resultNumber(std::fmod(m.toDouble(), n.toDouble()));
        return;
    }
    Decimal r = Decimal::fromInteger(x % y);
    if (!r.isZero())
        r.pointPos -= scale;
    resultDecimal(c, r);
}

void addMonthsFunction(Call& c) {
    c.resultDate(addMonths(c.date(0), static_cast<int>(c.whole(1, -200'000, 200'000))));
}

void lastDayFunction(Call& c) {
    c.resultDate(lastDay(c.date(0)));
}

void monthsBetweenFunction(Call& c) {
    c.resultNumber(monthsBetween(c.date(0), c.date(1)));
}

constexpr int kPlain = kReadsSubtype;
constexpr int kReturnsDates = kReadsSubtype | kSetsSubtype;

constexpr FunctionEntry kNumeric[] = {
    {"TRUNC", 1, 2, &callback<roundOrTrunc<false>>, kReturnsDates},
    {"ROUND", 1, 2, &callback<roundOrTrunc<true>>, kReturnsDates},
    {"FLOOR", 1, 1, &callback<floorOrCeil<false>>, kPlain},
    {"CEIL", 1, 1, &callback<floorOrCeil<true>>, kPlain},
    {"ABS", 1, 1, &callback<absolute>, kPlain},
    {"SIGN", 1, 1, &callback<sign>, kPlain},
    {"MOD", 2, 2, &callback<modulo>, kPlain},
    {"ADD_MONTHS", 2, 2, &callback<addMonthsFunction>, kReturnsDates},
    {"LAST_DAY", 1, 1, &callback<lastDayFunction>, kReturnsDates},
    {"MONTHS_BETWEEN", 2, 2, &callback<monthsBetweenFunction>, kPlain},
};

}  // namespace

std::span<const FunctionEntry> numericFunctions() {
    return kNumeric;
}

}  // namespace erpdb::detail
