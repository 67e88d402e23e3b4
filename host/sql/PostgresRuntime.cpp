// The helper functions that translated PostgreSQL text calls (schema "ora"), and the paging
// function of schema plrm. Each keeps an Oracle rule PostgreSQL does not have: '' is NULL, text
// of blanks only is no number, DATE arithmetic in days, GBK order of text.

#include "sql/OracleTranslator.h"

namespace oraql {

// Builds, without running it, the ordered list of SQL statements that sets up three schemas and
// the functions that give PostgreSQL Oracle's rules. Overloads let the argument type choose the
// behaviour: a number turned into text goes through ora.num_text, while a timestamp goes through
// ora.to_char and ora.pg_format. Text helpers such as trim, replace, substr and pad end in nullif,
// so an empty result comes back as NULL. GBK comparisons use GB18030 bytes, and the two aggregates
// are built on the pairwise functions. Both modify_columns and replace_view hand their DDL to
// keeping_views, which drops dependent views and then recreates them in reverse order.
QStringList postgresRuntimeStatements() {
    // Run these in list order: PostgreSQL by default checks a LANGUAGE sql body when it is
    // created, so num_text must precede text_of, pad precede lpad, gbk_larger precede gbk_max, and
    // last_day precede add_months. IF NOT EXISTS and OR REPLACE let the list run again on a
    // prepared database, but OR REPLACE refuses a changed return type or renamed parameter; that
    // needs a DROP first. Negative positions count from the end: ora.substr('abcdef', -3) starts
    // at 6 - 3 + 1 = 4 and gives 'def'. Month ends stick: ora.add_months on 28 February 2023 plus
    // 1 gives 31 March, through last_day.
    return {
        QStringLiteral("CREATE SCHEMA IF NOT EXISTS plrm"),
        QStringLiteral("CREATE SCHEMA IF NOT EXISTS his"),
        QStringLiteral("CREATE SCHEMA IF NOT EXISTS ora"),

        // ----- numbers ----------------------------------------------------------------------
        // As Oracle writes a number: no trailing zeros, no leading zero (.5), 15 significant
        // digits of a fraction.
        QStringLiteral(R"(CREATE OR REPLACE FUNCTION ora.num_text(v numeric) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
SELECT regexp_replace(trim_scale(CASE WHEN v <> 0 AND scale(v) > 0 AND length(trim_scale(abs(v))::text) > 16
    THEN round(v, greatest(0, 14 - floor(log(abs(v)))::int)) ELSE v END)::text, '^(-?)0\.', '\1.')
$$)"),
        QStringLiteral(R"(CREATE OR REPLACE FUNCTION ora.to_number(v text) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE t text := btrim(v, E' \t\r\n');
BEGIN
    IF t = '' THEN
        RETURN NULL;
    END IF;
    IF t !~ '^[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?$' THEN
        RAISE EXCEPTION 'invalid number: %', v USING ERRCODE = '22P02';
    END IF;
    RETURN t::numeric;
END
$$)"),
        QStringLiteral("CREATE OR REPLACE FUNCTION ora.to_number(v numeric) RETURNS numeric LANGUAGE sql "
                       "IMMUTABLE PARALLEL SAFE AS $$ SELECT v $$"),
        QStringLiteral(R"(CREATE OR REPLACE FUNCTION ora.to_number(v text, f text) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
SELECT ora.to_number(regexp_replace(v, '[,$¥\s]', '', 'g'))
$$)"),
        QStringLiteral(
            "CREATE OR REPLACE FUNCTION ora.div(a numeric, b numeric) RETURNS numeric LANGUAGE sql "
            "IMMUTABLE PARALLEL SAFE AS $$ SELECT a / b $$"),
        QStringLiteral(
            "CREATE OR REPLACE FUNCTION ora.mod(a numeric, b numeric) RETURNS numeric LANGUAGE sql "
            "IMMUTABLE PARALLEL SAFE AS $$ SELECT CASE WHEN b = 0 THEN a ELSE mod(a, b) END $$"),
        QStringLiteral("CREATE OR REPLACE FUNCTION ora.sign(a numeric) RETURNS numeric LANGUAGE sql "
                       "IMMUTABLE PARALLEL SAFE AS $$ SELECT sign(a) $$"),
        QStringLiteral("CREATE OR REPLACE FUNCTION ora.round(v numeric, d numeric DEFAULT 0) RETURNS numeric "
                       "LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT round(v, trunc(d)::int) $$"),
        QStringLiteral("CREATE OR REPLACE FUNCTION ora.trunc(v numeric, d numeric DEFAULT 0) RETURNS numeric "
                       "LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT trunc(v, trunc(d)::int) $$"),

        // ----- text -------------------------------------------------------------------------
        QStringLiteral("CREATE OR REPLACE FUNCTION ora.text_of(v text) RETURNS text LANGUAGE sql IMMUTABLE "
                       "PARALLEL SAFE AS $$ SELECT v $$"),
        QStringLiteral(
            "CREATE OR REPLACE FUNCTION ora.text_of(v numeric) RETURNS text LANGUAGE sql IMMUTABLE "
            "PARALLEL SAFE AS $$ SELECT ora.num_text(v) $$"),
        QStringLiteral("CREATE OR REPLACE FUNCTION ora.length(v text) RETURNS numeric LANGUAGE sql IMMUTABLE "
                       "PARALLEL SAFE AS $$ SELECT length(v)::numeric $$"),
        QStringLiteral("CREATE OR REPLACE FUNCTION ora.length(v numeric) RETURNS numeric LANGUAGE sql "
                       "IMMUTABLE PARALLEL SAFE AS $$ SELECT length(ora.num_text(v))::numeric $$"),
        QStringLiteral(R"(CREATE OR REPLACE FUNCTION ora.substr(s text, p numeric) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
SELECT CASE WHEN s IS NULL OR p IS NULL THEN NULL
    WHEN trunc(p) >= 0 THEN nullif(substr(s, greatest(trunc(p), 1)::int), '')
    WHEN -trunc(p) > length(s) THEN NULL
    ELSE nullif(substr(s, (length(s) + trunc(p) + 1)::int), '') END
$$)"),
        QStringLiteral(R"(CREATE OR REPLACE FUNCTION ora.substr(s text, p numeric, l numeric) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
SELECT CASE WHEN s IS NULL OR p IS NULL OR l IS NULL OR trunc(l) < 1 THEN NULL
    WHEN trunc(p) >= 0 THEN nullif(substr(s, greatest(trunc(p), 1)::int, least(trunc(l), 2147483647)::int), '')
    WHEN -trunc(p) > length(s) THEN NULL
    ELSE nullif(substr(s, (length(s) + trunc(p) + 1)::int, least(trunc(l), 2147483647)::int), '') END
$$)"),
        QStringLiteral(
            R"(CREATE OR REPLACE FUNCTION ora.instr(s text, sub text, pos numeric DEFAULT 1, occ numeric DEFAULT 1)
RETURNS numeric LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    i int;
    n int := 0;
    p int;
    ls int;
    lsub int;
BEGIN
    IF s IS NULL OR sub IS NULL OR pos IS NULL OR occ IS NULL THEN
        RETURN NULL;
    END IF;
    p := trunc(pos);
    IF occ < 1 OR p = 0 THEN
        RETURN 0;
    END IF;
    ls := length(s);
    lsub := length(sub);
    IF p > 0 THEN
        i := p;
        WHILE i + lsub - 1 <= ls LOOP
            IF substr(s, i, lsub) = sub THEN
                n := n + 1;
                IF n = occ THEN
                    RETURN i;
                END IF;
            END IF;
            i := i + 1;
        END LOOP;
    ELSE
        i := least(ls + p + 1, ls - lsub + 1);
        WHILE i >= 1 LOOP
            IF substr(s, i, lsub) = sub THEN
                n := n + 1;
                IF n = occ THEN
                    RETURN i;
                END IF;
            END IF;
            i := i - 1;
        END LOOP;
    END IF;
    RETURN 0;
END
$$)"),
        QStringLiteral(
            "CREATE OR REPLACE FUNCTION ora.trim(s text, c text DEFAULT ' ') RETURNS text LANGUAGE sql "
            "IMMUTABLE PARALLEL SAFE AS $$ SELECT nullif(btrim(s, c), '') $$"),
        QStringLiteral(
            "CREATE OR REPLACE FUNCTION ora.ltrim(s text, c text DEFAULT ' ') RETURNS text LANGUAGE sql "
            "IMMUTABLE PARALLEL SAFE AS $$ SELECT nullif(ltrim(s, c), '') $$"),
        QStringLiteral(
            "CREATE OR REPLACE FUNCTION ora.rtrim(s text, c text DEFAULT ' ') RETURNS text LANGUAGE sql "
            "IMMUTABLE PARALLEL SAFE AS $$ SELECT nullif(rtrim(s, c), '') $$"),
        QStringLiteral(
            "CREATE OR REPLACE FUNCTION ora.replace(s text, a text) RETURNS text LANGUAGE sql "
            "IMMUTABLE PARALLEL SAFE AS $$ SELECT nullif(CASE WHEN a IS NULL THEN s ELSE replace(s, a, "
            "'') END, '') $$"),
        QStringLiteral(
            "CREATE OR REPLACE FUNCTION ora.replace(s text, a text, b text) RETURNS text LANGUAGE sql "
            "IMMUTABLE PARALLEL SAFE AS $$ SELECT nullif(CASE WHEN a IS NULL THEN s ELSE replace(s, a, "
            "coalesce(b, '')) END, '') $$"),
        // LPAD and RPAD count display columns: East Asian wide characters take two.
        QStringLiteral(R"(CREATE OR REPLACE FUNCTION ora.char_width(c text) RETURNS int
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
SELECT CASE WHEN ascii(c) BETWEEN 4352 AND 4447 OR ascii(c) BETWEEN 11904 AND 42191
    OR ascii(c) BETWEEN 44032 AND 55203 OR ascii(c) BETWEEN 63744 AND 64255 OR ascii(c) BETWEEN 65072 AND 65103
    OR ascii(c) BETWEEN 65280 AND 65376 OR ascii(c) BETWEEN 65504 AND 65510 OR ascii(c) BETWEEN 131072 AND 262141
    THEN 2 ELSE 1 END
$$)"),
        QStringLiteral(
            R"(CREATE OR REPLACE FUNCTION ora.pad(s text, n numeric, f text, on_left boolean) RETURNS text
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    width int;
    body text := '';
    used int := 0;
    fill text := '';
    i int;
    w int;
BEGIN
    IF s IS NULL OR n IS NULL OR f IS NULL OR f = '' THEN
        RETURN NULL;
    END IF;
    width := trunc(n);
    IF width <= 0 THEN
        RETURN NULL;
    END IF;
    FOR i IN 1 .. length(s) LOOP
        w := ora.char_width(substr(s, i, 1));
        EXIT WHEN used + w > width;
        body := body || substr(s, i, 1);
        used := used + w;
    END LOOP;
    i := 0;
    WHILE used < width LOOP
        w := ora.char_width(substr(f, i % length(f) + 1, 1));
        EXIT WHEN used + w > width;
        fill := fill || substr(f, i % length(f) + 1, 1);
        used := used + w;
        i := i + 1;
    END LOOP;
    RETURN nullif(CASE WHEN on_left THEN fill || body ELSE body || fill END, '');
END
$$)"),
        QStringLiteral(
            "CREATE OR REPLACE FUNCTION ora.lpad(s text, n numeric, f text DEFAULT ' ') RETURNS text "
            "LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT ora.pad(s, n, f, true) $$"),
        QStringLiteral(
            "CREATE OR REPLACE FUNCTION ora.rpad(s text, n numeric, f text DEFAULT ' ') RETURNS text "
            "LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT ora.pad(s, n, f, false) $$"),
        // Text in GBK order: the larger and smaller of two, and the aggregates over them.
        QStringLiteral(R"(CREATE OR REPLACE FUNCTION ora.gbk_larger(a text, b text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
SELECT CASE WHEN a IS NULL THEN b WHEN b IS NULL THEN a
    WHEN convert_to(b, 'GB18030') > convert_to(a, 'GB18030') THEN b ELSE a END
$$)"),
        QStringLiteral(R"(CREATE OR REPLACE FUNCTION ora.gbk_smaller(a text, b text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
SELECT CASE WHEN a IS NULL THEN b WHEN b IS NULL THEN a
    WHEN convert_to(b, 'GB18030') < convert_to(a, 'GB18030') THEN b ELSE a END
$$)"),
        QStringLiteral(
            "CREATE OR REPLACE AGGREGATE ora.gbk_max(text) (SFUNC = ora.gbk_larger, STYPE = text)"),
        QStringLiteral(
            "CREATE OR REPLACE AGGREGATE ora.gbk_min(text) (SFUNC = ora.gbk_smaller, STYPE = text)"),
        // greatest and least are NULL when any argument is.
        QStringLiteral(R"(CREATE OR REPLACE FUNCTION ora.gbk_greatest(VARIADIC v text[]) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
SELECT CASE WHEN array_position(v, NULL) IS NOT NULL THEN NULL ELSE (SELECT ora.gbk_max(x) FROM unnest(v) x) END
$$)"),
        QStringLiteral(R"(CREATE OR REPLACE FUNCTION ora.gbk_least(VARIADIC v text[]) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
SELECT CASE WHEN array_position(v, NULL) IS NOT NULL THEN NULL ELSE (SELECT ora.gbk_min(x) FROM unnest(v) x) END
$$)"),
        QStringLiteral(
            R"(CREATE OR REPLACE FUNCTION ora.greatest(VARIADIC v anycompatiblearray) RETURNS anycompatible
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
SELECT CASE WHEN array_position(v, NULL) IS NOT NULL THEN NULL ELSE (SELECT max(x) FROM unnest(v) x) END
$$)"),
        QStringLiteral(
            R"(CREATE OR REPLACE FUNCTION ora.least(VARIADIC v anycompatiblearray) RETURNS anycompatible
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
SELECT CASE WHEN array_position(v, NULL) IS NOT NULL THEN NULL ELSE (SELECT min(x) FROM unnest(v) x) END
$$)"),

        // ----- dates ------------------------------------------------------------------------
        // Oracle's format models as PostgreSQL reads them: RR is the two-digit year.
        QStringLiteral(R"(CREATE OR REPLACE FUNCTION ora.pg_format(f text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
SELECT regexp_replace(f, 'RR', 'YY', 'gi')
$$)"),
        // The fields a format model reads (quoted text left out), and the runs of digits and
        // letters of a text: a text with more of them than its format reads is refused, as
        // Oracle refuses it; fewer is Oracle's leniency (trailing time fields may be left out).
        QStringLiteral(R"(CREATE OR REPLACE FUNCTION ora.format_fields(f text) RETURNS int
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
SELECT count(*)::int FROM regexp_matches(regexp_replace(upper(f), '"[^"]*"', ' ', 'g'),
    'SYYYY|YYYY|RRRR|YYY|YY|RR|Y|MONTH|MON|MM|RM|DDD|DD|DAY|DY|D|HH24|HH12|HH|MI|SSSSS|SS|FF[1-9]?|AM|PM|A\.M\.|P\.M\.|J|Q|WW|IW|W', 'g')
$$)"),
        QStringLiteral(
            R"(CREATE OR REPLACE FUNCTION ora.to_date(v text, f text DEFAULT 'YYYY-MM-DD HH24:MI:SS')
RETURNS timestamp(0) LANGUAGE plpgsql STABLE PARALLEL SAFE AS $$
BEGIN
    IF v IS NULL OR f IS NULL OR btrim(v) = '' THEN
        RETURN NULL;
    END IF;
    IF (SELECT count(*) FROM regexp_matches(v, '[0-9]+|[A-Za-z]+', 'g')) > ora.format_fields(f) THEN
        RAISE EXCEPTION 'the format ends before the whole text was read: %', v USING ERRCODE = '22007';
    END IF;
    RETURN to_timestamp(btrim(v), ora.pg_format(f))::timestamp(0);
END
$$)"),
        QStringLiteral("CREATE OR REPLACE FUNCTION ora.to_date(v timestamp, f text DEFAULT NULL) RETURNS "
                       "timestamp(0) LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT v::timestamp(0) $$"),
        QStringLiteral(
            "CREATE OR REPLACE FUNCTION ora.to_char(v timestamp, f text DEFAULT 'DD-MON-YY') RETURNS "
            "text LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT nullif(to_char(v, ora.pg_format(f)), "
            "'') $$"),
        QStringLiteral(
            "CREATE OR REPLACE FUNCTION ora.to_char(v numeric) RETURNS text LANGUAGE sql IMMUTABLE "
            "PARALLEL SAFE AS $$ SELECT ora.num_text(v) $$"),
        QStringLiteral("CREATE OR REPLACE FUNCTION ora.to_char(v numeric, f text) RETURNS text LANGUAGE sql "
                       "STABLE PARALLEL SAFE AS $$ SELECT nullif(to_char(v, f), '') $$"),
        QStringLiteral("CREATE OR REPLACE FUNCTION ora.to_char(v text) RETURNS text LANGUAGE sql IMMUTABLE "
                       "PARALLEL SAFE AS $$ SELECT v $$"),
        QStringLiteral(
            "CREATE OR REPLACE FUNCTION ora.to_char(v text, f text) RETURNS text LANGUAGE sql STABLE "
            "PARALLEL SAFE AS $$ SELECT nullif(to_char(ora.to_number(v), f), '') $$"),
        QStringLiteral("CREATE OR REPLACE FUNCTION ora.text_of(v timestamp) RETURNS text LANGUAGE sql STABLE "
                       "PARALLEL SAFE AS $$ SELECT ora.to_char(v) $$"),
        QStringLiteral("CREATE OR REPLACE FUNCTION ora.add_days(d timestamp, n numeric) RETURNS timestamp(0) "
                       "LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT (d + make_interval(secs => n * "
                       "86400))::timestamp(0) $$"),
        QStringLiteral(
            "CREATE OR REPLACE FUNCTION ora.days_between(a timestamp, b timestamp) RETURNS numeric "
            "LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT extract(epoch FROM (a - b)) / 86400 $$"),
        QStringLiteral(R"(CREATE OR REPLACE FUNCTION ora.last_day(d timestamp) RETURNS timestamp(0)
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
SELECT (date_trunc('month', d) + interval '1 month - 1 day' + (d - date_trunc('day', d)))::timestamp(0)
$$)"),
        QStringLiteral(
            R"(CREATE OR REPLACE FUNCTION ora.add_months(d timestamp, n numeric) RETURNS timestamp(0)
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
SELECT CASE WHEN d IS NULL OR n IS NULL THEN NULL
    WHEN d::date = (date_trunc('month', d) + interval '1 month - 1 day')::date
        THEN ora.last_day(d + make_interval(months => trunc(n)::int))
    ELSE (d + make_interval(months => trunc(n)::int))::timestamp(0) END
$$)"),
        QStringLiteral(
            R"(CREATE OR REPLACE FUNCTION ora.months_between(a timestamp, b timestamp) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
SELECT CASE WHEN a IS NULL OR b IS NULL THEN NULL
    WHEN extract(day FROM a) = extract(day FROM b)
        OR (a::date = ora.last_day(a)::date AND b::date = ora.last_day(b)::date)
        THEN (extract(year FROM a) - extract(year FROM b)) * 12 + extract(month FROM a) - extract(month FROM b)
    ELSE (extract(year FROM a) - extract(year FROM b)) * 12 + extract(month FROM a) - extract(month FROM b)
        + (extract(day FROM a) - extract(day FROM b)
           + (extract(epoch FROM a::time) - extract(epoch FROM b::time)) / 86400) / 31 END
$$)"),
        QStringLiteral(
            R"(CREATE OR REPLACE FUNCTION ora.trunc(d timestamp, unit text DEFAULT 'DD') RETURNS timestamp(0)
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE u text := upper(btrim(unit));
BEGIN
    IF d IS NULL OR unit IS NULL THEN
        RETURN NULL;
    END IF;
    RETURN CASE
        WHEN u IN ('DD', 'DDD', 'J') THEN date_trunc('day', d)
        WHEN u IN ('MM', 'MON', 'MONTH', 'RM') THEN date_trunc('month', d)
        WHEN u IN ('YYYY', 'YYY', 'YY', 'Y', 'YEAR', 'SYYYY', 'SYEAR') THEN date_trunc('year', d)
        WHEN u = 'Q' THEN date_trunc('quarter', d)
        WHEN u IN ('HH', 'HH12', 'HH24') THEN date_trunc('hour', d)
        WHEN u = 'MI' THEN date_trunc('minute', d)
        WHEN u IN ('IW') THEN date_trunc('week', d)
        WHEN u IN ('D', 'DY', 'DAY') THEN date_trunc('day', d) - make_interval(days => extract(dow FROM d)::int)
        ELSE NULL END;
END
$$)"),
        QStringLiteral(
            R"(CREATE OR REPLACE FUNCTION ora.round(d timestamp, unit text DEFAULT 'DD') RETURNS timestamp(0)
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE u text := upper(btrim(unit));
BEGIN
    IF d IS NULL OR unit IS NULL THEN
        RETURN NULL;
    END IF;
    RETURN CASE
        WHEN u IN ('DD', 'DDD', 'J') THEN date_trunc('day', d + interval '12 hours')
        WHEN u IN ('MM', 'MON', 'MONTH', 'RM') THEN date_trunc('month', d + interval '15 days')
        WHEN u IN ('YYYY', 'YYY', 'YY', 'Y', 'YEAR') THEN date_trunc('year', d + interval '6 months')
        WHEN u IN ('HH', 'HH12', 'HH24') THEN date_trunc('hour', d + interval '30 minutes')
        WHEN u = 'MI' THEN date_trunc('minute', d + interval '30 seconds')
        ELSE ora.trunc(d, unit) END;
END
$$)"),

        // ----- schema -----------------------------------------------------------------------
        // A change of a table or view keeps the views that read it, as Oracle does: they are
        // dropped (the deepest first), the statements run, and the views made again from their
        // definitions.
        QStringLiteral(R"(CREATE OR REPLACE FUNCTION ora.keeping_views(t regclass, ddl text[]) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    r record;
    defs text[] := '{}';
    s text;
    i int;
BEGIN
    FOR r IN
        WITH RECURSIVE deps(oid, lvl) AS (
            SELECT DISTINCT v.oid, 1 FROM pg_depend d JOIN pg_rewrite rw ON rw.oid = d.objid
                JOIN pg_class v ON v.oid = rw.ev_class
                WHERE d.refobjid = t AND v.oid <> t AND v.relkind = 'v'
            UNION
            SELECT DISTINCT v.oid, deps.lvl + 1 FROM deps JOIN pg_depend d ON d.refobjid = deps.oid
                JOIN pg_rewrite rw ON rw.oid = d.objid JOIN pg_class v ON v.oid = rw.ev_class
                WHERE v.oid <> deps.oid AND v.relkind = 'v' AND deps.lvl < 64)
        SELECT oid, max(lvl) AS lvl FROM deps GROUP BY oid ORDER BY max(lvl) DESC
    LOOP
        defs := defs || format('CREATE VIEW %s AS %s', r.oid::regclass, pg_get_viewdef(r.oid));
        EXECUTE format('DROP VIEW %s', r.oid::regclass);
    END LOOP;
    FOREACH s IN ARRAY ddl LOOP
        EXECUTE s;
    END LOOP;
    FOR i IN REVERSE coalesce(array_length(defs, 1), 0) .. 1 LOOP
        EXECUTE defs[i];
    END LOOP;
END
$$)"),
        QStringLiteral(R"(CREATE OR REPLACE FUNCTION ora.modify_columns(t regclass, ddl text) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM ora.keeping_views(t, ARRAY[ddl]);
END
$$)"),
        // CREATE OR REPLACE VIEW takes the new text whatever its columns, as Oracle does; the
        // server's own replaces a view only when its columns stay as they were.
        QStringLiteral(R"(CREATE OR REPLACE FUNCTION ora.replace_view(v text, ddl text) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    old regclass := to_regclass(v);
BEGIN
    IF old IS NULL OR (SELECT relkind FROM pg_class WHERE oid = old) <> 'v' THEN
        EXECUTE ddl;
    ELSE
        PERFORM ora.keeping_views(old, ARRAY[format('DROP VIEW %s', old), ddl]);
    END IF;
END
$$)"),

        // ----- paging -----------------------------------------------------------------------
        // The ids of one page of a query (already PostgreSQL text), in the query's order, as a
        // comma-separated text; empty for page 0, an empty page or a page past the end.
        QStringLiteral(
            R"(CREATE OR REPLACE FUNCTION plrm.getpagerowids(q text, page_size numeric, page_no numeric, id_column text)
RETURNS text LANGUAGE plpgsql AS $$
DECLARE
    ids text;
    col text := btrim(id_column);
BEGIN
    IF col IS NULL OR col !~ '^[A-Za-z_][A-Za-z0-9_$#]*$' THEN
        RAISE EXCEPTION 'GETPAGEROWIDS: the id column is not a column name';
    END IF;
    IF page_size IS NULL OR page_no IS NULL OR page_size <= 0 OR page_no <= 0 THEN
        RETURN '';
    END IF;
    EXECUTE format('SELECT string_agg(v, '','' ORDER BY n) FROM (SELECT (SELECT e.value FROM json_each_text(row_to_json(s)) e WHERE upper(e.key) = upper(%L) LIMIT 1) AS v, row_number() OVER () AS n FROM (%s) s LIMIT %s OFFSET %s) page',
                   col, q, trunc(page_size), trunc((page_no - 1) * page_size))
        INTO ids;
    RETURN coalesce(ids, '');
END
$$)"),
    };
}

} // namespace oraql
