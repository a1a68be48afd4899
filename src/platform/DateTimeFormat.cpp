// Date-time masks and the reading of typed dates. The mask reader follows the original
// run-time library token by token, including its quirks ("mm" after "hh" means minutes).
#include "platform/DateTimeFormat.h"

#include <QStringView>

#include <algorithm>
#include <array>

#include "platform/DayNumber.h"

namespace platform {
namespace {

// Writes a date-time as text under a mask and reads typed text back into a date-time, both guided
// by the separators and formats in FormatSettings. The writer walks the mask once, offering each
// character to the date tokens, then the time tokens, then literal text, and calls itself for
// masks nested in a token. The reader moves one position through the trimmed text, taking an
// optional date and then a time, and accepts the text only if nothing is left over. Writer and
// reader are built for a single call and keep references to the caller's settings and text, so
// they must not outlive that call.
template <size_t N>
using Names = std::array<const char16_t*, N>;

// Indexed by QDate::dayOfWeek() % 7, so Sunday comes first.
const Names<7> kShortDayNames = {u"dom", u"seg", u"ter", u"qua", u"qui", u"sex", u"sáb"};
const Names<7> kLongDayNames = {u"domingo",      u"segunda-feira", u"terça-feira", u"quarta-feira",
                                u"quinta-feira", u"sexta-feira",   u"sábado"};
// Indexed by month() - 1, so January is entry 0.
const Names<12> kShortMonthNames = {u"jan", u"fev", u"mar", u"abr", u"mai", u"jun",
                                    u"jul", u"ago", u"set", u"out", u"nov", u"dez"};
const Names<12> kLongMonthNames = {u"janeiro",  u"fevereiro", u"março",    u"abril",
                                   u"maio",     u"junho",     u"julho",    u"agosto",
                                   u"setembro", u"outubro",   u"novembro", u"dezembro"};
const QString kLongDateFormat = QStringLiteral("dddd, d' de 'mmmm' de 'yyyy");
// How many years before the current one the hundred-year range for two-digit years begins; see
// expandYear().
constexpr int kTwoDigitYearWindow = 50;

bool startsWithNoCase(QStringView text, qsizetype at, QStringView prefix) {
    return text.mid(at).startsWith(prefix, Qt::CaseInsensitive);
}

class DateTimeWriter {
public:
    // An invalid value is written as day number 0, so the name tables below are not indexed with
    // the month or weekday of an invalid date.
    DateTimeWriter(const QDateTime& value, const FormatSettings& fs) : fs_(fs) {
        const QDateTime v = value.isValid() ? value : fromDayNumber(0);
        date_ = v.date();
        time_ = v.time();
    }

    QString write(QStringView mask) {
        append(mask.isEmpty() ? QStringView(u"c") : mask);
        return out_;
    }

private:
    // Pads with zeros but does not cut: 5 in two digits gives "05", while 12 in one digit still
    // gives "12". That is why "d" and "m" work for two-digit days and months.
    void number(int value, int digits) {
        out_ += QStringLiteral("%1").arg(value, digits, 10, QLatin1Char('0'));
    }

    void append(QStringView format) {
        // Nested masks (the short date inside "c") are expanded one level deep only, so a
        // short date format that itself holds "c" cannot recurse for ever.
        if (depth_ >= 2)
            return;
        ++depth_;
        // A 12-hour clock asked for in one mask does not leak into the masks around it.
        const bool outerTwelveHour = twelveHour_;
        // The outer value is put back at the end of this call, so every early exit added to the
        // loop must still reach that line.
        twelveHour_ = false;
        char16_t lastToken = u' ';
        qsizetype i = 0;
        while (i < format.size()) {
            const QChar starter = format[i++];
            char16_t token = starter.unicode();
            // Tokens are matched in upper case, but the original character is kept in starter for
            // counting runs and for literal output.
            if (token >= u'a' && token <= u'z')
                token = static_cast<char16_t>(token - 32);
            if (token >= u'A' && token <= u'Z') {
                // Only letters change lastToken, so the colon in "hh:mm" does not hide the hour
                // and "mm" becomes minutes. The token is then remembered as N, so in "hh:mm dd/mm"
                // the second "mm" is the month again.
                if (token == u'M' && lastToken == u'H')
                    token = u'N';
                lastToken = token;
            }
            // A writer that does not know the token returns false without moving i, so the next
            // one sees the same position.
            if (!writeDate(token, starter, format, i) && !writeTime(token, starter, format, i))
                writeOther(starter, format, i);
        }
        twelveHour_ = outerTwelveHour;
        --depth_;
    }

