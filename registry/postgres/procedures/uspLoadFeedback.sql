-- Feedback of a subject: with @Irb and @Dataset both 'none' every record of the
-- subject (the history), otherwise the record of that IRB and dataset, with the
-- protocol's title and grant.
CREATE FUNCTION core.uspLoadFeedback("@SubjectId" integer, "@Irb" varchar, "@Dataset" varchar)
RETURNS TABLE (FeedbackId integer, SubjectId integer, Irb text, Dataset text,
               Contacted integer, ExContact text, Participate integer, ExPartic text,
               Date1 text, Date2 text, Show integer, Appts integer, Completed integer,
               CallAgain integer, Lab text, Done integer, Sessions integer, Comments text,
               ProjectTitle text, GrantNo text)
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = core, tsql AS $$
SELECT f.FeedbackId, f.SubjectId, f.Irb, f.Dataset,
       f.Contacted, f.ExContact, f.Participate, f.ExPartic,
       convert('char', f.Date1, 101) AS Date1,
       convert('char', f.Date2, 101) AS Date2,
       f.Show, f.Appts, f.Completed, f.CallAgain, f.Lab, f.Done, f.Sessions, f.Comments,
       i.ProjectTitle, i.GrantNo
FROM feedback f
LEFT JOIN Irbs i ON i.Irb = f.Irb
WHERE f.SubjectId = "@SubjectId"
  AND (("@Irb" = 'none' AND "@Dataset" = 'none') OR (f.Irb = "@Irb" AND f.Dataset = "@Dataset"))
ORDER BY f.DateEntered DESC, f.FeedbackId DESC
$$;
