-- The IRB's released datasets that are not returned, with their number of
-- subjects (c).
CREATE FUNCTION core.uspLoadDatasetbyIRB("@Irb" varchar)
RETURNS TABLE (Title text, c integer)
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = core, tsql AS $$
SELECT core.check_irb("@Irb");
SELECT r.Title, count(DISTINCT r.SubjectId)::integer AS c
FROM release r
WHERE r.Irb = "@Irb" AND r.ReturnDate IS NULL
GROUP BY r.Title
ORDER BY r.Title
$$;
