// Date format models: TO_CHAR of a day number and TO_DATE of a text, with Oracle's element set,
// name languages, fill mode and its lenient reading of punctuation and missing trailing elements.
#include "erpdb/functions/OracleFormat.h"

#include "erpdb/OraError.h"
#include "erpdb/functions/OracleDateModel.h"
#include "erpdb/functions/OracleDateParts.h"
#include "erpdb/functions/OracleNames.h"

#include <optional>
#include <vector>

namespace erpdb {
namespace {

using detail::DateNames;
using detail::DateParts;
using detail::Element;
using detail::LetterCase;
using detail::Token;
using detail::withCase;

// --- TO_CHAR --------------------------------------------------------------------------------

QString number(int value, int width, bool fillMode) {
    // The value 7 with width 2 gives 07, or 7 in fill mode. A value wider than the width is not
    // cut.
    return fillMode ? QString::number(value) : QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

QString padded(const QString& name, int width, bool fillMode) {
    // With a width of 9, May gets six trailing blanks, so that names of different length fill the
    // same space.
    return fillMode ? name : name.leftJustified(width, QLatin1Char(' '));
}

}  // namespace

QString formatDate(double dayNumber, const QString& model, const NlsSettings& nls) {
    const DateParts parts = detail::splitDayNumber(dayNumber);
    const QDate& date = parts.date;
    const int year = date.year();
    // 13:05:09 is 47,109,000 ms: 13 whole hours, 785 whole minutes of which % 60 leaves 5, and
    // 47,109 seconds of which 9 are left. Fractions of a second are dropped.
    const int hour = parts.msecs / 3'600'000;
    const int minute = parts.msecs / 60'000 % 60;
    const int second = parts.msecs / 1000 % 60;
    const int weekday = date.dayOfWeek() % 7;  // Sunday 0
    const DateNames& names = detail::dateNames(nls.dateLanguage);

    QString out;
    // Each FillMode element flips this, so it acts on the elements after it, and a second one
    // brings the padding back.
    bool fillMode = false;
    for (const Token& t : detail::tokenizeDateModel(model)) {
        switch (t.element) {
            case Element::Literal:
                out += t.literal;
                break;
            case Element::Year4:
            case Element::RoundYear4:
                out += number(year, 4, fillMode);
                break;
            case Element::Year3:
                out += number(year % 1000, 3, fillMode);
                break;
            case Element::Year2:
            case Element::RoundYear2:
                out += number(year % 100, 2, fillMode);
                break;
            case Element::Year1:
                out += number(year % 10, 1, fillMode);
                break;
            case Element::Month:
                out += number(date.month(), 2, fillMode);
                break;
            case Element::MonthAbbreviation:
                out +=
                    withCase(names.monthAbbreviations[static_cast<size_t>(date.month() - 1)], t.letterCase);
                break;
            case Element::MonthName:
                out += padded(withCase(names.months[static_cast<size_t>(date.month() - 1)], t.letterCase),
                              names.longestMonth, fillMode);
                break;
            case Element::Day:
                out += number(date.day(), 2, fillMode);
                break;
            case Element::DayOfWeek:
                // Sunday prints as 1 and Saturday as 7.
                out += QString::number(weekday + 1);
                break;
            case Element::DayOfYear:
                out += number(date.dayOfYear(), 3, fillMode);
                break;
            case Element::DayAbbreviation:
                out += withCase(names.dayAbbreviations[static_cast<size_t>(weekday)], t.letterCase);
                break;
            case Element::DayName:
                out += padded(withCase(names.days[static_cast<size_t>(weekday)], t.letterCase),
                              names.longestDay, fillMode);
                break;
            case Element::Hour12:
                // Hours 0 and 12 both show as 12, and hour 13 as 01.
                out += number(hour % 12 == 0 ? 12 : hour % 12, 2, fillMode);
                break;
            case Element::Hour24:
                out += number(hour, 2, fillMode);
                break;
            case Element::Minute:
                out += number(minute, 2, fillMode);
                break;
            case Element::Second:
                out += number(second, 2, fillMode);
                break;
            case Element::SecondOfDay:
                out += number(parts.msecs / 1000, 5, fillMode);
                break;
            case Element::Meridian:
                out += withCase(hour < 12 ? QStringLiteral("am") : QStringLiteral("pm"), t.letterCase);
                break;
            case Element::MeridianDots:
                out += withCase(hour < 12 ? QStringLiteral("a.m.") : QStringLiteral("p.m."), t.letterCase);
                break;
            case Element::Julian:
                out += number(static_cast<int>(date.toJulianDay()), 7, fillMode);
                break;
            case Element::Quarter:
                out += QString::number((date.month() - 1) / 3 + 1);
                break;
            case Element::FillMode:
                fillMode = !fillMode;
                break;
            case Element::ExactMode:
                break;
        }
    }
    return out;
}

// --- TO_DATE --------------------------------------------------------------------------------

namespace {

// The fields a text gave; whatever stays empty takes its default.
struct ReadFields {
    std::optional<int> year;
    // 98 and 0098 have the same value, but with a two-digit year element just the first is given a
    // century, so fullYear needs the count.
    int yearDigits = 0;
    // Decides in fullYear how a short year is completed; set together with year and yearDigits so
    // that the three belong to the same element.
    Element yearElement = Element::Year4;
    std::optional<int> month;
    std::optional<int> day;
    std::optional<int> dayOfYear;
    std::optional<int> hour24;
    std::optional<int> hour12;
    // Counts only together with hour12; when empty, the hour is taken as morning.
    std::optional<bool> afternoon;
    std::optional<int> minute;
    std::optional<int> second;
    std::optional<int> secondOfDay;
    std::optional<qint64> julian;
};

// Reads the text from left to right through one position. Each reading method moves past what it
// accepts and throws when it finds something else; whether a number is in range is left to
// assemble. The text and the names are held by reference and have to outlive the reader.
class DateReader {
public:
    DateReader(const QString& text, const DateNames& names) : text_(text), names_(names) {}

