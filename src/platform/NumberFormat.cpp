// Number masks, the general number format and the text-to-number conversions. Every value is first
// turned into its shortest decimal digits and rounded there, so that 1.0005 rounds up as the
// operator reads it rather than down as its binary approximation would.
#include "platform/NumberFormat.h"

#include <QList>
#include <QStringView>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <system_error>

namespace platform {
namespace {

// value = 0.d1 d2 d3 ... x 10^exponent, without trailing zeros; zero has no digits.
struct Decimal {
    // The point sits before the first digit: 1234.5 is "12345" with exponent 4, and 0.05 is "5"
    // with exponent -1.
    std::string digits;
    int exponent = 0;

    bool isZero() const { return digits.empty(); }
    // The i-th digit counted from the first significant one; '0' outside the stored digits.
    char digitAt(int i) const {
        // Answering '0' on both sides of the stored digits lets callers read any decimal place
        // without padding: for 0.05, index -1 gives the zero after the point and index 0 the 5.
        return i >= 0 && i < static_cast<int>(digits.size()) ? digits[static_cast<size_t>(i)] : '0';
    }
};

void stripTrailingZeros(Decimal& d) {
    // The exponent stays put because it is counted from the left end. Only when no digit remains
    // is it reset, so zero has a single representation.
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    if (d.digits.empty())
        d.exponent = 0;
}

// The shortest digits that read back as the same double, sign dropped.
Decimal toDecimal(double value) {
    Decimal d;
    if (value == 0)
        return d;
    char buffer[64];
    // Scientific form without a precision gives the shortest round-trip digits, for example
    // "1.2345e+03" for 1234.5.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific);
    const std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));
    const size_t e = text.find('e');
    for (const char c : text.substr(0, e)) {
        if (c != '.')
            d.digits += c;
    }
    std::string_view exponentText = text.substr(e + 1);
    const bool negativeExponent = exponentText.front() == '-';
    // from_chars does not accept a leading '+', so the sign is taken off by hand and applied
    // afterwards.
    if (exponentText.front() == '+' || exponentText.front() == '-')
        exponentText.remove_prefix(1);
    int exponent = 0;
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
    // One is added because to_chars puts the point after the first digit while Decimal puts it
    // before: "1.2345e+03" becomes exponent 4.
    d.exponent = (negativeExponent ? -exponent : exponent) + 1;
    stripTrailingZeros(d);
    return d;
}

// Keeps the first `keep` digits, rounding half away from zero; keep may be zero or negative.
void keepDigits(Decimal& d, int keep) {
    if (d.isZero() || keep >= static_cast<int>(d.digits.size()))
        return;
    // A negative count means the first digit lies at least one place below the rounding position,
    // so the value is under a tenth of a unit and cannot round up. Zero is different: 0.6 to no
    // places keeps 0 digits, yet its 6 still rounds it up to 1.
    if (keep < 0) {
        d = Decimal{};
        return;
    }
    const bool up = d.digits[static_cast<size_t>(keep)] >= '5';
    d.digits.resize(static_cast<size_t>(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9') {
            d.digits[static_cast<size_t>(i)] = '0';
            --i;
        }
        // All kept digits were nines, or none were kept, so the carry creates a new leading digit.
        // 9.995 to two places keeps "999", which turns into "1000" with exponent 2, that is 10.
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        } else {
            ++d.digits[static_cast<size_t>(i)];
        }
    }
    stripTrailingZeros(d);
}

// The exponent is the number of digits before the point, so adding the places gives the digits to
// keep: 1234.567 to two places keeps 4 + 2 = 6.
void roundToPlaces(Decimal& d, int places) {
    keepDigits(d, d.exponent + places);
}

QString notANumber(double value) {
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
}

// Index of the quote that closes the one at `open`, or the end of the text.
qsizetype closingQuote(QStringView text, qsizetype open) {
    qsizetype i = open + 1;
    while (i < text.size() && text[i] != text[open])
        ++i;
    // For an unclosed quote the result is the text size; callers then take the remainder as
    // literal text and their loops end.
    return i;
}

