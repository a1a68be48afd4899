// The stand-in's Oracle SQL functions, run through real SQL on an in-memory SQLite connection:
// one table of statements and expected results per family of functions.
#include "erpdb/Nls.h"
#include "erpdb/functions/OracleFunctions.h"

#include <gtest/gtest.h>

#include <QString>
#include <QVariant>

#include <sqlite3.h>

#include <vector>

namespace {

// The type of the expected value picks the comparison in expectCases: null, exact text, or number.
// Writing "3" instead of 3 therefore also demands that SQLite returned text.
struct Case {
    const char* sql;
    QVariant expected;  // a QString, a number, or null
};

// The message is compared whole, so it has to hold the ORA- code and the text exactly as SQLite
// reports them.
struct ErrorCase {
    const char* sql;
    const char* message;
};

// A default-constructed QVariant counts as null, as does the result of run for an SQL NULL.
const QVariant kNull;

// Each test gets its own database and its own NlsSettings, so a test can change the session
// settings without putting them back. The registered functions work from a pointer to nls_, and a
// change to that member takes effect in the statements that follow. TearDown closes the connection
// before the members are destroyed, so the pointer stays valid for as long as the connection is
// open.
class OracleFunctionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes the test framework skip the test body, so no statement
        // runs on a connection that did not open.
        ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
        erpdb::registerOracleFunctions(db_, &nls_);
    }
    // sqlite3_close refuses to close while a prepared statement is still alive, so each statement
    // has to be finalized before this point.
    void TearDown() override { sqlite3_close(db_); }

    // The first column of the first row; `error` gets SQLite's message when the statement fails.
    QVariant run(const QString& sql, QString* error = nullptr) {
        // Starts as null so that the single finalize at the end also covers a failed prepare;
        // finalizing a null statement does nothing.
        sqlite3_stmt* statement = nullptr;
        const QByteArray text = sql.toUtf8();
        QVariant result;
        QString message;
        if (sqlite3_prepare_v2(db_, text.constData(), -1, &statement, nullptr) != SQLITE_OK) {
            message = QString::fromUtf8(sqlite3_errmsg(db_));
        } else {
            // Steps once, so further rows are ignored. A statement that returns no row ends with
            // SQLITE_DONE and gives a null result without an error.
            const int rc = sqlite3_step(statement);
            if (rc == SQLITE_ROW) {
                // The result keeps SQLite's own storage class, which lets expectCases tell the
                // text "3" from the number 3.
                switch (sqlite3_column_type(statement, 0)) {
                    case SQLITE_INTEGER:
                        result = QVariant::fromValue<qlonglong>(sqlite3_column_int64(statement, 0));
                        break;
                    case SQLITE_FLOAT:
                        result = sqlite3_column_double(statement, 0);
                        break;
                    case SQLITE_TEXT:
                        result = QString::fromUtf8(
                            reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
                            sqlite3_column_bytes(statement, 0));
                        break;
                    // NULL lands here and leaves the result null. A BLOB would do the same, so a
                    // null result does not rule one out.
                    default:
                        break;
                }
            } else if (rc != SQLITE_DONE) {
                // The message has to be copied before the statement is finalized, since later
                // calls on the connection can replace it. Errors raised inside a function appear
                // here at the step, not at the prepare above.
                message = QString::fromUtf8(sqlite3_errmsg(db_));
            }
        }
        sqlite3_finalize(statement);
        // A caller that passes `error` judges the message itself. Without it, any message is a
        // test failure, so a broken statement cannot pass as an expected null.
        if (error != nullptr)
            *error = message;
        else
            EXPECT_TRUE(message.isEmpty()) << sql.toStdString() << " failed: " << message.toStdString();
        return result;
    }

    // The ASSERT leaves only this helper, not the calling test, so after a failed set-up statement
    // the test runs on and fails again at its own checks.
    void exec(const char* sql) {
        ASSERT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    }

    void expectCases(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.sql);
            const QVariant actual = run(QString::fromUtf8(c.sql));
            // Null is tested first because a null QVariant has no useful type to compare by.
            if (c.expected.isNull()) {
                EXPECT_TRUE(actual.isNull()) << actual.toString().toStdString();
            } else if (c.expected.typeId() == QMetaType::QString) {
                // The type is checked as well as the text: a function that returned the number 5
                // where Oracle gives the text '5' would otherwise pass after conversion.
                EXPECT_EQ(actual.typeId(), QMetaType::QString);
                EXPECT_EQ(actual.toString().toStdString(), c.expected.toString().toStdString());
            } else {
                // Either number type is accepted and both sides are compared as doubles, with no
                // tolerance. Whether a whole result is stored as an integer is therefore not
                // visible here; the rounding test checks that by appending '' and comparing the
                // text.
                EXPECT_TRUE(actual.typeId() == QMetaType::LongLong || actual.typeId() == QMetaType::Double)
                    << actual.toString().toStdString();
                EXPECT_EQ(actual.toDouble(), c.expected.toDouble());
            }
        }
    }

    // A statement that succeeds leaves the message empty and so fails the comparison, which means
    // that each row demands an error.
    void expectErrors(const std::vector<ErrorCase>& cases) {
        for (const ErrorCase& c : cases) {
            QString error;
            run(QString::fromUtf8(c.sql), &error);
            EXPECT_EQ(error.toStdString(), c.message) << c.sql;
        }
    }

    sqlite3* db_ = nullptr;
    // The defaults matter to the tests that do not touch this member: a point as the decimal
    // character, English names and a date format that prints 06-FEB-24.
    erpdb::NlsSettings nls_;
};

