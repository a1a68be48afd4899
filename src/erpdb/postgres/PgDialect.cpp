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

// TO_CHAR and TO_NUMBER with Oracle's models and the session's NLS settings, in norda_ora too.
const char* const kFormatSetup = R"sql(
-- Oracle's conversions between numbers, dates and text, written as the file back end writes them
-- (src/erpdb/functions): the server's own to_char follows its locale and its own model rules. The
-- session mirrors NLS_NUMERIC_CHARACTERS into norda.nls_numeric_characters, NLS_DATE_LANGUAGE into
-- norda.nls_date_language and NLS_DATE_FORMAT into orafce.nls_date_format.
CREATE OR REPLACE FUNCTION norda_ora.ora_error(code integer, message text) RETURNS void
  LANGUAGE plpgsql AS $$
BEGIN
  RAISE EXCEPTION USING MESSAGE = format('ORA-%s: %s', pg_catalog.lpad(code::text, 5, '0'), message);
END
$$;

CREATE OR REPLACE FUNCTION norda_ora.nls_numeric_characters() RETURNS text LANGUAGE sql STABLE AS $$
  SELECT coalesce(nullif(current_setting('norda.nls_numeric_characters', true), ''), '.,')
$$;
CREATE OR REPLACE FUNCTION norda_ora.nls_date_language() RETURNS text LANGUAGE sql STABLE AS $$
  SELECT coalesce(nullif(current_setting('norda.nls_date_language', true), ''), 'AMERICAN')
$$;
CREATE OR REPLACE FUNCTION norda_ora.nls_date_format() RETURNS text LANGUAGE sql STABLE AS $$
  SELECT coalesce(nullif(current_setting('orafce.nls_date_format', true), ''), 'DD-MON-RR')
$$;

-- The last argument of TO_CHAR and TO_NUMBER ("NLS_NUMERIC_CHARACTERS = ',.'", quoted or bare
-- values, several parameters apart by blanks) applied to the characters and language given.
-- ORA-12702 for anything else.
CREATE OR REPLACE FUNCTION norda_ora.nls_parameters(parameters text, INOUT numeric_characters text,
                                                    INOUT date_language text)
  LANGUAGE plpgsql IMMUTABLE STRICT AS $$
DECLARE
  n integer := length(parameters);
  i integer := 1;
  start integer;
  name text;
  value text;
  c text;
