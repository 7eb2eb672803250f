-- Returns a dataset: its subjects are no longer listed as released; the
-- dataset, its feedback and the participation history stay for the reports.
CREATE FUNCTION core.uspDeleteDataset("@Irb" varchar, "@Dataset" varchar)
RETURNS SETOF integer
LANGUAGE plpgsql SECURITY DEFINER SET search_path = core, tsql AS $$
BEGIN
    PERFORM core.check_irb("@Irb");
    UPDATE release SET ReturnDate = getdate()
    WHERE Irb = "@Irb" AND Title = "@Dataset" AND ReturnDate IS NULL;
    UPDATE dataset SET ReturnDate = getdate()
    WHERE Irb = "@Irb" AND Dataset = "@Dataset";
END $$;
