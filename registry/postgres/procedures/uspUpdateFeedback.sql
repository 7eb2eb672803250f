-- Changes the stored feedback of a subject for a dataset of the IRB, and the
-- participation history with it.
CREATE FUNCTION core.uspUpdateFeedback("@SubjectId" integer, "@Irb" varchar, "@Dataset" varchar,
    "@Contact" integer, "@ExContact" varchar, "@Participated" integer, "@ExParticipated" varchar,
    "@Date1" varchar, "@Date2" varchar, "@Show" integer, "@Appts" integer, "@Completed" integer,
    "@Call" integer, "@Lab" varchar, "@Done" integer, "@Sessions" integer, "@Comments" varchar)
RETURNS SETOF integer
LANGUAGE plpgsql SECURITY DEFINER SET search_path = core, tsql AS $$
BEGIN
    PERFORM core.check_irb("@Irb");
    UPDATE feedback
    SET Contacted = "@Contact", ExContact = "@ExContact", Participate = "@Participated",
        ExPartic = "@ExParticipated", Date1 = tdate("@Date1"), Date2 = tdate("@Date2"),
        Show = "@Show", Appts = "@Appts", Completed = "@Completed", CallAgain = "@Call", Lab = "@Lab",
        Done = "@Done", Sessions = "@Sessions", Comments = "@Comments",
        EnteredBy = suser_sname(), DateEntered = getdate()
    WHERE SubjectId = "@SubjectId" AND Irb = "@Irb" AND Dataset = "@Dataset";
    DELETE FROM ParticipationHistory
    WHERE SubjectId = "@SubjectId" AND Irb = "@Irb" AND Dataset = "@Dataset";
    INSERT INTO ParticipationHistory (SubjectId, Irb, Dataset, Participate, Date1, Date2)
    SELECT "@SubjectId", "@Irb", "@Dataset", "@Participated", tdate("@Date1"), tdate("@Date2")
    WHERE "@Participated" IN (0, 1);
END $$;