// 2024-02-06 14:07:09, a Tuesday.
const char* const kTuesday = "TO_DATE('06/02/2024 14:07:09', 'DD/MM/YYYY HH24:MI:SS')";

// The pattern has to hold %1 where the date belongs. Quotes inside the pattern are SQL quotes and
// are passed on as they are.
QString withTuesday(const char* pattern) {
    return QString::fromUtf8(pattern).arg(QLatin1String(kTuesday));
}

TEST_F(OracleFunctionsTest, null_handlers_follow_oracle_and_treat_empty_text_as_null) {
    // DECODE matches NULL with NULL, unlike the SQL equals sign, and without a default it gives
    // NULL when nothing matches. The first argument decides how values are compared: DECODE(1,
    // '1.0', ...) matches as numbers, but DECODE('1.0', 1, ...) compares the text '1.0' with '1'
    // and does not. GREATEST(2, '10') is 10 for the same reason; compared as text, '2' would win.
    expectCases({
        {"SELECT DECODE(NULL, NULL, 'null', 'other')", "null"},
        {"SELECT DECODE('', NULL, 'empty is null', 'other')", "empty is null"},
        {"SELECT DECODE(2, 1, 'one', 2, 'two', 'many')", "two"},
        {"SELECT DECODE(3, 1, 'one', 2, 'two', 'many')", "many"},
        {"SELECT DECODE(3, 1, 'one', 2, 'two')", kNull},
        {"SELECT DECODE(NULL, 0, 'zero', 'default')", "default"},
        {"SELECT DECODE(1, '1.0', 'as numbers')", "as numbers"},
        {"SELECT DECODE('1.0', 1, 'as numbers', 'as text')", "as text"},
        {"SELECT DECODE('S', 'S', 1, 0)", 1},
        {"SELECT NVL('', 'x')", "x"},
        {"SELECT NVL(NULL, '')", kNull},
        {"SELECT NVL(0, 5)", 0},
        {"SELECT NVL2('', 'a', 'b')", "b"},
        {"SELECT NVL2('x', 'a', 'b')", "a"},
        {"SELECT COALESCE(NULL, '', 3)", 3},
        {"SELECT COALESCE('', NULL)", kNull},
        {"SELECT GREATEST(1, 3, 2)", 3},
        {"SELECT GREATEST(2, '10')", 10},
        {"SELECT LEAST('b', 'a', 'c')", "a"},
        {"SELECT GREATEST(1, NULL)", kNull},
    });
}

// Covers both directions: an empty argument is taken as NULL, and a result that comes out empty is
// returned as NULL. REPLACE('aa', 'a') is of the second sort, since removing both letters leaves
// nothing, and so is TRIM of three spaces.
TEST_F(OracleFunctionsTest, empty_text_results_and_arguments_are_null_everywhere) {
    expectCases({
        {"SELECT UPPER('')", kNull},
        {"SELECT LENGTH('')", kNull},
        {"SELECT SUBSTR('abc', 5)", kNull},
        {"SELECT TRIM('   ')", kNull},
        {"SELECT REPLACE('aa', 'a')", kNull},
        {"SELECT CONCAT('', '')", kNull},
        {"SELECT LPAD('', 3, 'x')", kNull},
        {"SELECT TO_NUMBER('')", kNull},
        {"SELECT TO_DATE('', 'DD/MM/YYYY')", kNull},
        {"SELECT TO_CHAR(5, '')", kNull},
        {"SELECT INSTR('abc', '')", kNull},
    });
}

// Dates are stored as plain numbers, so a function that returns a date has to mark its result for
// TO_CHAR to print it as one. The pass-through functions NVL, DECODE and TRUNC have to carry that
// mark on, or the rows would print a day number instead of 06-FEB-24.
TEST_F(OracleFunctionsTest, date_subtype_survives_pass_through_functions) {
    exec("CREATE TABLE t(d DATE)");
    exec("INSERT INTO t VALUES (TO_DATE('06/02/2024 14:07:09', 'DD/MM/YYYY HH24:MI:SS'))");
    // SUBSTR sees a marked date as its session text, so characters 4 to 6 of 06-FEB-24 are FEB.
    // The last row prints 45328, the number of days from 30/12/1899 to 06/02/2024, because the
    // value read from the table has lost its mark and no model is given.
    expectCases({
        {"SELECT TO_CHAR(TO_DATE('06/02/2024', 'DD/MM/YYYY'))", "06-FEB-24"},
        {"SELECT TO_CHAR(NVL(TO_DATE('06/02/2024', 'DD/MM/YYYY'), 0))", "06-FEB-24"},
        {"SELECT TO_CHAR(NVL(NULL, TO_DATE('06/02/2024', 'DD/MM/YYYY')))", "06-FEB-24"},
        {"SELECT TO_CHAR(DECODE(1, 1, TO_DATE('06/02/2024', 'DD/MM/YYYY')))", "06-FEB-24"},
        {"SELECT TO_CHAR(TRUNC(TO_DATE('06/02/2024 10:00', 'DD/MM/YYYY HH24:MI')))", "06-FEB-24"},
        {"SELECT TO_CHAR(ADD_MONTHS(TO_DATE('06/02/2024', 'DD/MM/YYYY'), 1))", "06-MAR-24"},
        {"SELECT SUBSTR(TO_DATE('06/02/2024', 'DD/MM/YYYY'), 4, 3)", "FEB"},
        // A column carries no subtype: without a model it is a number, with a date model a date.
        {"SELECT TO_CHAR(d, 'DD/MM/YYYY HH24:MI') FROM t", "06/02/2024 14:07"},
        {"SELECT TO_CHAR(TRUNC(d, 'MM'), 'DD/MM/YYYY HH24:MI') FROM t", "01/02/2024 00:00"},
        {"SELECT TO_CHAR(TRUNC(d)) FROM t", "45328"},
    });
}