    // How often `starter` occurs in a row from just before i; i moves past the run.
    static int runLength(QChar starter, QStringView format, qsizetype& i) {
        // The starter was already consumed by the caller, hence the count begins at one. The
        // comparison is case-sensitive: "dD" is two runs of one letter, not one run of two.
        int n = 1;
        while (i < format.size() && format[i] == starter) {
            ++n;
            ++i;
        }
        return n;
    }

    bool writeDate(char16_t token, QChar starter, QStringView format, qsizetype& i) {
        switch (token) {
            case u'Y':
                // One or two letters give two digits and three or more give four: 2024 is "24"
                // under "yy" and "2024" under "yyy".
                if (runLength(starter, format, i) <= 2)
                    number(date_.year() % 100, 2);
                else
                    number(date_.year(), 4);
                return true;
            case u'M': {
                const int n = runLength(starter, format, i);
                if (n <= 2)
                    number(date_.month(), n);
                else
                    out_ +=
                        QString::fromUtf16((n == 3 ? kShortMonthNames : kLongMonthNames)[date_.month() - 1]);
                return true;
            }
            case u'D': {
                // The run length picks the form: one or two letters the number, three the short
                // day name, four the long one, five the short date format, six or more the long
                // date format.
                const int n = runLength(starter, format, i);
                if (n <= 2)
                    number(date_.day(), n);
                else if (n <= 4)
                    out_ +=
                        QString::fromUtf16((n == 3 ? kShortDayNames : kLongDayNames)[date_.dayOfWeek() % 7]);
                else
                    append(n == 5 ? QStringView(fs_.shortDateFormat) : QStringView(kLongDateFormat));
                return true;
            }
            case u'C':
                // A longer run of "c" counts as one.
                runLength(starter, format, i);
                append(fs_.shortDateFormat);
                // The time is left out at midnight. Milliseconds are not looked at, so
                // 00:00:00.500 also gives the date alone.
                if (time_.hour() != 0 || time_.minute() != 0 || time_.second() != 0) {
                    out_ += u' ';
                    append(fs_.longTimeFormat);
                }
                return true;
            case u'/':
                // A null separator means that none is wanted, so the mask's slash writes nothing.
                if (!fs_.dateSeparator.isNull())
                    out_ += fs_.dateSeparator;
                return true;
            default:
                return false;
        }
    }

    bool writeTime(char16_t token, QChar starter, QStringView format, qsizetype& i) {
        switch (token) {
            case u'H': {
                const int n = runLength(starter, format, i);
                // The hour is written before its marker is reached, so the mask has to be searched
                // ahead. Under "hh:nn am/pm", 13:05 becomes "01:05 pm" and 00:05 becomes "12:05
                // am".
                twelveHour_ = twelveHour_ || markerFollows(format, i);
                int hour = time_.hour();
                if (twelveHour_ && hour == 0)
                    hour = 12;
                else if (twelveHour_ && hour > 12)
                    hour -= 12;
                number(hour, std::min(n, 2));
                return true;
            }
            // Reached by "n" in the mask and by an "m" that append() turned into minutes.
            case u'N':
                number(time_.minute(), std::min(runLength(starter, format, i), 2));
                return true;
            case u'S':
                number(time_.second(), std::min(runLength(starter, format, i), 2));
                return true;
            case u'Z':
                // Padding follows the run length: 7 ms is "7" under "z" and "007" under "zzz".
                number(time_.msec(), std::min(runLength(starter, format, i), 3));
                return true;
            case u'T':
                append(runLength(starter, format, i) == 1 ? QStringView(fs_.shortTimeFormat)
                                                          : QStringView(fs_.longTimeFormat));
                return true;
            case u'A':
                // The starter is already behind i, so the marker begins at i - 1; the returned
                // position replaces i.
                i = appendMarker(format, i - 1, starter);
                return true;
            case u':':
                if (!fs_.timeSeparator.isNull())
                    out_ += fs_.timeSeparator;
                return true;
            default:
                return false;
        }
    }

    // Quoted text without its quotes, or the character itself.
    void writeOther(QChar starter, QStringView format, qsizetype& i) {
        if (starter != u'\'' && starter != u'"') {
            out_ += starter;
            return;
        }
        // Only the same kind of quote closes the text, so the other kind can stand inside it.
        // Without a closing quote, everything to the end of the mask is literal.
        const qsizetype start = i;
        while (i < format.size() && format[i] != starter)
            ++i;
        out_ += format.mid(start, i - start);
        if (i < format.size())
            ++i;
    }