    bool atEnd() const { return pos_ >= text_.size(); }

    void skipBlanks() {
        while (pos_ < text_.size() && text_[pos_] == QLatin1Char(' '))
            ++pos_;
    }

    // Punctuation in the model matches any run of punctuation in the text, or none at all;
    // quoted text must be there as it is (any case).
    void literal(const QString& literal) {
        bool punctuationOnly = true;
        for (const QChar c : literal)
            punctuationOnly = punctuationOnly && !c.isLetterOrNumber();
        // Blanks count as punctuation here, so a "-" in the model accepts " / " in the text, and
        // also accepts 0503 with nothing between the numbers.
        if (punctuationOnly) {
            while (pos_ < text_.size() && !text_[pos_].isLetterOrNumber())
                ++pos_;
            return;
        }
        // Near the end of the text mid() returns fewer characters, which then differ from the
        // literal, so a cut-off literal is refused too.
        if (text_.mid(pos_, literal.size()).compare(literal, Qt::CaseInsensitive) != 0)
            throw OraError(1861, QStringLiteral("literal does not match format string"));
        pos_ += literal.size();
    }

    // Up to `maxDigits` digits; how many were read goes to `count`.
    int digits(int maxDigits, int* count = nullptr) {
        skipBlanks();
        int value = 0;
        int read = 0;
        // Stopping at maxDigits is what splits a text without separators: 05032024 under DDMMYYYY
        // is read as 05, 03 and 2024. Callers ask for at most 7 digits, so the value fits in an
        // int.
        while (read < maxDigits && pos_ < text_.size() && text_[pos_].unicode() >= '0' &&
               text_[pos_].unicode() <= '9') {
            value = value * 10 + (text_[pos_].unicode() - '0');
            ++pos_;
            ++read;
        }
        if (read == 0)
            throw OraError(1858,
                           QStringLiteral("a non-numeric character was found where a numeric was expected"));
        if (count != nullptr)
            *count = read;
        return value;
    }

    bool startsWithDigit() {
        skipBlanks();
        return pos_ < text_.size() && text_[pos_].isDigit();
    }

    // The index of the longest name of `lists` at the current position, or -1.
    template <typename List>
    int name(std::initializer_list<const List*> lists) {
        skipBlanks();
        int best = -1;
        qsizetype bestLength = 0;
        for (const List* list : lists) {
            for (size_t k = 0; k < list->size(); ++k) {
                const QString& candidate = (*list)[k];
                // MARCH matches both MAR and MARCH; taking the longer one keeps CH from being left
                // for the next element. The index is the place within its own list, so the lists
                // passed together have to be in the same order.
                if (candidate.size() > bestLength &&
                    text_.mid(pos_, candidate.size()).compare(candidate, Qt::CaseInsensitive) == 0) {
                    best = static_cast<int>(k);
                    bestLength = candidate.size();
                }
            }
        }
        pos_ += bestLength;
        return best;
    }

    // true for PM, false for AM.
    bool meridian() {
        skipBlanks();
        // All four spellings are accepted for both meridian elements, with or without dots in the
        // model.
        for (const char* word : {"A.M.", "P.M.", "AM", "PM"}) {
            const QString w = QLatin1String(word);
            if (text_.mid(pos_, w.size()).compare(w, Qt::CaseInsensitive) == 0) {
                pos_ += w.size();
                return word[0] == 'P';
            }
        }
        throw OraError(1855, QStringLiteral("AM/A.M. or PM/P.M. required"));
    }