TEST_F(OracleFunctionsTest, to_char_number_models_follow_the_session_numeric_characters) {
    // Both expectations sit in one row so that the same SQL runs under each setting. A null
    // expectation leaves the row out for that setting.
    struct NumberCase {
        const char* sql;
        const char* withPoint;  // NLS_NUMERIC_CHARACTERS = '.,'
        const char* withComma;  // NLS_NUMERIC_CHARACTERS = ',.'
    };
    // D and G print the session's characters, while a literal point or comma in a model stays as
    // written. Without FM, room is kept for the sign, and unused places, group marks included,
    // become blanks: 123 under 9G999 has three spaces in front. A number with too many whole
    // digits fills the width with #, so 1234.567 under 99D9 gives five, one for the sign and four
    // for the model. 2.675 becomes 2.68 because rounding works on the decimal digits.
    const std::vector<NumberCase> cases = {
        {"SELECT TO_CHAR(1234.5, 'FM9G990D00')", "1,234.50", "1.234,50"},
        {"SELECT TO_CHAR(1234.5, '9G990D00')", " 1,234.50", " 1.234,50"},
        {"SELECT TO_CHAR(-1234.5, '9G990D00')", "-1,234.50", "-1.234,50"},
        {"SELECT TO_CHAR(1234.5, '9,999.99')", " 1,234.50", " 1,234.50"},
        {"SELECT TO_CHAR(12.3456, '999990D000')", "     12.346", "     12,346"},
        {"SELECT TO_CHAR(0.5)", ".5", ",5"},
        {"SELECT TO_CHAR(-0.5)", "-.5", "-,5"},
        {"SELECT TO_CHAR(1234)", "1234", "1234"},
        {"SELECT TO_CHAR(12.25)", "12.25", "12,25"},
        {"SELECT TO_CHAR(0.1 + 0.2)", ".3", ",3"},
        {"SELECT TO_CHAR(5, 'FM999D99')", "5.", "5,"},
        {"SELECT TO_CHAR(0.5, 'FM990D000')", "0.500", "0,500"},
        {"SELECT TO_CHAR(0.5, '9D99')", "  .50", "  ,50"},
        {"SELECT TO_CHAR(0, '999')", "   0", "   0"},
        {"SELECT TO_CHAR(5, 'FM000')", "005", "005"},
        {"SELECT TO_CHAR(123, '9G999')", "   123", "   123"},
        {"SELECT TO_CHAR(2.675, 'FM0D00')", "2.68", "2,68"},
        {"SELECT TO_CHAR(1234.567, '99D9')", "#####", "#####"},
        {"SELECT TO_CHAR(99999, 'FM9G999')", "######", "######"},
        {"SELECT TO_CHAR(5, 'S999')", "  +5", "  +5"},
        {"SELECT TO_CHAR(-5, '999MI')", "  5-", "  5-"},
        {"SELECT TO_CHAR(5, '999MI')", "  5 ", "  5 "},
        {"SELECT TO_CHAR(-5, 'FM999S')", "5-", "5-"},
        {"SELECT TO_CHAR(1234, '$9,999')", " $1,234", " $1,234"},
        {"SELECT TO_CHAR(1234.5, '9D99EEEE')", " 1.23E+03", " 1,23E+03"},
        {"SELECT TO_CHAR('1234.5', 'FM9999')", "1235", nullptr},
        // The third argument overrides the session for this call only.
        {"SELECT TO_CHAR(1234.5, 'FM9G990D00', 'NLS_NUMERIC_CHARACTERS = '',.''')", "1.234,50", "1.234,50"},
        {"SELECT TO_CHAR(1234.5, 'FM9G990D00', 'NLS_NUMERIC_CHARACTERS=''.,''')", "1,234.50", "1,234.50"},
    };
    for (const bool comma : {false, true}) {
        // The two characters are swapped together, since one character cannot serve as both the
        // decimal and the group mark.
        nls_.decimalChar = QLatin1Char(comma ? ',' : '.');
        nls_.groupChar = QLatin1Char(comma ? '.' : ',');
        for (const NumberCase& c : cases) {
            const char* expected = comma ? c.withComma : c.withPoint;
            // Skips the text argument '1234.5' under the comma setting, where a point is not the
            // decimal character and the text is not a valid number.
            if (expected == nullptr)
                continue;
            EXPECT_EQ(run(QString::fromUtf8(c.sql)).toString().toStdString(), expected)
                << c.sql << (comma ? " with ',.'" : " with '.,'");
        }
    }
}

