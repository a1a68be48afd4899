// Number format models, the implicit conversions between numbers and text, decimal rounding and
// the NLS parameters of the conversion functions. Date models live in OracleDateFormat.cpp.
#include "erpdb/functions/OracleFormat.h"

#include "erpdb/OraError.h"
#include "erpdb/functions/OracleDecimal.h"
#include "erpdb/functions/OracleNames.h"

#include <charconv>
#include <cmath>
#include <string>

namespace erpdb {
namespace {

using detail::Decimal;

[[noreturn]] void invalidNumber() {
    throw OraError(1722, QStringLiteral("invalid number"));
}
[[noreturn]] void invalidModel() {
    throw OraError(1481, QStringLiteral("invalid number format model"));
}
[[noreturn]] void invalidNlsParameters() {
    throw OraError(12702, QStringLiteral("invalid NLS parameter string used in SQL function"));
}

// Oracle's NUMBER stops near 1E126; larger texts overflow.
double toDouble(const std::string& ascii) {
    double value = 0;
    const auto result = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    // Tested before the general error check, which would otherwise report a number out of range as
    // ORA-01722.
    if (result.ec == std::errc::result_out_of_range || std::fabs(value) >= 1e126)
        throw OraError(1426, QStringLiteral("numeric overflow"));
    if (result.ec != std::errc() || result.ptr != ascii.data() + ascii.size())
        invalidNumber();
    return value;
}

// --- Number model ---------------------------------------------------------------------------

enum class SignElement { Automatic, LeadingS, TrailingS, TrailingMI };

// A parsed model, filled in by parseNumberModel. "$9,099.90" gives integerSlots "9,099",
// integerDigits 4, firstZero 1 and fractionSlots "90", with dollar and hasPoint set.
struct NumberModel {
    bool fillMode = false;
    bool dollar = false;
    bool scientific = false;
    SignElement sign = SignElement::Automatic;
    // Digit positions ('9', '0') and group separators ('G' for the session's, ',' for a comma)
    // before the decimal point.
    QString integerSlots;
    // Counts digit positions alone, so it is smaller than the length of integerSlots when there
    // are separators. Fit checks and slot indexes use this count.
    int integerDigits = 0;
    // The leftmost '0' among the integer digit positions, or -1: zeros are printed from there on.
    int firstZero = -1;
    bool hasPoint = false;
    bool sessionPoint = false;  // D rather than '.'
    QString fractionSlots;      // '9' and '0' after the point

