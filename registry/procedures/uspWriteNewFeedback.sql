-- Stores the feedback of a subject for a dataset of the IRB. A second write for
-- the same subject, IRB and dataset replaces the first (one record each). The
-- participation history that the reports count follows the feedback.
CREATE PROCEDURE uspWriteNewFeedback @SubjectId int, @Irb varchar(50), @Dataset varchar(100), @Contact int, @ExContact varchar(255), @Participated int, @ExParticipated varchar(255), @Date1 varchar(30), @Date2 varchar(30), @Show int, @Appts int, @Completed int, @Call int, @Lab varchar(100), @Done int, @Sessions int, @Comments varchar(1000)
AS
INSERT INTO feedback (SubjectId, Irb, Dataset, Contacted, ExContact, Participate, ExPartic,
                      Date1, Date2, Show, Appts, Completed, CallAgain, Lab, Done, Sessions,
                      Comments, EnteredBy, DateEntered)
VALUES (@SubjectId, @Irb, @Dataset, @Contact, @ExContact, @Participated, @ExParticipated,
        nullif(@Date1, ''), nullif(@Date2, ''), @Show, @Appts, @Completed, @Call, @Lab, @Done,
        @Sessions, @Comments, suser_sname(), getdate())
ON CONFLICT (SubjectId, Irb, Dataset) DO UPDATE
SET Contacted = excluded.Contacted, ExContact = excluded.ExContact,
    Participate = excluded.Participate, ExPartic = excluded.ExPartic,
    Date1 = excluded.Date1, Date2 = excluded.Date2, Show = excluded.Show,
    Appts = excluded.Appts, Completed = excluded.Completed, CallAgain = excluded.CallAgain,
    Lab = excluded.Lab, Done = excluded.Done, Sessions = excluded.Sessions,
    Comments = excluded.Comments, EnteredBy = excluded.EnteredBy,
    DateEntered = excluded.DateEntered;
DELETE FROM ParticipationHistory
WHERE SubjectId = @SubjectId AND Irb = @Irb AND Dataset = @Dataset;
INSERT INTO ParticipationHistory (SubjectId, Irb, Dataset, Participate, Date1, Date2)
SELECT @SubjectId, @Irb, @Dataset, @Participated, nullif(@Date1, ''), nullif(@Date2, '')
WHERE @Participated IN (0, 1)