TEST_F(OracleFunctionsTest, to_char_date_models_name_months_and_days_in_both_languages) {
    struct DateCase {
        const char* model;
        const char* american;
        const char* portuguese;
    };
    // The bar after a model makes trailing blanks visible. Names are padded to the longest in the
    // language: nine characters for English months and days, thirteen for Portuguese days, so
    // TERÇA-FEIRA gets two blanks. FM drops the padding and leading zeros, and a second FM turns
    // them back on, hence 6/02. Letter case follows the model, as in Dy, dy and DY. SSSSS counts
    // seconds since midnight: 14 * 3600 + 7 * 60 + 9 = 50829.
    const std::vector<DateCase> cases = {
        {"DD/MM/YYYY HH24:MI:SS", "06/02/2024 14:07:09", "06/02/2024 14:07:09"},
        {"DD-MON-YY", "06-FEB-24", "06-FEV-24"},
        {"Mon mon", "Feb feb", "Fev fev"},
        {"MONTH|", "FEBRUARY |", "FEVEREIRO|"},
        {"Month|", "February |", "Fevereiro|"},
        {"FMMonth|", "February|", "Fevereiro|"},
        {"DAY|", "TUESDAY  |", "TERÇA-FEIRA  |"},
        {"FMDay|", "Tuesday|", "Terça-feira|"},
        {"Dy dy DY", "Tue tue TUE", "Ter ter TER"},
        {"FMDD/MM/YYYY", "6/2/2024", "6/2/2024"},
        {"FMDD/FMMM", "6/02", "6/02"},
        {"HH:MI AM", "02:07 PM", "02:07 PM"},
        {"hh12 a.m.", "02 p.m.", "02 p.m."},
        {"DDD D J SSSSS Q", "037 3 2460347 50829 1", "037 3 2460347 50829 1"},
        {"YYYY YYY YY Y RRRR RR", "2024 024 24 4 2024 24", "2024 024 24 4 2024 24"},
        {"\"Data:\" DD \"de\" FMMonth", "Data: 06 de February", "Data: 06 de Fevereiro"},
    };
    for (const char* language : {"AMERICAN", "BRAZILIAN PORTUGUESE"}) {
        nls_.dateLanguage = QString::fromUtf8(language);
        const bool american = nls_.dateLanguage == QLatin1String("AMERICAN");
        for (const DateCase& c : cases) {
            // The model goes between single quotes without any escaping, so a model added to the
            // table must not contain one.
            const QString sql = QStringLiteral("SELECT TO_CHAR(%1, '%2')")
                                    .arg(QLatin1String(kTuesday), QString::fromUtf8(c.model));
            EXPECT_EQ(run(sql).toString().toStdString(), american ? c.american : c.portuguese)
                << c.model << " in " << language;
        }
    }
}

// The steps build on each other. The built-in format is checked before it is replaced, and the
// changed format then applies when TO_CHAR has no model.
TEST_F(OracleFunctionsTest, to_char_of_a_date_without_model_uses_the_session_date_format_and_language) {
    EXPECT_EQ(run(withTuesday("SELECT TO_CHAR(%1)")).toString(), QStringLiteral("06-FEB-24"));
    nls_.dateFormat = QStringLiteral("DD/MM/YYYY HH24:MI");
    EXPECT_EQ(run(withTuesday("SELECT TO_CHAR(%1)")).toString(), QStringLiteral("06/02/2024 14:07"));
    EXPECT_EQ(
        run(withTuesday("SELECT TO_CHAR(%1, 'FMMonth', 'NLS_DATE_LANGUAGE = ''BRAZILIAN PORTUGUESE''')"))
            .toString(),
        QStringLiteral("Fevereiro"));
    // Repeats the call without the language argument to show that the override lasted for one call
    // and left the session in English.
    EXPECT_EQ(run(withTuesday("SELECT TO_CHAR(%1, 'FMMonth')")).toString(), QStringLiteral("February"));
}

TEST_F(OracleFunctionsTest, to_date_round_trips_through_to_char) {
    struct RoundTrip {
        const char* text;
        const char* model;
    };
    // The text has to be exactly what the model prints, down to case and zeros, or the comparison
    // fails although the date was read correctly. That is why the texts with FM models write the
    // day as 6 and not 06. The row with 12:00:00 AM is midnight, so the hour has to be read as 0
    // and printed as 12 again.
    const std::vector<RoundTrip> cases = {
        {"31/12/2023 23:59:59", "DD/MM/YYYY HH24:MI:SS"},
        {"29-FEV-2024", "DD-MON-YYYY"},
        {"20240206140709", "YYYYMMDDHH24MISS"},
        {"06/02/2024 02:07:09 PM", "DD/MM/YYYY HH:MI:SS AM"},
        {"12/01/2024 12:00:00 AM", "DD/MM/YYYY HH12:MI:SS AM"},
        {"6 de Março de 2024", "FMDD \"de\" Month \"de\" YYYY"},
        {"Terça-feira, 6 de fevereiro de 2024", "FMDay, DD \"de\" month \"de\" YYYY"},
    };
    // The month and weekday names in the table are Portuguese, so the language has to be set
    // before the loop.
    nls_.dateLanguage = QStringLiteral("BRAZILIAN PORTUGUESE");
    for (const RoundTrip& c : cases) {
        // The model is used twice, to read and to print. Doubling the single quotes keeps the SQL
        // valid should a model contain one.
        const QString sql =
            QStringLiteral("SELECT TO_CHAR(TO_DATE('%1', '%2'), '%2')")
                .arg(QString::fromUtf8(c.text), QString::fromUtf8(c.model).replace("'", "''"));
        EXPECT_EQ(run(sql).toString().toStdString(), c.text) << c.model;
    }
}

