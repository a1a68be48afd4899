// Binding values for the server, and its rows as the data layer holds them.
#include "erpdb/postgres/PgStatement.h"

#include "db/DatabaseError.h"
#include "erpdb/OraError.h"
#include "erpdb/functions/OracleFormat.h"
#include "erpdb/postgres/PgDialect.h"
#include "erpdb/postgres/PgSession.h"
#include "platform/DayNumber.h"

#include <libpq-fe.h>

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

#include <cstdlib>

namespace erpdb::postgres {
namespace {

// Type letters of a bound value: numeric, timestamp, bytea, unknown (text and NULL: the server reads
// it as what it meets), and text (where the server could not tell).
constexpr char kNumeric = 'n';
constexpr char kTimestamp = 'd';
constexpr char kBytes = 'b';
constexpr char kUnknown = 'u';
constexpr char kNull = 'z';
constexpr char kText = 't';

// These are the OIDs of the server's built-in types, which are fixed, so no lookup is needed. The
// Oracle-style date type is not among them; the session supplies its OID as oracleDateType().
constexpr Oid kBoolOid = 16;
constexpr Oid kByteaOid = 17;
constexpr Oid kInt8Oid = 20;
constexpr Oid kInt2Oid = 21;
constexpr Oid kInt4Oid = 23;
constexpr Oid kTextOid = 25;
constexpr Oid kOidOid = 26;
constexpr Oid kFloat4Oid = 700;
constexpr Oid kFloat8Oid = 701;
constexpr Oid kDateOid = 1082;
constexpr Oid kTimestampOid = 1114;
constexpr Oid kTimestampTzOid = 1184;
constexpr Oid kNumericOid = 1700;

// Text without a type and NULL both fall to the default: OID 0 in a prepare leaves the type for
// the server to infer.
Oid oidOf(char type) {
    switch (type) {
        case kNumeric:
            return kNumericOid;
        case kTimestamp:
            return kTimestampOid;
        case kBytes:
            return kByteaOid;
        case kText:
            return kTextOid;
        default:
            return 0;
    }
}

// Writes the fewest digits that read back as the same double, so 0.1 goes out as 0.1 and not with
// its binary rounding tail.
QByteArray numberText(double d) {
    return QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
}

// Whole seconds only: a fraction of a second in the value is dropped here. The layout is the one
// dateValue reads back.
QByteArray timestampText(const QDateTime& t) {
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1();
}

// One value as the server takes it: text (or bytes), with its type letter; null data is NULL.
struct Bound {
    QByteArray data;
    bool null = true;
    char type = kUnknown;
};

// The letter returned here becomes part of the key under which preparedFor looks up a prepared
// form, so two values of one C++ type can need different forms: a filled string gives 'u', an
// empty one 'z'.
Bound bind(const QVariant& v) {
    Bound b{{}, true, kNull};
    if (v.isNull())
        return b;
    switch (v.typeId()) {
        case QMetaType::QString: {
            // Oracle keeps the empty string as NULL.
            const QString s = v.toString();
            if (!s.isEmpty())
                b = {s.toUtf8(), false, kUnknown};
            return b;
        }
        case QMetaType::Double:
        case QMetaType::Float:
            return {numberText(v.toDouble()), false, kNumeric};
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            return {QByteArray::number(v.toLongLong()), false, kNumeric};
        // A bool travels as the number 1 or 0, the counterpart of cellValue, which hands a server
        // boolean back as 1.0 or 0.0.
        case QMetaType::Bool:
            return {v.toBool() ? QByteArrayLiteral("1") : QByteArrayLiteral("0"), false, kNumeric};
        case QMetaType::QDateTime:
            return {timestampText(v.toDateTime()), false, kTimestamp};
        case QMetaType::QDate:
            return {timestampText(v.toDate().startOfDay()), false, kTimestamp};
        case QMetaType::QByteArray: {
            const QByteArray bytes = v.toByteArray();
            // Empty bytes become NULL just as empty text does, so no zero-length value leaves this
            // function.
            if (!bytes.isEmpty())
                b = {bytes, false, kBytes};
            return b;
        }
        // Any other type goes by its string form. One that has no string form gives empty text
        // here and is therefore bound as NULL.
        default: {
            const QByteArray text = v.toString().toUtf8();
            if (!text.isEmpty())
                b = {text, false, kUnknown};
            return b;
        }
    }
}

bool isNumberType(Oid t) {
    return t == kNumericOid || t == kInt2Oid || t == kInt4Oid || t == kInt8Oid || t == kFloat4Oid ||
           t == kFloat8Oid || t == kOidOid || t == kBoolOid;
}

// The zero check keeps an oracleDate of 0, which means no such type, from matching a column whose
// type is 0.
bool isDateOid(Oid t, Oid oracleDate) {
    return t == kTimestampOid || t == kTimestampTzOid || t == kDateOid || (oracleDate && t == oracleDate);
}

// Reads exactly n characters and checks none of them, so the caller must have made sure that they
// exist and are digits. "2024" builds up as 2, 20, 202, 2024.
int digits(const char* p, int n) {
    int v = 0;
    for (int i = 0; i < n; ++i)
        v = v * 10 + (p[i] - '0');
    return v;
}

// "YYYY-MM-DD[ HH:MM:SS[.fff][+zz]]" in the server's ISO style, as a day number.
QVariant dateValue(const char* text, int length) {
    // Text too short for a date gives a null value. This also covers the server's "infinity" (8
    // characters) and "-infinity" (9).
    if (length < 10)
        return {};
    const QDate date(digits(text, 4), digits(text + 5, 2), digits(text + 8, 2));
    QTime time(0, 0);
    // For "2024-03-05 14:07:09" the parts start at 0, 5, 8, 11, 14 and 17 and the text has 19
    // characters. A bare date keeps midnight; a fraction or zone offset after the seconds is
    // ignored.
    if (length >= 19)
        time = QTime(digits(text + 11, 2), digits(text + 14, 2), digits(text + 17, 2));
    return platform::toDayNumber(QDateTime(date, time));
}

// Expects the text format, which Execution::send asks for. Its branches must stay in step with
// fieldType, or a column would announce one type and carry values of another.
QVariant cellValue(const PGresult* r, int row, int column, Oid type, Oid oracleDate) {
    if (PQgetisnull(r, row, column))
        return {};
    const char* text = PQgetvalue(r, row, column);
    const int length = PQgetlength(r, row, column);
    if (isNumberType(type)) {
        if (type == kBoolOid)
            return text[0] == 't' ? 1.0 : 0.0;
        // The bytes are viewed in place, not copied; they belong to the result and are needed only
        // for this call. A numeric with more digits than a double holds is rounded.
        return QByteArray::fromRawData(text, length).toDouble();
    }
    if (isDateOid(type, oracleDate))
        return dateValue(text, length);
    if (type == kByteaOid) {
        size_t size = 0;
        // libpq allocates the decoded buffer. It is copied into the QByteArray first and then has
        // to go back through PQfreemem.
        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &size);
        QByteArray out(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(size));
        PQfreemem(bytes);
        return out;
    }
    // Oracle has no empty string: a function that yields one yields NULL there.
    if (length == 0)
        return {};
    return QString::fromUtf8(text, length);
}

db::FieldType fieldType(Oid type, Oid oracleDate) {
    if (isNumberType(type))
        return db::ftFloat;
    if (isDateOid(type, oracleDate))
        return db::ftDateTime;
    if (type == kByteaOid)
        return db::ftBlob;
    return db::ftString;
}

}  // namespace

