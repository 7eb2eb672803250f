-- The subject's earlier audiograms (all but the current one), newest first.
CREATE FUNCTION core.uspGetAudHistoryTestIds("@subjectid" integer)
RETURNS TABLE (TestId integer, TDate text)
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = core, tsql AS $$
SELECT a.TestId, convert('char', a.TestDate, 101) AS TDate
FROM aud a
WHERE a.SubjectId = "@subjectid"
  AND a.TestId <> (SELECT c.TestId FROM aud c
                   WHERE c.SubjectId = "@subjectid"
                   ORDER BY c.TestDate DESC, c.TestId DESC
                   LIMIT 1)
ORDER BY a.TestDate DESC, a.TestId DESC
$$;