BEGIN
  LOOP
    WHILE i <= n AND pg_catalog.substr(parameters, i, 1) ~ '^\s$' LOOP i := i + 1; END LOOP;
    EXIT WHEN i > n;
    start := i;
    WHILE i <= n AND pg_catalog.substr(parameters, i, 1) ~ '^[[:alnum:]_]$' LOOP i := i + 1; END LOOP;
    name := upper(pg_catalog.substr(parameters, start, i - start));
    WHILE i <= n AND pg_catalog.substr(parameters, i, 1) ~ '^\s$' LOOP i := i + 1; END LOOP;
    IF name = '' OR i > n OR pg_catalog.substr(parameters, i, 1) <> '=' THEN
      PERFORM norda_ora.ora_error(12702, 'invalid NLS parameter string used in SQL function');
    END IF;
    i := i + 1;
    WHILE i <= n AND pg_catalog.substr(parameters, i, 1) ~ '^\s$' LOOP i := i + 1; END LOOP;
    value := '';
    IF pg_catalog.substr(parameters, i, 1) = '''' THEN
      i := i + 1;
      LOOP
        IF i > n THEN
          PERFORM norda_ora.ora_error(12702, 'invalid NLS parameter string used in SQL function');
        END IF;
        c := pg_catalog.substr(parameters, i, 1);
        i := i + 1;
        IF c = '''' THEN
          EXIT WHEN pg_catalog.substr(parameters, i, 1) <> '''';
          i := i + 1;
        END IF;
        value := value || c;
      END LOOP;
    ELSE
      WHILE i <= n AND pg_catalog.substr(parameters, i, 1) !~ '^\s$' LOOP
        value := value || pg_catalog.substr(parameters, i, 1);
        i := i + 1;
      END LOOP;
    END IF;
    IF name = 'NLS_NUMERIC_CHARACTERS' THEN
      IF length(value) <> 2 OR pg_catalog.substr(value, 1, 1) = pg_catalog.substr(value, 2, 1)
         OR value ~ '[0-9+<>-]' THEN
        PERFORM norda_ora.ora_error(12702, 'invalid NLS parameter string used in SQL function');
      END IF;
      numeric_characters := value;
    ELSIF name = 'NLS_DATE_LANGUAGE' THEN
      value := upper(pg_catalog.regexp_replace(pg_catalog.btrim(value, E' \t\n\r\f\v'), '\s+', ' ', 'g'));
      IF value NOT IN ('AMERICAN', 'ENGLISH', 'BRAZILIAN PORTUGUESE', 'PORTUGUESE') THEN
        PERFORM norda_ora.ora_error(12702, 'invalid NLS parameter string used in SQL function');
      END IF;
      date_language := value;
    ELSIF name NOT IN ('NLS_CURRENCY', 'NLS_ISO_CURRENCY') THEN
      -- The currency symbols are accepted for Oracle's sake; no element here prints them.
      PERFORM norda_ora.ora_error(12702, 'invalid NLS parameter string used in SQL function');
    END IF;
  END LOOP;
END
$$;

-- --- Numbers ----------------------------------------------------------------------------------

-- The power of ten of the first significant digit of a non-zero value: 2 for 123.4, -3 for 0.00123.
CREATE OR REPLACE FUNCTION norda_ora.decimal_exponent(value numeric) RETURNS integer
  LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN abs(value) >= 1 THEN length(trunc(abs(value))::text) - 1
              ELSE -1 - length(substring(abs(value)::text FROM '^0\.(0*)')) END
$$;

-- A number as the file back end holds it: a binary double read back to 15 significant digits,
-- integral values below 2^53 exactly (OracleDecimal.h). Cut so, both back ends print the same
-- digits of a quotient or of a long fraction.
CREATE OR REPLACE FUNCTION norda_ora.file_digits(value numeric) RETURNS numeric
  LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN value = 0 OR value IN ('NaN', 'Infinity', '-Infinity')
                   OR (value = trunc(value) AND abs(value) <= 9007199254740992) THEN value
              ELSE trim_scale(round(value, 14 - norda_ora.decimal_exponent(value))) END
$$;

-- "E+03", "E-12", "E+100".
CREATE OR REPLACE FUNCTION norda_ora.exponent_text(exponent integer) RETURNS text
  LANGUAGE sql IMMUTABLE AS $$
  SELECT 'E' || CASE WHEN exponent < 0 THEN '-' ELSE '+' END
             || CASE WHEN abs(exponent) < 10 THEN '0' ELSE '' END || abs(exponent)::text
$$;

-- TO_CHAR(number) without a model: the shortest form (".5", "-.5", "12", "1234.5") with the decimal
-- character given, in scientific notation past 40 characters.
CREATE OR REPLACE FUNCTION norda_ora.number_text(value numeric, decimal_character text) RETURNS text
  LANGUAGE plpgsql IMMUTABLE STRICT AS $$
DECLARE
  v numeric := norda_ora.file_digits(value);
  sign text := CASE WHEN value < 0 THEN '-' ELSE '' END;
  t text;
  whole text;
  fraction text;
  digits text;
  out text;
BEGIN
  IF v = 'NaN' THEN RETURN 'Nan'; END IF;
  IF v IN ('Infinity', '-Infinity') THEN RETURN sign || '~'; END IF;
  IF v = 0 THEN RETURN '0'; END IF;
  t := trim_scale(abs(v))::text;
  whole := split_part(t, '.', 1);
  IF whole = '0' THEN whole := ''; END IF;
  fraction := split_part(t, '.', 2);
  out := sign || whole || CASE WHEN fraction <> '' THEN decimal_character || fraction ELSE '' END;
  IF length(out) <= 40 THEN
    RETURN out;
  END IF;
  digits := pg_catalog.rtrim(pg_catalog.ltrim(whole || fraction, '0'), '0');
  RETURN sign || left(digits, 1)
      || CASE WHEN length(digits) > 1 THEN decimal_character || pg_catalog.substr(digits, 2) ELSE '' END
      || norda_ora.exponent_text(norda_ora.decimal_exponent(v));
END
$$;

-- A number model read: its elements 9 0 . , D G FM S (leading or trailing) MI (trailing) $ EEEE.
-- sign is 'auto', 'leading', 'trailing' or 'mi'; integer_slots holds the digit positions and group
-- separators before the point, fraction_slots the digit positions after it; first_zero is the
-- leftmost '0' among the integer positions (zeros are printed from there on), or -1.
DO $$
BEGIN
  CREATE TYPE norda_ora.number_format AS (fill_mode boolean, dollar boolean, scientific boolean, sign text,
                                          integer_slots text, integer_digits integer, first_zero integer,
                                          has_point boolean, session_point boolean, fraction_slots text);
EXCEPTION WHEN duplicate_object THEN
  NULL;
END
$$;

-- A number model read into its elements; ORA-01481 for what is not one. Immutable, so the server
-- reads a constant model once per statement.
CREATE OR REPLACE FUNCTION norda_ora.number_model(model text) RETURNS norda_ora.number_format
  LANGUAGE plpgsql IMMUTABLE STRICT AS $$
DECLARE
  up text := upper(model);
  n integer := length(model);
  i integer := 1;
  c text;
  digits_ended boolean := false;  -- after EEEE only a trailing sign may follow
  fill_mode boolean;
  dollar boolean;
  scientific boolean;
  sign text;
  integer_slots text;
  integer_digits integer;
  first_zero integer;
  has_point boolean;
  session_point boolean;
  fraction_slots text;
BEGIN
  fill_mode := false; dollar := false; scientific := false; sign := 'auto';
  integer_slots := ''; integer_digits := 0; first_zero := -1;
  has_point := false; session_point := false; fraction_slots := '';
  IF left(up, 2) = 'FM' THEN
    fill_mode := true;
    i := 3;
  END IF;
  IF pg_catalog.substr(up, i, 1) = 'S' THEN
    sign := 'leading';
    i := i + 1;
  END IF;
  WHILE i <= n LOOP
    c := pg_catalog.substr(up, i, 1);
    IF digits_ended AND c <> 'S' AND pg_catalog.substr(up, i, 2) <> 'MI' THEN
      PERFORM norda_ora.ora_error(1481, 'invalid number format model');
    END IF;
    IF c IN ('9', '0') AND has_point THEN
      fraction_slots := fraction_slots || c;
    ELSIF c IN ('9', '0') THEN
      IF c = '0' AND first_zero < 0 THEN first_zero := integer_digits; END IF;
      integer_slots := integer_slots || c;
      integer_digits := integer_digits + 1;
    ELSIF c IN (',', 'G') THEN
      IF has_point OR integer_digits = 0 THEN
        PERFORM norda_ora.ora_error(1481, 'invalid number format model');
      END IF;
      integer_slots := integer_slots || c;
    ELSIF c IN ('.', 'D') THEN
      IF has_point THEN
        PERFORM norda_ora.ora_error(1481, 'invalid number format model');
      END IF;
      has_point := true;
      session_point := c = 'D';
    ELSIF c = '$' AND NOT dollar THEN
      dollar := true;
    ELSIF pg_catalog.substr(up, i, 4) = 'EEEE' AND NOT scientific THEN
      scientific := true;
      digits_ended := true;
      i := i + 3;
    ELSIF c = 'S' AND i = n AND sign = 'auto' THEN
      sign := 'trailing';
    ELSIF pg_catalog.substr(up, i) = 'MI' AND sign = 'auto' THEN
      sign := 'mi';
      i := i + 1;
    ELSE
      PERFORM norda_ora.ora_error(1481, 'invalid number format model');
    END IF;
    i := i + 1;
  END LOOP;
  IF integer_digits + length(fraction_slots) = 0 THEN
    PERFORM norda_ora.ora_error(1481, 'invalid number format model');
  END IF;
  RETURN ROW(fill_mode, dollar, scientific, sign, integer_slots, integer_digits, first_zero, has_point,
             session_point, fraction_slots)::norda_ora.number_format;
END
$$;

-- The sign where the model puts it around an unsigned body.
CREATE OR REPLACE FUNCTION norda_ora.signed_body(sign text, fill_mode boolean, negative boolean, body text)
  RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE sign
           WHEN 'leading' THEN CASE WHEN negative THEN '-' ELSE '+' END || body
           WHEN 'trailing' THEN body || CASE WHEN negative THEN '-' ELSE '+' END
           WHEN 'mi' THEN body || CASE WHEN negative THEN '-' WHEN fill_mode THEN '' ELSE ' ' END
           ELSE CASE WHEN negative THEN '-' WHEN fill_mode THEN '' ELSE ' ' END || body
         END
$$;

-- TO_CHAR(number, model) of a model read by number_model, with the decimal and group characters
-- given (two characters, as NLS_NUMERIC_CHARACTERS). A value that does not fit gives '#' for the
-- whole width of the model plus its sign position.
CREATE OR REPLACE FUNCTION norda_ora.number_text(value numeric, m norda_ora.number_format,
                                                 numeric_characters text)
  RETURNS text LANGUAGE plpgsql IMMUTABLE STRICT AS $$
DECLARE
  v numeric := norda_ora.file_digits(value);
  negative boolean := value < 0;
  point text;
  decimals integer;
  t text;
  whole text;
  fraction text;
  exponent integer := 0;
  mantissa numeric;
  first_printed integer;
  body text := '';
  blanks integer := 0;
  slot integer := 0;
  c text;
  k integer;
  idx integer;
BEGIN
  point := CASE WHEN m.session_point THEN pg_catalog.substr(numeric_characters, 1, 1) ELSE '.' END;
  decimals := length(m.fraction_slots);
  IF v IN ('NaN', 'Infinity', '-Infinity') THEN
    RETURN repeat('#', 1 + m.dollar::integer + length(m.integer_slots) + m.has_point::integer
                       + decimals + CASE WHEN m.scientific THEN 4 ELSE 0 END);
  END IF;
  IF m.scientific THEN
    mantissa := abs(v);
    IF mantissa <> 0 THEN
      exponent := norda_ora.decimal_exponent(mantissa);
      mantissa := round(mantissa * ('1e' || -exponent)::numeric, decimals);
      IF mantissa >= 10 THEN  -- 9.99 rounded up to 10.0
        exponent := exponent + 1;
        mantissa := round(mantissa / 10, decimals);
      END IF;
    END IF;
    t := round(mantissa, decimals)::text;
    body := CASE WHEN m.dollar THEN '$' ELSE '' END || split_part(t, '.', 1);
    IF m.has_point THEN
      body := body || point || split_part(t, '.', 2);
    END IF;
    body := body || norda_ora.exponent_text(exponent);
    RETURN CASE WHEN m.fill_mode THEN '' ELSE repeat(' ', m.integer_digits - 1) END
        || norda_ora.signed_body(m.sign, m.fill_mode, negative, body);
  END IF;

  t := round(abs(v), decimals)::text;
  whole := split_part(t, '.', 1);
  IF whole = '0' THEN whole := ''; END IF;
  IF length(whole) > m.integer_digits THEN
    RETURN repeat('#', 1 + m.dollar::integer + length(m.integer_slots) + m.has_point::integer + decimals);
  END IF;
  fraction := split_part(t, '.', 2);
  IF m.fill_mode THEN
    -- Fill mode drops the trailing zeros that '9' positions would print.
    WHILE right(fraction, 1) = '0' AND pg_catalog.substr(m.fraction_slots, length(fraction), 1) = '9' LOOP
      fraction := left(fraction, -1);
    END LOOP;
  END IF;
  -- Integer positions from first_printed on are printed; a number with no digit at all shows one
  -- zero in the last integer position.
  first_printed := m.integer_digits - length(whole);
  IF m.first_zero >= 0 THEN first_printed := least(first_printed, m.first_zero); END IF;
  IF first_printed = m.integer_digits AND fraction = '' AND m.integer_digits > 0 THEN
    first_printed := m.integer_digits - 1;
  END IF;
  FOR k IN 1..length(m.integer_slots) LOOP
    c := pg_catalog.substr(m.integer_slots, k, 1);
    IF c IN ('9', '0') THEN
      IF slot >= first_printed THEN
        idx := slot - (m.integer_digits - length(whole));
        body := body || CASE WHEN idx >= 0 THEN pg_catalog.substr(whole, idx + 1, 1) ELSE '0' END;
      ELSE
        blanks := blanks + 1;
      END IF;
      slot := slot + 1;
    ELSIF slot > first_printed THEN
      body := body || CASE WHEN c = 'G' THEN pg_catalog.substr(numeric_characters, 2, 1) ELSE ',' END;
    ELSE
      blanks := blanks + 1;
    END IF;
  END LOOP;
  IF m.has_point THEN
    body := body || point || fraction;
  END IF;
  IF m.dollar THEN
    body := '$' || body;
  END IF;
  -- Oracle keeps the sign of a negative value that rounds to zero ("-0.00").
  RETURN CASE WHEN m.fill_mode THEN '' ELSE repeat(' ', blanks) END
      || norda_ora.signed_body(m.sign, m.fill_mode, negative, body);
END
$$;

-- A number from the digits, point and exponent read off a text ("-12.5e3"), as the file back end
-- reads it into a double: ORA-01426 from 1E126 on (Oracle's NUMBER stops there) and for what a
-- double cannot tell from zero.
CREATE OR REPLACE FUNCTION norda_ora.number_of_digits(ascii text) RETURNS numeric
  LANGUAGE plpgsql IMMUTABLE STRICT AS $$
DECLARE
  exponent_text text := substring(ascii FROM '[eE]([+-]?[0-9]+)$');
  exponent_digits text := pg_catalog.ltrim(pg_catalog.ltrim(exponent_text, '+-'), '0');
  mantissa numeric := pg_catalog.regexp_replace(ascii, '[eE].*$', '')::numeric;
  exponent integer := 0;
  magnitude integer;
  value numeric;
BEGIN
  IF mantissa = 0 THEN
    RETURN 0;
  END IF;
  IF length(exponent_digits) > 6 THEN
    exponent := CASE WHEN exponent_text LIKE '-%' THEN -999999 ELSE 999999 END;
  ELSIF exponent_digits <> '' THEN
    exponent := exponent_digits::integer * CASE WHEN exponent_text LIKE '-%' THEN -1 ELSE 1 END;
  END IF;
  magnitude := exponent + norda_ora.decimal_exponent(mantissa);
  IF magnitude >= 126 OR magnitude < -330 THEN
    PERFORM norda_ora.ora_error(1426, 'numeric overflow');
  END IF;
  value := mantissa * ('1e' || exponent)::numeric;
  IF abs(value) < 2.4703282292062328e-324 THEN
    PERFORM norda_ora.ora_error(1426, 'numeric overflow');
  END IF;
  RETURN norda_ora.file_digits(value);
END
$$;

-- The implicit conversion of text to number: blanks around, a sign, digits with the decimal
-- character given, an optional exponent. ORA-01722 otherwise.
CREATE OR REPLACE FUNCTION norda_ora.text_number(text_value text, decimal_character text) RETURNS numeric
  LANGUAGE plpgsql IMMUTABLE STRICT AS $$
DECLARE
  s text := pg_catalog.regexp_replace(text_value, '^\s+|\s+$', '', 'g');
  n integer := length(s);
  i integer := 1;
  ascii text := '';
  mantissa_digits integer := 0;
  exponent_digits integer := 0;
BEGIN
  IF pg_catalog.substr(s, 1, 1) IN ('+', '-') THEN
    IF pg_catalog.substr(s, 1, 1) = '-' THEN ascii := '-'; END IF;
    i := 2;
  END IF;
  WHILE pg_catalog.substr(s, i, 1) ~ '^[0-9]$' LOOP
    ascii := ascii || pg_catalog.substr(s, i, 1); i := i + 1; mantissa_digits := mantissa_digits + 1;
  END LOOP;
  IF i <= n AND pg_catalog.substr(s, i, 1) = decimal_character THEN
    ascii := ascii || '.';
    i := i + 1;
    WHILE pg_catalog.substr(s, i, 1) ~ '^[0-9]$' LOOP
      ascii := ascii || pg_catalog.substr(s, i, 1); i := i + 1; mantissa_digits := mantissa_digits + 1;
    END LOOP;
  END IF;
  IF mantissa_digits = 0 THEN
    PERFORM norda_ora.ora_error(1722, 'invalid number');
  END IF;
  IF pg_catalog.substr(s, i, 1) IN ('e', 'E') THEN
    ascii := ascii || 'e';
    i := i + 1;
    IF pg_catalog.substr(s, i, 1) IN ('+', '-') THEN
      ascii := ascii || pg_catalog.substr(s, i, 1);
      i := i + 1;
    END IF;
    WHILE pg_catalog.substr(s, i, 1) ~ '^[0-9]$' LOOP
      ascii := ascii || pg_catalog.substr(s, i, 1); i := i + 1; exponent_digits := exponent_digits + 1;
    END LOOP;
    IF exponent_digits = 0 THEN
      PERFORM norda_ora.ora_error(1722, 'invalid number');
    END IF;
  END IF;
  IF i <> n + 1 THEN
    PERFORM norda_ora.ora_error(1722, 'invalid number');
  END IF;
  RETURN norda_ora.number_of_digits(ascii);
END
$$;

-- TO_NUMBER(text, model) with the characters given; an empty model reads the text as an implicit
-- conversion does. ORA-01722 when the text does not match, ORA-01481 for a bad model.
CREATE OR REPLACE FUNCTION norda_ora.text_number(text_value text, model text, numeric_characters text)
  RETURNS numeric LANGUAGE plpgsql IMMUTABLE STRICT AS $$
DECLARE
  m record;
  s text := pg_catalog.regexp_replace(text_value, '^\s+|\s+$', '', 'g');
  n integer := length(s);
  i integer := 1;
  negative boolean := false;
  point text;
  grp text := pg_catalog.substr(numeric_characters, 2, 1);
  session_groups boolean;
  comma_groups boolean;
  ascii text := '';
  integer_digits integer := 0;
  fraction_digits integer := 0;
  exponent_digits integer := 0;
  c text;
BEGIN
  IF model = '' THEN
    RETURN norda_ora.text_number(text_value, pg_catalog.substr(numeric_characters, 1, 1));
  END IF;
  m := norda_ora.number_model(model);
  point := CASE WHEN m.session_point THEN pg_catalog.substr(numeric_characters, 1, 1) ELSE '.' END;
  session_groups := position('G' IN m.integer_slots) > 0;
  comma_groups := position(',' IN m.integer_slots) > 0;
  IF m.sign NOT IN ('trailing', 'mi') AND pg_catalog.substr(s, i, 1) IN ('-', '+') THEN
    negative := pg_catalog.substr(s, i, 1) = '-';
    i := i + 1;
  END IF;
  IF m.dollar AND pg_catalog.substr(s, i, 1) = '$' THEN
    i := i + 1;
  END IF;
  WHILE i <= n LOOP
    c := pg_catalog.substr(s, i, 1);
    IF c ~ '^[0-9]$' THEN
      ascii := ascii || c;
      integer_digits := integer_digits + 1;
    ELSIF NOT ((session_groups AND c = grp) OR (comma_groups AND c = ',')) THEN
      EXIT;
    END IF;
    i := i + 1;
  END LOOP;
  IF m.has_point AND i <= n AND pg_catalog.substr(s, i, 1) = point THEN
    ascii := ascii || '.';
    i := i + 1;
    WHILE pg_catalog.substr(s, i, 1) ~ '^[0-9]$' LOOP
      ascii := ascii || pg_catalog.substr(s, i, 1); i := i + 1; fraction_digits := fraction_digits + 1;
    END LOOP;
  END IF;
  IF integer_digits + fraction_digits = 0 OR fraction_digits > length(m.fraction_slots)
     OR (NOT m.scientific AND integer_digits > m.integer_digits) THEN
    PERFORM norda_ora.ora_error(1722, 'invalid number');
  END IF;
  IF m.scientific THEN
    IF pg_catalog.substr(s, i, 1) NOT IN ('E', 'e') THEN
      PERFORM norda_ora.ora_error(1722, 'invalid number');
    END IF;
    ascii := ascii || 'e';
    i := i + 1;
    IF pg_catalog.substr(s, i, 1) IN ('+', '-') THEN
      ascii := ascii || pg_catalog.substr(s, i, 1);
      i := i + 1;
    END IF;
    WHILE pg_catalog.substr(s, i, 1) ~ '^[0-9]$' LOOP
      ascii := ascii || pg_catalog.substr(s, i, 1); i := i + 1; exponent_digits := exponent_digits + 1;
    END LOOP;
    IF exponent_digits = 0 THEN
      PERFORM norda_ora.ora_error(1722, 'invalid number');
    END IF;
  END IF;
  IF m.sign IN ('trailing', 'mi') AND pg_catalog.substr(s, i, 1) IN ('-', '+') THEN
    negative := pg_catalog.substr(s, i, 1) = '-';
    i := i + 1;
  END IF;
  IF i <> n + 1 THEN
    PERFORM norda_ora.ora_error(1722, 'invalid number');
  END IF;
  RETURN CASE WHEN negative THEN -1 ELSE 1 END * norda_ora.number_of_digits(ascii);
END
$$;

-- --- Dates ------------------------------------------------------------------------------------

-- A lower-case name in the case its element was written in ('U', 'C' or 'L'); the server's
-- upper() may know only ASCII under its locale, so the accented letters of the names are said here.
CREATE OR REPLACE FUNCTION norda_ora.name_case(lower_name text, letter_case text) RETURNS text
  LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE letter_case
           WHEN 'U' THEN translate(upper(lower_name), 'çáéíóúâêôãõà', 'ÇÁÉÍÓÚÂÊÔÃÕÀ')
           WHEN 'C' THEN upper(left(lower_name, 1)) || pg_catalog.substr(lower_name, 2)
           ELSE lower_name
         END
$$;

-- The month and day names of a date language ('months', 'month_abbreviations', 'days' from Sunday,
-- 'day_abbreviations'), English for a language the stand-in does not know.
CREATE OR REPLACE FUNCTION norda_ora.date_names(language text, kind text) RETURNS text[]
  LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN upper(pg_catalog.regexp_replace(pg_catalog.btrim(language), '\s+', ' ', 'g'))
                   IN ('BRAZILIAN PORTUGUESE', 'PORTUGUESE') THEN
           CASE kind
             WHEN 'months' THEN ARRAY['janeiro', 'fevereiro', 'março', 'abril', 'maio', 'junho', 'julho',
                                      'agosto', 'setembro', 'outubro', 'novembro', 'dezembro']
             WHEN 'month_abbreviations' THEN ARRAY['jan', 'fev', 'mar', 'abr', 'mai', 'jun', 'jul', 'ago',
                                                   'set', 'out', 'nov', 'dez']
             WHEN 'days' THEN ARRAY['domingo', 'segunda-feira', 'terça-feira', 'quarta-feira',
                                    'quinta-feira', 'sexta-feira', 'sábado']
             ELSE ARRAY['dom', 'seg', 'ter', 'qua', 'qui', 'sex', 'sáb']
           END
         ELSE
           CASE kind
             WHEN 'months' THEN ARRAY['january', 'february', 'march', 'april', 'may', 'june', 'july',
                                      'august', 'september', 'october', 'november', 'december']
             WHEN 'month_abbreviations' THEN ARRAY['jan', 'feb', 'mar', 'apr', 'may', 'jun', 'jul', 'aug',
                                                   'sep', 'oct', 'nov', 'dec']
             WHEN 'days' THEN ARRAY['sunday', 'monday', 'tuesday', 'wednesday', 'thursday', 'friday',
                                    'saturday']
             ELSE ARRAY['sun', 'mon', 'tue', 'wed', 'thu', 'fri', 'sat']
           END
         END
$$;

-- A date model read into its elements, each as one text: 'L' and a literal, or the fill mode it is
-- under ('F' filled, 'P' padded), its letter case ('U', 'C', 'L': the case of names) and its name.
-- Elements: YYYY YYY YY Y RRRR RR MM MON MONTH DD D DDD DY DAY HH HH12 HH24 MI SS SSSSS AM PM A.M.
-- P.M. J Q, FM (which turns fill mode on and off) and FX, "quoted text", punctuation and blanks.
-- ORA-01821 for anything else. Immutable, so the server reads a constant model once per statement.
CREATE OR REPLACE FUNCTION norda_ora.date_model(model text) RETURNS text[]
  LANGUAGE plpgsql IMMUTABLE STRICT AS $$
DECLARE
  n integer := length(model);
  i integer := 1;
  c text;
  element text;
  code integer;
  quote_end integer;
  fill_mode boolean := false;
  literal text := '';
  tokens text[] := '{}';
BEGIN
  WHILE i <= n LOOP
    c := pg_catalog.substr(model, i, 1);
    IF c = '"' THEN
      quote_end := position('"' IN pg_catalog.substr(model, i + 1));
      IF quote_end = 0 THEN
        PERFORM norda_ora.ora_error(1821, 'date format not recognized');
      END IF;
      literal := literal || pg_catalog.substr(model, i + 1, quote_end - 1);
      i := i + quote_end + 1;
      CONTINUE;
    END IF;
    -- Letters and digits are elements; anything else stands for itself. Beyond ASCII, the
    -- punctuation and symbol blocks are what is neither a letter nor a digit.
    code := ascii(c);
    IF NOT (code BETWEEN 48 AND 57 OR code BETWEEN 65 AND 90 OR code BETWEEN 97 AND 122)
       AND (code < 192 AND code NOT IN (170, 178, 179, 181, 185, 186, 188, 189, 190)
            OR code IN (215, 247) OR code BETWEEN 8192 AND 11263 OR code BETWEEN 12288 AND 12351) THEN
      literal := literal || c;
      i := i + 1;
      CONTINUE;
    END IF;
    -- Two elements can both start here only when one is the start of the other: the longer is meant.
    element := substring(upper(pg_catalog.substr(model, i, 5))
                         FROM '^(SSSSS|YYYY|YYY|YY|Y|RRRR|RR|MONTH|MON|MM|MI|DDD|DD|DAY|DY|D|HH24|HH12|HH|SS'
                              '|A\.M\.|P\.M\.|AM|PM|FM|FX|J|Q)');
    IF element IS NULL THEN
      PERFORM norda_ora.ora_error(1821, 'date format not recognized');
    END IF;
    IF literal <> '' THEN
      tokens := tokens || ('L' || literal);
      literal := '';
    END IF;
    IF element = 'FM' THEN
      fill_mode := NOT fill_mode;
    ELSIF element <> 'FX' THEN
      tokens := tokens || (CASE WHEN fill_mode THEN 'F' ELSE 'P' END
                           || CASE WHEN code BETWEEN 97 AND 122 THEN 'L'
                                   WHEN ascii(pg_catalog.substr(model, i + 1, 1)) BETWEEN 97 AND 122 THEN 'C'
                                   ELSE 'U' END
                           || element);
    END IF;
    i := i + length(element);
  END LOOP;
  IF literal <> '' THEN
    tokens := tokens || ('L' || literal);
  END IF;
  RETURN tokens;
END
$$;

-- A number of a date element: as it is in fill mode, else zero-padded to its width.
CREATE OR REPLACE FUNCTION norda_ora.date_number(value integer, width integer, filled boolean) RETURNS text
  LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN filled OR length(value::text) >= width THEN value::text
              ELSE pg_catalog.lpad(value::text, width, '0') END
$$;

-- TO_CHAR(date, model) of a model read by date_model, in the date language given; NULL when
-- nothing is printed, as Oracle's empty text is.
CREATE OR REPLACE FUNCTION norda_ora.date_text(value timestamp, tokens text[], language text) RETURNS text
  LANGUAGE plpgsql IMMUTABLE STRICT AS $$
DECLARE
  -- To the millisecond, as the file's day numbers.
  t timestamp := date_trunc('milliseconds', value + interval '0.5 milliseconds');
  year integer := extract(year FROM t);
  month integer := extract(month FROM t);
  hour integer := extract(hour FROM t);
  weekday integer;  -- Sunday 0
  token text;
  element text;
  filled boolean;
  letter_case text;
  names text[];
  name text;
  out text := '';
BEGIN
  FOREACH token IN ARRAY tokens LOOP
    IF left(token, 1) = 'L' THEN
      out := out || pg_catalog.substr(token, 2);
      CONTINUE;
    END IF;
    filled := left(token, 1) = 'F';
    letter_case := pg_catalog.substr(token, 2, 1);
    element := pg_catalog.substr(token, 3);
    IF element IN ('MON', 'MONTH', 'DY', 'DAY') THEN
      weekday := extract(dow FROM t);
      names := norda_ora.date_names(language, CASE element WHEN 'MON' THEN 'month_abbreviations'
                                                           WHEN 'MONTH' THEN 'months'
                                                           WHEN 'DY' THEN 'day_abbreviations'
                                                           ELSE 'days' END);
      name := norda_ora.name_case(names[CASE WHEN element LIKE 'MON%' THEN month ELSE weekday + 1 END],
                                  letter_case);
      -- MONTH and DAY pad their names to the longest one outside fill mode.
      IF element IN ('MONTH', 'DAY') AND NOT filled THEN
        name := pg_catalog.rpad(name, (SELECT max(length(x)) FROM unnest(names) AS x));
      END IF;
      out := out || name;
      CONTINUE;
    END IF;
    out := out || CASE element
      WHEN 'YYYY' THEN norda_ora.date_number(year, 4, filled)
      WHEN 'RRRR' THEN norda_ora.date_number(year, 4, filled)
      WHEN 'YYY' THEN norda_ora.date_number(year % 1000, 3, filled)
      WHEN 'YY' THEN norda_ora.date_number(year % 100, 2, filled)
      WHEN 'RR' THEN norda_ora.date_number(year % 100, 2, filled)
      WHEN 'Y' THEN (year % 10)::text
      WHEN 'MM' THEN norda_ora.date_number(month, 2, filled)
      WHEN 'DD' THEN norda_ora.date_number(extract(day FROM t)::integer, 2, filled)
      WHEN 'D' THEN (extract(dow FROM t)::integer + 1)::text
      WHEN 'DDD' THEN norda_ora.date_number(extract(doy FROM t)::integer, 3, filled)
      WHEN 'HH' THEN norda_ora.date_number((hour + 11) % 12 + 1, 2, filled)
      WHEN 'HH12' THEN norda_ora.date_number((hour + 11) % 12 + 1, 2, filled)
      WHEN 'HH24' THEN norda_ora.date_number(hour, 2, filled)
      WHEN 'MI' THEN norda_ora.date_number(extract(minute FROM t)::integer, 2, filled)
      WHEN 'SS' THEN norda_ora.date_number(floor(extract(second FROM t))::integer, 2, filled)
      WHEN 'SSSSS' THEN norda_ora.date_number(hour * 3600 + extract(minute FROM t)::integer * 60
                                              + floor(extract(second FROM t))::integer, 5, filled)
      WHEN 'J' THEN norda_ora.date_number(pg_catalog.to_char(t, 'J')::integer, 7, filled)
      WHEN 'Q' THEN ((month - 1) / 3 + 1)::text
      WHEN 'AM' THEN norda_ora.name_case(CASE WHEN hour < 12 THEN 'am' ELSE 'pm' END, letter_case)
      WHEN 'PM' THEN norda_ora.name_case(CASE WHEN hour < 12 THEN 'am' ELSE 'pm' END, letter_case)
      ELSE norda_ora.name_case(CASE WHEN hour < 12 THEN 'a.m.' ELSE 'p.m.' END, letter_case)
    END;
  END LOOP;
  RETURN nullif(out, '');
END
$$;

-- --- TO_CHAR and TO_NUMBER ---------------------------------------------------------------------
-- Every signature that pg_catalog or orafce gives these names is given here too: a function of
-- another schema that matches exactly would win over one here that needs a cast. Empty results are
-- NULL, as all of Oracle's text is.
CREATE OR REPLACE FUNCTION norda_ora.to_char(text) RETURNS text
  LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT $1 $$;
CREATE OR REPLACE FUNCTION norda_ora.to_char(numeric) RETURNS text LANGUAGE sql STABLE AS $$
  SELECT norda_ora.number_text($1, left(norda_ora.nls_numeric_characters(), 1))
$$;
CREATE OR REPLACE FUNCTION norda_ora.to_char(numeric, text) RETURNS text LANGUAGE sql STABLE AS $$
  SELECT norda_ora.number_text($1, norda_ora.number_model($2), norda_ora.nls_numeric_characters())
$$;
CREATE OR REPLACE FUNCTION norda_ora.to_char(numeric, text, text) RETURNS text
  LANGUAGE sql STABLE AS $$
  SELECT norda_ora.number_text($1, norda_ora.number_model($2),
                               (norda_ora.nls_parameters($3, norda_ora.nls_numeric_characters(),
                                                         norda_ora.nls_date_language())).numeric_characters)
$$;
CREATE OR REPLACE FUNCTION norda_ora.to_char(timestamp) RETURNS text LANGUAGE sql STABLE AS $$
  SELECT norda_ora.date_text($1, norda_ora.date_model(norda_ora.nls_date_format()),
                             norda_ora.nls_date_language())
$$;
CREATE OR REPLACE FUNCTION norda_ora.to_char(timestamp, text) RETURNS text LANGUAGE sql STABLE AS $$
  SELECT norda_ora.date_text($1, norda_ora.date_model($2), norda_ora.nls_date_language())
$$;
CREATE OR REPLACE FUNCTION norda_ora.to_char(timestamp, text, text) RETURNS text
  LANGUAGE sql STABLE AS $$
  SELECT norda_ora.date_text($1, norda_ora.date_model($2),
                             (norda_ora.nls_parameters($3, norda_ora.nls_numeric_characters(),
                                                       norda_ora.nls_date_language())).date_language)
$$;
-- Text with a model is a number to Oracle, read with the session's decimal character.
CREATE OR REPLACE FUNCTION norda_ora.to_char(text, text) RETURNS text LANGUAGE sql STABLE AS $$
  SELECT norda_ora.to_char(norda_ora.text_number($1, left(norda_ora.nls_numeric_characters(), 1)), $2)
$$;
CREATE OR REPLACE FUNCTION norda_ora.to_char(text, text, text) RETURNS text
  LANGUAGE plpgsql STABLE STRICT AS $$
DECLARE
  numeric_characters text := (norda_ora.nls_parameters($3, norda_ora.nls_numeric_characters(),
                                                       norda_ora.nls_date_language())).numeric_characters;
BEGIN
  RETURN norda_ora.number_text(norda_ora.text_number($1, left(norda_ora.nls_numeric_characters(), 1)),
                               norda_ora.number_model($2), numeric_characters);
END
$$;

CREATE OR REPLACE FUNCTION norda_ora.to_number(text) RETURNS numeric LANGUAGE sql STABLE AS $$
  SELECT norda_ora.text_number($1, left(norda_ora.nls_numeric_characters(), 1))
$$;
CREATE OR REPLACE FUNCTION norda_ora.to_number(text, text) RETURNS numeric LANGUAGE sql STABLE AS $$
  SELECT norda_ora.text_number($1, $2, norda_ora.nls_numeric_characters())
$$;
CREATE OR REPLACE FUNCTION norda_ora.to_number(text, text, text) RETURNS numeric
  LANGUAGE sql STABLE AS $$
  SELECT norda_ora.text_number($1, $2,
                               (norda_ora.nls_parameters($3, norda_ora.nls_numeric_characters(),
                                                         norda_ora.nls_date_language())).numeric_characters)
$$;
-- A number is already one, whatever the model.
CREATE OR REPLACE FUNCTION norda_ora.to_number(numeric) RETURNS numeric
  LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT $1 $$;
CREATE OR REPLACE FUNCTION norda_ora.to_number(numeric, text) RETURNS numeric
  LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT $1 $$;
CREATE OR REPLACE FUNCTION norda_ora.to_number(numeric, text, text) RETURNS numeric
  LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT $1 $$;

-- The other types, through numeric and timestamp.
DO $$
DECLARE
  type text;
  target text;
  args text;
  k integer;
BEGIN
  FOREACH type IN ARRAY ARRAY['smallint', 'integer', 'bigint', 'real', 'double precision', 'date',
                              'timestamp with time zone'] LOOP
    target := CASE WHEN type IN ('date', 'timestamp with time zone') THEN 'timestamp' ELSE 'numeric' END;
    FOR k IN 0..2 LOOP
      args := type || repeat(', text', k);
      EXECUTE format('CREATE OR REPLACE FUNCTION norda_ora.to_char(%s) RETURNS text LANGUAGE sql STABLE '
                     'AS $f$ SELECT norda_ora.to_char($1::%s%s) $f$', args, target,
                     CASE k WHEN 0 THEN '' WHEN 1 THEN ', $2' ELSE ', $2, $3' END);
      IF target = 'numeric' THEN
        EXECUTE format('CREATE OR REPLACE FUNCTION norda_ora.to_number(%s) RETURNS numeric LANGUAGE sql '
                       'IMMUTABLE STRICT AS $f$ SELECT $1::numeric $f$', args);
      END IF;
    END LOOP;
  END LOOP;
END
$$;

-- An operand of Oracle's || as Oracle writes it: a number as TO_CHAR writes it without a model, a
-- date in the session's date format.
CREATE OR REPLACE FUNCTION norda_ora.ora_text(text) RETURNS text
  LANGUAGE sql IMMUTABLE AS $$ SELECT $1 $$;
CREATE OR REPLACE FUNCTION norda_ora.ora_text(integer) RETURNS text
  LANGUAGE sql IMMUTABLE AS $$ SELECT $1::text $$;
CREATE OR REPLACE FUNCTION norda_ora.ora_text(bigint) RETURNS text
  LANGUAGE sql IMMUTABLE AS $$ SELECT $1::text $$;
CREATE OR REPLACE FUNCTION norda_ora.ora_text(numeric) RETURNS text
  LANGUAGE sql STABLE AS $$ SELECT norda_ora.to_char($1) $$;
CREATE OR REPLACE FUNCTION norda_ora.ora_text(double precision) RETURNS text
  LANGUAGE sql STABLE AS $$ SELECT norda_ora.to_char($1::numeric) $$;
CREATE OR REPLACE FUNCTION norda_ora.ora_text(timestamp) RETURNS text
  LANGUAGE sql STABLE AS $$ SELECT norda_ora.to_char($1) $$;
-- What TO_CHAR of a number without a model was written with before (pg_catalog's to_char and a
-- swapped decimal character).
DROP FUNCTION IF EXISTS norda_ora.number_text(text);
)sql";

// Oracle's column types that the server spells otherwise. DATE keeps Oracle's seconds.
const QHash<QString, QString>& typeNames() {
    // Built on the first call and shared afterwards; nothing changes it later. The keys are upper
    // case because the front end's name parts are, so a lookup needs no folding. Just the word is
    // swapped, so a size written after it stays: NUMBER(10,2) becomes NUMERIC(10,2). RAW is the
    // exception, since BYTEA takes no size, and render drops the parenthesis after it. A type that
    // is not listed here goes to the server under the name Oracle gives it.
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
    // Two flags are enough to tell the three cases apart: all upper, all lower, or mixed. Digits,
    // underscores and other characters without case set neither flag, so they do not influence the
    // choice: NF_ITEM2 counts as all upper and becomes nf_item2, while a name with no letters at
    // all leaves both flags false and is returned as it came.
    bool upper = false;
    bool lower = false;
    for (const QChar c : name) {
        upper = upper || c.isUpper();
        lower = lower || c.isLower();
    }
    // For a name in a single case the swap undoes itself: NUMERO gives numero, and numero gives
    // NUMERO again. Both directions rely on this: serverName and renderToken fold names on the way
    // to the server, and resultColumnName folds them on the way back with the same function. A
    // change to one branch needs the matching change in the other, or result columns would stop
    // matching the names the statement used.
    if (upper && !lower)
        return name.toLower();
    if (lower && !upper)
        return name.toUpper();
    // Mixed case, such as Total, lands here. Neither side produces it by folding, so it can only
    // have been quoted, and it has to keep its exact spelling.
    return name;
}

QString quoted(const QString& name) {
    // A double quote inside the name is doubled, which is how SQL writes one within a quoted
    // identifier: a"b becomes "a""b". The replacement runs on a copy, because QString::replace
    // changes the string it is called on and the argument is const. The name must come in without
    // its surrounding quotes, or those would be doubled as well.
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// A name from the front end (upper-case parts, or a quoted part as written) as a server identifier.
QString serverName(const QString& oracleName) {
    // Each part is folded and quoted by itself, so the dots stay outside the quotes as separators:
    // NORDA.SEQ_NF becomes "norda"."seq_nf". Quoting the joined name would make one identifier
    // with a dot in it. The loop takes its parts by reference and rewrites the list in place
    // before it is joined again.
    QStringList parts = oracleName.split(u'.');
    for (QString& part : parts)
        part = quoted(swapFold(part));
    return parts.join(u'.');
}

// A sequence's name inside nextval('...'): the front end's parts are plain identifiers.
QString sequenceName(const QStringList& parts) {
    // The result stands inside a string literal, where the server parses it as an identifier of
    // its own. Lower case is the same name serverName gives a sequence when it is created, so
    // {NORDA, SEQ_NF} here and "norda"."seq_nf" in CREATE SEQUENCE mean one object. No quotes are
    // added, which is why the parts have to be plain identifiers.
    return parts.join(u'.').toLower();
}

bool isSessionTable(const QStringList& parts) {
    // Exactly a schema and a table are expected, in upper case as the front end gives them; a
    // one-part name fails the size test before parts[1] is read. The two tables named here are the
    // ones renderToken moves to pg_temp, so another per-connection table has to be added to this
    // test to be found there.
    return parts.size() == 2 && parts[0] == u"NORDA" &&
           (parts[1] == u"CLAUSULA_IN" || parts[1] == u"NORDA_SESSION");
}

bool nextIsOpenParen(const front::OracleStatement& st, int last) {
    // Blanks and comments after the token are stepped over, and the first significant token
    // decides: NVL (A, B) is a call just as NVL(A, B) is. The argument is the last token the name
    // covers, not its first, or the rest of a longer name would be looked at instead of what
    // follows it. With nothing significant left the answer is false.
    for (size_t k = static_cast<size_t>(last) + 1; k < st.tokens.size(); ++k)
        if (st.tokens[k].isSignificant())
            return st.tokens[k].text(st.text) == u"(";
    return false;
}

// The closing parentheses of sub-selects in a FROM list that Oracle lets go without an alias and the
// server (before version 16) does not: the alias goes after them.
QSet<int> unnamedSubselects(const front::OracleStatement& st) {
    // Words that may follow the closing parenthesis of a FROM item and start the next part of the
    // statement, so they cannot be read as its alias. In "FROM (SELECT ...) WHERE" the sub-select
    // has no name; in "FROM (SELECT ...) X" it has one. AS is not in the set, so ") AS X" counts
    // as named and gets no second alias. A keyword missing here would be taken for an alias, and
    // the server would then be sent an unnamed sub-select.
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
    // Takes a place in the list of significant tokens, not a token index. Past the end it gives an
    // empty string, which equals none of the words compared below, so looking ahead with k + 1
    // needs no check of its own. Looking back does need one, since k - 1 at zero would wrap
    // around. A quoted identifier keeps its quotes here, so a column named "FROM" is not mistaken
    // for the keyword.
    const auto word = [&](size_t k) {
        return k < significant.size()
                   ? st.tokens[static_cast<size_t>(significant[k])].text(st.text).toString().toUpper()
                   : QString();
    };
    // Holds token indexes into st.tokens, because render asks about each token it has just written
    // by that index.
    QSet<int> closes;
    // Per open parenthesis: whether it opened a sub-select of a FROM list; and the clause each level is in.
    std::vector<bool> fromItem;
    // The first entry is the statement outside any parenthesis, and each open parenthesis adds one
    // to both vectors. So clause has one entry more than fromItem at every step, and clause.back()
    // can be read even when no parenthesis is open. Pushing or popping one without the other would
    // break that.
    std::vector<QString> clause{QString()};
    for (size_t k = 0; k < significant.size(); ++k) {
        const QString w = word(k);
        if (w == u"(") {
            // The word before and the clause are both taken before the new level is pushed, as
            // they belong to the level the parenthesis stands in. The guard keeps a statement that
            // begins with a parenthesis from looking in front of the list.
            const QString before = k > 0 ? word(k - 1) : QString();
            // A comma separates select-list items and function arguments as well as tables, so the
            // word before the parenthesis is not enough. In "FROM A, (SELECT ...)" the level's
            // clause is FROM and the sub-select is an item; in "SELECT A, (SELECT ...) FROM B" the
            // clause is still SELECT, and the scalar sub-select must not get an alias this way.
            // JOIN does not change the clause, so "JOIN (SELECT ...)" is found inside the FROM
            // list as well.
            const bool inFrom = clause.back() == u"FROM";
            fromItem.push_back(inFrom && (before == u"FROM" || before == u"JOIN" || before == u",") &&
                               word(k + 1) == u"SELECT");
            // A new level starts with no clause. In "FROM T, F(A, (SELECT ...))" the commas within
            // F are therefore not read as commas of the FROM list. A FROM that belongs to a
            // function, as in EXTRACT(YEAR FROM D), sets the clause of the inner level alone and
            // is forgotten when its parenthesis closes.
            clause.emplace_back();
        } else if (w == u")") {
            // A closing parenthesis without an opening one is passed over. Popping here would act
            // on an empty vector, which is undefined behaviour, and would take away the outermost
            // clause entry that the rest of the loop reads.
            if (fromItem.empty())
                continue;
            // The flag is read before both levels are popped. Popping happens for ordinary
            // parentheses too, ahead of the test, so that the clause in force before the opening
            // one comes back: after "WHERE X IN (SELECT ... FROM T)" the outer level is in WHERE
            // again, not in FROM.
            const bool item = fromItem.back();
            fromItem.pop_back();
            clause.pop_back();
            if (!item)
                continue;
            const size_t next = k + 1;
            // Null when the parenthesis is the last significant token, as in "SELECT * FROM
            // (SELECT 1 FROM DUAL)". The null counts as unnamed below, so such a sub-select gets
            // an alias at the very end of the rendered text.
            const db::sql::Token* t =
                next < significant.size() ? &st.tokens[static_cast<size_t>(significant[next])] : nullptr;
            // A quoted identifier is a name whatever it spells, so (SELECT ...) "ORDER" is already
            // aliased. A plain one is a name unless it is in the keyword set. Symbols are neither,
            // so a comma or another closing parenthesis after the sub-select means it has no name.
            const bool named = t && (t->kind == TokenKind::QuotedIdentifier ||
                                     (t->kind == TokenKind::Identifier && !notAnAlias.contains(word(next))));
            if (!named)
                closes.insert(significant[k]);
        } else if (w == u"SELECT" || w == u"FROM" || w == u"WHERE" || w == u"GROUP" || w == u"ORDER" ||
                   w == u"HAVING" || w == u"SET" || w == u"VALUES" || w == u"INTO") {
            // Keeps the level's clause up to date. ORDER, GROUP, HAVING and WHERE matter because
            // they end the FROM list: in "FROM T ORDER BY A, (SELECT ...)" the comma would
            // otherwise look like one between tables, and the alias would land in the ORDER BY.
            // After UNION or MINUS the next SELECT resets the clause, so those words need no
            // entry.
            clause.back() = w;
        }
    }
    return closes;
}

// Oracle's DECODE(expr, search, result, ..., [default]) as the server's CASE, in rendered text:
// orafce's DECODE has one signature per type and finds none for a CHAR column beside literals. NULL
// matches NULL, as in Oracle.
QString withDecodeAsCase(const QString& sql) {
    // Runs on text that is already rendered, so parameters, dates and concatenations within the
    // arguments have their server form and are copied as they stand. The text is tokenized again
    // because the offsets of the original tokens no longer apply. Each call rewrites the first
    // DECODE it meets and leaves nested and later ones to recursive calls on shorter pieces of
    // text, so the recursion ends.
    const std::vector<db::sql::Token> tokens = db::sql::tokenize(sql);
    for (size_t i = 0; i < tokens.size(); ++i) {
        const db::sql::Token& t = tokens[i];
        // A string literal that contains the word has another token kind, and so has a quoted
        // identifier "DECODE"; neither is touched. The comparison ignores case because text that
        // was copied as written keeps the spelling of the statement.
        if (t.kind != TokenKind::Identifier || t.text(sql).compare(u"DECODE", Qt::CaseInsensitive) != 0)
            continue;
        // Blanks or comments may stand between the name and its parenthesis, as in DECODE (A, 1,
        // 2).
        size_t open = i + 1;
        while (open < tokens.size() && !tokens[open].isSignificant())
            ++open;
        // A DECODE without a parenthesis after it is an ordinary name, such as a column's, and the
        // search goes on with the next token. The bounds test comes first, so a text that ends in
        // the word is not read past its end.
        if (open >= tokens.size() || tokens[open].text(sql) != u"(")
            continue;
        // The arguments, split at the commas of this call's own level.
        std::vector<std::pair<qsizetype, qsizetype>> args;
        // Arguments are kept as character offsets into sql, from the first character up to but not
        // including the end. This one starts just behind the opening parenthesis; each later one
        // starts just behind the comma that ended the one before.
        qsizetype start = tokens[open].begin + 1;
        // Counts the parentheses opened inside the call and not yet closed. Zero is the call's own
        // level, the only one whose commas separate arguments: DECODE(A, 1, F(B, C), 0) has four
        // arguments, as the comma in F(B, C) is met at depth 1.
        int depth = 0;
        size_t close = open + 1;
        for (; close < tokens.size(); ++close) {
            // Only symbols are looked at, so a comma or parenthesis inside a string literal does
            // not count: DECODE(A, 1, ',', ')') splits into four arguments.
            const QStringView w = tokens[close].text(sql);
            if (tokens[close].kind != TokenKind::Symbol)
                continue;
            if (w == u"(") {
                ++depth;
            } else if (w == u")") {
                // The test uses the depth before it is lowered. At zero this parenthesis closes
                // the DECODE itself, and leaving the loop here keeps close on that token, whose
                // offset is needed for the last argument and for the rest of the text. At a higher
                // depth it closes something inside an argument and only the count goes down.
                if (depth-- == 0)
                    break;
            } else if (w == u"," && depth == 0) {
                args.emplace_back(start, tokens[close].begin);
                start = tokens[close].begin + 1;
            }
        }
        // No closing parenthesis was found, so the extent of the call is unknown and the text is
        // returned unchanged.
        if (close >= tokens.size())
            return sql;
        // The last argument has no comma behind it; the closing parenthesis ends it. Without this
        // step the default or the last result would be lost.
        args.emplace_back(start, tokens[close].begin);
        // An expression, one search and one result are the least that make a WHEN. The server has
        // a decode function of its own with two arguments, the text and its encoding, and such a
        // call has to remain a function call.
        if (args.size() < 3)
            return sql;
        // Translates DECODEs nested in the argument before it is put into the CASE, so DECODE(A,
        // 1, DECODE(B, 2, 3), 4) gives a CASE within a CASE. Surrounding blanks are trimmed.
        const auto arg = [&](size_t k) {
            return withDecodeAsCase(sql.mid(args[k].first, args[k].second - args[k].first).trimmed());
        };
        // Translated once, but its text is repeated in each WHEN. The short form, CASE expr WHEN
        // value, would write it once, yet it compares with "=", which is not true for two NULLs;
        // IS NOT DISTINCT FROM is. An expression with side effects may therefore run more than
        // once.
        const QString expr = arg(0);
        QString text = QStringLiteral("(CASE");
        size_t k = 1;
        // Takes search and result two at a time, starting behind the expression. With six
        // arguments k is 1, then 3, and stops at 5, where one argument is left over. The
        // three-value form of arg() fills all places at once, so a "%1" inside an argument, say in
        // a LIKE pattern, is not taken for a place to fill.
        for (; k + 1 < args.size(); k += 2)
            text +=
                QStringLiteral(" WHEN (%1) IS NOT DISTINCT FROM (%2) THEN %3").arg(expr, arg(k), arg(k + 1));
        // An argument left over is the default: the sixth of six, with k at 5. With five arguments
        // k also ends at 5, which equals the size, and no ELSE is written; a CASE without one
        // yields NULL, as DECODE does when nothing matches.
        if (k < args.size())
            text += QStringLiteral(" ELSE ") + arg(k);
        text += QStringLiteral(" END)");
        // The offset just behind the closing parenthesis. What lies in front of the call holds no
        // further DECODE call, since the loop has already passed over it, so just the part behind
        // it is searched again. The loop cannot simply continue, because its tokens describe the
        // text before the replacement.
        const qsizetype end = tokens[close].begin + 1;
        return sql.left(t.begin) + text + withDecodeAsCase(sql.mid(end));
    }
    // No DECODE call was found. This is where the recursion normally ends, with the piece of text
    // returned as it came.
    return sql;
}

// What render carries from one token to the next during a single statement. renderToken reads ddl
// and previous to settle words whose meaning depends on their surroundings; render alone writes
// the fields. A new one is made for each statement, so nothing leaks from one to another.
struct RenderState {
    // True for the whole statement. Inside DDL a one-part name found in typeNames is read as a
    // type wherever it stands; elsewhere that needs an AS in front of it.
    bool ddl = false;
    QString previous;    // upper-case text of the previous significant token
    // Index of the last token to leave out, itself included. Token indexes start at 0, so -1 skips
    // nothing.
    int skipUntil = -1;  // tokens of a type's size that the server's type does not take
};

// Gives the text for one note. A note may cover several tokens, from i to n.last, and the text
// returned stands for all of them, because render then moves on behind the last. Parentheses that
// open or close around the token are not written here but by render. A role that ends in break is
// copied as it was written.
QString renderToken(const front::OracleStatement& st, int i, const TokenNote& n, RenderState& state) {
    const db::sql::Token& token = st.tokens[static_cast<size_t>(i)];
    switch (n.role) {
        case TokenRole::AsWritten:
            // Oracle's "NUMERO" is the same column as NUMERO, which the server holds as numero, so
            // the quoted form has to be folded too and becomes "numero". "Total" keeps its
            // spelling. The quotes are taken off first, since quoted() adds its own and doubles
            // any it finds.
            if (token.kind == TokenKind::QuotedIdentifier)
                return quoted(swapFold(db::sql::unquoteIdentifier(token.text(st.text))));
            break;
        case TokenRole::EmptyString:
            // Oracle treats an empty string as NULL, while the server keeps the two apart: without
            // this, a column set to '' would not be found by IS NULL.
            return QStringLiteral("NULL");
        case TokenRole::Parameter:
            // The note counts parameters from 0 and the server from $1, so parameter 0 is written
            // $1. The number comes from the note and not from counting placeholders here, so the
            // values have to be bound in the front end's order.
            return u'$' + QString::number(n.parameter + 1);
        case TokenRole::Name: {
            const QString name = n.parts.join(u'.');
            // In DDL, DATE becomes TIMESTAMP(0). In other statements this happens right after AS,
            // as in CAST(X AS NUMBER), which turns into CAST(X AS NUMERIC); without that
            // condition, a column that shares its name with a type would be renamed in an ordinary
            // select. A name with two or more parts is not a type and is left alone.
            if ((state.ddl || state.previous == u"AS") && n.parts.size() == 1 && typeNames().contains(name))
                return typeNames().value(name);
            // NVL is COALESCE of two: the server's own form types a bound value by the other
            // argument, where orafce's overloaded NVL cannot choose for an untyped one.
            if (name == u"NVL" && nextIsOpenParen(st, n.last >= i ? n.last : i))
                return QStringLiteral("COALESCE");
            // Goes out without quotes. The server folds it to lower case by itself, which is what
            // swapFold would have made of an upper-case name, so quoted and unquoted mentions of
            // an object agree.
            return name;
        }
        // The parts are a schema and a name. In "CREATE INDEX NORDA.IX_A ON NORDA.A" the word
        // before the first name is INDEX, so that one is written as IX_A, while the table after ON
        // keeps its schema. The session tables are sent to pg_temp, the server's alias for the
        // connection's own temporary schema, so they have to be created there before a statement
        // uses them.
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
            // NORDA.PK_X.F is written NORDA.PK_X__F, the schema kept apart and the remaining parts
            // joined by two underscores. Oracle lets a function without arguments be called by its
            // bare name; the server would read that as a column, so empty parentheses are added.
            // When n.call is set the statement has its own parentheses, which follow as separate
            // tokens, and a second pair would be an error.
            return n.call ? name : name + QStringLiteral("()");
        }
        case TokenRole::NextValue:
            // Oracle writes the sequence first and the operation after it; the server has a
            // function that takes the name as text. The one note covers the whole of SEQ.NEXTVAL,
            // so nothing of the original spelling is printed besides this call.
            return QStringLiteral("nextval('%1')").arg(sequenceName(n.parts));
        case TokenRole::CurrentValue:
            // As with Oracle's CURRVAL, the server raises an error when this session has not yet
            // taken a value from the sequence with nextval.
            return QStringLiteral("currval('%1')").arg(sequenceName(n.parts));
        case TokenRole::Sysdate:
            // The function databaseSetup creates. It is declared STABLE and based on the
            // statement's start time, so several mentions in one statement give the same second.
            // The schema is written out, so the call does not depend on the search path and does
            // not reach another sysdate.
            return QStringLiteral("norda_ora.sysdate()");
        case TokenRole::User:
            // The user who logged on, as Oracle's USER stays after SET ROLE (current_user would not).
            return QStringLiteral("norda_ora.ora_user()");
        case TokenRole::Minus:
            // The same set operation under the server's name; both remove duplicate rows from the
            // result.
            return QStringLiteral("EXCEPT");
        case TokenRole::Division:
            // The server truncates when both operands are integers; numeric division is exact.
            return QStringLiteral("* 1.0 /");
        case TokenRole::ConcatSeparator:
            // Stands in place of the || between two operands: it closes the ora_text of the left
            // one and opens that of the right one. The opening of the first and the closing of the
            // last come from render, so A || B becomes NULLIF(CONCAT(norda_ora.ora_text(A),
            // norda_ora.ora_text(B)), ''). The three pieces have to be changed together, or the
            // parentheses no longer match.
            return QStringLiteral("), norda_ora.ora_text(");
        case TokenRole::Omitted:
            // The token itself prints nothing, but render still writes what its note opens or
            // closes, so an omitted token may be the place where a concatenation ends.
            return {};
        case TokenRole::ResultColumn:
            // Positions count from 1, as the server's do in ORDER BY, so 0 means that there is
            // none and the column is written by name.
            return n.position > 0 ? QString::number(n.position) : n.parts.join(u'.');
    }
    // Blanks and comments come through here too, along with operators, literals and keywords that
    // need no change. So the rendered statement keeps the spacing of the original, and words stay
    // apart without render adding any blanks.
    return token.text(st.text).toString();
}

// Oracle's FOR UPDATE [OF columns] [NOWAIT | WAIT n | SKIP LOCKED]. The server names tables, not
// columns, after OF: without the list it locks the rows of every table the select reads. WAIT n has
// no clause here; the session's lock timeout bounds the wait instead.
QString forUpdateText(const front::OracleStatement& st) {
    // Begins with a blank because it is appended straight to the last rendered token.
    QString text = QStringLiteral(" FOR UPDATE");
    // Starts where render stopped. Words other than the two tested are dropped, the column list
    // and WAIT n among them: FOR UPDATE OF A.X NOWAIT gives " FOR UPDATE NOWAIT". For SKIP LOCKED
    // the first word writes both, and LOCKED then passes without effect.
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
    // The order matters: the first script creates the schema norda_ora, into which the second puts
    // its functions. Orafce's type oracle.date has to exist beforehand, since the first script
    // declares a function on it. The text is converted as UTF-8 because the second script holds
    // accented month and day names. It is a series of commands, so it must be sent as a plain
    // query; a prepared statement takes just one.
    return QString::fromUtf8(kDatabaseSetup) + QString::fromUtf8(kFormatSetup);
}

QString sessionSetup() {
    // The order decides which function or operator an unqualified name reaches: norda_ora first,
    // then orafce's schema oracle, then the server's own. pg_catalog has to be named here, because
    // the server searches it before all others when the path leaves it out, and its to_char would
    // then win. The setting belongs to the connection, so each new one needs it before rendered
    // statements run on it.
    return QStringLiteral("SET search_path = norda_ora, oracle, pg_catalog, public");
}

QString render(const front::OracleStatement& st) {
    // The server wants a name for a sub-select.
    const front::LimitText limits = front::limitText(st, QStringLiteral(") AS rownum_cut"));
    RenderState state;
    state.ddl = st.kind == StatementKind::Ddl;
    const QSet<int> aliases = st.kind == StatementKind::Ddl ? QSet<int>() : unnamedSubselects(st);
    // Numbers the aliases in the order in which their sub-selects close: norda_from_1,
    // norda_from_2 and so on. Two unnamed sub-selects in one FROM list would clash under a single
    // name.
    int aliasCount = 0;
    QString out;
    out.reserve(st.text.size() + 32);
    // There is no step in the loop header, because a note may cover several tokens; each pass sets
    // i to the token behind the ones it has dealt with.
    for (int i = 0; i < st.end;) {
        const TokenNote& n = st.notes[static_cast<size_t>(i)];
        const db::sql::Token& token = st.tokens[static_cast<size_t>(i)];
        // A note that covers just its own token may hold a last that is lower than i. Taking the
        // larger of the two means that each pass moves on by at least one token, so the loop ends.
        const int last = std::max(i, n.last);
        // The size behind RAW. Nothing is written for these tokens, neither their own text nor
        // openings or closings around them.
        if (i <= state.skipUntil) {
            i = last + 1;
            continue;
        }
        // Text of the row limit goes outside what the note opens, and its counterpart further down
        // goes outside what the notes close, so the limit wraps complete expressions and never
        // cuts into one.
        out += limits.before.value(i);
        if (n.fromBefore)
            out += QStringLiteral("FROM ");
        // CONCAT skips NULLs as Oracle's || does, and NULLIF gives Oracle's NULL for an empty result;
        // each operand is written as Oracle writes it (norda_ora.ora_text). A date Oracle reads as
        // text elsewhere is written by orafce's TO_CHAR in the session's date format.
        for (int k = 0; k < n.concatOpens; ++k)
            out += QStringLiteral("NULLIF(CONCAT(norda_ora.ora_text(");
        // Opened inside the concatenation's parentheses, so a date that is the first operand of ||
        // ends up as NULLIF(CONCAT(norda_ora.ora_text(TO_CHAR(D)... and the closings further down
        // have to come in the reverse order. The name has no schema, so it is looked up along the
        // path that sessionSetup sets, with norda_ora first.
        for (int k = 0; k < n.dateTextOpens; ++k)
            out += QStringLiteral("TO_CHAR(");
        out += renderToken(st, i, n, state);
        // The span is printed as one text, yet closings, an order of NULLs, limit text or an alias
        // may be noted on any token within it. If a note covers tokens 4 to 6 and a concatenation
        // ends at token 6, looking at token 4 alone would lose the closing and leave the
        // parentheses open.
        for (int covered = i; covered <= last; ++covered) {
            const TokenNote& c = st.notes[static_cast<size_t>(covered)];
            // Date conversions close before concatenations, as they were opened after them.
            for (int k = 0; k < c.dateTextCloses; ++k)
                out += u')';
            // The counterpart of the opening above, in three steps: the first parenthesis ends the
            // last ora_text, the second ends CONCAT, and the rest supplies NULLIF's empty string
            // and ends it. A concatenation of NULLs alone thus gives NULL, where CONCAT by itself
            // would give an empty string.
            for (int k = 0; k < c.concatCloses; ++k)
                out += QStringLiteral(")), '')");
            // The server's default order of NULLs is Oracle's; said anyway, so that no setting of
            // the server can change it.
            if (c.nulls == ImpliedNulls::First)
                out += QStringLiteral(" NULLS FIRST");
            else if (c.nulls == ImpliedNulls::Last)
                out += QStringLiteral(" NULLS LAST");
            // Follows the order of NULLs, because that still belongs to the ORDER BY item: a limit
            // that wraps the select in parentheses has to close them behind the complete ORDER BY,
            // not between the item and its NULLS FIRST.
            out += limits.after.value(covered);
            // The alias goes directly behind the closing parenthesis of the sub-select, and behind
            // any limit text noted on the same token. The set is empty for DDL, so nothing is
            // added there.
            if (aliases.contains(covered))
                out += QStringLiteral(" AS norda_from_%1").arg(++aliasCount);
        }
        if (token.isSignificant()) {
            // For a name the parts the front end read are kept, joined by dots, and otherwise the
            // text of the token itself. This is Oracle's spelling and not the rendered one, which
            // is why the test for RAW below works although BYTEA has just been written. Upper case
            // lets "as" and "AS" compare alike in renderToken.
            state.previous = n.role == TokenRole::Name ? n.parts.join(u'.') : token.text(st.text).toString();
            state.previous = state.previous.toUpper();
            // RAW(n): the server's BYTEA takes no size.
            if (state.ddl && n.role == TokenRole::Name && state.previous == u"RAW") {
                // Looks from behind the name for the parenthesis of the size, past blanks and
                // comments. If something else comes first, the type was written without a size and
                // there is nothing to skip.
                size_t k = static_cast<size_t>(last) + 1;
                while (k < st.tokens.size() && !st.tokens[k].isSignificant())
                    ++k;
                if (k < st.tokens.size() && st.tokens[k].text(st.text) == u"(") {
                    // A size holds no parentheses of its own, so the first closing one ends it. In
                    // "A RAW(16) NOT NULL" the skip covers the three tokens of "(16)", and the
                    // statement goes out as "A BYTEA NOT NULL".
                    while (k < st.tokens.size() && st.tokens[k].text(st.text) != u")")
                        ++k;
                    // The closing parenthesis is part of the skip. Only the index is stored here;
                    // the main loop passes over the tokens when it reaches them.
                    state.skipUntil = static_cast<int>(k);
                }
            }
        }
        i = last + 1;
    }
    // Added behind everything else, limit text included, because the lock clause has to apply to
    // the outermost select and stand at its end.
    if (st.forUpdate)
        out += forUpdateText(st);
    // Comes last because it moves whole arguments around as text. Done earlier, it would
    // invalidate the token indexes that the notes, the limits and the aliases refer to.
    // renderToken leaves the name DECODE and its parentheses as they are, so the calls can still
    // be recognised here.
    return withDecodeAsCase(out);
}

// For the three kinds that are not rendered token by token: the SQL is built from the operands in
// st.args, whose number and order depend on the kind. Rendered holds the text and the values to
// bind with it; the sequence statements have none, because the server accepts no parameters in
// them.
Rendered renderSessionStatement(const front::OracleStatement& st) {
    const QStringList& a = st.args;
    switch (st.kind) {
        case StatementKind::CreateSequence: {
            // The operands are names and numbers the front end read; Oracle's sequences start at or
            // above their MINVALUE, 1 by default, as the server's do.
            const qint64 start = a[1].toLongLong();
            // Start and increment pass through integers, so what reaches the SQL is a number
            // printed afresh and not the text of the statement. The front end has to supply whole
            // numbers that fit into 64 bits.
            const qint64 increment = a[2].toLongLong();
            // The server refuses a start below the minimum. For START WITH 1000 the smaller of
            // 1000 and 1 is 1, the usual minimum; for START WITH -5 it is -5, and the sequence may
            // begin there. The name goes in quoted and in lower case, which is the object that the
            // nextval text of sequenceName finds.
            return {QStringLiteral("CREATE SEQUENCE %1 START WITH %2 INCREMENT BY %3 MINVALUE %4")
                        .arg(serverName(a[0]))
                        .arg(start)
                        .arg(increment)
                        .arg(std::min<qint64>(start, 1)),
                    {}};
        }
        case StatementKind::DropSequence:
            // Uses the same serverName as the creation, so both statements refer to one identifier
            // whatever case the name was written in.
            return {QStringLiteral("DROP SEQUENCE %1").arg(serverName(a[0])), {}};
        case StatementKind::CommentOn:
            // The operands are the kind, the object's name and the comment's text. They are bound
            // to the function that databaseSetup creates, which builds the COMMENT ON itself with
            // the proper quoting. It compares the kind with the upper-case words TABLE and COLUMN
            // and raises an error for others. The caller gets a SELECT with one row to discard,
            // not a command.
            return {QStringLiteral("SELECT norda_ora.comment_on($1, $2, $3)"), {a[0], a[1], a[2]}};
        default:
            // Other kinds have no form here; render is the way for queries and ordinary DDL. The
            // caller has to choose by st.kind, and a wrong choice shows as ORA-00900 instead of as
            // a statement sent half-built.
            throw OraError(900, QStringLiteral("invalid SQL statement"));
    }
}

QString resultColumnName(const QString& serverName) {
    // The way back for names the server reports: numero is given to the caller as NUMERO, as
    // Oracle would name the column, and Total stays as it is. A column that was quoted in lower
    // case in the statement was sent in upper case by renderToken, so it returns here in lower
    // case again.
    return swapFold(serverName);
}

}  // namespace erpdb::postgres
