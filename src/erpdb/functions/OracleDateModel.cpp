// Reading a date format model into tokens (see OracleDateModel.h).
#include "erpdb/functions/OracleDateModel.h"

#include "erpdb/OraError.h"

namespace erpdb::detail {
namespace {

// Splits a date format model into tokens in one pass from left to right. At each position it takes
// quoted text, a single mark or blank, or the first table entry that the rest of the model starts
// with, so the order of the table decides which element wins. The letter case of an element is
// stored in its token, in a form that withCase can apply to a name. No state survives a call.
struct Pattern {
    const char* text;
    Element element;
};

// Longer elements first where one is the prefix of another.
constexpr Pattern kPatterns[] = {
    {"SSSSS", Element::SecondOfDay},
    {"YYYY", Element::Year4},
    {"YYY", Element::Year3},
    {"YY", Element::Year2},
    {"Y", Element::Year1},
    {"RRRR", Element::RoundYear4},
    {"RR", Element::RoundYear2},
    {"MONTH", Element::MonthName},
    {"MON", Element::MonthAbbreviation},
    {"MM", Element::Month},
    {"MI", Element::Minute},
    {"DDD", Element::DayOfYear},
    {"DD", Element::Day},
    {"DAY", Element::DayName},
    {"DY", Element::DayAbbreviation},
    {"D", Element::DayOfWeek},
    {"HH24", Element::Hour24},
    {"HH12", Element::Hour12},
    {"HH", Element::Hour12},
    {"SS", Element::Second},
    {"A.M.", Element::MeridianDots},
    {"P.M.", Element::MeridianDots},
    {"AM", Element::Meridian},
    {"PM", Element::Meridian},
    {"FM", Element::FillMode},
    {"FX", Element::ExactMode},
    {"J", Element::Julian},
    {"Q", Element::Quarter},
};

[[noreturn]] void unknownFormat() {
    throw OraError(1821, QStringLiteral("date format not recognized"));
}

}  // namespace

// Elements need no separator between them: "YYYYMMDD" gives Year4, Month and Day. "DD/MM" gives
// Day, a literal "/" and Month.
std::vector<Token> tokenizeDateModel(const QString& model) {
    std::vector<Token> tokens;
    auto appendLiteral = [&tokens](const QString& text) {
        // Neighbouring literals are merged, so a comma, a blank and quoted text in a row become
        // one token.
        if (!tokens.empty() && tokens.back().element == Element::Literal)
            tokens.back().literal += text;
        else
            tokens.push_back({Element::Literal, text, LetterCase::Upper});
    };
    qsizetype i = 0;
    while (i < model.size()) {
        const QChar c = model[i];
        if (c == QLatin1Char('"')) {
            const qsizetype end = model.indexOf(QLatin1Char('"'), i + 1);
            if (end < 0)
                unknownFormat();
            appendLiteral(model.mid(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        // Letters and digits have to match an element; other characters stand for themselves.
        // "A.M." still works because its first letter reaches the table before its dots are looked
        // at.
        if (!c.isLetterOrNumber()) {
            appendLiteral(QString(c));
            ++i;
            continue;
        }
        const Pattern* match = nullptr;
        for (const Pattern& p : kPatterns) {
            if (QStringView(model).mid(i).startsWith(QLatin1String(p.text), Qt::CaseInsensitive)) {
                match = &p;
                break;
            }
        }
        if (match == nullptr)
            unknownFormat();
        LetterCase letterCase = LetterCase::Upper;
        // Two letters decide the case: "mon" is Lower, "Mon" Capitalized and "MON" Upper. Later
        // letters are ignored.
        if (c.isLower())
            letterCase = LetterCase::Lower;
        else if (i + 1 < model.size() && model[i + 1].isLower())
            letterCase = LetterCase::Capitalized;
        tokens.push_back({match->element, QString(), letterCase});
        i += static_cast<qsizetype>(qstrlen(match->text));
    }
    return tokens;
}

bool isNumericElement(Element e) {
    switch (e) {
        case Element::Year4:
        case Element::Year3:
        case Element::Year2:
        case Element::Year1:
        case Element::RoundYear4:
        case Element::RoundYear2:
        case Element::Month:
        case Element::Day:
        case Element::DayOfWeek:
        case Element::DayOfYear:
        case Element::Hour12:
        case Element::Hour24:
        case Element::Minute:
        case Element::Second:
        case Element::SecondOfDay:
        case Element::Julian:
        case Element::Quarter:
            return true;
        default:
            return false;
    }
}

// Expects a name already in lower case, since Lower hands it back unchanged and Capitalized
// touches the first letter alone. An empty name stays empty.
QString withCase(const QString& lower, LetterCase letterCase) {
    switch (letterCase) {
        case LetterCase::Upper:
            return lower.toUpper();
        case LetterCase::Capitalized:
            return lower.left(1).toUpper() + lower.mid(1);
        case LetterCase::Lower:
            break;
    }
    return lower;
}

}  // namespace erpdb::detail
