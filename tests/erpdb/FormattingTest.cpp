// Oracle's formatting functions through a whole session, on whichever back end this run of the
// program has (the file, or the server when it runs again as erpdb_server): every arity of TO_CHAR
// and TO_NUMBER under the plant's NLS settings and under Oracle's defaults, from literals, bound
// values and the columns a label's data query reads. One table, so both back ends answer alike.
#include "support/ErpDbFixture.h"
#include "support/Errors.h"

#include <QDateTime>

#include <string>
#include <vector>

using testsupport::databaseErrorOf;
using testsupport::ErpDbTest;

namespace {

// A result: text, a number, NULL, or the text of the error ("ORA-...") the call is refused with.
// Implicit, so that a row of the table reads as its values.
struct Expected {
    // The text is decoded as UTF-8 because the date rows hold accented names such as TERÇA-FEIRA.
    // A variable of type const char* selects this constructor even when it is a null pointer, so a
    // row expecting NULL has to be given a literal nullptr.
    Expected(const char* text) : value(QString::fromUtf8(text)) {}
    // Numbers are written as doubles. A bare 0 would be ambiguous between the three constructors,
    // since it converts to a pointer, a double and nullptr_t alike; 0.0 is not.
    Expected(double number) : value(number) {}
    // Leaves value as an invalid QVariant, whose isNull() is true; expectCase takes that as the
    // mark of an expected NULL.
    Expected(std::nullptr_t) {}
    QVariant value;
    // Only the prefix separates an error from text, so a call that succeeds with text starting
    // "ORA-" can't be expressed in the table. NULL and number rows fail the type test and give
    // false.
    bool isError() const {
        return value.typeId() == QMetaType::QString && value.toString().startsWith("ORA-");
    }
};

// An aggregate, so the rows depend on the member order: statement, plant result, Oracle result,
// then optional binds. Swapping the two results would still compile.
struct Case {
    std::string sql;
    Expected plant;   // NORDA.SET_NLS_PARAMETERS: ',.', DD/MM/YYYY HH24:MI:SS, BRAZILIAN PORTUGUESE
    Expected oracle;  // Oracle's defaults: '.,', DD-MON-RR, AMERICAN
    // Keys are the bind names without the colon, as in {"peso", 15.67} for :peso. It comes last
    // and has a default so that rows without binds can leave it out.
    erpdb::Session::Params params = {};
};

// Pallet 1 weighs 15.67 kg on a 1.28 kg pallet, opened on Tuesday 2024-02-06 at 14:07:09; pallet 2
// weighs 1234.5 kg; pallet 3 has no weight yet.
class FormattingTest : public ErpDbTest {
protected:
    // The base set-up has to come first, because the inserts below already go through the
    // fixture's exec. The expected values in the tables depend on these three rows.
    void SetUp() override {
        ErpDbTest::SetUp();
        const QString insert = QStringLiteral(
            "insert into norda_pcp.pallet (id_pallet, situacao, tipo, origem, data_abertura, peso, "
            "tara_pallet) values (:id, 'A', 'N', 'P', :abertura, :peso, :tara)");
        // The date tests derive their numbers from this instant: 31 + 6 makes it day 037 of the
        // year, and 14 * 3600 + 7 * 60 + 9 gives 50829 seconds past midnight.
        const QDateTime opened(QDate(2024, 2, 6), QTime(14, 7, 9));
        // Gross weight is 15.67 + 1.28 = 16.95, which the label model prints as 16,950.
        exec(insert, {{"id", 1}, {"abertura", opened}, {"peso", 15.67}, {"tara", 1.28}});
        // The NULL tare makes the NVL(tara_pallet, 0) case print 0,000, and a weight above a
        // thousand is what brings out the group character.
        exec(insert, {{"id", 2}, {"abertura", opened}, {"peso", 1234.5}, {"tara", QVariant()}});
        exec(insert, {{"id", 3}, {"abertura", opened}, {"peso", QVariant()}, {"tara", QVariant()}});
    }

    // Each case under the plant's settings, then under Oracle's own defaults set by ALTER SESSION.
    void expectCases(const std::vector<Case>& cases) {
        // The plant pass must run first: nothing here sets the plant's parameters, the session is
        // expected to have them already. The second pass leaves the session on Oracle's defaults,
        // so a test should gather its rows into a single call; a second call would run its plant
        // pass under the wrong settings.
        for (const bool plant : {true, false}) {
            if (!plant)
                exec(
                    QStringLiteral("ALTER SESSION SET NLS_NUMERIC_CHARACTERS = '.,' "
                                   "NLS_DATE_FORMAT = 'DD-MON-RR' NLS_DATE_LANGUAGE = 'AMERICAN'"));
            for (const Case& c : cases)
                expectCase(c, plant ? c.plant : c.oracle, plant ? "plant" : "Oracle's defaults");
        }
    }

