-- The subject's latest participation start date (any IRB), MM/DD/YYYY.
CREATE PROCEDURE uspGetParticDate @SubjectId int
AS
SELECT convert('char', p.Date1, 101) AS adate, p.Irb, p.Dataset
FROM ParticipationHistory p
WHERE p.SubjectId = @SubjectId AND p.Participate = 0 AND p.Date1 IS NOT NULL
ORDER BY p.Date1 DESC, p.PartId DESC
LIMIT 1