bool isQuote(QChar c) {
    return c == u'\'' || c == u'"';
}

bool isExponentAt(QStringView text, qsizetype i) {
    // The sign is required, so an 'E' followed by anything else is ordinary literal text.
    return (text[i] == u'E' || text[i] == u'e') && i + 1 < text.size() &&
           (text[i + 1] == u'+' || text[i + 1] == u'-');
}

// At most three sections; text after a third ';' is ignored, as the original library does.
QList<QStringView> splitSections(QStringView mask) {
    QList<QStringView> sections;
    qsizetype start = 0;
    for (qsizetype i = 0; i < mask.size() && sections.size() < 3; ++i) {
        if (isQuote(mask[i])) {
            // Jumping to the closing quote keeps a ';' inside literal text from splitting the
            // mask.
            i = closingQuote(mask, i);
        } else if (mask[i] == u';') {
            sections.append(mask.mid(start, i - start));
            start = i + 1;
        }
    }
    // Fewer than three sections means the mask ended before a third ';', so what follows the last
    // separator is the final section.
    if (sections.size() < 3)
        sections.append(mask.mid(start));
    return sections;
}

// What a section asks for, gathered before any digit is written.
struct Section {
    QStringView text;
    int integerPlaces = 0;
    int firstZero = -1;  // index of the first '0' among the integer placeholders
    int fractionPlaces = 0;
    int lastZero = 0;  // fraction placeholders up to and including the last '0'
    bool grouping = false;
    bool scientific = false;
};

Section scanSection(QStringView text) {
    Section s;
    s.text = text;
    bool afterPoint = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (isQuote(c)) {
            i = closingQuote(text, i);
        } else if (c == u'0' || c == u'#') {
            if (afterPoint) {
                // Counted before lastZero is stored, which makes lastZero a number of places
                // rather than an index.
                ++s.fractionPlaces;
                if (c == u'0')
                    s.lastZero = s.fractionPlaces;
            } else {
                // Stored before the count grows, so this one is a zero-based index. Every
                // placeholder from it onwards prints a digit, whether '0' or '#'.
                if (c == u'0' && s.firstZero < 0)
                    s.firstZero = s.integerPlaces;
                ++s.integerPlaces;
            }
        } else if (c == u'.') {
            afterPoint = true;
        } else if (c == u',') {
            // A comma has this effect wherever it stands in the section, even after the point.
            s.grouping = true;
        } else if (isExponentAt(text, i)) {
            s.scientific = true;
            // The exponent's sign and zeros are stepped over here; otherwise those zeros would be
            // counted as digit placeholders.
            ++i;
            while (i + 1 < text.size() && text[i + 1] == u'0')
                ++i;
        }
    }
    return s;
}

// Writes a section with an already rounded, unsigned value.
class SectionWriter {
public:
    // The section and settings are held by reference and must outlive the writer. Rounding must be
    // done already, because digits beyond the placeholders are simply cut off here.
    SectionWriter(const Section& section, const Decimal& value, const FormatSettings& fs)
        : s_(section), fs_(fs) {
        if (s_.scientific)
            prepareScientific(value);
        else
            prepareFixed(value);
        printedFraction_ = s_.lastZero;
        // Finds how many fraction places print: all up to the last '0', plus later '#' places as
        // far as the last non-zero digit. With "0.00##", 1.5 has fraction "5000" and prints 2
        // places, while 1.234 has "2340" and prints 3.
        for (int k = s_.fractionPlaces; k > printedFraction_; --k) {
            if (fraction_[static_cast<size_t>(k - 1)] != '0') {
                printedFraction_ = k;
                break;
            }
        }
    }