    // Whether an am/pm marker follows the hour before the next hour specifier.
    static bool markerFollows(QStringView format, qsizetype from) {
        bool quoted = false;
        for (qsizetype p = from; p < format.size(); ++p) {
            const QChar c = format[p];
            if (c == u'\'' || c == u'"') {
                quoted = !quoted;
            } else if (!quoted && (c == u'a' || c == u'A')) {
                // The first unquoted "a" decides the answer, whether it begins a marker or a day
                // name.
                return startsWithNoCase(format, p, u"am/pm") || startsWithNoCase(format, p, u"a/p") ||
                       startsWithNoCase(format, p, u"ampm");
            } else if (!quoted && (c == u'h' || c == u'H')) {
                // Each hour looks no further than the next one: "hh:nn hh:nn am/pm" at 13:05 gives
                // "13:05 01:05 pm".
                return false;
            }
        }
        return false;
    }

    // Writes the marker or day name that starts at `at`; returns where reading goes on.
    qsizetype appendMarker(QStringView format, qsizetype at, QChar starter) {
        const bool pm = time_.hour() >= 12;
        // The text is copied from the mask and so keeps its case: "AM/PM" gives "PM" where "am/pm"
        // gives "pm". The second half starts three characters in, after the slash.
        if (startsWithNoCase(format, at, u"am/pm")) {
            out_ += format.mid(pm ? at + 3 : at, 2);
            twelveHour_ = true;
            return at + 5;
        }
        if (startsWithNoCase(format, at, u"a/p")) {
            out_ += format.mid(pm ? at + 2 : at, 1);
            twelveHour_ = true;
            return at + 3;
        }
        if (startsWithNoCase(format, at, u"ampm")) {
            // This form has no slash and writes fixed capitals, whatever the case in the mask.
            out_ += pm ? QStringLiteral("PM") : QStringLiteral("AM");
            twelveHour_ = true;
            return at + 4;
        }
        // Four letters must be tested before three, since "aaaa" also starts with "aaa".
        if (startsWithNoCase(format, at, u"aaaa")) {
            out_ += QString::fromUtf16(kLongDayNames[date_.dayOfWeek() % 7]);
            return at + 4;
        }
        if (startsWithNoCase(format, at, u"aaa")) {
            out_ += QString::fromUtf16(kShortDayNames[date_.dayOfWeek() % 7]);
            return at + 3;
        }
        // A lone "a" that begins none of these forms is ordinary text; one character is consumed
        // so that the loop moves on.
        out_ += starter;
        return at + 1;
    }

    const FormatSettings& fs_;
    QDate date_;
    QTime time_;
    QString out_;
    // Nesting level of append(): 1 for the caller's mask, 2 for a format expanded from it.
    int depth_ = 0;
    bool twelveHour_ = false;
};

// Reads dates and times typed by people: numbers of one or more digits between separators.
class DateTimeReader {
public:
    // Only blanks are trimmed, at both ends. The view does not own its characters.
    DateTimeReader(QStringView text, const FormatSettings& fs) : text_(text), fs_(fs) {
        while (!text_.isEmpty() && text_.front() == u' ')
            text_ = text_.mid(1);
        while (!text_.isEmpty() && text_.back() == u' ')
            text_.chop(1);
    }

    // The caller's value is assigned only on success. Text without the date separator is read as a
    // time alone.
    bool read(QDateTime& out) {
        if (text_.isEmpty())
            return false;
        // The date given to a time typed alone: "10:30" becomes 10:30 on 30 December 1899.
        QDate date = QDate(1899, 12, 30);
        if (!fs_.dateSeparator.isNull() && text_.contains(fs_.dateSeparator)) {
            if (!readDate(date))
                return false;
            skipBlanks();
            // A date with nothing after it means midnight; anything else that follows must be a
            // complete time.
            if (atEnd()) {
                out = QDateTime(date, QTime(0, 0));
                return true;
            }
        }
        QTime time;
        if (!readTime(time) || !atEnd())
            return false;
        out = QDateTime(date, time);
        return true;
    }

private:
    bool atEnd() const { return pos_ == text_.size(); }

    void skipBlanks() {
        while (pos_ < text_.size() && text_[pos_] == u' ')
            ++pos_;
    }

