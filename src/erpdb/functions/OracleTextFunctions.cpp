// The text functions of the stand-in: SUBSTR, INSTR, LPAD, RPAD, TRIM, LTRIM, RTRIM, UPPER, LOWER,
// LENGTH, REPLACE, CONCAT, CHR, ASCII. Positions and lengths count characters (code points), not
// the bytes of SQLite's UTF-8.
#include "erpdb/OraError.h"
#include "erpdb/functions/OracleFunctionCall.h"

#include <algorithm>
#include <string>

namespace erpdb::detail {
namespace {

// Oracle's longest VARCHAR2; padding stops there.
constexpr qint64 kMaxLength = 32767;
constexpr qint64 kPositionLimit = 1'000'000'000;

std::u32string chars(const QString& text) {
    return text.toStdU32String();
}

void resultChars(Call& c, const std::u32string& text) {
    c.resultText(QString::fromStdU32String(text));
}

void upper(Call& c) {
    c.resultText(c.text(0).toUpper());
}

void lower(Call& c) {
    c.resultText(c.text(0).toLower());
}

void length(Call& c) {
    c.resultInteger(static_cast<qint64>(chars(c.text(0)).size()));
}

// Position 0 is 1, a negative position counts from the end; a length below 1 gives NULL.
void substr(Call& c) {
    const std::u32string s = chars(c.text(0));
    const auto size = static_cast<qint64>(s.size());
    qint64 start = c.whole(1, -kPositionLimit, kPositionLimit);
    if (start == 0)
        start = 1;
    else if (start < 0)
        start += size + 1;
    if (start < 1 || start > size) {
        c.resultNull();
        return;
    }
    qint64 count = size - start + 1;
    if (c.count() == 3) {
        const qint64 wanted = c.whole(2, -1, kPositionLimit);
        if (wanted < 1) {
            c.resultNull();
            return;
        }
        count = std::min(count, wanted);
    }
    resultChars(c, s.substr(static_cast<size_t>(start - 1), static_cast<size_t>(count)));
}

// The position of the n-th occurrence, searching backwards from the end for a negative start.
void instr(Call& c) {
    const std::u32string s = chars(c.text(0));
    const std::u32string sub = chars(c.text(1));
    const qint64 position = c.count() >= 3 ? c.whole(2, -kPositionLimit, kPositionLimit) : 1;
    const qint64 occurrence = c.count() == 4 ? c.whole(3, -kPositionLimit, kPositionLimit) : 1;
    if (occurrence < 1)
        throw OraError(1428, QStringLiteral("argument '%1' is out of range").arg(occurrence));
    const auto size = static_cast<qint64>(s.size());
    const auto subSize = static_cast<qint64>(sub.size());
    auto matchesAt = [&](qint64 index) {
        return s.compare(static_cast<size_t>(index), sub.size(), sub) == 0;
    };
    qint64 found = 0;
    if (position > 0) {
        for (qint64 i = position - 1; i + subSize <= size; ++i) {
            if (matchesAt(i) && ++found == occurrence) {
                c.resultInteger(i + 1);
                return;
            }
        }
    } else if (position < 0) {
        for (qint64 i = std::min(size + position, size - subSize); i >= 0; --i) {
            if (matchesAt(i) && ++found == occurrence) {
                c.resultInteger(i + 1);
                return;
            }
        }
    }
    c.resultInteger(0);
}

// LPAD/RPAD: the text cut or padded to `length` characters; a length below 1 gives NULL.
template <bool left>
void pad(Call& c) {
    const std::u32string s = chars(c.text(0));
    const qint64 width = c.whole(1, -1, kMaxLength);
    if (width < 1) {
        c.resultNull();
        return;
    }
    const auto target = static_cast<size_t>(width);
    if (s.size() >= target) {
        resultChars(c, s.substr(0, target));
        return;
    }
    const std::u32string filler = c.count() == 3 ? chars(c.text(2)) : std::u32string(U" ");
    std::u32string fill;
    while (fill.size() < target - s.size())
        fill += filler;
    fill.resize(target - s.size());
    resultChars(c, left ? fill + s : s + fill);
}

template <bool leading, bool trailing>
void trimSet(Call& c) {
    const std::u32string s = chars(c.text(0));
    const std::u32string set = c.count() == 2 ? chars(c.text(1)) : std::u32string(U" ");
    size_t begin = 0;
    size_t end = s.size();
    if (leading)
        while (begin < end && set.find(s[begin]) != std::u32string::npos)
            ++begin;
    if (trailing)
        while (end > begin && set.find(s[end - 1]) != std::u32string::npos)
            --end;
    resultChars(c, s.substr(begin, end - begin));
}

// REPLACE(text, search [, replacement]): a NULL search leaves the text, a NULL replacement removes.
void replace(Call& c) {
    if (c.isNull(0)) {
        c.resultNull();
        return;
    }
    QString s = c.text(0);
    if (!c.isNull(1))
        s.replace(c.text(1), c.count() == 3 && !c.isNull(2) ? c.text(2) : QString());
    c.resultText(s);
}

// CONCAT treats NULL as empty, as || does in Oracle.
void concat(Call& c) {
    c.resultText(c.text(0) + c.text(1));
}

// Oracle's || operator, which the translator turns into this call: NULL counts as empty.
void concatAll(Call& c) {
    QString s;
    for (int i = 0; i < c.count(); ++i)
        s += c.text(i);
    c.resultText(s);
}

// The database character set is UTF-8: as Oracle does there, CHR takes the bytes of a UTF-8
// sequence as one number (CHR(50087) is 'ç'); a number that is no such sequence is taken as a
// code point.
void chr(Call& c) {
    const qint64 code = c.whole(0, 0, 0xFFFFFFFF);
    QByteArray bytes;
    for (qint64 rest = code; rest > 0; rest >>= 8)
        bytes.prepend(static_cast<char>(rest & 0xFF));
    if (code < 128) {
        c.resultText(QString(QChar(static_cast<char16_t>(code))));
        return;
    }
    const QString decoded = QString::fromUtf8(bytes);
    const std::u32string one = chars(decoded);
    if (one.size() == 1 && one[0] != 0xFFFD && decoded.toUtf8() == bytes) {
        c.resultText(decoded);
        return;
    }
    if (code > 0x10FFFF)
        throw OraError(1722, QStringLiteral("invalid number"));
    const char32_t point = static_cast<char32_t>(code);
    c.resultText(QString::fromUcs4(&point, 1));
}

// The number of the first character: its UTF-8 bytes read as one number, the inverse of CHR.
void ascii(Call& c) {
    const std::u32string s = chars(c.text(0));
    const QByteArray bytes = QString::fromStdU32String(s.substr(0, 1)).toUtf8();
    qint64 code = 0;
    for (const char b : bytes)
        code = code << 8 | static_cast<unsigned char>(b);
    c.resultInteger(code);
}

constexpr int kPlain = kReadsSubtype;

constexpr FunctionEntry kText[] = {
    {"UPPER", 1, 1, &callback<upper>, kPlain},
    {"LOWER", 1, 1, &callback<lower>, kPlain},
    {"LENGTH", 1, 1, &callback<length>, kPlain},
    {"SUBSTR", 2, 3, &callback<substr>, kPlain},
    {"INSTR", 2, 4, &callback<instr>, kPlain},
    {"LPAD", 2, 3, &callback<pad<true>>, kPlain},
    {"RPAD", 2, 3, &callback<pad<false>>, kPlain},
    {"TRIM", 1, 1, &callback<trimSet<true, true>>, kPlain},
    {"LTRIM", 1, 2, &callback<trimSet<true, false>>, kPlain},
    {"RTRIM", 1, 2, &callback<trimSet<false, true>>, kPlain},
    {"REPLACE", 2, 3, &callback<replace, true>, kPlain},
    {"CONCAT", 2, 2, &callback<concat, true>, kPlain},
    {"ORA_CONCAT", 2, 127, &callback<concatAll, true>, kPlain},
    {"CHR", 1, 1, &callback<chr>, kPlain},
    {"ASCII", 1, 1, &callback<ascii>, kPlain},
};

}  // namespace

std::span<const FunctionEntry> textFunctions() {
    return kText;
}

}  // namespace erpdb::detail
