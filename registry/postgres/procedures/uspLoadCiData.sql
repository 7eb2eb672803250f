-- Cochlear-implant history of one subject (durations in months).
CREATE FUNCTION core.uspLoadCiData("@SubjectId" integer)
RETURNS SETOF core.cidata
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = core, tsql AS $$
SELECT * FROM cidata WHERE SubjectId = "@SubjectId"
$$;
