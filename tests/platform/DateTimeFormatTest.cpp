// Tests of date-time masks and of reading typed dates and times.
#include <gtest/gtest.h>

#include "platform/DateTimeFormat.h"

namespace platform {
namespace {

// A Tuesday morning, with every field different so that a swapped field shows.
const QDateTime kMorning(QDate(2026, 12, 15), QTime(8, 5, 9, 7));

// Formats date-times through masks and reads typed texts back, with the separators and short date
// format taken from a FormatSettings. The table of DateCase rows covers the mask letters with
// default settings, and the single tests after it change the settings. Reading is tested in two
// forms: tryStrToDateTime returns false for a bad text, and strToDateTime throws ConversionError.
struct DateCase {
    const char* mask;
    QDateTime value;
    const char* expected;
};

// GoogleTest finds this by argument lookup, so it must stay in the same namespace as DateCase. A
// failing case then shows its mask and value instead of raw bytes.
void PrintTo(const DateCase& c, std::ostream* os) {
    *os << '"' << c.mask << "\" " << c.value.toString(Qt::ISODateWithMs).toStdString();
}

class FormatDateTimeMasks : public ::testing::TestWithParam<DateCase> {};

TEST_P(FormatDateTimeMasks, formats_as_the_mask_says) {
    const DateCase& c = GetParam();
    // Expected texts hold accents, as in "terça-feira", so both sides are decoded as UTF-8.
    EXPECT_EQ(formatDateTime(QString::fromUtf8(c.mask), c.value, FormatSettings{}),
              QString::fromUtf8(c.expected));
}

// The letters mm mean minutes after an hour and months elsewhere: "hh:mm" gives 08:05 but "mm/yyyy
// hh" gives 12/2026 08. Quoted text in between does not break that link. With an am/pm mark the
// hour runs from 1 to 12, so 20:30 gives 08 and 00:15 gives 12. An empty mask acts like "c", and
// an invalid date-time prints as 30/12/1899.
INSTANTIATE_TEST_SUITE_P(
    Masks, FormatDateTimeMasks,
    ::testing::Values(
        DateCase{"DDMMYY_HH_NN_SS", kMorning, "151226_08_05_09"},
        DateCase{"dd/mm/yyyy", kMorning, "15/12/2026"},
        DateCase{"DD/MM/YYYY HH:NN", kMorning, "15/12/2026 08:05"},
        DateCase{"d/m/yy", QDateTime(QDate(2026, 3, 5), QTime(0, 0)), "5/3/26"},
        DateCase{"yyyy", QDateTime(QDate(987, 1, 1), QTime(0, 0)), "0987"},
        DateCase{"hh:mm", kMorning, "08:05"}, DateCase{"hh 'h' mm", kMorning, "08 h 05"},
        DateCase{"mm/yyyy hh", kMorning, "12/2026 08"}, DateCase{"hh:nn:ss.zzz", kMorning, "08:05:09.007"},
        DateCase{"h:n:s z", kMorning, "8:5:9 7"}, DateCase{"ddd, dddd", kMorning, "ter, terça-feira"},
        DateCase{"dddd", QDateTime(QDate(2026, 12, 13), QTime(0, 0)), "domingo"},
        DateCase{"mmm mmmm", QDateTime(QDate(2026, 3, 1), QTime(0, 0)), "mar março"},
        DateCase{"ddddd", kMorning, "15/12/2026"}, DateCase{"c", kMorning, "15/12/2026 08:05:09"},
        DateCase{"c", QDateTime(QDate(2026, 12, 15), QTime(0, 0)), "15/12/2026"},
        DateCase{"", kMorning, "15/12/2026 08:05:09"}, DateCase{"t | tt", kMorning, "08:05 | 08:05:09"},
        DateCase{"hh:nn am/pm", QDateTime(QDate(2026, 1, 1), QTime(20, 30)), "08:30 pm"},
        DateCase{"h a/p", kMorning, "8 a"},
        DateCase{"hh AM/PM", QDateTime(QDate(2026, 1, 1), QTime(0, 15)), "12 AM"},
        DateCase{"'dd/mm' dd", kMorning, "dd/mm 15"}, DateCase{"\"hoje\" d", kMorning, "hoje 15"},
        DateCase{"dd/mm/yyyy", QDateTime(), "30/12/1899"}));

TEST(FormatDateTime, writes_the_separators_it_is_given) {
    FormatSettings fs;
    fs.dateSeparator = u'-';
    // The slash and colon in a mask stand for the separators of the settings and are not copied as
    // they are.
    fs.timeSeparator = u'.';
    EXPECT_EQ(formatDateTime("dd/mm/yyyy hh:nn", kMorning, fs), "15-12-2026 08.05");
}

TEST(FormatDateTime, expands_the_short_date_format_of_the_settings) {
    FormatSettings fs;
    fs.shortDateFormat = "yyyy/mm/dd";
    EXPECT_EQ(dateTimeToStr(kMorning, fs), "2026/12/15 08:05:09");
    EXPECT_EQ(dateToStr(QDate(2026, 12, 15), fs), "2026/12/15");
    // A short date format that names itself stops instead of recursing for ever.
    fs.shortDateFormat = "ddddd";
    EXPECT_EQ(dateToStr(kMorning, fs), "");
}

TEST(DateTimeToStr, leaves_out_a_midnight_time) {
    const FormatSettings fs;
    EXPECT_EQ(dateTimeToStr(kMorning, fs), "15/12/2026 08:05:09");
    // Half a second past midnight still counts as midnight, because the text shows whole seconds
    // only.
    EXPECT_EQ(dateTimeToStr(QDateTime(QDate(2026, 12, 15), QTime(0, 0, 0, 500)), fs), "15/12/2026");
    EXPECT_EQ(dateToStr(kMorning, fs), "15/12/2026");
}

TEST(StrToDateTime, reads_dates_with_an_optional_time) {
    const FormatSettings fs;
    EXPECT_EQ(strToDateTime("15/12/2026", fs), QDateTime(QDate(2026, 12, 15), QTime(0, 0)));
    EXPECT_EQ(strToDateTime(" 5/3/2026 8:05 ", fs), QDateTime(QDate(2026, 3, 5), QTime(8, 5)));
    EXPECT_EQ(strToDateTime("15/12/2026 08:05:09", fs), QDateTime(QDate(2026, 12, 15), QTime(8, 5, 9)));
    EXPECT_EQ(strToDateTime("15/12/2026 08:05:09.250", fs),
              QDateTime(QDate(2026, 12, 15), QTime(8, 5, 9, 250)));
    EXPECT_EQ(strToDateTime("15/12/26", fs), QDateTime(QDate(2026, 12, 15), QTime(0, 0)));
    const int thisYear = QDate::currentDate().year();
    EXPECT_EQ(strToDateTime("15/12", fs), QDateTime(QDate(thisYear, 12, 15), QTime(0, 0)));
    // A time alone lands on 30/12/1899, the same day an invalid date-time is printed as.
    EXPECT_EQ(strToDateTime("08:30", fs), QDateTime(QDate(1899, 12, 30), QTime(8, 30)));
}

TEST(StrToDateTime, reads_what_dateTimeToStr_writes) {
    const FormatSettings fs;
    // It has no milliseconds, since dateTimeToStr does not write them. The 7 ms of kMorning would
    // be lost on the way.
    const QDateTime whole(QDate(2026, 12, 15), QTime(8, 5, 9));
    EXPECT_EQ(strToDateTime(dateTimeToStr(whole, fs), fs), whole);
}

TEST(StrToDateTime, follows_the_order_of_the_short_date_format) {
    FormatSettings fs;
    fs.shortDateFormat = "mm/dd/yyyy";
    // Read day first, this text would have month 15, so it passes only if the format's order is
    // followed.
    EXPECT_EQ(strToDateTime("12/15/2026", fs), QDateTime(QDate(2026, 12, 15), QTime(0, 0)));
    fs.shortDateFormat = "yyyy-mm-dd";
    // The separator is set along with the format, because typed dates are split at dateSeparator,
    // not at the character in the format.
    fs.dateSeparator = u'-';
    EXPECT_EQ(strToDateTime("2026-12-15", fs), QDateTime(QDate(2026, 12, 15), QTime(0, 0)));
}

TEST(StrToDateTime, refuses_anything_else_with_the_conversion_message) {
    const FormatSettings fs;
    // Each text breaks a rule: a day that does not exist, the wrong separator, hour 25, an hour
    // without minutes, trailing characters, an empty or extra part, or a year in the month's
    // place.
    for (const char* text : {"", "  ", "31/02/2026", "15-12-2026", "15/12/2026 25:00", "15/12/2026 08",
                             "15/12/2026 08:05x", "abc", "15//2026", "15/12/2026/1", "12/2026/15"}) {
        QDateTime out;
        EXPECT_FALSE(tryStrToDateTime(QString::fromUtf8(text), out, fs)) << text;
    }
    try {
        strToDateTime("31/02/2026", fs);
        // Reached only if nothing was thrown, so a silent success fails the test too.
        FAIL();
    } catch (const ConversionError& e) {
        EXPECT_EQ(e.message(), "'31/02/2026' não é uma data e hora válida.");
    }
}

}  // namespace
}  // namespace platform
