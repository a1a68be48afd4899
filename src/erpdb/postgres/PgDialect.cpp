// Rendering noted Oracle statements as PostgreSQL SQL, and the server objects that rendering uses.
#include "erpdb/postgres/PgDialect.h"

#include "db/SqlLexer.h"
#include "erpdb/OraError.h"
#include "erpdb/front/RowLimits.h"

#include <QHash>
#include <QSet>

namespace erpdb::postgres {
namespace {

using db::sql::TokenKind;
using front::ImpliedNulls;
using front::TokenNote;
using front::TokenRole;

// The schema norda_ora. Oracle's date arithmetic is on plain timestamps (the schema's DATE columns):
// orafce's own operators are on its domain oracle.date and yield a timestamp, so `d + 1 - d` would
// give an interval there. SYSDATE is the server's clock at the statement, to the second, moved by
// the session setting norda.clock_offset (seconds) as the stand-in's clock is moved in tests.
// Comments take their text as a bound value, which COMMENT ON itself cannot.
const char* const kDatabaseSetup = R"sql(
CREATE SCHEMA IF NOT EXISTS norda;
CREATE SCHEMA IF NOT EXISTS norda_fis;
CREATE SCHEMA IF NOT EXISTS norda_fin;
CREATE SCHEMA IF NOT EXISTS norda_rh;
CREATE SCHEMA IF NOT EXISTS norda_ven;
CREATE SCHEMA IF NOT EXISTS norda_mat;
CREATE SCHEMA IF NOT EXISTS norda_pec;
CREATE SCHEMA IF NOT EXISTS norda_pcp;
CREATE SCHEMA IF NOT EXISTS norda_nfe;
CREATE SCHEMA IF NOT EXISTS norda_ora;

CREATE OR REPLACE FUNCTION norda_ora.sysdate() RETURNS timestamp(0) LANGUAGE sql STABLE AS $$
  SELECT date_trunc('second', statement_timestamp()::timestamp
         + make_interval(secs => coalesce(nullif(current_setting('norda.clock_offset', true), ''),
                                          '0')::double precision))::timestamp(0)
$$;

-- Dates of the file back end are day numbers (days since 1899-12-30), and the stand-in's own tools
-- bind them so: a number assigned to a DATE column is read as one.
CREATE OR REPLACE FUNCTION norda_ora.day_number_date(numeric) RETURNS timestamp
  LANGUAGE sql IMMUTABLE STRICT AS $$
  SELECT (timestamp '1899-12-30' + make_interval(secs => round($1 * 86400)::double precision))::timestamp(0)
$$;
DO $$
BEGIN
  CREATE CAST (numeric AS timestamp) WITH FUNCTION norda_ora.day_number_date(numeric) AS ASSIGNMENT;
EXCEPTION WHEN duplicate_object THEN
  NULL;
END
$$;

-- Oracle's USER: the role that logged on, or the ERP user a trusted session acts as (norda.user).
CREATE OR REPLACE FUNCTION norda_ora.ora_user() RETURNS text LANGUAGE sql STABLE AS $$
  SELECT coalesce(nullif(current_setting('norda.user', true), ''), upper(session_user))
$$;

CREATE OR REPLACE FUNCTION norda_ora.add_days(timestamp, numeric) RETURNS timestamp(0)
  LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT ($1 + make_interval(secs => $2 * 86400))::timestamp(0) $$;
CREATE OR REPLACE FUNCTION norda_ora.add_days(numeric, timestamp) RETURNS timestamp(0)
  LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT norda_ora.add_days($2, $1) $$;
CREATE OR REPLACE FUNCTION norda_ora.subtract_days(timestamp, numeric) RETURNS timestamp(0)
  LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT norda_ora.add_days($1, -$2) $$;
-- The server's own difference, named: the bare operator is this schema's in the session's path.
CREATE OR REPLACE FUNCTION norda_ora.days_between(timestamp, timestamp) RETURNS numeric
  LANGUAGE sql IMMUTABLE STRICT AS $$
  SELECT extract(epoch FROM $1 OPERATOR(pg_catalog.-) $2) / 86400
$$;
CREATE OR REPLACE FUNCTION norda_ora.days_between(oracle.date, oracle.date) RETURNS numeric
  LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT norda_ora.days_between($1::timestamp, $2::timestamp) $$;

-- The same for each integer type: with only the numeric ones, `d + 1` would be ambiguous beside
-- orafce's operators on its domain oracle.date.
DO $$
DECLARE
  days text;
BEGIN
  FOREACH days IN ARRAY ARRAY['integer', 'bigint'] LOOP
    EXECUTE format('CREATE OR REPLACE FUNCTION norda_ora.add_days(timestamp, %1$s) RETURNS timestamp(0) '
                   'LANGUAGE sql IMMUTABLE STRICT AS $f$ SELECT norda_ora.add_days($1, $2::numeric) $f$;'
                   'CREATE OR REPLACE FUNCTION norda_ora.add_days(%1$s, timestamp) RETURNS timestamp(0) '
                   'LANGUAGE sql IMMUTABLE STRICT AS $f$ SELECT norda_ora.add_days($2, $1::numeric) $f$;'
                   'CREATE OR REPLACE FUNCTION norda_ora.subtract_days(timestamp, %1$s) RETURNS timestamp(0) '
                   'LANGUAGE sql IMMUTABLE STRICT AS $f$ SELECT norda_ora.add_days($1, -$2::numeric) $f$',
                   days);
  END LOOP;
  FOREACH days IN ARRAY ARRAY['integer', 'bigint', 'numeric'] LOOP
    BEGIN
      EXECUTE format('CREATE OPERATOR norda_ora.+ (LEFTARG = timestamp, RIGHTARG = %1$s, '
                     'FUNCTION = norda_ora.add_days);'
                     'CREATE OPERATOR norda_ora.+ (LEFTARG = %1$s, RIGHTARG = timestamp, '
                     'FUNCTION = norda_ora.add_days);'
                     'CREATE OPERATOR norda_ora.- (LEFTARG = timestamp, RIGHTARG = %1$s, '
                     'FUNCTION = norda_ora.subtract_days)', days);
    EXCEPTION WHEN duplicate_function OR duplicate_object THEN
      NULL;
    END;
  END LOOP;
  CREATE OPERATOR norda_ora.- (LEFTARG = timestamp, RIGHTARG = timestamp, FUNCTION = norda_ora.days_between);
  -- orafce's difference of two oracle.date (its TO_DATE and SYSDATE) subtracts timestamps in SQL,
  -- which this schema's operator would answer first; the same days, said here.
  CREATE OPERATOR norda_ora.- (LEFTARG = oracle.date, RIGHTARG = oracle.date,
                               FUNCTION = norda_ora.days_between);
EXCEPTION WHEN duplicate_function OR duplicate_object THEN
  NULL;
END
$$;

-- orafce's DECODE takes a key and searches of one type, so DECODE(NUMBER column, 1, ...) finds no
-- function. These take numeric keys, with text or numeric results, up to three searches, and match
-- NULL with NULL as Oracle does.
DO $$
DECLARE
  result text;
  pairs int;
  args text;
  body text;
BEGIN
  FOREACH result IN ARRAY ARRAY['text', 'numeric'] LOOP
    FOR pairs IN 1..3 LOOP
      args := 'numeric';
      body := 'CASE';
      FOR k IN 1..pairs LOOP
        args := args || ', numeric, ' || result;
        body := body || format(' WHEN $1 IS NOT DISTINCT FROM $%s THEN $%s', 2 * k, 2 * k + 1);
      END LOOP;
      EXECUTE format('CREATE OR REPLACE FUNCTION norda_ora.decode(%s) RETURNS %s LANGUAGE sql IMMUTABLE '
                     'AS $f$ SELECT %s END $f$', args, result, body);
      EXECUTE format('CREATE OR REPLACE FUNCTION norda_ora.decode(%s, %s) RETURNS %s LANGUAGE sql '
                     'IMMUTABLE AS $f$ SELECT %s ELSE $%s END $f$', args, result, result, body,
                     2 * pairs + 2);
    END LOOP;
  END LOOP;
END
$$;

-- A number as text with the session's decimal character (NLS_NUMERIC_CHARACTERS, which the session
-- mirrors into norda.nls_decimal): TO_CHAR of a number without a model, and numbers in ||.
-- Oracle writes a fraction without its leading zero (.5), orafce with it.
CREATE OR REPLACE FUNCTION norda_ora.number_text(text) RETURNS text LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN coalesce(current_setting('norda.nls_decimal', true), '') IN ('', '.') THEN t
              ELSE replace(t, '.', current_setting('norda.nls_decimal', true)) END
    FROM (SELECT regexp_replace($1, '^(-?)0\.', '\1.') AS t) AS oracle_text
$$;
-- TO_CHAR(number, model, 'NLS_NUMERIC_CHARACTERS = ''dg''') with the characters it names.
CREATE OR REPLACE FUNCTION norda_ora.to_char(numeric, text, text) RETURNS text LANGUAGE sql STABLE AS $$
  SELECT translate(pg_catalog.to_char($1, $2), '.,',
                   coalesce(substring($3 FROM '(?i)NLS_NUMERIC_CHARACTERS\s*=\s*''(..)'''), '.,'))
$$;
CREATE OR REPLACE FUNCTION norda_ora.to_char(text) RETURNS text
  LANGUAGE sql IMMUTABLE AS $$ SELECT $1 $$;
CREATE OR REPLACE FUNCTION norda_ora.to_char(numeric) RETURNS text
  LANGUAGE sql STABLE AS $$ SELECT norda_ora.number_text(oracle.to_char($1)) $$;
CREATE OR REPLACE FUNCTION norda_ora.to_char(double precision) RETURNS text
  LANGUAGE sql STABLE AS $$ SELECT norda_ora.number_text(oracle.to_char($1)) $$;
CREATE OR REPLACE FUNCTION norda_ora.to_char(integer) RETURNS text
  LANGUAGE sql STABLE AS $$ SELECT norda_ora.to_char($1::numeric) $$;
CREATE OR REPLACE FUNCTION norda_ora.to_char(bigint) RETURNS text
  LANGUAGE sql STABLE AS $$ SELECT norda_ora.to_char($1::numeric) $$;

-- An operand of Oracle's || as Oracle writes it: a number without the trailing zeros of its
-- column's scale (orafce's TO_CHAR), a date in the session's date format (orafce's setting).
CREATE OR REPLACE FUNCTION norda_ora.ora_text(text) RETURNS text
  LANGUAGE sql IMMUTABLE AS $$ SELECT $1 $$;