TEST_F(OracleFunctionsTest, to_date_is_lenient_with_punctuation_case_and_missing_time) {
    // Other punctuation, or none, may stand where the model has a slash, and a missing time part
    // becomes zero: 9:5 under HH24:MI:SS is 09:05:00. MON also takes the full month name. Without
    // a model the session format reads the text. The last two rows show the stored value: one day
    // is 1, and noon on 30/12/1899 is 0.5, so that day counts as zero.
    expectCases({
        {"SELECT TO_CHAR(TO_DATE('06.02.2024', 'DD/MM/YYYY'), 'DD/MM/YYYY HH24:MI:SS')",
         "06/02/2024 00:00:00"},
        {"SELECT TO_CHAR(TO_DATE('6/2/2024 9:5', 'DD/MM/YYYY HH24:MI:SS'), 'DD/MM/YYYY HH24:MI:SS')",
         "06/02/2024 09:05:00"},
        {"SELECT TO_CHAR(TO_DATE('06022024', 'DD/MM/YYYY'), 'DD/MM/YYYY')", "06/02/2024"},
        {"SELECT TO_CHAR(TO_DATE('06-feb-2024', 'DD-MON-YYYY'), 'DD/MM/YYYY')", "06/02/2024"},
        {"SELECT TO_CHAR(TO_DATE('06-FEBRUARY-2024', 'DD-MON-YYYY'), 'DD/MM/YYYY')", "06/02/2024"},
        {"SELECT TO_CHAR(TO_DATE('  06/02/2024  ', 'DD/MM/YYYY'), 'DD/MM/YYYY')", "06/02/2024"},
        {"SELECT TO_CHAR(TO_DATE(20240206, 'YYYYMMDD'), 'DD/MM/YYYY')", "06/02/2024"},
        {"SELECT TO_CHAR(TO_DATE('06-FEB-24'), 'DD/MM/YYYY')", "06/02/2024"},
        {"SELECT TO_CHAR(TO_DATE('06-fev-2024', 'DD-MON-YYYY', 'NLS_DATE_LANGUAGE=''BRAZILIAN "
         "PORTUGUESE'''), "
         "'DD/MM/YYYY')",
         "06/02/2024"},
        {"SELECT TO_DATE('06/02/2024', 'DD/MM/YYYY') - TO_DATE('05/02/2024', 'DD/MM/YYYY')", 1},
        {"SELECT TO_DATE('30/12/1899 12:00', 'DD/MM/YYYY HH24:MI')", 0.5},
    });
}

TEST_F(OracleFunctionsTest, to_date_rejects_bad_input_with_oracle_messages) {
    // Each row breaks one rule, so that its message identifies the check that fired. The limit for
    // the day depends on the month and year: 30/02/2024 is refused although 2024 is a leap year,
    // since its February ends on the 29th. Text left over once the model is used up is an error,
    // unlike the surrounding blanks that the lenient test accepts.
    expectErrors({
        {"SELECT TO_DATE('32/01/2024', 'DD/MM/YYYY')",
         "ORA-01847: day of month must be between 1 and last day of month"},
        {"SELECT TO_DATE('30/02/2024', 'DD/MM/YYYY')",
         "ORA-01847: day of month must be between 1 and last day of month"},
        {"SELECT TO_DATE('01/13/2024', 'DD/MM/YYYY')", "ORA-01843: not a valid month"},
        {"SELECT TO_DATE('01-XYZ-2024', 'DD-MON-YYYY')", "ORA-01843: not a valid month"},
        {"SELECT TO_DATE('ab/01/2024', 'DD/MM/YYYY')",
         "ORA-01858: a non-numeric character was found where a numeric was expected"},
        {"SELECT TO_DATE('01/01/2024', 'DD \"x\" MM/YYYY')",
         "ORA-01861: literal does not match format string"},
        {"SELECT TO_DATE('01/01/2024 10:00', 'DD/MM/YYYY')",
         "ORA-01830: date format picture ends before converting entire input string"},
        {"SELECT TO_DATE('25:00', 'HH24:MI')", "ORA-01850: hour must be between 0 and 23"},
        {"SELECT TO_DATE('10:61', 'HH24:MI')", "ORA-01851: minutes must be between 0 and 59"},
        {"SELECT TO_DATE('01/01/2024', 'DD/XX/YYYY')", "ORA-01821: date format not recognized"},
        {"SELECT TO_DATE('10 XM', 'HH AM')", "ORA-01855: AM/A.M. or PM/P.M. required"},
    });
}