    // Meant for one call per writer, since the output and the integer-done flag are not reset. The
    // minus goes before everything, including literal text at the start of the section.
    QString write(bool minus) {
        if (minus)
            out_ += u'-';
        const QStringView text = s_.text;
        bool afterPoint = false;
        bool pointWritten = false;
        int integerIndex = 0;
        int fractionIndex = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (isQuote(c)) {
                const qsizetype close = closingQuote(text, i);
                out_ += text.mid(i + 1, close - i - 1);
                i = close;
            } else if (c == u'0' || c == u'#') {
                if (afterPoint) {
                    // The integer part has to be out before the first fraction digit.
                    writeIntegerWithoutPlaces();
                    if (fractionIndex < printedFraction_)
                        out_ += QLatin1Char(fraction_[static_cast<size_t>(fractionIndex)]);
                    // Advances even when nothing is printed, so each placeholder stays tied to its
                    // own decimal place.
                    ++fractionIndex;
                } else {
                    writeIntegerPlace(integerIndex++);
                }
            } else if (c == u'.') {
                writeIntegerWithoutPlaces();
                // The separator waits on a printed fraction digit: "0.##" shows 2 as "2", with no
                // dangling separator. A second '.' in the section writes nothing.
                if (!pointWritten && printedFraction_ > 0 && !fs_.decimalSeparator.isNull())
                    out_ += fs_.decimalSeparator;
                pointWritten = true;
                afterPoint = true;
            } else if (c == u',') {
                // Only switches grouping on.
            } else if (isExponentAt(text, i)) {
                writeIntegerWithoutPlaces();
                i = writeExponent(i);
            } else {
                // Literals are copied where they stand, and a section with no placeholder, point
                // or exponent prints only its text and never the number.
                out_ += c;
            }
        }
        return out_;
    }

private:
    void prepareFixed(const Decimal& value) {
        // Values below 1 have an exponent of 0 or less and get no integer digits at all: 0.5
        // prints as ",50" with "#.00" but as "0,50" with "0.00", thanks to the padding below.
        for (int i = 0; i < value.exponent; ++i)
            integer_ += value.digitAt(i);
        // The minimum width runs from the first '0' to the last integer placeholder: "#000" asks
        // for 4 - 1 = 3 digits, so 7 becomes "007".
        const int minimum = s_.firstZero < 0 ? 0 : s_.integerPlaces - s_.firstZero;
        if (static_cast<int>(integer_.size()) < minimum)
            integer_.insert(0, static_cast<size_t>(minimum) - integer_.size(), '0');
        for (int k = 0; k < s_.fractionPlaces; ++k)
            fraction_ += value.digitAt(value.exponent + k);
    }

    void prepareScientific(const Decimal& value) {
        // The exponent shrinks by the digits shown before the point. With "0.00E+00", 12345 is
        // rounded to "123" with exponent 5, leaving 5 - 1 = 4 and the text "1,23E+04". Zero is
        // given exponent 0.
        exponent_ = value.isZero() ? 0 : value.exponent - s_.integerPlaces;
        for (int i = 0; i < s_.integerPlaces; ++i)
            integer_ += value.digitAt(i);
        for (int k = 0; k < s_.fractionPlaces; ++k)
            fraction_ += value.digitAt(s_.integerPlaces + k);
    }

    // Digits are right-aligned on the integer placeholders; digits that do not fit all go to the
    // first placeholder, and placeholders left of the digits print nothing.
    void writeIntegerPlace(int k) {
        // The offset is positive when there are more digits than placeholders. 1234 with "0-00"
        // has offset 1: the first placeholder writes "12", then the literal and "3" and "4"
        // follow, giving "12-34". For 7 with "###" the offset is -2, so only the last placeholder
        // prints.
        const int offset = static_cast<int>(integer_.size()) - s_.integerPlaces;
        const int last = k + offset;
        const int first = k == 0 ? 0 : last;
        for (int j = std::max(first, 0); j <= last; ++j)
            writeIntegerDigit(j);
    }

    // A section without integer placeholders still shows the integer part, before the fraction.
    void writeIntegerWithoutPlaces() {
        // The flag is needed because the point, each fraction place and the exponent all call
        // this. With ".00", 12.5 prints as "12,50".
        if (s_.integerPlaces > 0 || integerDone_)
            return;
        integerDone_ = true;
        for (int j = 0; j < static_cast<int>(integer_.size()); ++j)
            writeIntegerDigit(j);
    }

    void writeIntegerDigit(int j) {
        const int count = static_cast<int>(integer_.size());
        out_ += QLatin1Char(integer_[static_cast<size_t>(j)]);
        // Groups are counted from the right end, so 1234567 gets separators after digits with 6
        // and 3 remaining: "1.234.567". Padding zeros take part: 7 with "0,000" prints "0.007".
        const int remaining = count - 1 - j;
        if (s_.grouping && !s_.scientific && remaining > 0 && remaining % 3 == 0 &&
            !fs_.thousandSeparator.isNull())
            out_ += fs_.thousandSeparator;
    }

    // Writes "E+00" style exponents starting at i; returns the index of the last character used.
    qsizetype writeExponent(qsizetype i) {
        const QStringView text = s_.text;
        out_ += text[i];
        // "E+" shows the sign of every exponent; "E-" shows only a negative one.
        const bool alwaysSign = text[i + 1] == u'+';
        i += 1;
        int width = 0;
        while (i + 1 < text.size() && text[i + 1] == u'0') {
            ++width;
            ++i;
        }
        if (exponent_ < 0)
            out_ += u'-';
        else if (alwaysSign)
            out_ += u'+';
        // The zeros in the mask set a minimum width, held between 1 and 4: exponent 4 with "E+00"
        // gives "E+04". Longer exponents are never cut.
        out_ += QStringLiteral("%1").arg(std::abs(exponent_), std::min(std::max(width, 1), 4), 10,
                                         QLatin1Char('0'));
        return i;
    }

    const Section& s_;
    const FormatSettings& fs_;
    std::string integer_;
    std::string fraction_;
    int printedFraction_ = 0;
    int exponent_ = 0;
    bool integerDone_ = false;
    QString out_;
};