CREATE OR REPLACE FUNCTION norda_ora.ora_text(integer) RETURNS text
  LANGUAGE sql IMMUTABLE AS $$ SELECT $1::text $$;
CREATE OR REPLACE FUNCTION norda_ora.ora_text(bigint) RETURNS text
  LANGUAGE sql IMMUTABLE AS $$ SELECT $1::text $$;
CREATE OR REPLACE FUNCTION norda_ora.ora_text(numeric) RETURNS text
  LANGUAGE sql STABLE AS $$ SELECT norda_ora.number_text(oracle.to_char($1)) $$;
CREATE OR REPLACE FUNCTION norda_ora.ora_text(double precision) RETURNS text
  LANGUAGE sql STABLE AS $$ SELECT norda_ora.number_text(oracle.to_char($1)) $$;
CREATE OR REPLACE FUNCTION norda_ora.ora_text(timestamp) RETURNS text
  LANGUAGE sql STABLE AS $$ SELECT oracle.to_char($1) $$;

CREATE OR REPLACE FUNCTION norda_ora.comment_on(kind text, object text, body text) RETURNS void
  LANGUAGE plpgsql AS $$
BEGIN
  IF kind = 'TABLE' THEN
    EXECUTE format('COMMENT ON TABLE %s IS %L', object::regclass, body);
  ELSIF kind = 'COLUMN' THEN
    EXECUTE format('COMMENT ON COLUMN %s.%I IS %L', regexp_replace(object, '\.[^.]*$', '')::regclass,
                   lower(regexp_replace(object, '^.*\.', '')), body);
  ELSE
    RAISE EXCEPTION 'COMMENT ON % is not supported', kind;
  END IF;