TEST_F(OracleFunctionsTest, trunc_and_round_of_a_date_cut_to_the_unit) {
    const char* const pattern = "SELECT TO_CHAR(%1, 'DD/MM/YYYY HH24:MI:SS')";
    struct DateUnitCase {
        const char* expression;
        const char* expected;
    };
    // The sample time decides the rounding. 14:07:09 is past noon, so ROUND to the day gives the
    // 7th; 7 minutes are less than half an hour, so the hour stays 14; the 6th lies in the first
    // half of its month and February in the first half of its year, so both go back to the start.
    // ADD_MONTHS and LAST_DAY change the day but keep the time.
    const std::vector<DateUnitCase> cases = {
        {"TRUNC(%1)", "06/02/2024 00:00:00"},          {"TRUNC(%1, 'DD')", "06/02/2024 00:00:00"},
        {"TRUNC(%1, 'mm')", "01/02/2024 00:00:00"},    {"TRUNC(%1, 'YYYY')", "01/01/2024 00:00:00"},
        {"TRUNC(%1, 'Q')", "01/01/2024 00:00:00"},     {"TRUNC(%1, 'HH24')", "06/02/2024 14:00:00"},
        {"TRUNC(%1, 'MI')", "06/02/2024 14:07:00"},    {"ROUND(%1)", "07/02/2024 00:00:00"},
        {"ROUND(%1, 'DD')", "07/02/2024 00:00:00"},    {"ROUND(%1, 'MM')", "01/02/2024 00:00:00"},
        {"ROUND(%1, 'YYYY')", "01/01/2024 00:00:00"},  {"ROUND(%1, 'HH')", "06/02/2024 14:00:00"},
        {"ADD_MONTHS(%1, -1)", "06/01/2024 14:07:09"}, {"LAST_DAY(%1)", "29/02/2024 14:07:09"},
    };
    for (const DateUnitCase& c : cases) {
        // The date is put into the expression first, and the finished expression then goes into
        // the pattern, whose own %1 is still open.
        const QString expression = QString::fromUtf8(c.expression).arg(QLatin1String(kTuesday));
        EXPECT_EQ(run(QString::fromUtf8(pattern).arg(expression)).toString().toStdString(), c.expected)
            << c.expression;
    }
    expectErrors({{"SELECT TRUNC(TO_DATE('06/02/2024', 'DD/MM/YYYY'), 'XX')",
                   "ORA-01821: date format not recognized"}});
}

TEST_F(OracleFunctionsTest, month_arithmetic_keeps_month_ends) {
    // ADD_MONTHS takes the last day of a month to the last day of the target month, even when that
    // is a later day: 30/04 plus one month is 31/05. MONTHS_BETWEEN gives a whole number for two
    // month ends or for equal days. Otherwise the remaining days are divided by 31: from 01/02 to
    // 15/03 is one month and 14 days, or 1 + 14/31.
    expectCases({
        {"SELECT TO_CHAR(ADD_MONTHS(TO_DATE('31/01/2024', 'DD/MM/YYYY'), 1), 'DD/MM/YYYY')", "29/02/2024"},
        {"SELECT TO_CHAR(ADD_MONTHS(TO_DATE('29/02/2024', 'DD/MM/YYYY'), 12), 'DD/MM/YYYY')", "28/02/2025"},
        {"SELECT TO_CHAR(ADD_MONTHS(TO_DATE('30/04/2024', 'DD/MM/YYYY'), 1), 'DD/MM/YYYY')", "31/05/2024"},
        {"SELECT TO_CHAR(ADD_MONTHS(TO_DATE('15/11/2024', 'DD/MM/YYYY'), 3), 'DD/MM/YYYY')", "15/02/2025"},
        {"SELECT MONTHS_BETWEEN(TO_DATE('31/03/2024', 'DD/MM/YYYY'), TO_DATE('29/02/2024', 'DD/MM/YYYY'))",
         1},
        {"SELECT MONTHS_BETWEEN(TO_DATE('15/03/2024', 'DD/MM/YYYY'), TO_DATE('15/05/2024', 'DD/MM/YYYY'))",
         -2},
        {"SELECT MONTHS_BETWEEN(TO_DATE('15/03/2024', 'DD/MM/YYYY'), TO_DATE('01/02/2024', 'DD/MM/YYYY'))",
         1 + 14.0 / 31},
    });
}

TEST_F(OracleFunctionsTest, numbers_round_half_away_from_zero_on_their_decimal_value) {
    // These values go wrong in plain binary arithmetic. 2.675 is stored slightly below its decimal
    // value and would round to 2.67, 0.29 * 100 falls just short of 29 and would truncate to 0.28,
    // and a binary remainder of 0.3 by 0.1 comes out near 0.1 instead of 0. A negative number of
    // places works to the left of the point, so 1250 at -2 becomes 1300. MOD takes the sign of its
    // first argument and returns that argument when the divisor is 0.
    expectCases({
        {"SELECT ROUND(2.675, 2)", 2.68},
        {"SELECT ROUND(1.005, 2)", 1.01},
        {"SELECT ROUND(2.5)", 3},
        {"SELECT ROUND(-2.5)", -3},
        {"SELECT ROUND(0.125, 2)", 0.13},
        {"SELECT ROUND(1250, -2)", 1300},
        {"SELECT ROUND(-1234.5678, 1)", -1234.6},
        {"SELECT TRUNC(1234.5678, 2)", 1234.56},
        {"SELECT TRUNC(0.29, 2)", 0.29},
        {"SELECT TRUNC(-1.99)", -1},
        {"SELECT TRUNC(1299, -2)", 1200},
        {"SELECT TRUNC(5.5, '0')", 5},
        {"SELECT FLOOR(-1.5)", -2},
        {"SELECT FLOOR(3)", 3},
        {"SELECT CEIL(1.2)", 2},
        {"SELECT CEIL(-1.2)", -1},
        {"SELECT MOD(7, 3)", 1},
        {"SELECT MOD(-7, 3)", -1},
        {"SELECT MOD(7, 0)", 7},
        {"SELECT MOD(0.3, 0.1)", 0},
        {"SELECT MOD(5.5, 2)", 1.5},
        {"SELECT ABS(-3)", 3},
        {"SELECT ABS('-2.5')", 2.5},
        {"SELECT SIGN(-0.5)", -1},
        {"SELECT SIGN(0)", 0},
        // Integral results are INTEGER, as a NUMBER column would hold them, so that SQLite
        // prints "3" and not "3.0".
        {"SELECT ROUND(2.5) || ''", "3"},
        {"SELECT TRUNC(10.9) || ''", "10"},
    });
    // With the default settings the comma is not a decimal character, so the text cannot be turned
    // into a number, even for a function that takes numbers.
    expectErrors({{"SELECT ROUND('2,5')", "ORA-01722: invalid number"}});
}

