-- Releases every pending request of the dataset: one release row per subject
-- that is not already released (and not returned) in it. The audit row of the
-- release goes in first, in the same transaction, with the requested subjects
-- in the order of their requests: a release never stands without its row, even
-- when the procedure is called directly. The one row returned (Audited 1) tells
-- the program that the release is recorded.
CREATE FUNCTION core.uspDoRelease("@Irb" varchar, "@Title" varchar, "@RequestDate" varchar)
RETURNS TABLE (Audited integer)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = core, tsql AS $$
BEGIN
    PERFORM core.check_irb("@Irb");
    INSERT INTO AuditTrail (AuditTime, Login, Irb, Action, Dataset, SubjectIds)
    SELECT getdate(), suser_sname(), "@Irb", 'release', "@Title",
           string_agg(r.SubjectId::text, ',' ORDER BY r.RequestId)
    FROM request r
    WHERE r.Irb = "@Irb" AND r.Title = "@Title" AND r.Released = 0
    HAVING count(*) > 0;
    INSERT INTO release (Irb, Title, SubjectId, PersId, RequestDate, ReleaseDate)
    SELECT "@Irb", "@Title", r.SubjectId, min(r.PersId), min(r.RequestDate), tdate("@RequestDate")
    FROM request r
    WHERE r.Irb = "@Irb" AND r.Title = "@Title" AND r.Released = 0
      AND NOT EXISTS (SELECT 1 FROM release x
                      WHERE x.Irb = "@Irb" AND x.Title = "@Title"
                        AND x.SubjectId = r.SubjectId AND x.ReturnDate IS NULL)
    GROUP BY r.SubjectId
    ORDER BY min(r.RequestId);
    UPDATE request SET Released = 1
    WHERE Irb = "@Irb" AND Title = "@Title" AND Released = 0;
    UPDATE dataset SET ReleaseDate = tdate("@RequestDate"), ReturnDate = NULL
    WHERE Irb = "@Irb" AND Dataset = "@Title";
    RETURN QUERY SELECT 1;
END $$;
