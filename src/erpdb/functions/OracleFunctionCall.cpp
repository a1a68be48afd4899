// Argument conversions and results of the stand-in's SQL functions (see OracleFunctionCall.h).
#include "erpdb/functions/OracleFunctionCall.h"

#include "erpdb/OraError.h"
#include "erpdb/functions/OracleFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace erpdb::detail {
namespace {

// Below 2^53 in magnitude each integer has its own double, so the cast to int64 in resultNumber
// loses nothing; 2^53 + 1 already rounds to 2^53.
constexpr double kExactIntegerLimit = 9007199254740992.0;  // 2^53

QString utf8Text(sqlite3_value* v) {
    // Fetched in its own statement before the byte count is asked for: the fetch may convert the
    // value to UTF-8, which changes its length.
    const auto* bytes = sqlite3_value_text(v);
    return QString::fromUtf8(reinterpret_cast<const char*>(bytes), sqlite3_value_bytes(v));
}

}  // namespace

const NlsSettings& Call::nls() const {
    static const NlsSettings defaults;
    const auto* settings = static_cast<const NlsSettings*>(sqlite3_user_data(context_));
    // The user data is the pointer given at registration; when it is null, the default settings
    // apply.
    return settings != nullptr ? *settings : defaults;
}

bool Call::isNull(int i) const {
    switch (sqlite3_value_type(value(i))) {
        case SQLITE_NULL:
            return true;
        case SQLITE_TEXT:
        case SQLITE_BLOB:
            return sqlite3_value_bytes(value(i)) == 0;
        default:
            return false;
    }
}

bool Call::anyNull() const {
    for (int i = 0; i < argc_; ++i)
        if (isNull(i))
            return true;
    return false;
}

bool Call::isNumber(int i) const {
    const int type = sqlite3_value_type(value(i));
    return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
}

bool Call::isInteger(int i) const {
    return sqlite3_value_type(value(i)) == SQLITE_INTEGER;
}

bool Call::isDate(int i) const {
    return isNumber(i) && sqlite3_value_subtype(value(i)) == kDateSubtype;
}

QString Call::text(int i) const {
    // Must come before the switch: a date is stored as a plain number, so the switch would print
    // its day number instead of the formatted date.
    if (isDate(i))
        return formatDate(sqlite3_value_double(value(i)), nls().dateFormat, nls());
    switch (sqlite3_value_type(value(i))) {
        case SQLITE_INTEGER:
            return QString::number(sqlite3_value_int64(value(i)));
        case SQLITE_FLOAT:
            return formatNumberDefault(sqlite3_value_double(value(i)), nls());
        case SQLITE_NULL:
            return {};
        default:
            return utf8Text(value(i));
    }
}

double Call::number(int i) const {
    switch (sqlite3_value_type(value(i))) {
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
            return sqlite3_value_double(value(i));
        case SQLITE_TEXT:
            return parseNumberDefault(utf8Text(value(i)), nls());
        // A NULL or a BLOB has no numeric reading here and raises ORA-01722, whereas text() turns
        // NULL into an empty string.
        default:
            throw OraError(1722, QStringLiteral("invalid number"));
    }
}

qint64 Call::whole(int i, qint64 lowest, qint64 highest) const {
    // Integers skip the detour through double, so values beyond 2^53 stay exact; decimalOf relies
    // on this when it passes the full 64-bit range.
    if (isInteger(i))
        return std::clamp(static_cast<qint64>(sqlite3_value_int64(value(i))), lowest, highest);
    const double v = std::trunc(number(i));
    // NaN compares false with both limits, so it has to be caught before the cast below.
    if (std::isnan(v))
        return 0;
    if (v <= static_cast<double>(lowest))
        return lowest;
    // The limits are tested before the cast because casting a double outside the 64-bit range is
    // undefined. With the largest qint64 as `highest`, the converted limit rounds up to 2^63, and
    // `>=` still catches a value of exactly 2^63.
    if (v >= static_cast<double>(highest))
        return highest;
    return static_cast<qint64>(v);
}

double Call::date(int i) const {
    // Any number counts as a day number, with or without the date subtype; only other values are
    // parsed with the session's date format.
    if (isNumber(i))
        return sqlite3_value_double(value(i));
    return parseDate(text(i), nls().dateFormat, nls());
}

void Call::resultNull() {
    sqlite3_result_null(context_);
}

void Call::resultText(const QString& text) {
    // Returning here also keeps the size below above zero: sqlite3_malloc64(0) gives null, which
    // would be reported as out of memory.
    if (text.isEmpty()) {
        sqlite3_result_null(context_);
        return;
    }
    const QByteArray utf8 = text.toUtf8();
    // A copy that SQLite owns and frees.
    char* copy = static_cast<char*>(sqlite3_malloc64(static_cast<sqlite3_uint64>(utf8.size())));
    if (copy == nullptr) {
        sqlite3_result_error_nomem(context_);
        return;
    }
    std::memcpy(copy, utf8.constData(), static_cast<size_t>(utf8.size()));
    sqlite3_result_text64(context_, copy, static_cast<sqlite3_uint64>(utf8.size()), sqlite3_free,
                          SQLITE_UTF8);
}

void Call::resultNumber(double value) {
    // NaN becomes NULL, 3.0 becomes the INTEGER 3, and 2.5 or an infinity stays REAL.
    if (std::isnan(value))
        sqlite3_result_null(context_);
    else if (std::fabs(value) < kExactIntegerLimit && value == std::trunc(value))
        sqlite3_result_int64(context_, static_cast<sqlite3_int64>(value));
    else
        sqlite3_result_double(context_, value);
}

void Call::resultInteger(qint64 value) {
    sqlite3_result_int64(context_, value);
}

void Call::resultDate(double dayNumber) {
    sqlite3_result_double(context_, dayNumber);
    // Set after the value, because the subtype marks the result that is already in place.
    sqlite3_result_subtype(context_, kDateSubtype);
}

void Call::resultArgument(int i) {
    // An empty text argument leaves as a real NULL, not as a zero-length text.
    if (isNull(i)) {
        sqlite3_result_null(context_);
        return;
    }
    sqlite3_result_value(context_, value(i));
    if (isDate(i))
        sqlite3_result_subtype(context_, kDateSubtype);
}

void reportError(sqlite3_context* context, const char* message) {
    // With -1 SQLite reads up to the terminating zero and keeps its own copy, so the message may
    // die with the exception it came from.
    sqlite3_result_error(context, message, -1);
}

// COALESCE and DECODE are registered for any argument count, so SQLite cannot enforce their
// minimum; the exception is turned into an SQL error by callback().
void requireArguments(const Call& call, int minimum) {
    if (call.count() < minimum)
        throw OraError(938, QStringLiteral("not enough arguments for function"));
}

}  // namespace erpdb::detail