    // Moves on only when the character matches, so callers can use it to probe for optional parts.
    bool accept(QChar c) {
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    // Up to nine digits; `digits` tells how many were typed.
    bool readNumber(int& value, int& digits) {
        value = 0;
        digits = 0;
        while (pos_ < text_.size() && text_[pos_] >= u'0' && text_[pos_] <= u'9') {
            // Nine digits at most reach 999999999, which fits an int; a tenth could overflow it,
            // so the whole reading fails.
            if (++digits > 9)
                return false;
            value = value * 10 + (text_[pos_++].unicode() - u'0');
        }
        return digits > 0;
    }

    bool readNumber(int& value) {
        int digits = 0;
        return readNumber(value, digits);
    }

    // The order of day, month and year in the short date format: "dmy", "mdy" or "ymd".
    QString dateOrder() const {
        QString order;
        // Letters count at their first appearance, so "dd/mm/yyyy" gives "dmy" and "yyyy-mm-dd"
        // gives "ymd".
        for (const QChar c : fs_.shortDateFormat) {
            const QChar lower = c.toLower();
            if ((lower == u'd' || lower == u'm' || lower == u'y') && !order.contains(lower))
                order += lower;
        }
        // The fallback also guarantees that readDate() finds all three letters and does not index
        // its arrays with -1.
        return order.size() == 3 ? order : QStringLiteral("dmy");
    }

    // Places a two-digit year in the hundred years that begin at the pivot. If the current year is
    // 2024, the pivot is 1974 and the base 1900: 80 becomes 1980, while 30 becomes 1930, lies
    // below the pivot and moves to 2030.
    static int expandYear(int year) {
        const int current = QDate::currentDate().year();
        const int pivot = current - kTwoDigitYearWindow;
        year += pivot / 100 * 100;
        if (year < pivot)
            year += 100;
        return year;
    }

    bool readDate(QDate& out) {
        int parts[3] = {0, 0, 0};
        int digits[3] = {0, 0, 0};
        if (!readNumber(parts[0], digits[0]) || !accept(fs_.dateSeparator) ||
            !readNumber(parts[1], digits[1]))
            return false;
        // The numbers are stored as typed; the position of each letter in the order tells which
        // number it stands for.
        const QString order = dateOrder();
        const qsizetype d = order.indexOf(u'd');
        const qsizetype m = order.indexOf(u'm');
        const qsizetype y = order.indexOf(u'y');
        int year = 0;
        int month = 0;
        int day = 0;
        // The third number is optional, but a separator typed after the second one makes it
        // required: "12/03/" fails.
        if (accept(fs_.dateSeparator)) {
            if (!readNumber(parts[2], digits[2]))
                return false;
            day = parts[d];
            month = parts[m];
            // The count of typed digits decides, not the value, so "24" is expanded while "0024"
            // stays year 24.
            year = digits[y] <= 2 ? expandYear(parts[y]) : parts[y];
        } else {
            // Day and month only: the current year.
            const bool dayFirst = d < m;
            // The year's place is ignored here: "3/4" is 3 April under "dmy" and 4 March under
            // "mdy" or "ymd".
            day = parts[dayFirst ? 0 : 1];
            month = parts[dayFirst ? 1 : 0];
            year = QDate::currentDate().year();
        }
        out = QDate(year, month, day);
        // QDate checks the ranges, including month lengths and leap years, so 31/02 is refused
        // here.
        return out.isValid();
    }

    bool readTime(QTime& out) {
        int hour = 0;
        int minute = 0;
        int second = 0;
        int msec = 0;
        // Hour and minute are required; a time of one number fails.
        if (!readNumber(hour) || !accept(fs_.timeSeparator) || !readNumber(minute))
            return false;
        if (accept(fs_.timeSeparator)) {
            if (!readNumber(second))
                return false;
            // A fraction is possible only after seconds and is read as a whole number of
            // milliseconds: "10:20:30.250" has 250 ms.
            if (accept(u'.') && !readNumber(msec))
                return false;
        }
        out = QTime(hour, minute, second, msec);
        // QTime refuses values outside the day, such as hour 24 or minute 60.
        return out.isValid();
    }

    QStringView text_;
    const FormatSettings& fs_;
    qsizetype pos_ = 0;
};

}  // namespace

QString formatDateTime(const QString& mask, const QDateTime& value, const FormatSettings& fs) {
    return DateTimeWriter(value, fs).write(mask);
}

QString dateTimeToStr(const QDateTime& value, const FormatSettings& fs) {
    return formatDateTime(QStringLiteral("c"), value, fs);
}

QString dateToStr(const QDateTime& value, const FormatSettings& fs) {
    return formatDateTime(fs.shortDateFormat, value, fs);
}

QString dateToStr(const QDate& value, const FormatSettings& fs) {
    // An invalid date makes an invalid QDateTime, which the writer replaces with day number 0.
    return dateToStr(QDateTime(value, QTime(0, 0)), fs);
}

// On false, the value in out is left as the caller set it.
bool tryStrToDateTime(const QString& text, QDateTime& out, const FormatSettings& fs) {
    return DateTimeReader(text, fs).read(out);
}

QDateTime strToDateTime(const QString& text, const FormatSettings& fs) {
    QDateTime value;
    if (!tryStrToDateTime(text, value, fs))
        throw ConversionError(u'\'' + text + QStringLiteral("' não é uma data e hora válida."));
    return value;
}

}  // namespace platform
