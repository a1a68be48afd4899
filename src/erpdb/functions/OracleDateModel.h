#pragma once
// The elements of a date format model ("DD/MM/YYYY HH24:MI", 'FMDay, DD "de" Month'), read once
// into tokens that both TO_CHAR and TO_DATE walk.

#include <QString>

#include <vector>

namespace erpdb::detail {

enum class Element {
    Literal,
    Year4,
    Year3,
    Year2,
    Year1,
    RoundYear4,
    RoundYear2,
    Month,
    MonthAbbreviation,
    MonthName,
    Day,
    DayOfWeek,
    DayOfYear,
    DayAbbreviation,
    DayName,
    Hour12,
    Hour24,
    Minute,
    Second,
    SecondOfDay,
    Meridian,
    MeridianDots,
    Julian,
    Quarter,
    FillMode,
    ExactMode,
};

enum class LetterCase { Upper, Capitalized, Lower };

struct Token {
    Element element = Element::Literal;
    QString literal;
    LetterCase letterCase = LetterCase::Upper;
};

// The tokens of `model`: elements in any case, quoted text and punctuation as literals.
// ORA-01821 for anything else.
std::vector<Token> tokenizeDateModel(const QString& model);

// Whether the element reads and writes digits.
bool isNumericElement(Element element);

// A lower-case name in the case the element was written in.
QString withCase(const QString& lower, LetterCase letterCase);

}  // namespace erpdb::detail