    // D follows the session, while '.' stays a point even where the session's decimal character is
    // a comma.
    QChar pointChar(const NlsSettings& nls) const {
        return sessionPoint ? nls.decimalChar : QLatin1Char('.');
    }
    // The width of the output outside fill mode, the sign position included.
    int width() const {
        // "999.99" gives 1 + 3 + 1 + 2 = 7. EEEE counts as four characters.
        return 1 + (dollar ? 1 : 0) + static_cast<int>(integerSlots.size()) + (hasPoint ? 1 : 0) +
               static_cast<int>(fractionSlots.size()) + (scientific ? 4 : 0);
    }
};

// Reads the model once from left to right, ignoring letter case, and throws ORA-01481 at the first
// character that has no place there. FM is recognized only at the very start, and a leading S only
// at the start or directly after FM.
NumberModel parseNumberModel(const QString& model) {
    const QString up = model.toUpper();
    const qsizetype n = up.size();
    NumberModel m;
    qsizetype i = 0;
    if (up.startsWith(QLatin1String("FM"))) {
        m.fillMode = true;
        i = 2;
    }
    if (i < n && up[i] == QLatin1Char('S')) {
        m.sign = SignElement::LeadingS;
        ++i;
    }
    bool digitsEnded = false;  // after EEEE only a trailing sign may follow
    while (i < n) {
        const QChar c = up[i];
        const bool digit = c == QLatin1Char('9') || c == QLatin1Char('0');
        if (digitsEnded && c != QLatin1Char('S') && !up.mid(i).startsWith(QLatin1String("MI")))
            invalidModel();
        if (digit && m.hasPoint) {
            m.fractionSlots += c;
        } else if (digit) {
            // Only the first '0' matters, because the positions to its right print anyway. The
            // index leaves out separators, as the slot counter in formatNumber does.
            if (c == QLatin1Char('0') && m.firstZero < 0)
                m.firstZero = m.integerDigits;
            m.integerSlots += c;
            ++m.integerDigits;
        } else if (c == QLatin1Char(',') || c == QLatin1Char('G')) {
            // A group separator needs a digit position before it and may not follow the point, so
            // ",999" and "9.9,9" are rejected.
            if (m.hasPoint || m.integerDigits == 0)
                invalidModel();
            m.integerSlots += c;
        } else if (c == QLatin1Char('.') || c == QLatin1Char('D')) {
            if (m.hasPoint)
                invalidModel();
            m.hasPoint = true;
            m.sessionPoint = c == QLatin1Char('D');
        } else if (c == QLatin1Char('$') && !m.dollar) {
            m.dollar = true;
        } else if (up.mid(i, 4) == QLatin1String("EEEE") && !m.scientific) {
            m.scientific = true;
            digitsEnded = true;
            // Skips three of the four letters; the step at the end of the loop takes the fourth.
            i += 3;
        } else if (c == QLatin1Char('S') && i == n - 1 && m.sign == SignElement::Automatic) {
            m.sign = SignElement::TrailingS;
        } else if (up.mid(i) == QLatin1String("MI") && m.sign == SignElement::Automatic) {
            m.sign = SignElement::TrailingMI;
            ++i;
        } else {
            invalidModel();
        }
        ++i;
    }
    // Turns down an empty model and one made of signs, "$" or a point alone. ".99" passes, with
    // integerDigits 0.
    if (m.integerDigits + m.fractionSlots.size() == 0)
        invalidModel();
    return m;
}

// Fill mode does not shorten this: "FM99" gives three marks, as "99" does.
QString overflow(const NumberModel& m) {
    return QString(m.width(), QLatin1Char('#'));
}

// Puts the sign where the model wants it around an unsigned body.
QString applySign(const NumberModel& m, bool negative, const QString& body) {
    // For the value 5, "S9" gives "+5", "9S" gives "5+", "9MI" gives "5 " and "9" gives " 5". The
    // blank keeps positive and negative values equally wide, and fill mode drops it.
    switch (m.sign) {
        case SignElement::LeadingS:
            return (negative ? QLatin1Char('-') : QLatin1Char('+')) + body;
        case SignElement::TrailingS:
            return body + (negative ? QLatin1Char('-') : QLatin1Char('+'));
        case SignElement::TrailingMI:
            return negative ? body + QLatin1Char('-') : m.fillMode ? body : body + QLatin1Char(' ');
        case SignElement::Automatic:
            break;
    }
    return negative ? QLatin1Char('-') + body : m.fillMode ? body : QLatin1Char(' ') + body;
}

// "E+03", "E-12", "E+100".
QString exponentText(int exponent) {
    return QStringLiteral("E%1%2")
        .arg(exponent < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(std::abs(exponent), 2, 10, QLatin1Char('0'));
}

QString formatScientific(double value, const NumberModel& m, const NlsSettings& nls) {
    const int decimals = static_cast<int>(m.fractionSlots.size());
    Decimal d = Decimal::fromDouble(std::fabs(value));
    int exponent = 0;
    if (!d.isZero()) {
        // Moves the point behind the first digit and keeps the shift as the exponent: 1234 has
        // pointPos 4, so the exponent is 3 and the mantissa 1.234 is then rounded to the model's
        // decimals.
        exponent = d.pointPos - 1;
        d.pointPos = 1;
        d = d.rounded(decimals);
        if (d.pointPos > 1) {  // 9.99 rounded up to 10.0
            ++exponent;
            d.pointPos = 1;
        }
    }
    QString body = m.dollar ? QStringLiteral("$") : QString();
    // Zero has no digits, so its mantissa is written here, giving "0.00E+00" for "9.99EEEE".
    body += d.isZero() ? QStringLiteral("0") : QString::fromStdString(d.integerDigits());
    if (m.hasPoint)
        body += m.pointChar(nls) + QString::fromStdString(d.fractionDigits(decimals));
    body += exponentText(exponent);
    // The mantissa fills one integer position whatever the model has; the other positions become
    // blanks in front of the sign.
    const QString padding = m.fillMode ? QString() : QString(m.integerDigits - 1, QLatin1Char(' '));
    return padding + applySign(m, value < 0, body);
}

}  // namespace

// --- NLS parameters -------------------------------------------------------------------------

NlsSettings withNlsParameters(const NlsSettings& base, const QString& parameters) {
    // Changes are made to a copy. Parameters are applied in the order written, so a repeated one
    // takes its last value, and an empty or blank string returns the base settings.
    NlsSettings out = base;
    const qsizetype n = parameters.size();
    qsizetype i = 0;
    auto skipBlanks = [&] {
        while (i < n && parameters[i].isSpace())
            ++i;
    };
    for (skipBlanks(); i < n; skipBlanks()) {
        const qsizetype nameStart = i;
        while (i < n && (parameters[i].isLetterOrNumber() || parameters[i] == QLatin1Char('_')))
            ++i;
        const QString name = parameters.mid(nameStart, i - nameStart).toUpper();
        skipBlanks();
        // Blanks may stand on either side of the equals sign, but a name and the sign itself are
        // required.
        if (name.isEmpty() || i >= n || parameters[i] != QLatin1Char('='))
            invalidNlsParameters();
        ++i;
        skipBlanks();
        QString value;
        if (i < n && parameters[i] == QLatin1Char('\'')) {
            for (++i;; ++i) {
                if (i >= n)
                    invalidNlsParameters();
                // Inside quotes, two quotes in a row stand for one, so 'a''b' reads as a'b. A
                // single quote ends the value, and running out of text first is an error.
                if (parameters[i] == QLatin1Char('\'')) {
                    if (i + 1 < n && parameters[i + 1] == QLatin1Char('\'')) {
                        value += QLatin1Char('\'');
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += parameters[i];
            }
        } else {
            // A bare value ends at the next blank, so a language name of two words has to be
            // quoted.
            while (i < n && !parameters[i].isSpace())
                value += parameters[i++];
        }
        if (name == QLatin1String("NLS_NUMERIC_CHARACTERS")) {
            // A digit or sign used as a separator could not be told from the number itself, and
            // two equal characters would make the point ambiguous. The value ",." makes the comma
            // the decimal character and the point the group character.
            const QString forbidden = QStringLiteral("+-<>");
            if (value.size() != 2 || value[0] == value[1] || value[0].isDigit() || value[1].isDigit() ||
                forbidden.contains(value[0]) || forbidden.contains(value[1]))
                invalidNlsParameters();
            out.decimalChar = value[0];
            out.groupChar = value[1];
        } else if (name == QLatin1String("NLS_DATE_LANGUAGE")) {
            if (detail::findDateNames(value) == nullptr)
                invalidNlsParameters();
            // Stored with single blanks and in upper case, so different spellings of one language
            // give the same setting.
            out.dateLanguage = value.simplified().toUpper();
        } else if (name != QLatin1String("NLS_CURRENCY") && name != QLatin1String("NLS_ISO_CURRENCY")) {
            // The currency symbols are accepted for Oracle's sake; no element here prints them.
            invalidNlsParameters();
        }
    }
    return out;
}

// --- Numbers --------------------------------------------------------------------------------

QString formatNumber(double value, const QString& model, const NlsSettings& nls) {
    // The model is parsed before the value is looked at, so a bad model raises ORA-01481 even for
    // an infinite value.
    const NumberModel m = parseNumberModel(model);
    if (!std::isfinite(value))
        return overflow(m);
    if (m.scientific)
        return formatScientific(value, m, nls);

    const int decimals = static_cast<int>(m.fractionSlots.size());
    // Rounding comes before the fit check because it can add a digit: 99.6 under "99" becomes 100,
    // needs three positions and is returned as "###".
    const Decimal d = Decimal::fromDouble(value).rounded(decimals);
    const std::string integer = d.integerDigits();
    const int integerLength = static_cast<int>(integer.size());
    if (integerLength > m.integerDigits)
        return overflow(m);

    std::string fraction = d.fractionDigits(decimals);
    if (m.fillMode) {
        // Fill mode drops the trailing zeros that '9' positions would print.
        while (!fraction.empty() && fraction.back() == '0' &&
               m.fractionSlots[static_cast<qsizetype>(fraction.size()) - 1] == QLatin1Char('9'))
            fraction.pop_back();
    }
    // Integer positions from `firstPrinted` on are printed; a number with no digit at all shows
    // one zero in the last integer position.
    int firstPrinted = m.integerDigits - integerLength;
    // A '0' position pulls the start to the left: 5 under "099" would start at slot 2, but starts
    // at slot 0 and prints "005".
    if (m.firstZero >= 0)
        firstPrinted = std::min(firstPrinted, m.firstZero);
    // Lets zero under "999" print a 0. Under "9.9", 0.5 has a fraction digit to show and keeps its
    // integer position blank.
    if (firstPrinted == m.integerDigits && fraction.empty() && m.integerDigits > 0)
        firstPrinted = m.integerDigits - 1;

    QString body;
    int blanks = 0;
    int slot = 0;
    for (const QChar c : m.integerSlots) {
        if (c == QLatin1Char('9') || c == QLatin1Char('0')) {
            if (slot >= firstPrinted) {
                // Negative for positions left of the number's first digit, which are printed as
                // padding zeros.
                const int index = slot - (m.integerDigits - integerLength);
                body += index >= 0 ? QLatin1Char(integer[static_cast<size_t>(index)]) : QLatin1Char('0');
            } else {
                ++blanks;
            }
            ++slot;
        } else if (slot > firstPrinted) {
            body += c == QLatin1Char('G') ? nls.groupChar : QLatin1Char(',');
        } else {
            ++blanks;
        }
    }
    if (m.hasPoint)
        body += m.pointChar(nls) + QString::fromStdString(fraction);
    // The dollar sign goes directly before the first printed character, wherever the model had it,
    // and the sign is put outside it: "-$5".
    if (m.dollar)
        body.prepend(QLatin1Char('$'));
    // Oracle keeps the sign of a negative value that rounds to zero ("-0.00").
    const QString signedBody = applySign(m, value < 0, body);
    // The blanks go outside the sign so that it touches the number: -12 under "9,999" gives three
    // blanks and "-12".
    return m.fillMode ? signedBody : QString(blanks, QLatin1Char(' ')) + signedBody;
}

// No zero is written before the point, so 0.5 gives ".5". NaN and infinity are handled first
// because Decimal would turn them into zero.
QString formatNumberDefault(double value, const NlsSettings& nls) {
    if (std::isnan(value))
        return QStringLiteral("Nan");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-~") : QStringLiteral("~");
    const Decimal d = Decimal::fromDouble(value);
    if (d.isZero())
        return QStringLiteral("0");
    const QString sign = d.negative ? QStringLiteral("-") : QString();
    QString out = sign + QString::fromStdString(d.integerDigits());
    const std::string fraction = d.fractionDigits(d.fractionLength());
    if (!fraction.empty())
        out += nls.decimalChar + QString::fromStdString(fraction);
    // The length includes the sign and the decimal character. 1E50 would need 51 digits and is
    // written "1E+50".
    if (out.size() <= 40)
        return out;
    // Too long for the fixed form: scientific notation, as Oracle switches past 40 characters.
    const int exponent = d.pointPos - 1;
    out = sign + QLatin1Char(d.digits[0]);
    if (d.digits.size() > 1)
        out += nls.decimalChar + QString::fromStdString(d.digits.substr(1));
    return out + exponentText(exponent);
}

// Only 9 and 0 are looked for, because date elements such as HH24 and HH12 contain the digits 1, 2
// and 4. A model without either digit, the empty one included, is not a number model.
bool isNumberModel(const QString& model) {
    // Digits never stand for themselves in a date model, except inside quoted text.
    bool quoted = false;
    for (const QChar c : model) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && (c == QLatin1Char('9') || c == QLatin1Char('0')))
            return true;
    }
    return false;
}

// Copies the text into ASCII as it checks it, replacing the session's decimal character with a
// point: with a decimal comma, "-12,5e3" becomes "-12.5e3" and yields -12500.
double parseNumberDefault(const QString& text, const NlsSettings& nls) {
    const QString s = text.trimmed();
    std::string ascii;
    qsizetype i = 0;
    const qsizetype n = s.size();
    if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) {
        // A plus sign is dropped, since from_chars does not accept one at the start of a number.
        if (s[i] == QLatin1Char('-'))
            ascii += '-';
        ++i;
    }
    int mantissaDigits = 0;
    auto readDigits = [&](int& count) {
        for (; i < n && s[i] >= QLatin1Char('0') && s[i] <= QLatin1Char('9'); ++i, ++count)
            ascii += static_cast<char>(s[i].unicode());
    };
    readDigits(mantissaDigits);
    if (i < n && s[i] == nls.decimalChar) {
        ascii += '.';
        ++i;
        readDigits(mantissaDigits);
    }
    // The count covers both sides of the point, so "5." and ".5" are numbers, while empty text,
    // "-" and a lone point are not.
    if (mantissaDigits == 0)
        invalidNumber();
    if (i < n && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
        ascii += 'e';
        ++i;
        if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
            ascii += static_cast<char>(s[i++].unicode());
        int exponentDigits = 0;
        readDigits(exponentDigits);
        if (exponentDigits == 0)
            invalidNumber();
    }
    // Group separators are not read here, so "1,234" with a decimal point stops at the comma and
    // fails.
    if (i != n)
        invalidNumber();
    return toDouble(ascii);
}

// Walks the text in the order sign, dollar, integer digits, fraction, exponent, trailing sign.
// Under "9G999D99MI" with a decimal comma, "1.234,50-" is collected as "1234.50" and negated to
// -1234.5.
double parseNumber(const QString& text, const QString& model, const NlsSettings& nls) {
    if (model.isEmpty())
        return parseNumberDefault(text, nls);
    const NumberModel m = parseNumberModel(model);
    const QString s = text.trimmed();
    const qsizetype n = s.size();
    qsizetype i = 0;
    // Kept apart from the digits because the sign may come after them.
    bool negative = false;
    auto at = [&](char c) { return i < n && s[i] == QLatin1Char(c); };
    // A model with a trailing sign does not accept one in front. Otherwise the sign is optional,
    // even where the model has a leading S.
    if (m.sign != SignElement::TrailingS && m.sign != SignElement::TrailingMI && (at('-') || at('+')))
        negative = s[i++] == QLatin1Char('-');
    if (m.dollar && at('$'))
        ++i;

    std::string ascii;
    int integerDigits = 0;
    const bool sessionGroups = m.integerSlots.contains(QLatin1Char('G'));
    const bool commaGroups = m.integerSlots.contains(QLatin1Char(','));
    for (; i < n; ++i) {
        const QChar c = s[i];
        if (c.isDigit() && c.unicode() < 128) {
            ascii += static_cast<char>(c.unicode());
            // Leading zeros count as well, so "0012" does not fit "99". Separators are skipped
            // without checking where they stand.
            ++integerDigits;
        } else if (!((sessionGroups && c == nls.groupChar) || (commaGroups && c == QLatin1Char(',')))) {
            break;
        }
    }
    int fractionDigits = 0;
    if (m.hasPoint && i < n && s[i] == m.pointChar(nls)) {
        ascii += '.';
        for (++i; i < n && s[i].isDigit() && s[i].unicode() < 128; ++i, ++fractionDigits)
            ascii += static_cast<char>(s[i].unicode());
    }
    // The text may have fewer digits than the model but not more: "12.5" is valid under "999.99",
    // "12.345" is not. With EEEE the integer digits are not limited.
    if (integerDigits + fractionDigits == 0 || fractionDigits > m.fractionSlots.size() ||
        (!m.scientific && integerDigits > m.integerDigits))
        invalidNumber();
    if (m.scientific) {
        // A model with EEEE requires an exponent in the text.
        if (!at('E') && !at('e'))
            invalidNumber();
        ascii += 'e';
        ++i;
        if (at('+') || at('-'))
            ascii += static_cast<char>(s[i++].unicode());
        int exponentDigits = 0;
        for (; i < n && s[i].isDigit() && s[i].unicode() < 128; ++i, ++exponentDigits)
            ascii += static_cast<char>(s[i].unicode());
        if (exponentDigits == 0)
            invalidNumber();
    }
    if (m.sign == SignElement::TrailingS || m.sign == SignElement::TrailingMI) {
        if (at('-') || at('+'))
            negative = s[i++] == QLatin1Char('-');
    }
    if (i != n)
        invalidNumber();
    const double value = toDouble(ascii);
    return negative ? -value : value;
}

// Rounds the magnitude, so halves move away from zero: -2.5 at zero places gives -3, and 1250 at
// -2 places gives 1300.
double roundNumber(double value, int decimals) {
    if (!std::isfinite(value))
        return value;
    return Decimal::fromDouble(value).rounded(decimals).toDouble();
}

double truncNumber(double value, int decimals) {
    // Infinity and NaN are returned as they are, because fromDouble would make them zero.
    if (!std::isfinite(value))
        return value;
    // Drops digits without a carry: -2.79 at one place gives -2.7, and 1299 at -2 places gives
    // 1200.
    return Decimal::fromDouble(value).truncated(decimals).toDouble();
}

}  // namespace erpdb
