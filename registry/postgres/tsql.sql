-- The "tsql" schema of a PostgreSQL registry: the SQL Server functions that the
-- program's statements call, so that they run as written. Every connection of
-- the program has it on its search path after its own schema (core or aud).
-- The date-part word of datediff(mm, ...) and the type word of convert(char, ...)
-- reach these functions as texts: the client quotes them, as PostgreSQL would
-- read a bare word as a column.
CREATE SCHEMA tsql;

-- Texts compared without regard to letter case, as the registry's SQL Server
-- collation does (IRB numbers, dataset titles, user names).
CREATE COLLATION tsql.nocase (provider = icu, locale = 'und-u-ks-level2', deterministic = false);

-- The local date and time, to the second.
CREATE FUNCTION tsql.getdate() RETURNS timestamp(0)
LANGUAGE sql STABLE AS $$ SELECT localtimestamp(0) $$;

-- The login of the session.
CREATE FUNCTION tsql.suser_sname() RETURNS text
LANGUAGE sql STABLE AS $$ SELECT session_user::text $$;

-- The number of part boundaries crossed from a to b, as SQL Server counts them.
-- One SQL expression, so that the planner inlines it into the statement and
-- folds the part word away: a query computes it for every joined row.
CREATE FUNCTION tsql.datediff_unknown(part text) RETURNS integer
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    RAISE EXCEPTION '''%'' is not a recognized datediff option.', part;
END $$;

CREATE FUNCTION tsql.datediff(part text, a timestamp, b timestamp) RETURNS integer
LANGUAGE sql IMMUTABLE AS $$
SELECT CASE
    WHEN lower(part) IN ('yy', 'yyyy', 'year') THEN
        extract(year FROM b)::integer - extract(year FROM a)::integer
    WHEN lower(part) IN ('qq', 'q', 'quarter') THEN
        (extract(year FROM b)::integer - extract(year FROM a)::integer) * 4
        + extract(quarter FROM b)::integer - extract(quarter FROM a)::integer
    WHEN lower(part) IN ('mm', 'm', 'month') THEN
        (extract(year FROM b)::integer - extract(year FROM a)::integer) * 12
        + extract(month FROM b)::integer - extract(month FROM a)::integer
    WHEN lower(part) IN ('dd', 'd', 'day') THEN b::date - a::date
    WHEN lower(part) IN ('hh', 'hour') THEN
        (b::date - a::date) * 24 + extract(hour FROM b)::integer - extract(hour FROM a)::integer
    WHEN lower(part) IN ('mi', 'n', 'minute') THEN
        ((b::date - a::date) * 24 + extract(hour FROM b)::integer - extract(hour FROM a)::integer) * 60
        + extract(minute FROM b)::integer - extract(minute FROM a)::integer
    WHEN lower(part) IN ('ss', 's', 'second') THEN
        (((b::date - a::date) * 24 + extract(hour FROM b)::integer - extract(hour FROM a)::integer) * 60
         + extract(minute FROM b)::integer - extract(minute FROM a)::integer) * 60
        + extract(second FROM b)::integer - extract(second FROM a)::integer
    ELSE tsql.datediff_unknown(part)
END
$$;

-- The length n of "char(n)" / "varchar(n)", 30 without one (SQL Server's default).
CREATE FUNCTION tsql.type_length(type text) RETURNS integer
LANGUAGE sql IMMUTABLE AS $$
    SELECT coalesce((regexp_match(type, '\((\d+)\)'))[1]::integer, 30)
$$;

-- A date/time converted to text in style 101 "MM/DD/YYYY", 100 or 0
-- "Mon dd yyyy hh:miAM", 23 "YYYY-MM-DD" or 120 "YYYY-MM-DD HH:MM:SS", cut to
-- the type's length and never padded. NULL stays NULL.
CREATE FUNCTION tsql.convert(type text, value timestamp, style integer) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    t text;
BEGIN
    IF value IS NULL THEN
        RETURN NULL;
    END IF;
    IF lower(type) !~ '^n?(var)?char' THEN
        RAISE EXCEPTION 'Conversion of a date to % is not supported.', type;
    END IF;
    t := CASE style
         WHEN 101 THEN to_char(value, 'MM/DD/YYYY')
         WHEN 23 THEN to_char(value, 'YYYY-MM-DD')
         WHEN 120 THEN to_char(value, 'YYYY-MM-DD HH24:MI:SS')
         WHEN 100 THEN to_char(value, 'Mon ') || lpad(extract(day FROM value)::text, 2)
                       || to_char(value, ' YYYY ') || lpad(to_char(value, 'FMHH12'), 2)
                       || to_char(value, ':MIAM')
         WHEN 0 THEN to_char(value, 'Mon ') || lpad(extract(day FROM value)::text, 2)
                     || to_char(value, ' YYYY ') || lpad(to_char(value, 'FMHH12'), 2)
                     || to_char(value, ':MIAM')
         ELSE to_char(value, 'YYYY-MM-DD HH24:MI:SS')
         END;
    RETURN left(t, tsql.type_length(type));
END $$;

-- Any other value converted to text, cut to the type's length.
CREATE FUNCTION tsql.convert(type text, value text, style integer) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT left(value, tsql.type_length(type))
$$;

-- A date or date/time text of the program ("M/D/YYYY", "MM/DD/YYYY h:mm AM",
-- "YYYY-MM-DD", ...) as a timestamp; an empty text is NULL. Anything else is
-- refused with SQL Server's message.
CREATE FUNCTION tsql.tdate(value text) RETURNS timestamp(0)
LANGUAGE plpgsql STABLE SET datestyle = 'ISO, MDY' AS $$
BEGIN
    IF value IS NULL OR btrim(value) = '' THEN
        RETURN NULL;
    END IF;
    RETURN value::timestamp(0);
EXCEPTION WHEN datetime_field_overflow OR invalid_datetime_format OR invalid_parameter_value THEN
    RAISE EXCEPTION 'Conversion failed when converting date and/or time from character string.'
        USING ERRCODE = '22007';
END $$;