END
$$;
)sql";

// Oracle's column types that the server spells otherwise. DATE keeps Oracle's seconds.
const QHash<QString, QString>& typeNames() {
    static const QHash<QString, QString> names{
        {QStringLiteral("NUMBER"), QStringLiteral("NUMERIC")},
        {QStringLiteral("VARCHAR2"), QStringLiteral("VARCHAR")},
        {QStringLiteral("NVARCHAR2"), QStringLiteral("VARCHAR")},
        {QStringLiteral("NCHAR"), QStringLiteral("CHAR")},
        {QStringLiteral("DATE"), QStringLiteral("TIMESTAMP(0)")},
        {QStringLiteral("CLOB"), QStringLiteral("TEXT")},
        {QStringLiteral("NCLOB"), QStringLiteral("TEXT")},
        {QStringLiteral("LONG"), QStringLiteral("TEXT")},
        {QStringLiteral("BLOB"), QStringLiteral("BYTEA")},
        {QStringLiteral("RAW"), QStringLiteral("BYTEA")},
        {QStringLiteral("BINARY_DOUBLE"), QStringLiteral("DOUBLE PRECISION")},
        {QStringLiteral("BINARY_FLOAT"), QStringLiteral("REAL")},
    };
    return names;
}

// Oracle folds unquoted names to upper case, the server to lower case: an all-upper name is the
// other's all-lower one and back. A name with both cases means the same on both.
QString swapFold(const QString& name) {
    bool upper = false;
    bool lower = false;
    for (const QChar c : name) {
        upper = upper || c.isUpper();
        lower = lower || c.isLower();
    }
    if (upper && !lower)
        return name.toLower();
    if (lower && !upper)
        return name.toUpper();
    return name;
}

