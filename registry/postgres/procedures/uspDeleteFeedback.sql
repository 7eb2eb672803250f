-- Removes the feedback of a subject for a dataset of the IRB and the
-- participation it recorded.
CREATE FUNCTION core.uspDeleteFeedback("@SubjectId" integer, "@Irb" varchar, "@Dataset" varchar)
RETURNS SETOF integer
LANGUAGE plpgsql SECURITY DEFINER SET search_path = core, tsql AS $$
BEGIN
    PERFORM core.check_irb("@Irb");
    DELETE FROM feedback
    WHERE SubjectId = "@SubjectId" AND Irb = "@Irb" AND Dataset = "@Dataset";
    DELETE FROM ParticipationHistory
    WHERE SubjectId = "@SubjectId" AND Irb = "@Irb" AND Dataset = "@Dataset";
END $$;
