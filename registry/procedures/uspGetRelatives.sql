-- The subject's relatives (siblings) with their birth dates.
CREATE PROCEDURE uspGetRelatives @id int
AS
SELECT s.SubjectId AS subjectid,
       convert('char', s.BirthDate, 101) AS BirthDate,
       r.Relationship
FROM Relatives r
JOIN Subjects s ON s.SubjectId = r.RelativeId
WHERE r.SubjectId = @id
ORDER BY r.RelativeId
