-- Feedback of a subject in the IRB for the datasets matching the pattern @Dataset
-- ('%%' = every dataset). The pattern ignores letter case, as the names do.
CREATE FUNCTION core.uspLoadFeedback2("@SubjectId" integer, "@Irb" varchar, "@Dataset" varchar)
RETURNS TABLE (FeedbackId integer, SubjectId integer, Irb text, Dataset text,
               Contacted integer, ExContact text, Participate integer, ExPartic text,
               Date1 text, Date2 text, Show integer, Appts integer, Completed integer,
               CallAgain integer, Lab text, Done integer, Sessions integer, Comments text)
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = core, tsql AS $$
SELECT core.check_irb("@Irb");
SELECT f.FeedbackId, f.SubjectId, f.Irb, f.Dataset,
       f.Contacted, f.ExContact, f.Participate, f.ExPartic,
       convert('char', f.Date1, 101) AS Date1,
       convert('char', f.Date2, 101) AS Date2,
       f.Show, f.Appts, f.Completed, f.CallAgain, f.Lab, f.Done, f.Sessions, f.Comments
FROM feedback f
WHERE f.SubjectId = "@SubjectId" AND f.Irb = "@Irb"
  AND f.Dataset COLLATE "C" ILIKE "@Dataset"
ORDER BY f.FeedbackId
$$;
