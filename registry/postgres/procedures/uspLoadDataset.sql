-- The dataset's saved query description.
CREATE FUNCTION core.uspLoadDataset("@Irb" varchar, "@Name" varchar)
RETURNS TABLE (DatasetId integer, Dataset text, Irb text, Query text, ReleaseDate text)
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = core, tsql AS $$
SELECT core.check_irb("@Irb");
SELECT d.DatasetId, d.Dataset, d.Irb, d.Query,
       convert('char', d.ReleaseDate, 101) AS ReleaseDate
FROM dataset d
WHERE d.Irb = "@Irb" AND d.Dataset = "@Name"
$$;
