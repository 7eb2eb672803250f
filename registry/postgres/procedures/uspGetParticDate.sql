-- The subject's latest participation start date (any IRB), MM/DD/YYYY.
CREATE FUNCTION core.uspGetParticDate("@SubjectId" integer)
RETURNS TABLE (adate text, Irb text, Dataset text)
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = core, tsql AS $$
SELECT convert('char', p.Date1, 101) AS adate, p.Irb, p.Dataset
FROM ParticipationHistory p
WHERE p.SubjectId = "@SubjectId" AND p.Participate = 0 AND p.Date1 IS NOT NULL
ORDER BY p.Date1 DESC, p.PartId DESC
LIMIT 1
$$;