QString quoted(const QString& name) {
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// A name from the front end (upper-case parts, or a quoted part as written) as a server identifier.
QString serverName(const QString& oracleName) {
    QStringList parts = oracleName.split(u'.');
    for (QString& part : parts)
        part = quoted(swapFold(part));
    return parts.join(u'.');
}

// A sequence's name inside nextval('...'): the front end's parts are plain identifiers.
QString sequenceName(const QStringList& parts) {
    return parts.join(u'.').toLower();
}

bool isSessionTable(const QStringList& parts) {
    return parts.size() == 2 && parts[0] == u"NORDA" &&
           (parts[1] == u"CLAUSULA_IN" || parts[1] == u"NORDA_SESSION");
}

bool nextIsOpenParen(const front::OracleStatement& st, int last) {
    for (size_t k = static_cast<size_t>(last) + 1; k < st.tokens.size(); ++k)
        if (st.tokens[k].isSignificant())
            return st.tokens[k].text(st.text) == u"(";
    return false;
}

// The closing parentheses of sub-selects in a FROM list that Oracle lets go without an alias and the
// server (before version 16) does not: the alias goes after them.
QSet<int> unnamedSubselects(const front::OracleStatement& st) {
    static const QSet<QString> notAnAlias{
        QStringLiteral("WHERE"),     QStringLiteral("ORDER"),   QStringLiteral("GROUP"),
        QStringLiteral("HAVING"),    QStringLiteral("UNION"),   QStringLiteral("MINUS"),
        QStringLiteral("INTERSECT"), QStringLiteral("EXCEPT"),  QStringLiteral("JOIN"),
        QStringLiteral("INNER"),     QStringLiteral("LEFT"),    QStringLiteral("RIGHT"),
        QStringLiteral("FULL"),      QStringLiteral("CROSS"),   QStringLiteral("NATURAL"),
        QStringLiteral("ON"),        QStringLiteral("CONNECT"), QStringLiteral("START"),
        QStringLiteral("FOR"),       QStringLiteral("FETCH"),   QStringLiteral("OFFSET"),
        QStringLiteral("LIMIT")};
    std::vector<int> significant;
    for (int i = 0; i < st.end; ++i)
        if (st.tokens[static_cast<size_t>(i)].isSignificant())
            significant.push_back(i);
    const auto word = [&](size_t k) {
        return k < significant.size()
                   ? st.tokens[static_cast<size_t>(significant[k])].text(st.text).toString().toUpper()
                   : QString();
    };
    QSet<int> closes;
    // Per open parenthesis: whether it opened a sub-select of a FROM list; and the clause each level is in.
    std::vector<bool> fromItem;
    std::vector<QString> clause{QString()};
    for (size_t k = 0; k < significant.size(); ++k) {
        const QString w = word(k);
        if (w == u"(") {
            const QString before = k > 0 ? word(k - 1) : QString();
            const bool inFrom = clause.back() == u"FROM";
            fromItem.push_back(inFrom && (before == u"FROM" || before == u"JOIN" || before == u",") &&
                               word(k + 1) == u"SELECT");
            clause.emplace_back();
        } else if (w == u")") {
            if (fromItem.empty())
                continue;
            const bool item = fromItem.back();
            fromItem.pop_back();
            clause.pop_back();
            if (!item)
                continue;
            const size_t next = k + 1;
            const db::sql::Token* t =
                next < significant.size() ? &st.tokens[static_cast<size_t>(significant[next])] : nullptr;
            const bool named = t && (t->kind == TokenKind::QuotedIdentifier ||
                                     (t->kind == TokenKind::Identifier && !notAnAlias.contains(word(next))));
            if (!named)
                closes.insert(significant[k]);
        } else if (w == u"SELECT" || w == u"FROM" || w == u"WHERE" || w == u"GROUP" || w == u"ORDER" ||
                   w == u"HAVING" || w == u"SET" || w == u"VALUES" || w == u"INTO") {
            clause.back() = w;
        }
    }
    return closes;
}

// Oracle's DECODE(expr, search, result, ..., [default]) as the server's CASE, in rendered text:
// orafce's DECODE has one signature per type and finds none for a CHAR column beside literals. NULL
// matches NULL, as in Oracle.
QString withDecodeAsCase(const QString& sql) {
    const std::vector<db::sql::Token> tokens = db::sql::tokenize(sql);
    for (size_t i = 0; i < tokens.size(); ++i) {
        const db::sql::Token& t = tokens[i];
        if (t.kind != TokenKind::Identifier || t.text(sql).compare(u"DECODE", Qt::CaseInsensitive) != 0)
            continue;
        size_t open = i + 1;
        while (open < tokens.size() && !tokens[open].isSignificant())
            ++open;
        if (open >= tokens.size() || tokens[open].text(sql) != u"(")
            continue;
        // The arguments, split at the commas of this call's own level.
        std::vector<std::pair<qsizetype, qsizetype>> args;
        qsizetype start = tokens[open].begin + 1;
        int depth = 0;
        size_t close = open + 1;
        for (; close < tokens.size(); ++close) {
            const QStringView w = tokens[close].text(sql);
            if (tokens[close].kind != TokenKind::Symbol)
                continue;
            if (w == u"(") {
                ++depth;
            } else if (w == u")") {
                if (depth-- == 0)
                    break;
            } else if (w == u"," && depth == 0) {
                args.emplace_back(start, tokens[close].begin);
                start = tokens[close].begin + 1;
            }
        }
        if (close >= tokens.size())
            return sql;
        args.emplace_back(start, tokens[close].begin);
        if (args.size() < 3)
            return sql;
        const auto arg = [&](size_t k) {
            return withDecodeAsCase(sql.mid(args[k].first, args[k].second - args[k].first).trimmed());
        };
        const QString expr = arg(0);
        QString text = QStringLiteral("(CASE");
        size_t k = 1;
        for (; k + 1 < args.size(); k += 2)
            text +=
                QStringLiteral(" WHEN (%1) IS NOT DISTINCT FROM (%2) THEN %3").arg(expr, arg(k), arg(k + 1));
        if (k < args.size())
            text += QStringLiteral(" ELSE ") + arg(k);
        text += QStringLiteral(" END)");
        const qsizetype end = tokens[close].begin + 1;
        return sql.left(t.begin) + text + withDecodeAsCase(sql.mid(end));
    }
    return sql;
}

struct RenderState {
    bool ddl = false;
    QString previous;    // upper-case text of the previous significant token
    int skipUntil = -1;  // tokens of a type's size that the server's type does not take
};

QString renderToken(const front::OracleStatement& st, int i, const TokenNote& n, RenderState& state) {
    const db::sql::Token& token = st.tokens[static_cast<size_t>(i)];
    switch (n.role) {
        case TokenRole::AsWritten:
            if (token.kind == TokenKind::QuotedIdentifier)
                return quoted(swapFold(db::sql::unquoteIdentifier(token.text(st.text))));
            break;
        case TokenRole::EmptyString:
            return QStringLiteral("NULL");
        case TokenRole::Parameter:
            return u'$' + QString::number(n.parameter + 1);
        case TokenRole::Name: {
            const QString name = n.parts.join(u'.');
            if ((state.ddl || state.previous == u"AS") && n.parts.size() == 1 && typeNames().contains(name))
                return typeNames().value(name);
            // NVL is COALESCE of two: the server's own form types a bound value by the other
            // argument, where orafce's overloaded NVL cannot choose for an untyped one.
            if (name == u"NVL" && nextIsOpenParen(st, n.last >= i ? n.last : i))
                return QStringLiteral("COALESCE");
            return name;
        }
        case TokenRole::ErpTable:
            // The server puts an index in its table's schema and takes no schema in its name.
            if (state.ddl && state.previous == u"INDEX")
                return n.parts[1];
            // Oracle's global temporary tables are each connection's own.
            if (isSessionTable(n.parts))
                return QStringLiteral("pg_temp.") + n.parts[1];
            return n.parts.join(u'.');
        case TokenRole::ErpColumn:
            return n.parts.join(u'.');
        case TokenRole::PackageFunction: {
            // The stored packages are not on the server yet; a package's functions are named
            // SCHEMA.PACKAGE__FUNCTION there.
            const QString name = n.parts[0] + u'.' + n.parts.mid(1).join(QStringLiteral("__"));
            return n.call ? name : name + QStringLiteral("()");
        }
        case TokenRole::NextValue:
            return QStringLiteral("nextval('%1')").arg(sequenceName(n.parts));
        case TokenRole::CurrentValue:
            return QStringLiteral("currval('%1')").arg(sequenceName(n.parts));
        case TokenRole::Sysdate:
            return QStringLiteral("norda_ora.sysdate()");
        case TokenRole::User:
            // The user who logged on, as Oracle's USER stays after SET ROLE (current_user would not).
            return QStringLiteral("norda_ora.ora_user()");
        case TokenRole::Minus:
            return QStringLiteral("EXCEPT");
        case TokenRole::Division:
            // The server truncates when both operands are integers; numeric division is exact.
            return QStringLiteral("* 1.0 /");
        case TokenRole::ConcatSeparator:
            return QStringLiteral("), norda_ora.ora_text(");
        case TokenRole::Omitted:
            return {};
        case TokenRole::ResultColumn:
            return n.position > 0 ? QString::number(n.position) : n.parts.join(u'.');
    }
    return token.text(st.text).toString();
}

// Oracle's FOR UPDATE [OF columns] [NOWAIT | WAIT n | SKIP LOCKED]. The server names tables, not
// columns, after OF: without the list it locks the rows of every table the select reads. WAIT n has
// no clause here; the session's lock timeout bounds the wait instead.
QString forUpdateText(const front::OracleStatement& st) {
    QString text = QStringLiteral(" FOR UPDATE");
    for (size_t i = static_cast<size_t>(st.end); i < st.tokens.size(); ++i) {
        const QString word = st.tokens[i].text(st.text).toString().toUpper();
        if (word == u"NOWAIT")
            text += QStringLiteral(" NOWAIT");
        else if (word == u"SKIP")
            text += QStringLiteral(" SKIP LOCKED");
    }
    return text;
}

}  // namespace

