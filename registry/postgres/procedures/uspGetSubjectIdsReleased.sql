-- The subjects released in the dataset on or after @Date and not returned, in
-- the order of their release.
CREATE FUNCTION core.uspGetSubjectIdsReleased("@Irb" varchar, "@Name" varchar, "@Date" varchar)
RETURNS TABLE (SubjectId integer, ReleaseDate text)
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = core, tsql AS $$
SELECT core.check_irb("@Irb");
SELECT r.SubjectId, convert('char', r.ReleaseDate, 101) AS ReleaseDate
FROM release r
WHERE r.Irb = "@Irb" AND r.Title = "@Name" AND r.ReturnDate IS NULL
  AND (r.ReleaseDate IS NULL OR r.ReleaseDate >= tdate("@Date"))
ORDER BY r.ReleaseId
$$;
