// Registration of the stand-in's Oracle SQL functions, and the general ones: the NULL handlers
// (NVL, NVL2, COALESCE, DECODE), LEAST/GREATEST and the conversions TO_CHAR, TO_DATE, TO_NUMBER and
// ORA_DATE.
#include "erpdb/functions/OracleFunctions.h"

#include "erpdb/OraError.h"
#include "erpdb/functions/OracleFormat.h"
#include "erpdb/functions/OracleFunctionCall.h"

#include <stdexcept>
#include <string>

namespace erpdb {
namespace detail {
namespace {

void nvl(Call& c) {
    c.resultArgument(c.isNull(0) ? 1 : 0);
}

void nvl2(Call& c) {
    c.resultArgument(c.isNull(0) ? 2 : 1);
}

void coalesce(Call& c) {
    requireArguments(c, 2);
    for (int i = 0; i < c.count(); ++i) {
        if (!c.isNull(i)) {
            c.resultArgument(i);
            return;
        }
    }
    c.resultNull();
}

// NULL matches NULL; a number is compared as a number with each search value, anything else as text.
bool decodeMatches(const Call& c, int search) {
    if (c.isNull(0) || c.isNull(search))
        return c.isNull(0) && c.isNull(search);
    if (c.isNumber(0))
        return c.number(0) == c.number(search);
    return c.text(0) == c.text(search);
}

void decode(Call& c) {
    requireArguments(c, 3);
    int i = 1;
    for (; i + 1 < c.count(); i += 2) {
        if (decodeMatches(c, i)) {
            c.resultArgument(i + 1);
            return;
        }
    }
    if (i < c.count())
        c.resultArgument(i);  // the default
    else
        c.resultNull();
}

// LEAST and GREATEST compare in the type of the first argument and return that type.
template <bool greatest>
void extreme(Call& c) {
    int best = 0;
    if (c.isNumber(0)) {
        double bestValue = c.number(0);
        for (int i = 1; i < c.count(); ++i) {
            const double v = c.number(i);
            if (greatest ? v > bestValue : v < bestValue) {
                best = i;
                bestValue = v;
            }
        }
        if (c.isDate(0))
            c.resultDate(bestValue);
        else if (c.isNumber(best))
            c.resultArgument(best);
        else
            c.resultNumber(bestValue);
        return;
    }
    QString bestText = c.text(0);
    for (int i = 1; i < c.count(); ++i) {
        const QString t = c.text(i);
        if (greatest ? t > bestText : t < bestText)
            bestText = t;
    }
    c.resultText(bestText);
}

NlsSettings settingsOf(const Call& c, int nlsArgument) {
    return c.count() > nlsArgument ? withNlsParameters(c.nls(), c.text(nlsArgument)) : c.nls();
}

// A date (by its subtype, or by a date model) or a number (by a number model or no model).
void toChar(Call& c) {
    const NlsSettings nls = settingsOf(c, 2);
    if (c.count() == 1) {
        if (c.isDate(0))
            c.resultText(formatDate(c.number(0), nls.dateFormat, nls));
        else if (c.isNumber(0) && !c.isInteger(0))
            c.resultText(formatNumberDefault(c.number(0), nls));
        else
            c.resultText(c.text(0));
        return;
    }
    const QString model = c.text(1);
    const double value = c.number(0);
    if (!c.isDate(0) && isNumberModel(model))
        c.resultText(formatNumber(value, model, nls));
    else
        c.resultText(formatDate(value, model, nls));
}

void toDate(Call& c) {
    if (c.isDate(0)) {
        c.resultArgument(0);
        return;
    }
    const NlsSettings nls = settingsOf(c, 2);
    const QString model = c.count() > 1 ? c.text(1) : nls.dateFormat;
    c.resultDate(parseDate(c.text(0), model, nls));
}

// A day number that lost its date mark on the way through a column, marked again: the SQLite dialect
// wraps the dates that Oracle would read as text, so that they read in the session's date format.
void markDate(Call& c) {
    if (c.isNumber(0))
        c.resultDate(c.number(0));
    else
        c.resultArgument(0);
}

void toNumber(Call& c) {
    if (c.isNumber(0)) {
        c.resultNumber(c.number(0));
        return;
    }
    const NlsSettings nls = settingsOf(c, 2);
    c.resultNumber(parseNumber(c.text(0), c.count() > 1 ? c.text(1) : QString(), nls));
}

constexpr int kPlain = kReadsSubtype;
constexpr int kPassesDates = kReadsSubtype | kSetsSubtype;

constexpr FunctionEntry kGeneral[] = {
    {"NVL", 2, 2, &callback<nvl, true>, kPassesDates},
    {"NVL2", 3, 3, &callback<nvl2, true>, kPassesDates},
    {"COALESCE", 2, -1, &callback<coalesce, true>, kPassesDates},
    {"DECODE", 3, -1, &callback<decode, true>, kPassesDates},
    {"LEAST", 1, -1, &callback<extreme<false>>, kPassesDates},
    {"GREATEST", 1, -1, &callback<extreme<true>>, kPassesDates},
    {"TO_CHAR", 1, 3, &callback<toChar>, kPlain},
    {"TO_DATE", 1, 3, &callback<toDate>, kPassesDates},
    {"TO_NUMBER", 1, 3, &callback<toNumber>, kPlain},
    {"ORA_DATE", 1, 1, &callback<markDate>, kPassesDates},
};

void wrongArgumentCount(sqlite3_context* context, int, sqlite3_value**) {
    reportError(context, "ORA-00909: invalid number of arguments");
}

void create(sqlite3* db, const char* name, int argc, int flags, void* userData,
            void (*call)(sqlite3_context*, int, sqlite3_value**)) {
    // Results depend only on the arguments and the session settings, which do not change within
    // a statement, so SQLite may evaluate constant calls once.
    const int baseFlags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    const int rc = sqlite3_create_function_v2(db, name, argc, baseFlags | flags, userData, call, nullptr,
                                              nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw std::runtime_error(std::string("cannot register SQL function ") + name + ": " +
                                 sqlite3_errstr(rc));
}

}  // namespace

std::span<const FunctionEntry> generalFunctions() {
    return kGeneral;
}

}  // namespace detail

void registerOracleFunctions(sqlite3* db, const NlsSettings* nls) {
    void* userData = const_cast<NlsSettings*>(nls);
    for (const auto group :
         {detail::generalFunctions(), detail::numericFunctions(), detail::textFunctions()}) {
        for (const detail::FunctionEntry& f : group) {
            if (f.maxArgs < 0) {
                detail::create(db, f.name, -1, f.flags, userData, f.call);
                continue;
            }
            for (int argc = f.minArgs; argc <= f.maxArgs; ++argc)
                detail::create(db, f.name, argc, f.flags, userData, f.call);
            // Any other count: SQLite's built-in of the same name must not answer it.
            detail::create(db, f.name, -1, f.flags, userData, &detail::wrongArgumentCount);
        }
    }
}

}  // namespace erpdb
