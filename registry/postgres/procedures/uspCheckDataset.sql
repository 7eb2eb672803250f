-- A row when the dataset name is already used in the IRB (letter case ignored,
-- as the registry's collation does).
CREATE FUNCTION core.uspCheckDataset("@Dataset" varchar, "@Irb" varchar)
RETURNS TABLE (DatasetId integer, Dataset text, Irb text)
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = core, tsql AS $$
SELECT d.DatasetId, d.Dataset, d.Irb
FROM dataset d
WHERE d.Irb = "@Irb" AND d.Dataset = "@Dataset"
$$;
