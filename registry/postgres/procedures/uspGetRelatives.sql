-- The subject's relatives (siblings) with their birth dates.
CREATE FUNCTION core.uspGetRelatives("@id" integer)
RETURNS TABLE (subjectid integer, BirthDate text, Relationship text)
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = core, tsql AS $$
SELECT s.SubjectId AS subjectid,
       convert('char', s.BirthDate, 101) AS BirthDate,
       r.Relationship
FROM Relatives r
JOIN Subjects s ON s.SubjectId = r.RelativeId
WHERE r.SubjectId = "@id"
ORDER BY r.RelativeId
$$;