// Renders the text once but sends nothing. Preparing waits for the first execution, because the
// form depends on the types of the values.
PgStatement::PgStatement(PgSession& session, const front::OracleStatement& statement)
    : session_(session)
    , alive_(session.aliveToken())
    , kind_(statement.kind)
    , parameters_(statement.parameters)
    , oracleSql_(statement.text)
    , serverSql_(render(statement).toUtf8()) {}

PgStatement::~PgStatement() {
    // The server keeps a prepared statement until the connection ends; give it back when the
    // session still lives (a statement may outlive it in a caller's hands).
    if (alive_.expired())
        return;
    for (const Prepared& p : prepared_) {
        // A form from another generation is skipped here for the same reason that preparedFor does
        // not reuse it: it was made on a connection the session no longer uses.
        if (p.generation != session_.generation())
            continue;
        // An exception leaving a destructor would end the program, so every failure of the release
        // is swallowed.
        try {
            session_.execServer(QStringLiteral("DEALLOCATE %1").arg(QString::fromLatin1(p.name)));
        } catch (...) {
            // A connection that is gone took the statement with it.
        }
    }
}

// Looks up the form for these type letters or prepares one, retyping undecided parameters until
// the server accepts the statement. The argument is a copy because the letters change on the way.
// The returned reference points into prepared_ and holds only until the next call that adds or
// erases a form.
const PgStatement::Prepared& PgStatement::preparedFor(QByteArray types) {
    for (auto it = prepared_.begin(); it != prepared_.end(); ++it) {
        if (it->types != types)
            continue;
        if (it->generation == session_.generation())
            return *it;
        // The match is from an older generation: it is dropped, and the code below prepares the
        // same combination again.
        prepared_.erase(it);
        break;
    }
    const QByteArray requested = types;
    // A value the server could not type (`:x IS NULL OR col = :x` names it first where nothing says
    // its type; an argument of an overloaded function) is given the types it may have, one by one:
    // text before numbers and dates for text, numbers first for NULL. The first the server takes is
    // kept for this statement.
    std::vector<int> tried(static_cast<size_t>(types.size()), 0);
    int lastChanged = -1;
    const auto candidates = [&](int i) -> QByteArray {
        return requested[i] == kNull ? QByteArrayLiteral("ntd") : QByteArrayLiteral("tnd");
    };
    // The first try sends the letters as asked. After that each parameter has at most three
    // candidates to go through, so two parameters allow up to 1 + 3 * 2 = 7 attempts.
    for (qsizetype attempt = 0; attempt <= 3 * types.size(); ++attempt) {
        std::vector<Oid> oids;
        for (char t : types)
            oids.push_back(oidOf(t));
        const QByteArray name = session_.newStatementName();
        const auto send = [&](pg_conn* c) {
            return PQsendPrepare(c, name.constData(), serverSql_.constData(), static_cast<int>(oids.size()),
                                 oids.data());
        };
        int untyped = 0;
        session_.command(send, oracleSql_, &untyped);
        // The form is stored under the letters asked for, not the ones finally sent, so the next
        // call with the same values finds it. The types that were settled on come back through the
        // describe in remember.
        if (untyped == 0)
            return remember(requested, name);
        // A positive number names the parameter counted from 1, so 3 means index 2. A negative one
        // means that only an error position is known, which parameterAt turns into an index.
        int i = untyped > 0 && untyped <= types.size() ? untyped - 1 : -1;
        if (untyped < 0)
            i = parameterAt(session_.untypedPosition(), untyped == -1);
        // With no parameter near the position, the blame goes to the one retyped last, which then
        // moves on to its next candidate.
        if (i < 0 && untyped == -2)
            i = lastChanged;
        if (i < 0 && untyped == -1) {
            // Nowhere to look: every untyped value becomes text at once.
            for (qsizetype k = 0; k < types.size(); ++k)
                if (types[k] == kUnknown || types[k] == kNull) {
                    // Marks the candidates up to and including text as used. For NULL, "ntd" has
                    // text at index 1, so 2 is stored and the date comes next; for text, "tnd"
                    // gives 1 and the number comes next.
                    tried[static_cast<size_t>(k)] =
                        static_cast<int>(candidates(static_cast<int>(k)).indexOf(kText)) + 1;
                    types[k] = kText;
                    i = static_cast<int>(k);
                }
            // Nothing was left untyped, so another round would send the same letters again.
            if (i < 0)
                break;
            lastChanged = i;
            continue;
        }
        if (i < 0)
            break;
        const QByteArray options = candidates(i);
        // Only text and NULL may be retyped. A number, date or bytes value keeps the type it was
        // bound with, and the search ends.
        if (requested[i] != kUnknown && requested[i] != kNull)
            break;
        // A reference, so that the increment below is kept for this parameter. A NULL at index 0
        // is thus sent with no type, then as numeric, text and timestamp in turn.
        int& next = tried[static_cast<size_t>(i)];
        if (next >= options.size())
            break;
        types[i] = options[next++];
        lastChanged = i;
    }
    // No typing served: the server's own refusal of the statement as asked says why.
    types = requested;
    std::vector<Oid> oids;
    for (char t : types)
        oids.push_back(oidOf(t));
    const QByteArray name = session_.newStatementName();
    session_.command(
        [&](pg_conn* c) {
            return PQsendPrepare(c, name.constData(), serverSql_.constData(), static_cast<int>(oids.size()),
                                 oids.data());
        },
        oracleSql_);
    // Should the server accept the statement on this last try, the form is kept like any other.
    return remember(requested, name);
}

