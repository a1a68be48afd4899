// Oracle's number and date format models and date arithmetic through their plain C++ interface:
// the cases that SQL cannot pin down (the current date behind RR years and missing fields, the
// local time zone) and the edges of the models.
#include "erpdb/OraError.h"
#include "erpdb/functions/OracleFormat.h"

#include <gtest/gtest.h>

#include <QDate>

#include <ctime>
#include <vector>

namespace {

using erpdb::NlsSettings;

const NlsSettings kAmerican;

std::string dateText(double dayNumber) {
    return erpdb::formatDate(dayNumber, QStringLiteral("YYYY-MM-DD HH24:MI:SS"), kAmerican).toStdString();
}

double day(const char* text) {
    return erpdb::parseDate(QString::fromUtf8(text), QStringLiteral("YYYY-MM-DD HH24:MI:SS"), kAmerican);
}

// The Oracle message of what `action` throws, or "" when it does not throw.
template <typename Action>
std::string oraMessage(Action action) {
    try {
        action();
    } catch (const erpdb::OraError& e) {
        return e.message().toStdString();
    }
    return {};
}

TEST(OracleFormatTest, two_digit_years_take_the_century_from_today) {
    struct YearCase {
        const char* text;
        const char* model;
        QDate today;
        const char* expected;
    };
    const QDate in2024(2024, 6, 15);
    const QDate in2060(2060, 6, 15);
    const std::vector<YearCase> cases = {
        {"01/01/49", "DD/MM/RR", in2024, "2049-01-01 00:00:00"},
        {"01/01/50", "DD/MM/RR", in2024, "1950-01-01 00:00:00"},
        {"01/01/49", "DD/MM/RR", in2060, "2149-01-01 00:00:00"},
        {"01/01/99", "DD/MM/RR", in2060, "2099-01-01 00:00:00"},
        {"01/01/99", "DD/MM/RRRR", in2024, "1999-01-01 00:00:00"},
        {"01/01/1899", "DD/MM/RRRR", in2024, "1899-01-01 00:00:00"},
        {"01/01/99", "DD/MM/YY", in2024, "2099-01-01 00:00:00"},
        {"01/01/2001", "DD/MM/RR", in2024, "2001-01-01 00:00:00"},
        {"01/01/24", "DD/MM/YYYY", in2024, "0024-01-01 00:00:00"},
        // Missing trailing elements: the day is the 1st, month and year are today's.
        {"2023", "YYYY-MM-DD", in2024, "2023-06-01 00:00:00"},
        {"15", "DD/MM/YYYY", in2024, "2024-06-15 00:00:00"},
    };
    for (const YearCase& c : cases) {
        const double value =
            erpdb::parseDate(QString::fromUtf8(c.text), QString::fromUtf8(c.model), kAmerican, c.today);
        EXPECT_EQ(dateText(value), c.expected) << c.text << " as " << c.model;
    }
}

TEST(OracleFormatTest, number_models_overflow_to_the_full_width_of_hashes) {
    struct NumberCase {
        double value;
        const char* model;
        const char* expected;
    };
    const std::vector<NumberCase> cases = {
        {123456, "9G999D99", "#########"},
        {123, "FM99", "###"},
        {12345, "S999", "####"},
        {-999.996, "999D99", "#######"},
        {999.994, "999D99", " 999.99"},
        {-0.001, "FM990D00", "-0.00"},
        {0, "9D99EEEE", " 0.00E+00"},
        {-0.000123, "9D9EEEE", "-1.2E-04"},
        {121.976, "99D99EEEE", "  1.22E+02"},
        {9.99e10, "FM9D9EEEE", "1.0E+11"},
        {0, "FM99D99", "0."},
        {0.1, "FM99D99", ".1"},
    };
    for (const NumberCase& c : cases)
        EXPECT_EQ(erpdb::formatNumber(c.value, QString::fromUtf8(c.model), kAmerican).toStdString(),
                  c.expected)
            << c.value << " as " << c.model;
    EXPECT_EQ(oraMessage([] { erpdb::formatNumber(1, QStringLiteral("9.9.9"), kAmerican); }),
              "ORA-01481: invalid number format model");
    EXPECT_EQ(oraMessage([] { erpdb::formatNumber(1, QStringLiteral(",999"), kAmerican); }),
              "ORA-01481: invalid number format model");
}

TEST(OracleFormatTest, default_number_text_is_the_shortest_decimal_form) {
    struct DefaultCase {
        double value;
        const char* expected;
    };
    const std::vector<DefaultCase> cases = {
        {0.00001, ".00001"},
        {-1234.5, "-1234.5"},
        {123456789012.0, "123456789012"},
        {9007199254740992.0, "9007199254740992"},
        {1.0 / 3, ".333333333333333"},
        {0.1 * 3, ".3"},
        {1e50, "1E+50"},
        {-0.0, "0"},
    };
    for (const DefaultCase& c : cases)
        EXPECT_EQ(erpdb::formatNumberDefault(c.value, kAmerican).toStdString(), c.expected) << c.value;
}

TEST(OracleFormatTest, rounding_works_on_the_decimal_value_and_carries) {
    EXPECT_EQ(erpdb::roundNumber(2.675, 2), 2.68);
    EXPECT_EQ(erpdb::roundNumber(-0.05, 1), -0.1);
    EXPECT_EQ(erpdb::roundNumber(9.995, 2), 10);
    EXPECT_EQ(erpdb::roundNumber(0.5, 0), 1);
    EXPECT_EQ(erpdb::roundNumber(123.456, -5), 0);
    EXPECT_EQ(erpdb::truncNumber(0.29, 2), 0.29);
    EXPECT_EQ(erpdb::truncNumber(-987.65, -1), -980);
}

TEST(OracleFormatTest, implicit_number_conversion_accepts_only_oracle_number_text) {
    EXPECT_EQ(erpdb::parseNumberDefault(QStringLiteral("1e3"), kAmerican), 1000);
    EXPECT_EQ(erpdb::parseNumberDefault(QStringLiteral("+.5"), kAmerican), 0.5);
    EXPECT_EQ(erpdb::parseNumberDefault(QStringLiteral("-7."), kAmerican), -7);
    for (const char* bad : {"1 2", ".", "1e", "--1", "1,000", "0x10", "12abc"})
        EXPECT_EQ(oraMessage([bad] { erpdb::parseNumberDefault(QString::fromUtf8(bad), kAmerican); }),
                  "ORA-01722: invalid number")
            << bad;
    EXPECT_EQ(oraMessage([] { erpdb::parseNumberDefault(QStringLiteral("1e999"), kAmerican); }),
              "ORA-01426: numeric overflow");
}

TEST(OracleFormatTest, nls_parameter_strings_set_numeric_characters_and_date_language) {
    const QString parameters =
        QStringLiteral("NLS_NUMERIC_CHARACTERS = ',.'  nls_date_language='brazilian portuguese'");
    const NlsSettings both = erpdb::withNlsParameters(kAmerican, parameters);
    EXPECT_EQ(both.decimalChar, QLatin1Char(','));
    EXPECT_EQ(both.groupChar, QLatin1Char('.'));
    EXPECT_EQ(both.dateLanguage, QStringLiteral("BRAZILIAN PORTUGUESE"));
    EXPECT_EQ(erpdb::withNlsParameters(kAmerican, QStringLiteral("NLS_DATE_LANGUAGE=ENGLISH")).dateLanguage,
              QStringLiteral("ENGLISH"));
    for (const char* bad :
         {"NLS_NUMERIC_CHARACTERS='..'", "NLS_NUMERIC_CHARACTERS='1.'", "NLS_DATE_LANGUAGE=KLINGON",
          "NLS_DATE_LANGUAGE='AMERICAN", "NLS_SORT=BINARY", "garbage"})
        EXPECT_EQ(oraMessage([bad] { erpdb::withNlsParameters(kAmerican, QString::fromUtf8(bad)); }),
                  "ORA-12702: invalid NLS parameter string used in SQL function")
            << bad;
}

TEST(OracleFormatTest, dates_round_to_the_nearer_unit) {
    struct RoundCase {
        const char* value;
        const char* unit;
        const char* expected;
    };
    const std::vector<RoundCase> cases = {
        {"2024-02-15 23:59:59", "MM", "2024-02-01 00:00:00"},
        {"2024-02-16 00:00:00", "MM", "2024-03-01 00:00:00"},
        {"2024-06-30 23:00:00", "YYYY", "2024-01-01 00:00:00"},
        {"2024-07-01 00:00:00", "YEAR", "2025-01-01 00:00:00"},
        {"2024-02-15 00:00:00", "Q", "2024-01-01 00:00:00"},
        {"2024-02-16 00:00:00", "Q", "2024-04-01 00:00:00"},
        {"2024-12-31 12:00:00", "DD", "2025-01-01 00:00:00"},
        {"2024-12-31 11:59:59", "J", "2024-12-31 00:00:00"},
        {"2024-12-31 23:30:00", "HH24", "2025-01-01 00:00:00"},
        {"2024-12-31 23:59:30", "MI", "2025-01-01 00:00:00"},
    };
    for (const RoundCase& c : cases)
        EXPECT_EQ(dateText(erpdb::roundDate(day(c.value), QString::fromUtf8(c.unit))), c.expected)
            << c.value << " to " << c.unit;
}

TEST(OracleFormatTest, months_between_counts_the_rest_in_31_day_months_with_the_time) {
    EXPECT_EQ(erpdb::monthsBetween(day("2024-03-15 12:00:00"), day("2024-03-14 00:00:00")), 1.5 / 31);
    EXPECT_EQ(erpdb::monthsBetween(day("2024-03-15 12:00:00"), day("2024-02-15 00:00:00")), 1);
    EXPECT_EQ(erpdb::monthsBetween(day("2023-02-28 00:00:00"), day("2024-02-29 00:00:00")), -12);
}

TEST(OracleFormatTest, formatting_does_not_depend_on_the_local_time_zone) {
    // Midnight of 2018-11-04 never happened in São Paulo (the clocks jumped to 01:00), yet the
    // database value is a plain wall-clock value and must format as it is.
    const QByteArray savedZone = qgetenv("TZ");
    qputenv("TZ", "America/Sao_Paulo");
    tzset();
    const double midnight = day("2018-11-04 00:00:00");
    EXPECT_EQ(dateText(midnight), "2018-11-04 00:00:00");
    EXPECT_EQ(dateText(erpdb::truncDate(midnight + 0.25, QStringLiteral("DD"))), "2018-11-04 00:00:00");
    if (savedZone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", savedZone);
    tzset();
}

TEST(OracleFormatTest, dates_outside_oracle_years_are_refused) {
    EXPECT_EQ(oraMessage([] { erpdb::formatDate(1e7, QStringLiteral("YYYY"), kAmerican); }),
              "ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
    EXPECT_EQ(oraMessage([] { erpdb::addMonths(day("9999-12-01 00:00:00"), 1); }),
              "ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
    EXPECT_EQ(oraMessage([] { day("0000-01-01 00:00:00"); }),
              "ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
}

}  // namespace
