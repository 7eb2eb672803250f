-- The studies the subject takes part in now; any row marks the subject as busy.
CREATE FUNCTION core.uspGetCurrentStudy("@SubjectId" integer)
RETURNS TABLE (StudyId integer, SubjectId integer, Irb text, StartDate text, EndDate text)
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = core, tsql AS $$
SELECT c.StudyId, c.SubjectId, c.Irb,
       convert('char', c.StartDate, 101) AS StartDate,
       convert('char', c.EndDate, 101) AS EndDate
FROM CurrentStudy c
WHERE c.SubjectId = "@SubjectId"
  AND (c.EndDate IS NULL OR datediff('dd', getdate(), c.EndDate) >= 0)
ORDER BY c.StudyId
$$;
