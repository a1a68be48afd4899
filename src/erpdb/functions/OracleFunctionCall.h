#pragma once
// What every SQL function of the stand-in shares: reading arguments under Oracle's rules (the
// empty string is NULL, text converts to numbers and dates with the session's NLS settings, a
// date is a day number with the date subtype), setting results, reporting OraError as the
// Oracle message, and the table each group of functions is registered from.

#include "erpdb/Nls.h"

#include <QString>

#include <sqlite3.h>

#include <new>
#include <span>
#include <stdexcept>

namespace erpdb::detail {

class Call {
public:
    Call(sqlite3_context* context, int argc, sqlite3_value** argv)
        : context_(context), argc_(argc), argv_(argv) {}

    int count() const { return argc_; }
    // The session's settings, read anew at every call because the session may change them.
    const NlsSettings& nls() const;

    // NULL, or a zero-length text.
    bool isNull(int i) const;
    bool anyNull() const;
    // Stored as INTEGER or REAL (a number or a date, not a text).
    bool isNumber(int i) const;
    bool isInteger(int i) const;
    // Marked by a date-returning function.
    bool isDate(int i) const;

    // Implicit conversions; they throw OraError as Oracle's would.
    QString text(int i) const;
    double number(int i) const;
    // The number truncated toward zero and clamped to [lowest, highest].
    qint64 whole(int i, qint64 lowest, qint64 highest) const;
    double date(int i) const;

    void resultNull();
    // An empty text is returned as NULL.
    void resultText(const QString& text);
    // An integral value below 2^53 is returned as INTEGER, as a NUMBER column stores it.
    void resultNumber(double value);
    void resultInteger(qint64 value);
    void resultDate(double dayNumber);
    // Argument `i` as it came, its date subtype kept.
    void resultArgument(int i);

private:
    sqlite3_value* value(int i) const { return argv_[i]; }

    sqlite3_context* context_;
    int argc_;
    sqlite3_value** argv_;
};

using FunctionBody = void (*)(Call&);

void reportError(sqlite3_context* context, const char* message);

// The SQLite callback of a function body. Unless `handlesNulls`, a NULL (or empty) argument
// makes the result NULL without running the body, which is Oracle's rule for most functions.
template <FunctionBody Body, bool handlesNulls = false>
void callback(sqlite3_context* context, int argc, sqlite3_value** argv) noexcept {
    try {
        Call call(context, argc, argv);
        if (!handlesNulls && call.anyNull()) {
            call.resultNull();
            return;
        }
        Body(call);
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(context);
    } catch (const std::exception& e) {
        reportError(context, e.what());
    } catch (...) {
        reportError(context, "internal error in SQL function");
    }
}

// Reads argument subtypes (every function may format a date argument as text).
constexpr int kReadsSubtype = SQLITE_SUBTYPE;
// Sets a result subtype: newer SQLite wants to know so that it keeps the subtype.
#ifdef SQLITE_RESULT_SUBTYPE
constexpr int kSetsSubtype = SQLITE_RESULT_SUBTYPE;
#else
constexpr int kSetsSubtype = 0;
#endif

struct FunctionEntry {
    const char* name;
    int minArgs;
    int maxArgs;  // -1: any number from minArgs on
    void (*call)(sqlite3_context*, int, sqlite3_value**);
    int flags;
};

std::span<const FunctionEntry> generalFunctions();
std::span<const FunctionEntry> numericFunctions();
std::span<const FunctionEntry> textFunctions();

// ORA-00938 unless at least `minimum` arguments came.
void requireArguments(const Call& call, int minimum);

}  // namespace erpdb::detail