Decimal roundedFor(const Section& s, double value) {
    Decimal d = toDecimal(value);
    // Scientific sections round to significant digits, fixed ones to decimal places. At least one
    // digit is kept, so a section without placeholders does not turn a non-zero value into zero.
    if (s.scientific)
        keepDigits(d, std::max(1, s.integerPlaces + s.fractionPlaces));
    else
        roundToPlaces(d, s.fractionPlaces);
    return d;
}

// QChar's own digit test also accepts digits of other scripts, which the arithmetic and the
// narrowing to char in the parsers could not handle.
bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

int hexValue(QChar c) {
    if (isAsciiDigit(c))
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

// Checks the text by hand while copying it into an ASCII buffer with '.' as the point, the form
// from_chars reads whatever the locale. out is written only on success.
bool parseFloat(QStringView text, double& out, const FormatSettings& fs) {
    qsizetype i = 0;
    qsizetype end = text.size();
    while (i < end && text[i] == u' ')
        ++i;
    while (end > i && text[end - 1] == u' ')
        --end;
    std::string buffer;
    if (i < end && (text[i] == u'+' || text[i] == u'-')) {
        // Only a minus is copied: from_chars refuses a leading plus.
        if (text[i] == u'-')
            buffer += '-';
        ++i;
    }
    int digits = 0;
    int integerMagnitude = 0;  // digits before the point, leading zeros excluded
    int leadingFractionZeros = 0;
    bool significantSeen = false;
    while (i < end && isAsciiDigit(text[i])) {
        significantSeen = significantSeen || text[i] != u'0';
        if (significantSeen)
            ++integerMagnitude;
        buffer += static_cast<char>(text[i++].unicode());
        ++digits;
    }
    // This is the sole separator accepted. A thousands separator stops the scan and the text is
    // refused at the end check.
    if (i < end && text[i] == fs.decimalSeparator) {
        buffer += '.';
        ++i;
        while (i < end && isAsciiDigit(text[i])) {
            if (!significantSeen && text[i] == u'0')
                ++leadingFractionZeros;
            significantSeen = significantSeen || text[i] != u'0';
            buffer += static_cast<char>(text[i++].unicode());
            ++digits;
        }
    }
    // Digits on either side of the point are enough, so ",5" and "5," are numbers while "-" and
    // "," are not.
    if (digits == 0)
        return false;
    long exponent = 0;
    if (i < end && (text[i] == u'E' || text[i] == u'e')) {
        buffer += 'e';
        ++i;
        bool negativeExponent = false;
        if (i < end && (text[i] == u'+' || text[i] == u'-')) {
            negativeExponent = text[i] == u'-';
            buffer += static_cast<char>(text[i].unicode());
            ++i;
        }
        int exponentDigits = 0;
        while (i < end && isAsciiDigit(text[i])) {
            // The cap keeps a long run of exponent digits from overflowing. It affects only this
            // estimate, as the buffer still receives every digit.
            exponent = std::min(exponent * 10 + (text[i].unicode() - u'0'), 1'000'000L);
            buffer += static_cast<char>(text[i++].unicode());
            ++exponentDigits;
        }
        // An exponent mark must be followed by a digit: "1E" and "1E+" are refused.
        if (exponentDigits == 0)
            return false;
        if (negativeExponent)
            exponent = -exponent;
    }
    if (i != end)
        return false;
    double value = 0;
    const auto result = std::from_chars(buffer.data(), buffer.data() + buffer.size(), value);
    if (result.ptr != buffer.data() + buffer.size())
        return false;
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars reports out of range without saying in which direction, so the decimal
        // magnitude decides. "1E400" gives 1 + 400 = 401, an overflow; "0,001E-400" gives -2 - 400
        // = -402, an underflow.
        const long magnitude = (integerMagnitude > 0 ? integerMagnitude : -leadingFractionZeros) + exponent;
        if (magnitude > 0)
            return false;                            // overflow
        value = buffer.front() == '-' ? -0.0 : 0.0;  // underflow reads as zero
    } else if (result.ec != std::errc{}) {
        return false;
    }
    out = value;
    return true;
}

