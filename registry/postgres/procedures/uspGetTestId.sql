-- The subject's current audiogram: the newest one.
CREATE FUNCTION core.uspGetTestId("@subjectid" integer)
RETURNS TABLE (TestId integer)
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = core, tsql AS $$
SELECT a.TestId
FROM aud a
WHERE a.SubjectId = "@subjectid"
ORDER BY a.TestDate DESC, a.TestId DESC
LIMIT 1
$$;
