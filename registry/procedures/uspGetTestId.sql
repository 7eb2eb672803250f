-- The subject's current audiogram: the newest one.
CREATE PROCEDURE uspGetTestId @subjectid int
AS
SELECT TestId
FROM aud
WHERE SubjectId = @subjectid
ORDER BY TestDate DESC, TestId DESC
LIMIT 1
