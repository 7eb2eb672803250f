-- Records the request of one subject for a dataset of the IRB. An unknown
-- subject id makes SubjectId NULL, so the insert fails and nothing is written.
CREATE FUNCTION core.uspDoRequest("@Irb" varchar, "@PersId" integer, "@SubjectId" integer,
                                  "@RequestDate" varchar, "@Title" varchar)
RETURNS SETOF integer
LANGUAGE plpgsql SECURITY DEFINER SET search_path = core, tsql AS $$
BEGIN
    PERFORM core.check_irb("@Irb");
    PERFORM core.check_person("@PersId");
    INSERT INTO dataset (Irb, Dataset, CreatedBy, CreatedDate)
    VALUES ("@Irb", "@Title", suser_sname(), getdate())
    ON CONFLICT DO NOTHING;
    INSERT INTO request (Irb, Title, SubjectId, PersId, RequestDate, Released)
    VALUES ("@Irb", "@Title", (SELECT s.SubjectId FROM Subjects s WHERE s.SubjectId = "@SubjectId"),
            "@PersId", tdate("@RequestDate"), 0);
END $$;
