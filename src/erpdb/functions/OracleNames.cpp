// Month and day names of the date languages the stand-in knows (see OracleNames.h).
#include "erpdb/functions/OracleNames.h"

#include <QStringList>

#include <algorithm>

namespace erpdb::detail {
namespace {

// Splits at single blanks, so a name cannot contain one, and the order of the words fixes their
// index: the first month is 0, Sunday is 0.
template <size_t N>
std::array<QString, N> toArray(const QString& words) {
    const QStringList list = words.split(QLatin1Char(' '));
    std::array<QString, N> out;
    // QStringList::value gives an empty string past the end of the list, so a short list leaves
    // empty names instead of reading out of bounds.
    for (size_t i = 0; i < N; ++i)
        out[i] = list.value(static_cast<qsizetype>(i));
    return out;
}

// Counts UTF-16 units, not bytes, so the ç of "março" adds one and the word counts 5.
template <size_t N>
int longest(const std::array<QString, N>& names) {
    int width = 0;
    for (const QString& name : names)
        width = std::max(width, static_cast<int>(name.size()));
    return width;
}

DateNames makeNames(const QString& months, const QString& monthAbbreviations, const QString& days,
                    const QString& dayAbbreviations) {
    DateNames names;
    names.months = toArray<12>(months);
    names.monthAbbreviations = toArray<12>(monthAbbreviations);
    names.days = toArray<7>(days);
    names.dayAbbreviations = toArray<7>(dayAbbreviations);
    // Widths come from the full names only: 9 for English months ("september") and 9 for English
    // days ("wednesday").
    names.longestMonth = longest(names.months);
    names.longestDay = longest(names.days);
    return names;
}

const DateNames& english() {
    // Built on the first call and kept until the program ends, so references and pointers to it
    // stay valid and callers own nothing.
    static const DateNames names = makeNames(
        QStringLiteral("january february march april may june july august september october november "
                       "december"),
        QStringLiteral("jan feb mar apr may jun jul aug sep oct nov dec"),
        QStringLiteral("sunday monday tuesday wednesday thursday friday saturday"),
        QStringLiteral("sun mon tue wed thu fri sat"));
    return names;
}

const DateNames& portuguese() {
    // The hyphens keep each weekday a single word for toArray; "segunda-feira" sets the day width
    // to 13.
    static const DateNames names = makeNames(
        QStringLiteral("janeiro fevereiro março abril maio junho julho agosto setembro outubro novembro "
                       "dezembro"),
        QStringLiteral("jan fev mar abr mai jun jul ago set out nov dez"),
        QStringLiteral("domingo segunda-feira terça-feira quarta-feira quinta-feira sexta-feira sábado"),
        QStringLiteral("dom seg ter qua qui sex sáb"));
    return names;
}

}  // namespace

const DateNames* findDateNames(const QString& language) {
    // Trims the ends and collapses inner whitespace, so " brazilian   portuguese " still matches.
    const QString name = language.simplified().toUpper();
    if (name == QLatin1String("AMERICAN") || name == QLatin1String("ENGLISH"))
        return &english();
    if (name == QLatin1String("BRAZILIAN PORTUGUESE") || name == QLatin1String("PORTUGUESE"))
        return &portuguese();
    return nullptr;
}

// Falls back silently; a caller that must tell an unknown language apart needs findDateNames and
// its nullptr.
const DateNames& dateNames(const QString& language) {
    const DateNames* names = findDateNames(language);
    return names != nullptr ? *names : english();
}

}  // namespace erpdb::detail
