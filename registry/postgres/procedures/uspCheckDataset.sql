-- A row when the dataset name is already used in the IRB (letter case ignored,
-- as the registry's collation does). Inside a request's transaction it first
-- takes the transaction's lock on the IRB and the lower-cased name: a second
-- request for the same name waits here until the first has committed or rolled
-- back, and then sees its dataset; requests for other names never wait.
CREATE FUNCTION core.uspCheckDataset("@Dataset" varchar, "@Irb" varchar)
RETURNS TABLE (DatasetId integer, Dataset text, Irb text)
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = core, tsql AS $$
#variable_conflict use_column
BEGIN
    PERFORM core.check_irb("@Irb");
    PERFORM pg_advisory_xact_lock(hashtext(lower("@Irb")), hashtext(lower("@Dataset")));
    RETURN QUERY
    SELECT d.DatasetId, d.Dataset::text, d.Irb::text
    FROM dataset d
    WHERE d.Irb = "@Irb" AND d.Dataset = "@Dataset";
END $$;