QString databaseSetup() {
    return QString::fromUtf8(kDatabaseSetup);
}

QString sessionSetup() {
    return QStringLiteral("SET search_path = norda_ora, oracle, pg_catalog, public");
}

QString render(const front::OracleStatement& st) {
    // The server wants a name for a sub-select.
    const front::LimitText limits = front::limitText(st, QStringLiteral(") AS rownum_cut"));
    RenderState state;
    state.ddl = st.kind == StatementKind::Ddl;
    const QSet<int> aliases = st.kind == StatementKind::Ddl ? QSet<int>() : unnamedSubselects(st);
    int aliasCount = 0;
    QString out;
    out.reserve(st.text.size() + 32);
    for (int i = 0; i < st.end;) {
        const TokenNote& n = st.notes[static_cast<size_t>(i)];
        const db::sql::Token& token = st.tokens[static_cast<size_t>(i)];
        const int last = std::max(i, n.last);
        if (i <= state.skipUntil) {
            i = last + 1;
            continue;
        }
        out += limits.before.value(i);
        if (n.fromBefore)
            out += QStringLiteral("FROM ");
        // CONCAT skips NULLs as Oracle's || does, and NULLIF gives Oracle's NULL for an empty result;
        // each operand is written as Oracle writes it (norda_ora.ora_text). A date Oracle reads as
        // text elsewhere is written by orafce's TO_CHAR in the session's date format.
        for (int k = 0; k < n.concatOpens; ++k)
            out += QStringLiteral("NULLIF(CONCAT(norda_ora.ora_text(");
        for (int k = 0; k < n.dateTextOpens; ++k)
            out += QStringLiteral("TO_CHAR(");
        out += renderToken(st, i, n, state);
        for (int covered = i; covered <= last; ++covered) {
            const TokenNote& c = st.notes[static_cast<size_t>(covered)];
            for (int k = 0; k < c.dateTextCloses; ++k)
                out += u')';
            for (int k = 0; k < c.concatCloses; ++k)
                out += QStringLiteral(")), '')");
            // The server's default order of NULLs is Oracle's; said anyway, so that no setting of
            // the server can change it.
            if (c.nulls == ImpliedNulls::First)
                out += QStringLiteral(" NULLS FIRST");
            else if (c.nulls == ImpliedNulls::Last)
                out += QStringLiteral(" NULLS LAST");
            out += limits.after.value(covered);
            if (aliases.contains(covered))
                out += QStringLiteral(" AS norda_from_%1").arg(++aliasCount);
        }
        if (token.isSignificant()) {
            state.previous = n.role == TokenRole::Name ? n.parts.join(u'.') : token.text(st.text).toString();
            state.previous = state.previous.toUpper();
            // RAW(n): the server's BYTEA takes no size.
            if (state.ddl && n.role == TokenRole::Name && state.previous == u"RAW") {
                size_t k = static_cast<size_t>(last) + 1;
                while (k < st.tokens.size() && !st.tokens[k].isSignificant())
                    ++k;
                if (k < st.tokens.size() && st.tokens[k].text(st.text) == u"(") {
                    while (k < st.tokens.size() && st.tokens[k].text(st.text) != u")")
                        ++k;
                    state.skipUntil = static_cast<int>(k);
                }
            }
        }
        i = last + 1;
    }
    if (st.forUpdate)
        out += forUpdateText(st);
    return withDecodeAsCase(out);
}

Rendered renderSessionStatement(const front::OracleStatement& st) {
    const QStringList& a = st.args;
    switch (st.kind) {
        case StatementKind::CreateSequence: {
            // The operands are names and numbers the front end read; Oracle's sequences start at or
            // above their MINVALUE, 1 by default, as the server's do.
            const qint64 start = a[1].toLongLong();
            const qint64 increment = a[2].toLongLong();
            return {QStringLiteral("CREATE SEQUENCE %1 START WITH %2 INCREMENT BY %3 MINVALUE %4")
                        .arg(serverName(a[0]))
                        .arg(start)
                        .arg(increment)
                        .arg(std::min<qint64>(start, 1)),
                    {}};
        }
        case StatementKind::DropSequence:
            return {QStringLiteral("DROP SEQUENCE %1").arg(serverName(a[0])), {}};
        case StatementKind::CommentOn:
            return {QStringLiteral("SELECT norda_ora.comment_on($1, $2, $3)"), {a[0], a[1], a[2]}};
        default:
            throw OraError(900, QStringLiteral("invalid SQL statement"));
    }
}

QString resultColumnName(const QString& serverName) {
    return swapFold(serverName);
}

}  // namespace erpdb::postgres
