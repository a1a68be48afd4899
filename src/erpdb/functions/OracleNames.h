#pragma once
// Month and day names of the date languages the stand-in knows, for TO_CHAR and TO_DATE.

#include <QString>

#include <array>

namespace erpdb::detail {

struct DateNames {
    // Lower case; days start on Sunday, the first day of the week in the American and Brazilian
    // territories.
    std::array<QString, 12> months;
    std::array<QString, 12> monthAbbreviations;
    std::array<QString, 7> days;
    std::array<QString, 7> dayAbbreviations;
    // The widths that MONTH and DAY pad their names to outside fill mode.
    int longestMonth = 0;
    int longestDay = 0;
};

// The names of an NLS_DATE_LANGUAGE value ("AMERICAN", "ENGLISH", "BRAZILIAN PORTUGUESE",
// "PORTUGUESE"; any case), or nullptr for a language the stand-in does not know.
const DateNames* findDateNames(const QString& language);

// The names of the session's date language, English when the stand-in does not know it.
const DateNames& dateNames(const QString& language);

}  // namespace erpdb::detail