// Runs under the default characters first and switches them halfway, so the order of the blocks
// matters: '1,5' has to fail before the switch and '1.5' after it.
TEST_F(OracleFunctionsTest, text_numbers_convert_with_the_session_decimal_character) {
    expectErrors({
        {"SELECT TO_NUMBER('1,5')", "ORA-01722: invalid number"},
        {"SELECT SUBSTR('abc', 'x')", "ORA-01722: invalid number"},
        {"SELECT TO_NUMBER('1.234,56', '9G999D99')", "ORA-01722: invalid number"},
        {"SELECT TO_NUMBER('12345', '999')", "ORA-01722: invalid number"},
        {"SELECT TO_CHAR(5, '9X9')", "ORA-01481: invalid number format model"},
        {"SELECT TO_CHAR(5, '99', 'NLS_BOGUS = 1')",
         "ORA-12702: invalid NLS parameter string used in SQL function"},
    });
    expectCases({
        {"SELECT TO_NUMBER('1.5')", 1.5},
        {"SELECT TO_NUMBER(' -12 ')", -12},
        {"SELECT TO_NUMBER('1,234.56', '9G999D99')", 1234.56},
        {"SELECT TO_NUMBER('1.234,56', '9G999D99', 'NLS_NUMERIC_CHARACTERS='',.''')", 1234.56},
        {"SELECT TO_NUMBER('$1,234', '$9,999')", 1234},
        {"SELECT TO_NUMBER('12-', '99MI')", -12},
    });
    // From here on the comma is the decimal character and the point the group mark, for the rest
    // of this test.
    nls_.decimalChar = QLatin1Char(',');
    nls_.groupChar = QLatin1Char('.');
    // LPAD turns its number into text with the session's character before it pads: 0.5 becomes
    // ",5", which two zeros fill up to "00,5".
    expectCases({
        {"SELECT TO_NUMBER('1,5')", 1.5},
        {"SELECT TO_NUMBER('1.234,56', '9G999D99')", 1234.56},
        {"SELECT LPAD(0.5, 4, '0')", "00,5"},
    });
    expectErrors({{"SELECT TO_NUMBER('1.5')", "ORA-01722: invalid number"}});
}

TEST_F(OracleFunctionsTest, substr_and_instr_handle_edge_positions) {
    // Position 0 counts as 1, a negative position counts from the end, and one that reaches before
    // the start gives NULL. Fractions are cut off, so 2.9 acts as 2. A negative start makes INSTR
    // search backwards: from -3, the fourth character of abcabc, the nearest bc begins at 2.
    // Matches may overlap, so the second aa in aaa is at 2. The rows with accents show that
    // positions count characters, not bytes.
    expectCases({
        {"SELECT SUBSTR('abcdef', 0, 2)", "ab"},    {"SELECT SUBSTR('abcdef', 1, 2)", "ab"},
        {"SELECT SUBSTR('abcdef', -2)", "ef"},      {"SELECT SUBSTR('abcdef', -6, 1)", "a"},
        {"SELECT SUBSTR('abcdef', -7)", kNull},     {"SELECT SUBSTR('abcdef', 7)", kNull},
        {"SELECT SUBSTR('abcdef', 3, 0)", kNull},   {"SELECT SUBSTR('abcdef', 3, -1)", kNull},
        {"SELECT SUBSTR('abcdef', 5, 100)", "ef"},  {"SELECT SUBSTR('abcdef', 2.9, 2.9)", "bc"},
        {"SELECT SUBSTR('ação', 2, 2)", "çã"},      {"SELECT SUBSTR(12345, 2, 3)", "234"},
        {"SELECT INSTR('abcabc', 'bc')", 2},        {"SELECT INSTR('abcabc', 'bc', 3)", 5},
        {"SELECT INSTR('abcabc', 'bc', 1, 2)", 5},  {"SELECT INSTR('abcabc', 'bc', 1, 3)", 0},
        {"SELECT INSTR('abcabc', 'bc', -1)", 5},    {"SELECT INSTR('abcabc', 'bc', -3)", 2},
        {"SELECT INSTR('abcabc', 'bc', -1, 2)", 2}, {"SELECT INSTR('aaa', 'aa', 1, 2)", 2},
        {"SELECT INSTR('abc', 'b', 0)", 0},         {"SELECT INSTR('abc', 'x')", 0},
        {"SELECT INSTR('ação', 'o')", 4},
    });
    // An occurrence of 0 is an error, whereas a start position of 0 merely finds nothing.
    expectErrors({{"SELECT INSTR('abc', 'b', 1, 0)", "ORA-01428: argument '0' is out of range"}});
}