int PgStatement::parameterAt(int position, bool after) const {
    if (position <= 0)
        return -1;
    // The server counts characters of the text it was given.
    const QString text = QString::fromUtf8(serverSql_);
    static const QRegularExpression parameter(QStringLiteral("\\$(\\d+)"));
    int best = -1;
    qsizetype bestDistance = 0;
    for (auto it = parameter.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        // The position counts from 1 and the match from 0. In "SELECT $1 + $2" with position 11
        // (the plus sign), $1 lies at -3 and $2 at 2, so $2 wins and index 1 is returned. At equal
        // distance the earlier one stays.
        const qsizetype distance = m.capturedStart() - (position - 1);
        // A function the server could not choose is named before its arguments; an operator stands
        // between its operands.
        if (after && distance < 0)
            continue;
        if (best < 0 || std::abs(distance) < bestDistance) {
            best = m.captured(1).toInt() - 1;
            bestDistance = std::abs(distance);
        }
    }
    return best < parameters_.size() ? best : -1;
}

const PgStatement::Prepared& PgStatement::remember(const QByteArray& types, const QByteArray& name) {
    // serverTypes starts as a copy of the letters, so only the untyped ones have to be filled in
    // below.
    Prepared p{types, name, session_.generation(), types};
    // The extra round trip is made only when untyped text is present. A NULL needs no describe,
    // since it has no text to convert.
    if (types.contains(kUnknown)) {
        const PgResult described = session_.command(
            [&](pg_conn* c) { return PQsendDescribePrepared(c, name.constData()); }, oracleSql_);
        for (qsizetype i = 0; i < types.size(); ++i) {
            if (types[i] != kUnknown)
                continue;
            const Oid t = PQparamtype(described.get(), static_cast<int>(i));
            // Any type other than a number or date stays unknown, which tells executionFor to send
            // the text unchanged.
            p.serverTypes[i] = isNumberType(t)                           ? kNumeric
                               : isDateOid(t, session_.oracleDateType()) ? kTimestamp
                                                                         : kUnknown;
        }
    }
    prepared_.push_back(std::move(p));
    return prepared_.back();
}