    // parseDate calls this for all three month elements, so a number is accepted where the model
    // has a name, and the other way round. A name gives 1 to 12, while a number may be out of
    // range until assemble checks it.
    int month() {
        if (startsWithDigit())
            return digits(2);
        const int index = name<std::array<QString, 12>>({&names_.months, &names_.monthAbbreviations});
        if (index < 0)
            throw OraError(1843, QStringLiteral("not a valid month"));
        return index + 1;
    }

    // The name has to be a known one, but it is not passed on, so it is not compared with the
    // date.
    void dayName() {
        if (name<std::array<QString, 7>>({&names_.days, &names_.dayAbbreviations}) < 0)
            throw OraError(1846, QStringLiteral("not a valid day of the week"));
    }

private:
    const QString& text_;
    const DateNames& names_;
    qsizetype pos_ = 0;
};

// parseDate asks for the width of year elements; Year2 and RoundYear2 get theirs from the default.
int maxDigits(Element e) {
    switch (e) {
        case Element::Year4:
        case Element::RoundYear4:
            return 4;
        case Element::Year3:
        case Element::DayOfYear:
            return 3;
        case Element::Year1:
        case Element::DayOfWeek:
        case Element::Quarter:
            return 1;
        case Element::SecondOfDay:
            return 5;
        case Element::Julian:
            return 7;
        default:
            return 2;
    }
}

// Completes a short year from today's date. The year field has to be set, as it is read without a
// check.
int fullYear(const ReadFields& f, const QDate& today) {
    const int y = *f.year;
    const int current = today.year();
    switch (f.yearElement) {
        case Element::RoundYear4:
        case Element::RoundYear2:
            if (f.yearDigits > 2)
                return y;
            {
                // The century that puts the year nearest today: 00-49 and 50-99 flip at mid-century.
                const int century = current / 100 * 100;
                // With today in 2024, 49 becomes 2049 and 50 becomes 1950. With today in 2060, 49
                // becomes 2149 and 50 becomes 2050.
                const bool currentLow = current % 100 < 50;
                if (y < 50)
                    return currentLow ? century + y : century + 100 + y;
                return currentLow ? century - 100 + y : century + y;
            }
        case Element::Year2:
            // Stays in the current century, unlike the rounding elements: in 2024, 98 becomes
            // 2098.
            return f.yearDigits > 2 ? y : current / 100 * 100 + y;
        case Element::Year3:
            // In 2024, 998 becomes 2998; the one-digit case below turns 7 into 2027 in the same
            // way.
            return current / 1000 * 1000 + y;
        case Element::Year1:
            return current / 10 * 10 + y;
        default:
            // A Year4 value is not completed: 24 means the year 24.
            return y;
    }
}

[[noreturn]] void rangeError(int code, const char* text) {
    throw OraError(code, QLatin1String(text));
}

// Checks and combines the fields, where some outrank others: a Julian day replaces the other date
// fields, a day of year replaces month and day, and hour24 replaces hour12 with its meridian. With
// no fields at all the result is midnight on the first day of today's month.
double assemble(const ReadFields& f, const QDate& today) {
    QDate date;
    if (f.julian) {
        if (*f.julian < 1 || *f.julian > 5373484)
            rangeError(1854, "julian date must be between 1 and 5373484");
        date = QDate::fromJulianDay(*f.julian);
    } else {
        const int year = f.year ? fullYear(f, today) : today.year();
        // QDate has no year 0, so this comes before the year is used to build dates.
        if (year == 0 || year < -4713 || year > 9999)
            rangeError(1841, "(full) year must be between -4713 and +9999, and not be 0");
        if (f.dayOfYear) {
            const int length = QDate(year, 1, 1).daysInYear();
            if (*f.dayOfYear < 1 || *f.dayOfYear > length)
                rangeError(1848, "day of year must be between 1 and 365 (366 for leap year)");
            // Day 60 is 29 February in 2024 and 1 March in 2023.
            date = QDate(year, 1, 1).addDays(*f.dayOfYear - 1);
        } else {
            // A missing month comes from today, but a missing day is 1 and not today's day.
            const int month = f.month.value_or(today.month());
            if (month < 1 || month > 12)
                rangeError(1843, "not a valid month");
            const int day = f.day.value_or(1);
            // The month is checked first because an invalid one gives a QDate with no days, and
            // the error would then blame the day.
            if (day < 1 || day > QDate(year, month, 1).daysInMonth())
                rangeError(1847, "day of month must be between 1 and last day of month");
            date = QDate(year, month, day);
        }
    }
    int hour = 0;
    if (f.hour24) {
        if (*f.hour24 > 23)
            rangeError(1850, "hour must be between 0 and 23");
        hour = *f.hour24;
    } else if (f.hour12) {
        if (*f.hour12 < 1 || *f.hour12 > 12)
            rangeError(1849, "hour must be between 1 and 12");
        // 12 AM gives 12 % 12 = 0, and 12 PM gives 0 + 12 = 12.
        hour = *f.hour12 % 12 + (f.afternoon.value_or(false) ? 12 : 0);
    }
    const int minute = f.minute.value_or(0);
    if (minute > 59)
        rangeError(1851, "minutes must be between 0 and 59");
    const int second = f.second.value_or(0);
    if (second > 59)
        rangeError(1852, "seconds must be between 0 and 59");
    qint64 seconds = hour * 3600 + minute * 60 + second;
    // Seconds of the day replace the whole time; hour, minute and second have still had to pass
    // their range checks above.
    if (f.secondOfDay) {
        if (*f.secondOfDay > 86399)
            rangeError(1853, "seconds in day must be between 0 and 86399");
        seconds = *f.secondOfDay;
    }
    return detail::joinDayNumber(date, seconds * 1000);
}

}  // namespace

double parseDate(const QString& text, const QString& model, const NlsSettings& nls) {
    // The clock is read just here; the overload below takes today as an argument, so its result
    // depends on its arguments alone.
    return parseDate(text, model, nls, QDate::currentDate());
}

double parseDate(const QString& text, const QString& model, const NlsSettings& nls, const QDate& today) {
    const std::vector<Token> tokens = detail::tokenizeDateModel(model);
    DateReader reader(text, detail::dateNames(nls.dateLanguage));
    ReadFields f;
    for (size_t k = 0; k < tokens.size(); ++k) {
        const Token& t = tokens[k];
        if (t.element == Element::FillMode || t.element == Element::ExactMode)
            continue;
        // A literal is left out because its own leading blanks have to be matched against the
        // text.
        if (t.element != Element::Literal)
            reader.skipBlanks();
        if (reader.atEnd())
            break;  // missing trailing elements keep their defaults
        // Two-digit year elements take a four-digit year, unless another number follows at once.
        const bool numberFollows = k + 1 < tokens.size() && detail::isNumericElement(tokens[k + 1].element);
        switch (t.element) {
            case Element::Literal:
                reader.literal(t.literal);
                break;
            case Element::Year4:
            case Element::Year3:
            case Element::Year2:
            case Element::Year1:
            case Element::RoundYear4:
            case Element::RoundYear2: {
                const bool widens = t.element == Element::Year2 || t.element == Element::RoundYear2;
                // For YY followed by a literal, 2024 is read whole. For YYMMDD, 240305 has to give
                // up only 24, or the month would lose its digits.
                f.year = reader.digits(widens && !numberFollows ? 4 : maxDigits(t.element), &f.yearDigits);
                f.yearElement = t.element;
                break;
            }
            case Element::Month:
            case Element::MonthAbbreviation:
            case Element::MonthName:
                f.month = reader.month();
                break;
            case Element::Day:
                f.day = reader.digits(2);
                break;
            case Element::DayOfYear:
                f.dayOfYear = reader.digits(3);
                break;
            case Element::DayOfWeek:
            case Element::Quarter:
                reader.digits(1);  // read, but a date is not built from them
                break;
            case Element::DayAbbreviation:
            case Element::DayName:
                reader.dayName();
                break;
            case Element::Hour12:
                f.hour12 = reader.digits(2);
                break;
            case Element::Hour24:
                f.hour24 = reader.digits(2);
                break;
            case Element::Minute:
                f.minute = reader.digits(2);
                break;
            case Element::Second:
                f.second = reader.digits(2);
                break;
            case Element::SecondOfDay:
                f.secondOfDay = reader.digits(5);
                break;
            case Element::Meridian:
            case Element::MeridianDots:
                f.afternoon = reader.meridian();
                break;
            case Element::Julian:
                f.julian = reader.digits(7);
                break;
            case Element::FillMode:
            case Element::ExactMode:
                break;
        }
    }
    // Trailing blanks are accepted; other text after the last element is an error.
    reader.skipBlanks();
    if (!reader.atEnd())
        throw OraError(1830,
                       QStringLiteral("date format picture ends before converting entire input string"));
    // Ranges are checked only now because the last valid day depends on a month and year that may
    // come later in the model.
    return assemble(f, today);
}

}  // namespace erpdb
