-- Feedback of a subject in the IRB for the datasets matching the pattern @Dataset
-- ('%%' = every dataset).
CREATE PROCEDURE uspLoadFeedback2 @SubjectId int, @Irb varchar(50), @Dataset varchar(100)
AS
SELECT f.FeedbackId, f.SubjectId, f.Irb, f.Dataset,
       f.Contacted, f.ExContact, f.Participate, f.ExPartic,
       convert('char', f.Date1, 101) AS Date1,
       convert('char', f.Date2, 101) AS Date2,
       f.Show, f.Appts, f.Completed, f.CallAgain, f.Lab, f.Done, f.Sessions, f.Comments
FROM feedback f
WHERE f.SubjectId = @SubjectId AND f.Irb = @Irb AND f.Dataset LIKE @Dataset
ORDER BY f.FeedbackId