PgStatement::Execution PgStatement::executionFor(const std::vector<db::BoundValue>& params) {
    // Checked before anything is indexed by parameter: the loops below and the server's form rely
    // on one value for each parameter.
    if (params.size() != static_cast<size_t>(parameters_.size()))
        throw db::DatabaseError(QStringLiteral("ORA-01008: not all variables bound"), 1008, oracleSql_);
    std::vector<Bound> bound;
    bound.reserve(params.size());
    QByteArray types;
    for (const db::BoundValue& p : params) {
        bound.push_back(bind(p.value));
        types += bound.back().type;
    }
    const Prepared& prepared = preparedFor(types);
    for (size_t i = 0; i < bound.size(); ++i) {
        const char server = prepared.serverTypes[static_cast<qsizetype>(i)];
        // Converts just the text that the server will read as a number or date. Such text is not
        // empty, because bind has already turned empty strings into NULL.
        if (bound[i].type != kUnknown || server == kUnknown)
            continue;
        const QString text = QString::fromUtf8(bound[i].data);
        try {
            if (server == kNumeric)
                bound[i].data = numberText(parseNumberDefault(text, session_.nls()));
            else
                bound[i].data = timestampText(
                    platform::fromDayNumber(parseDate(text, session_.nls().dateFormat, session_.nls())));
        } catch (const OraError& e) {
            throw db::DatabaseError(e.message(), e.code(), oracleSql_);
        }
    }
    // Text that had to be typed as text stays text; the letters of the prepared form say how to send.
    Execution e;
    e.name = prepared.name;
    for (size_t i = 0; i < bound.size(); ++i) {
        e.data.push_back(bound[i].null ? QByteArray() : bound[i].data);
        // Bytes go in binary format (1) and need no escaping; all other values go as text (0).
        e.formats.push_back(prepared.types[static_cast<qsizetype>(i)] == kBytes ? 1 : 0);
    }
    return e;
}

