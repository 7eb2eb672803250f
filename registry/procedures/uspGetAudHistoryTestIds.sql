-- The subject's earlier audiograms (all but the current one), newest first.
CREATE PROCEDURE uspGetAudHistoryTestIds @subjectid int
AS
SELECT a.TestId, convert('char', a.TestDate, 101) AS TDate
FROM aud a
WHERE a.SubjectId = @subjectid
  AND a.TestId <> (SELECT c.TestId FROM aud c
                   WHERE c.SubjectId = @subjectid
                   ORDER BY c.TestDate DESC, c.TestId DESC
                   LIMIT 1)
ORDER BY a.TestDate DESC, a.TestId DESC