// Leading blanks are skipped, but a trailing one is refused as a non-digit, unlike in parseFloat.
// out is written only on success.
bool parseInt(QStringView text, int& out) {
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    bool hex = false;
    // The sign comes before the prefix, so "-$10" is -16.
    if (i < text.size() && text[i] == u'$') {
        hex = true;
        ++i;
    } else if (i + 1 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        hex = true;
        i += 2;
    }
    const qsizetype firstDigit = i;
    std::uint64_t value = 0;
    // Hexadecimal covers the full 32 bits ($FFFFFFFF is -1); decimal stays within the int range.
    const std::uint64_t limit = hex ? 0xFFFF'FFFFULL : (negative ? 2'147'483'648ULL : 2'147'483'647ULL);
    for (; i < text.size(); ++i) {
        const int digit = hex ? hexValue(text[i]) : (isAsciiDigit(text[i]) ? text[i].unicode() - u'0' : -1);
        if (digit < 0)
            return false;
        value = value * (hex ? 16 : 10) + static_cast<std::uint64_t>(digit);
        // Testing after every digit keeps the accumulator far below the 64-bit limit, however long
        // the text is.
        if (value > limit)
            return false;
    }
    // Catches a text that stops after blanks, a sign or a prefix, such as "-", "$" or "0x".
    if (i == firstDigit)
        return false;
    // 64 bits are needed because the magnitude of -2147483648 does not fit in an int until it has
    // been negated.
    std::int64_t magnitude = static_cast<std::int64_t>(value);
    if (hex)
        magnitude = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    out = static_cast<int>(negative ? -magnitude : magnitude);
    return true;
}

}  // namespace