int PgStatement::Execution::send(pg_conn* c) const {
    std::vector<const char*> values;
    std::vector<int> lengths;
    for (const QByteArray& d : data) {
        // A null QByteArray is the mark for SQL NULL. The pointers refer to the arrays in data,
        // which outlive this call, and libpq copies the values into its own buffer.
        values.push_back(d.isNull() ? nullptr : d.constData());
        lengths.push_back(static_cast<int>(d.size()));
    }
    // The closing 0 asks for results in text format, the form cellValue parses.
    return PQsendQueryPrepared(c, name.constData(), static_cast<int>(values.size()), values.data(),
                               lengths.data(), formats.data(), 0);
}

qint64 PgStatement::execute(std::vector<db::BoundValue>& params, db::ResultSet* rows) {
    const Execution execution = executionFor(params);
    const PgResult result = session_.command([&](pg_conn* c) { return execution.send(c); }, oracleSql_);
    return take(result.get(), rows);
}

qint64 PgStatement::take(const pg_result* r, db::ResultSet* rows) {
    if (rows) {
        rows->clear();
        const int columns = PQnfields(r);
        std::vector<Oid> oids;
        for (int c = 0; c < columns; ++c) {
            oids.push_back(PQftype(r, c));
            rows->columns.push_back({resultColumnName(QString::fromUtf8(PQfname(r, c))),
                                     fieldType(oids.back(), session_.oracleDateType())});
        }
        rows->rowCount = PQntuples(r);
        rows->values.reserve(static_cast<size_t>(rows->rowCount) * static_cast<size_t>(columns));
        // Values are stored row after row in one flat list: with 3 columns, row 2 and column 1
        // (both from 0) are at 2 * 3 + 1 = 7.
        for (int row = 0; row < rows->rowCount; ++row)
            for (int c = 0; c < columns; ++c)
                rows->values.push_back(
                    cellValue(r, row, c, oids[static_cast<size_t>(c)], session_.oracleDateType()));
    }
    if (kind_ == StatementKind::Ddl)
        session_.schemaChanged();
    const bool changesRows =
        kind_ == StatementKind::Insert || kind_ == StatementKind::Update || kind_ == StatementKind::Delete;
    // libpq gives the count as text, and the cast is there because its parameter is not const.
    // Other kinds of statement report 0, even a select that filled rows.
    return changesRows ? QByteArray(PQcmdTuples(const_cast<pg_result*>(r))).toLongLong() : 0;
}

}  // namespace erpdb::postgres