    // The expected value picks the check, in the order error, NULL, text, number. A fatal
    // assertion here returns from this function only, so the remaining cases still run.
    void expectCase(const Case& c, const Expected& expected, const char* settings) {
        // Each statement runs twice, so a failure has to name the settings as well as the SQL.
        SCOPED_TRACE(testing::Message() << c.sql << " with " << settings);
        const QString sql = QString::fromStdString(c.sql);
        QVariant actual;
        // The lambda stores the result as a side effect, while the returned text is empty when no
        // database error was raised. After an error, actual stays unassigned.
        const QString error = databaseErrorOf([&] { actual = value(sql, c.params); });
        // The whole message is compared, not just the code, so both back ends must word it
        // identically.
        if (expected.isError()) {
            EXPECT_EQ(error, expected.value.toString());
            return;
        }
        // Fatal, because after an unexpected error actual holds nothing and would pass for a NULL
        // result in the next check.
        ASSERT_EQ(error, QString());
        if (expected.value.isNull()) {
            EXPECT_TRUE(actual.isNull()) << actual.toString().toStdString();
        } else if (expected.value.typeId() == QMetaType::QString) {
            // The type is checked separately because toString() would also turn a number 1234 into
            // "1234", hiding a TO_CHAR that returned a number.
            EXPECT_EQ(actual.typeId(), QMetaType::QString);
            EXPECT_EQ(actual.toString(), expected.value.toString());
        } else {
            bool number = false;
            // Exact equality is intended: 1234.56 read from text must be the same double as the
            // literal. This call also sets the flag tested next, so the two lines must keep their
            // order.
            EXPECT_EQ(actual.toDouble(&number), expected.value.toDouble());
            EXPECT_TRUE(number) << actual.toString().toStdString();
        }
    }
};

// These constants must keep the ORA- prefix, since isError() would otherwise treat them as
// ordinary expected text.
const char* const kInvalidNumber = "ORA-01722: invalid number";
const char* const kInvalidModel = "ORA-01481: invalid number format model";
const char* const kInvalidNls = "ORA-12702: invalid NLS parameter string used in SQL function";

// Without FM, a positive number keeps a blank where the minus would go. 123 under 9G999 fills six
// places: the sign, the unused digit, the group character, which turns blank with no digit before
// it, and 123. In the EEEE rows rounding can move the exponent: 9.99 to one decimal becomes 10.0,
// hence 1,0E+01.
TEST_F(FormattingTest, weights_print_with_the_session_decimal_and_group_characters) {
    expectCases({
        // The box label's and the pallet label's weights.
        {"SELECT TO_CHAR(peso, 'FM99990D000') FROM norda_pcp.pallet WHERE id_pallet = 1", "15,670", "15.670"},
        {"SELECT TO_CHAR(peso + NVL(tara_pallet, 0), 'FM99990D000') FROM norda_pcp.pallet WHERE id_pallet = "
         "1",
         "16,950", "16.950"},
        {"SELECT TO_CHAR(NVL(tara_pallet, 0), 'FM99990D000') FROM norda_pcp.pallet WHERE id_pallet = 2",
         "0,000", "0.000"},
        {"SELECT TO_CHAR(NVL(peso, 0), 'FM999G990D000') FROM norda_pcp.pallet WHERE id_pallet = 2",
         "1.234,500", "1,234.500"},
        {"SELECT TO_CHAR(NVL(peso, 0), 'FM999G990D000') FROM norda_pcp.pallet WHERE id_pallet = 1", "15,670",
         "15.670"},
        {"SELECT TO_CHAR(:peso, 'FM99990D000') FROM DUAL", "15,670", "15.670", {{"peso", 15.67}}},
        {"SELECT TO_CHAR(peso, 'FM99990D000') FROM norda_pcp.pallet WHERE id_pallet = 3", nullptr, nullptr},
        // G and D are the session's; ',' and '.' are themselves.
        {"SELECT TO_CHAR(1234.5, '9G990D00') FROM DUAL", " 1.234,50", " 1,234.50"},
        {"SELECT TO_CHAR(-1234.5, '9G990D00') FROM DUAL", "-1.234,50", "-1,234.50"},
        {"SELECT TO_CHAR(1234.5, '9,999.99') FROM DUAL", " 1,234.50", " 1,234.50"},
        {"SELECT TO_CHAR(1234, '$9,999') FROM DUAL", " $1,234", " $1,234"},
        {"SELECT TO_CHAR(123, '9G999') FROM DUAL", "   123", "   123"},
        {"SELECT TO_CHAR(1234.5, '9D99EEEE') FROM DUAL", " 1,23E+03", " 1.23E+03"},
        {"SELECT TO_CHAR(0.000123, 'FM9D9EEEE') FROM DUAL", "1,2E-04", "1.2E-04"},
        {"SELECT TO_CHAR(9.99, '9D9EEEE') FROM DUAL", " 1,0E+01", " 1.0E+01"},
    });
}

// The width is the model's length plus one for the sign: 999990D000 gives 11 characters, so 12,346
// gets five blanks, and 99D9 overflows to five hashes. FM doesn't shorten the hashes: FM9G999
// still gives six. S and MI place the sign themselves. 2.675 is stored in binary slightly below
// the half, so rounding the raw double would give 2,67 instead of 2,68.
TEST_F(FormattingTest, number_models_fill_pad_round_and_sign_as_oracle_does) {
    expectCases({
        {"SELECT TO_CHAR(12.3456, '999990D000') FROM DUAL", "     12,346", "     12.346"},
        {"SELECT TO_CHAR(5, 'FM999D99') FROM DUAL", "5,", "5."},
        {"SELECT TO_CHAR(0.5, 'FM990D000') FROM DUAL", "0,500", "0.500"},
        {"SELECT TO_CHAR(0.5, '9D99') FROM DUAL", "  ,50", "  .50"},
        {"SELECT TO_CHAR(0, '999') FROM DUAL", "   0", "   0"},
        {"SELECT TO_CHAR(5, 'FM000') FROM DUAL", "005", "005"},
        {"SELECT TO_CHAR(42, '0000') FROM DUAL", " 0042", " 0042"},
        {"SELECT TO_CHAR(12, 'fm99') FROM DUAL", "12", "12"},
        // Half away from zero, on the decimal value.
        {"SELECT TO_CHAR(2.675, 'FM0D00') FROM DUAL", "2,68", "2.68"},
        {"SELECT TO_CHAR(-2.675, 'FM0D00') FROM DUAL", "-2,68", "-2.68"},
        {"SELECT TO_CHAR(10 / 3, 'FM990D000') FROM DUAL", "3,333", "3.333"},
        {"SELECT TO_CHAR(-0.001, 'FM990D00') FROM DUAL", "-0,00", "-0.00"},
        // Too wide: hashes for the whole model and its sign.
        {"SELECT TO_CHAR(1234.567, '99D9') FROM DUAL", "#####", "#####"},
        {"SELECT TO_CHAR(99999, 'FM9G999') FROM DUAL", "######", "######"},
        {"SELECT TO_CHAR(5, 'S999') FROM DUAL", "  +5", "  +5"},
        {"SELECT TO_CHAR(-5, 'S999') FROM DUAL", "  -5", "  -5"},
        {"SELECT TO_CHAR(-5, '999MI') FROM DUAL", "  5-", "  5-"},
        {"SELECT TO_CHAR(5, '999MI') FROM DUAL", "  5 ", "  5 "},
        {"SELECT TO_CHAR(-5, 'FM999S') FROM DUAL", "5-", "5-"},
    });
}

// Fifteen significant digits are kept, which turns the binary sum 0.30000000000000004 into ,3 and
// cuts 1 / 3 after fifteen threes. The zero before the decimal character is dropped. The 42-digit
// integer switches to an exponent of 41, its mantissa rounded from ...0123456 to ...012346. The ||
// operator must give the same text as TO_CHAR without a model.
TEST_F(FormattingTest, numbers_without_a_model_are_the_shortest_text_in_to_char_and_concatenation) {
    expectCases({
        {"SELECT TO_CHAR(0.5) FROM DUAL", ",5", ".5"},
        {"SELECT TO_CHAR(-0.5) FROM DUAL", "-,5", "-.5"},
        {"SELECT TO_CHAR(1234) FROM DUAL", "1234", "1234"},
        {"SELECT TO_CHAR(12.25) FROM DUAL", "12,25", "12.25"},
        {"SELECT TO_CHAR(0.1 + 0.2) FROM DUAL", ",3", ".3"},
        {"SELECT TO_CHAR(1 / 3) FROM DUAL", ",333333333333333", ".333333333333333"},
        {"SELECT TO_CHAR(peso) FROM norda_pcp.pallet WHERE id_pallet = 1", "15,67", "15.67"},
        {"SELECT TO_CHAR(123456789012345678901234567890123456789012) FROM DUAL", "1,23456789012346E+41",
         "1.23456789012346E+41"},
        {"SELECT 'Peso ' || peso || ' kg' FROM norda_pcp.pallet WHERE id_pallet = 1", "Peso 15,67 kg",
         "Peso 15.67 kg"},
        {"SELECT TO_CHAR(NULL) FROM DUAL", nullptr, nullptr},
    });
}

// Without a model, text passes through untouched, so 'abc' comes back; with one, it must first
// convert to a number. '1234,5' reads as 1234.5 under the plant's comma and rounds to 1235, while
// under the defaults the comma is refused.
TEST_F(FormattingTest, text_given_to_to_char_is_a_number_read_with_the_session_decimal_character) {
    expectCases({
        {"SELECT TO_CHAR('1234,5', 'FM9999') FROM DUAL", "1235", kInvalidNumber},
        {"SELECT TO_CHAR('1234.5', 'FM9999') FROM DUAL", kInvalidNumber, "1235"},
        {"SELECT TO_CHAR(:texto, 'FM990D00') FROM DUAL", "12,50", kInvalidNumber, {{"texto", "12,5"}}},
        {"SELECT TO_CHAR('abc') FROM DUAL", "abc", "abc"},
        {"SELECT TO_CHAR('abc', 'FM999') FROM DUAL", kInvalidNumber, kInvalidNumber},
        // The session reads the text; the call's own characters write it.
        {"SELECT TO_CHAR('1234,5', 'FM9G990D00', 'NLS_NUMERIC_CHARACTERS = ''.,''') FROM DUAL", "1,234.50",
         kInvalidNumber},
    });
}

// Both columns agree in each row, because the clause overrides the session for that call. The
// first character is the decimal and the second the group. Refused are an unknown parameter, two
// equal characters, a digit, an unclosed quote and an unknown language, the last even with DD,
// which prints no name. A NULL clause makes the result NULL.
TEST_F(FormattingTest, an_nls_clause_sets_the_characters_and_language_of_one_call) {
    expectCases({
        {"SELECT TO_CHAR(1234.5, 'FM9G990D00', 'NLS_NUMERIC_CHARACTERS = ''.,''') FROM DUAL", "1,234.50",
         "1,234.50"},
        {"SELECT TO_CHAR(1234.5, 'FM9G990D00', 'nls_numeric_characters='',.''') FROM DUAL", "1.234,50",
         "1.234,50"},
        {"SELECT TO_CHAR(peso, 'FM99990D000', 'NLS_NUMERIC_CHARACTERS = '',.''') FROM norda_pcp.pallet "
         "WHERE id_pallet = 1",
         "15,670", "15,670"},
        {"SELECT TO_CHAR(5, '99', 'NLS_CURRENCY = ''R$'' NLS_DATE_LANGUAGE = AMERICAN') FROM DUAL", "  5",
         "  5"},
        {"SELECT TO_CHAR(data_abertura, 'FMMonth', 'NLS_DATE_LANGUAGE = AMERICAN') FROM norda_pcp.pallet "
         "WHERE id_pallet = 1",
         "February", "February"},
        {"SELECT TO_CHAR(data_abertura, 'FMMonth', 'NLS_DATE_LANGUAGE = ''BRAZILIAN PORTUGUESE''') "
         "FROM norda_pcp.pallet WHERE id_pallet = 1",
         "Fevereiro", "Fevereiro"},
        {"SELECT TO_NUMBER('1,234.56', '9G999D99', 'NLS_NUMERIC_CHARACTERS = ''.,''') FROM DUAL", 1234.56,
         1234.56},
        {"SELECT TO_NUMBER('1.234,56', '9G999D99', 'NLS_NUMERIC_CHARACTERS = '',.''') FROM DUAL", 1234.56,
         1234.56},
        {"SELECT TO_CHAR(5, '99', 'NLS_BOGUS = 1') FROM DUAL", kInvalidNls, kInvalidNls},
        {"SELECT TO_CHAR(5, '99', 'NLS_NUMERIC_CHARACTERS = ''..''') FROM DUAL", kInvalidNls, kInvalidNls},
        {"SELECT TO_CHAR(5, '99', 'NLS_NUMERIC_CHARACTERS = ''1.''') FROM DUAL", kInvalidNls, kInvalidNls},
        {"SELECT TO_CHAR(5, '99', 'NLS_NUMERIC_CHARACTERS = '',.') FROM DUAL", kInvalidNls, kInvalidNls},
        {"SELECT TO_CHAR(data_abertura, 'DD', 'NLS_DATE_LANGUAGE = KLINGON') FROM norda_pcp.pallet "
         "WHERE id_pallet = 1",
         kInvalidNls, kInvalidNls},
        {"SELECT TO_NUMBER('5', '9', 'NLS_BOGUS = 1') FROM DUAL", kInvalidNls, kInvalidNls},
        {"SELECT TO_CHAR(5, '99', NULL) FROM DUAL", nullptr, nullptr},
        {"SELECT TO_NUMBER('5', '9', NULL) FROM DUAL", nullptr, nullptr},
    });
}

// Names are padded to the longest in their language unless FM is on: FEBRUARY gets one blank to
// reach nine, TERÇA-FEIRA two to reach thirteen. The | in those models makes the trailing blanks
// visible. FM is a toggle, so FMDD/FMMM drops the day's zero but keeps the month's: 6/02.
TEST_F(FormattingTest, dates_print_in_the_session_format_and_language) {
    // The model is spliced into a single-quoted SQL literal, so a model holding a single quote
    // would need it doubled; double quotes pass as they are.
    const auto opened = [](const char* model) {
        return std::string("SELECT TO_CHAR(data_abertura, '") + model +
               "') FROM norda_pcp.pallet WHERE id_pallet = 1";
    };
    const struct {
        const char* model;
        const char* plant;
        const char* oracle;
    } models[] = {
        {"DD/MM/YYYY HH24:MI:SS", "06/02/2024 14:07:09", "06/02/2024 14:07:09"},
        {"dd/mm/yyyy hh24:mi", "06/02/2024 14:07", "06/02/2024 14:07"},
        {"DDMMYY", "060224", "060224"},
        {"DD-MON-YY", "06-FEV-24", "06-FEB-24"},
        {"Mon mon", "Fev fev", "Feb feb"},
        {"MONTH|", "FEVEREIRO|", "FEBRUARY |"},
        {"Month|", "Fevereiro|", "February |"},
        {"FMMonth|", "Fevereiro|", "February|"},
        {"DAY|", "TERÇA-FEIRA  |", "TUESDAY  |"},
        {"FMDay|", "Terça-feira|", "Tuesday|"},
        {"Dy dy DY", "Ter ter TER", "Tue tue TUE"},
        {"FMDD/MM/YYYY", "6/2/2024", "6/2/2024"},
        {"FMDD/FMMM", "6/02", "6/02"},
        {"HH:MI AM", "02:07 PM", "02:07 PM"},
        {"hh12 a.m.", "02 p.m.", "02 p.m."},
        {"DDD D J SSSSS Q", "037 3 2460347 50829 1", "037 3 2460347 50829 1"},
        {"YYYY YYY YY Y RRRR RR", "2024 024 24 4 2024 24", "2024 024 24 4 2024 24"},
        {"\"Data:\" DD \"de\" FMMonth", "Data: 06 de Fevereiro", "Data: 06 de February"},
        {"DD \"de\" XX", "ORA-01821: date format not recognized", "ORA-01821: date format not recognized"},
        {"DD \"de", "ORA-01821: date format not recognized", "ORA-01821: date format not recognized"},
    };
    std::vector<Case> cases;
    for (const auto& m : models)
        cases.push_back({opened(m.model), m.plant, m.oracle});
    // Same instant as the pallets' opening date, so the bound value and the column must print
    // alike.
    const erpdb::Session::Params date{{"data", QDateTime(QDate(2024, 2, 6), QTime(14, 7, 9))}};
    // These rows don't fit the model table: no model, a bound date, concatenation, or an expected
    // NULL. The 00:07:09 row covers midnight, where hour 0 prints as 12 AM and 7 * 60 + 9 seconds
    // print as 00429.
    cases.insert(cases.end(),
                 {
                     {"SELECT TO_CHAR(data_abertura) FROM norda_pcp.pallet WHERE id_pallet = 1",
                      "06/02/2024 14:07:09", "06-FEB-24"},
                     {"SELECT TO_CHAR(:data, 'DD/MM/YYYY') FROM DUAL", "06/02/2024", "06/02/2024", date},
                     {"SELECT TO_CHAR(:data, 'SSSSS HH12 AM FMHH12') FROM DUAL",
                      "00429 12 AM 12",
                      "00429 12 AM 12",
                      {{"data", QDateTime(QDate(2024, 2, 6), QTime(0, 7, 9))}}},
                     {"SELECT 'Aberto em ' || data_abertura FROM norda_pcp.pallet WHERE id_pallet = 1",
                      "Aberto em 06/02/2024 14:07:09", "Aberto em 06-FEB-24"},
                     {"SELECT TO_CHAR(data_abertura, NULL) FROM norda_pcp.pallet WHERE id_pallet = 1",
                      nullptr, nullptr},
                 });
    expectCases(cases);
}

// Without a model only the session's decimal character is accepted, while 2e-3 holds none and
// reads the same in both passes. With 9D99, '1,234' fails twice: the plant sees three decimals for
// two places, and the defaults see a comma that isn't the decimal. A numeric argument is returned
// without looking at the model, so 9X is harmless on peso but refused on text.
TEST_F(FormattingTest, to_number_reads_the_session_characters_and_refuses_what_does_not_match) {
    expectCases({
        {"SELECT TO_NUMBER('1,5') FROM DUAL", 1.5, kInvalidNumber},
        {"SELECT TO_NUMBER('1.5') FROM DUAL", kInvalidNumber, 1.5},
        {"SELECT TO_NUMBER(:texto) FROM DUAL", 2.5, kInvalidNumber, {{"texto", "2,5"}}},
        {"SELECT TO_NUMBER(' -12 ') FROM DUAL", -12.0, -12.0},
        {"SELECT TO_NUMBER('+,5') FROM DUAL", 0.5, kInvalidNumber},
        {"SELECT TO_NUMBER('1,5E3') FROM DUAL", 1500.0, kInvalidNumber},
        {"SELECT TO_NUMBER('2e-3') FROM DUAL", 0.002, 0.002},
        {"SELECT TO_NUMBER('1.234,56', '9G999D99') FROM DUAL", 1234.56, kInvalidNumber},
        {"SELECT TO_NUMBER('1,234.56', '9G999D99') FROM DUAL", kInvalidNumber, 1234.56},
        {"SELECT TO_NUMBER('1,234.56', '9,999.99') FROM DUAL", 1234.56, 1234.56},
        {"SELECT TO_NUMBER('$1,234', '$9,999') FROM DUAL", 1234.0, 1234.0},
        {"SELECT TO_NUMBER('12-', '99MI') FROM DUAL", -12.0, -12.0},
        {"SELECT TO_NUMBER('-12', '99MI') FROM DUAL", kInvalidNumber, kInvalidNumber},
        {"SELECT TO_NUMBER('12345', '999') FROM DUAL", kInvalidNumber, kInvalidNumber},
        {"SELECT TO_NUMBER('1,234', '9D99') FROM DUAL", kInvalidNumber, kInvalidNumber},
        {"SELECT TO_NUMBER('1', '9X') FROM DUAL", kInvalidModel, kInvalidModel},
        {"SELECT TO_NUMBER('abc') FROM DUAL", kInvalidNumber, kInvalidNumber},
        {"SELECT TO_NUMBER('1e200') FROM DUAL", "ORA-01426: numeric overflow", "ORA-01426: numeric overflow"},
        {"SELECT TO_NUMBER(peso) FROM norda_pcp.pallet WHERE id_pallet = 1", 15.67, 15.67},
        {"SELECT TO_NUMBER(peso, '9X') FROM norda_pcp.pallet WHERE id_pallet = 1", 15.67, 15.67},
        {"SELECT TO_NUMBER('') FROM DUAL", nullptr, nullptr},
        {"SELECT TO_NUMBER('5', NULL) FROM DUAL", nullptr, nullptr},
        {"SELECT TO_CHAR(TO_NUMBER('1,5') * 2, 'FM0D0') FROM DUAL", "3,0", kInvalidNumber},
        {"SELECT TO_CHAR(5, '9X9') FROM DUAL", kInvalidModel, kInvalidModel},
        {"SELECT TO_CHAR(5, '99D9D') FROM DUAL", kInvalidModel, kInvalidModel},
    });
}

}  // namespace