QString formatFloat(const QString& mask, double value, const FormatSettings& fs) {
    if (mask.isEmpty())
        return floatToStr(value, fs);
    if (!std::isfinite(value))
        return notANumber(value);

    const QList<QStringView> sections = splitSections(mask);
    // An absent or empty negative or zero section falls back to the first one.
    const auto usedIndex = [&](int index) {
        // Index 0 is returned even when the first section is itself empty, so callers must test
        // for that before scanning.
        return index < sections.size() && !sections[index].isEmpty() ? index : 0;
    };
    // 0, 1 and 2 stand for the positive, negative and zero sections, in mask order.
    int index = value > 0 ? 0 : (value < 0 ? 1 : 2);
    int used = usedIndex(index);
    if (sections[used].isEmpty())
        return floatToStr(value, fs);
    Section section = scanSection(sections[used]);
    Decimal rounded = roundedFor(section, value);
    // A non-zero value that rounds to nothing is shown as zero. With "0.00;(0.00);-", -0.001
    // prints "-" from the third section; with "0.00" alone it prints "0,00" with no minus, since
    // index is no longer 1.
    if (rounded.isZero() && index != 2) {
        index = 2;
        used = usedIndex(index);
        if (sections[used].isEmpty())
            return floatToStr(0, fs);
        section = scanSection(sections[used]);
    }
    // Fixed sections handle at most 18 integer digits; from 1E18 upwards the general format takes
    // over and the mask is ignored.
    if (!section.scientific && rounded.exponent > 18)
        return floatToStr(value, fs);
    // A negative section of its own is expected to mark the sign itself: -5 with "0.00;(0.00)"
    // prints "(5,00)". Only the fallback to the first section adds a minus.
    const bool minus = index == 1 && used == 0;
    return SectionWriter(section, rounded, fs).write(minus);
}

QString floatToStr(double value, const FormatSettings& fs) {
    if (!std::isfinite(value))
        return notANumber(value);
    Decimal d = toDecimal(value);
    // Fifteen digits hide binary noise: the sum of 0.1 and 0.2 needs 17 digits to round-trip but
    // prints as "0,3".
    keepDigits(d, 15);
    if (d.isZero())
        return QStringLiteral("0");

    QString out;
    if (value < 0)
        out += u'-';
    const int count = static_cast<int>(d.digits.size());
    const int scientificExponent = d.exponent - 1;
    // Plain notation covers 0.00001 up to just below 1E15. Beyond that range 1E15 prints as "1E15"
    // and 0.000001 as "1E-6".
    if (scientificExponent >= 15 || scientificExponent < -5) {
        out += QLatin1Char(d.digits[0]);
        if (count > 1)
            out += fs.decimalSeparator + QString::fromLatin1(d.digits.data() + 1, count - 1);
        out += u'E' + QString::number(scientificExponent);
    } else if (d.exponent <= 0) {
        // A non-positive exponent is the count of zeros between the point and the first digit:
        // 0.00001 is "1" with exponent -4, so four zeros precede the 1.
        out += u'0' + QString(fs.decimalSeparator) + QString(-d.exponent, u'0') +
               QString::fromLatin1(d.digits.data(), count);
    } else {
        // Runs to the exponent rather than the stored digits, so digitAt restores stripped zeros:
        // 1200 is kept as "12" with exponent 4.
        for (int i = 0; i < d.exponent; ++i)
            out += QLatin1Char(d.digitAt(i));
        if (count > d.exponent)
            out +=
                fs.decimalSeparator + QString::fromLatin1(d.digits.data() + d.exponent, count - d.exponent);
    }
    return out;
}

// On failure out keeps its previous value, so a caller may try again with other settings.
bool tryStrToFloat(const QString& text, double& out, const FormatSettings& fs) {
    return parseFloat(text, out, fs);
}

double strToFloat(const QString& text, const FormatSettings& fs) {
    double value = 0;
    if (!parseFloat(text, value, fs))
        throw ConversionError(u'\'' + text + QStringLiteral("' não é um número válido."));
    return value;
}

// The settings have no influence, because integers accept neither a decimal nor a thousands
// separator.
bool tryStrToInt(const QString& text, int& out, const FormatSettings&) {
    return parseInt(text, out);
}

int strToInt(const QString& text, const FormatSettings&) {
    int value = 0;
    if (!parseInt(text, value))
        throw ConversionError(u'\'' + text + QStringLiteral("' não é um número inteiro válido."));
    return value;
}

}  // namespace platform
