-- Stores the feedback of a subject for a dataset of the IRB. A second write for
-- the same subject, IRB and dataset replaces the first (one record each). The
-- participation history that the reports count follows the feedback.
CREATE FUNCTION core.uspWriteNewFeedback("@SubjectId" integer, "@Irb" varchar, "@Dataset" varchar,
    "@Contact" integer, "@ExContact" varchar, "@Participated" integer, "@ExParticipated" varchar,
    "@Date1" varchar, "@Date2" varchar, "@Show" integer, "@Appts" integer, "@Completed" integer,
    "@Call" integer, "@Lab" varchar, "@Done" integer, "@Sessions" integer, "@Comments" varchar)
RETURNS SETOF integer
LANGUAGE plpgsql SECURITY DEFINER SET search_path = core, tsql AS $$
BEGIN
    PERFORM core.check_irb("@Irb");
    INSERT INTO feedback (SubjectId, Irb, Dataset, Contacted, ExContact, Participate, ExPartic,
                          Date1, Date2, Show, Appts, Completed, CallAgain, Lab, Done, Sessions,
                          Comments, EnteredBy, DateEntered)
    VALUES ("@SubjectId", "@Irb", "@Dataset", "@Contact", "@ExContact", "@Participated",
            "@ExParticipated", tdate("@Date1"), tdate("@Date2"), "@Show", "@Appts", "@Completed",
            "@Call", "@Lab", "@Done", "@Sessions", "@Comments", suser_sname(), getdate())
    ON CONFLICT (SubjectId, Irb, Dataset) DO UPDATE
    SET Contacted = excluded.Contacted, ExContact = excluded.ExContact,
        Participate = excluded.Participate, ExPartic = excluded.ExPartic,
        Date1 = excluded.Date1, Date2 = excluded.Date2, Show = excluded.Show,
        Appts = excluded.Appts, Completed = excluded.Completed, CallAgain = excluded.CallAgain,
        Lab = excluded.Lab, Done = excluded.Done, Sessions = excluded.Sessions,
        Comments = excluded.Comments, EnteredBy = excluded.EnteredBy,
        DateEntered = excluded.DateEntered;
    DELETE FROM ParticipationHistory
    WHERE SubjectId = "@SubjectId" AND Irb = "@Irb" AND Dataset = "@Dataset";
    INSERT INTO ParticipationHistory (SubjectId, Irb, Dataset, Participate, Date1, Date2)
    SELECT "@SubjectId", "@Irb", "@Dataset", "@Participated", tdate("@Date1"), tdate("@Date2")
    WHERE "@Participated" IN (0, 1);
END $$;