TEST_F(OracleFunctionsTest, padding_and_trimming_count_characters_and_truncate) {
    // The length is the width of the result, so the filler is cut to fit: three places filled from
    // xy give xyx. Text that is too long loses its right end under LPAD as well as RPAD. An empty
    // filler counts as NULL and makes the whole result NULL, even though the text itself is not
    // empty. The second argument of LTRIM and RTRIM is the character to strip, and stripping stops
    // at the first other one.
    expectCases({
        {"SELECT LPAD('abc', 5)", "  abc"},
        {"SELECT LPAD('abc', 6, 'xy')", "xyxabc"},
        {"SELECT LPAD('abcdef', 3)", "abc"},
        {"SELECT RPAD('abcdef', 3)", "abc"},
        {"SELECT RPAD('ab', 5, '*')", "ab***"},
        {"SELECT RPAD('ç', 3, '.')", "ç.."},
        {"SELECT LPAD(7, 3, '0')", "007"},
        {"SELECT RPAD('ab', 4.9)", "ab  "},
        {"SELECT LPAD('abc', 0)", kNull},
        {"SELECT LPAD('abc', 5, '')", kNull},
        {"SELECT TRIM('  a b  ')", "a b"},
        {"SELECT LTRIM('  a  ')", "a  "},
        {"SELECT RTRIM('  a  ')", "  a"},
        {"SELECT LTRIM('xxaxx', 'x')", "axx"},
        {"SELECT RTRIM('12.500', '0')", "12.5"},
        {"SELECT RTRIM('ção~~', '~')", "ção"},
    });
}

TEST_F(OracleFunctionsTest, text_functions_handle_non_ascii_text) {
    // CHR and ASCII use the UTF-8 bytes of a character read as one number: ç is the bytes 195 and
    // 167, and 195 * 256 + 167 = 50087. LENGTH counts characters instead, and a number is measured
    // by its text, so 12.5 has length 4. REPLACE with a NULL search text returns its input
    // unchanged, and CONCAT skips a NULL operand.
    expectCases({
        {"SELECT UPPER('ção')", "ÇÃO"},
        {"SELECT LOWER('ÁGUA')", "água"},
        {"SELECT LENGTH('ação')", 4},
        {"SELECT LENGTH(12.5)", 4},
        {"SELECT REPLACE('a-b-c', '-')", "abc"},
        {"SELECT REPLACE('a-b', '-', '+')", "a+b"},
        {"SELECT REPLACE('abc', NULL, 'x')", "abc"},
        {"SELECT REPLACE('pão', 'ã', 'a')", "pao"},
        {"SELECT CONCAT('a', NULL)", "a"},
        {"SELECT CONCAT(NULL, 1)", "1"},
        {"SELECT CHR(65)", "A"},
        {"SELECT CHR(50087)", "ç"},
        {"SELECT LENGTH(CHR(13) || CHR(10))", 2},
        {"SELECT ASCII('ç')", 50087},
        {"SELECT ASCII('Abc')", 65},
    });
}

// SQLite's own TRIM accepts a second argument, so the first row also shows that the Oracle version
// has taken its place. DECODE and COALESCE report too few arguments with a different code from the
// others.
TEST_F(OracleFunctionsTest, functions_refuse_argument_counts_oracle_refuses) {
    expectErrors({
        {"SELECT TRIM('xax', 'x')", "ORA-00909: invalid number of arguments"},
        {"SELECT NVL(1)", "ORA-00909: invalid number of arguments"},
        {"SELECT SUBSTR('abc')", "ORA-00909: invalid number of arguments"},
        {"SELECT ROUND(1, 2, 3)", "ORA-00909: invalid number of arguments"},
        {"SELECT DECODE(1, 2)", "ORA-00938: not enough arguments for function"},
        {"SELECT COALESCE(1)", "ORA-00938: not enough arguments for function"},
    });
}

// Prepares the statement once and runs it twice with a setting changed in between. The run helper
// prepares anew each time, so it could not show whether a setting had been fixed when the
// statement was prepared.
TEST_F(OracleFunctionsTest, session_settings_are_read_at_each_statement) {
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db_, "SELECT TO_CHAR(1.5)", -1, &statement, nullptr), SQLITE_OK);
    auto step = [statement] {
        EXPECT_EQ(sqlite3_step(statement), SQLITE_ROW);
        // The text is copied into a string before the reset, because SQLite may free the column's
        // memory once the statement is reset. The reset is what allows the same statement to be
        // stepped again.
        const std::string text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sqlite3_reset(statement);
        return text;
    };
    EXPECT_EQ(step(), "1.5");
    nls_.decimalChar = QLatin1Char(',');
    EXPECT_EQ(step(), "1,5");
    // This test manages its own statement, so it has to finalize it before TearDown closes the
    // connection.
    sqlite3_finalize(statement);
}

}  // namespace
