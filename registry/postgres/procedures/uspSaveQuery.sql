-- Keeps the description of the query that found the dataset's subjects. A
-- dataset appended to by a further query keeps both descriptions.
CREATE FUNCTION core.uspSaveQuery("@Dataset" varchar, "@Irb" varchar, "@Query" varchar)
RETURNS SETOF integer
LANGUAGE plpgsql SECURITY DEFINER SET search_path = core, tsql AS $$
BEGIN
    PERFORM core.check_irb("@Irb");
    INSERT INTO dataset AS d (Irb, Dataset, Query, CreatedBy, CreatedDate)
    VALUES ("@Irb", "@Dataset", "@Query", suser_sname(), getdate())
    ON CONFLICT (Irb, Dataset) DO UPDATE
    SET Query = CASE
                    WHEN d.Query IS NULL OR d.Query = '' THEN excluded.Query
                    WHEN strpos(d.Query, excluded.Query) > 0 THEN d.Query
                    ELSE d.Query || chr(13) || chr(10) || excluded.Query
                END;
END $$;
