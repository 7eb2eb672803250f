-- Changes the stored feedback of a subject for a dataset of the IRB, and the
-- participation history with it.
CREATE PROCEDURE uspUpdateFeedback @SubjectId int, @Irb varchar(50), @Dataset varchar(100), @Contact int, @ExContact varchar(255), @Participated int, @ExParticipated varchar(255), @Date1 varchar(30), @Date2 varchar(30), @Show int, @Appts int, @Completed int, @Call int, @Lab varchar(100), @Done int, @Sessions int, @Comments varchar(1000)
AS
UPDATE feedback
SET Contacted = @Contact, ExContact = @ExContact, Participate = @Participated,
    ExPartic = @ExParticipated, Date1 = nullif(@Date1, ''), Date2 = nullif(@Date2, ''),
    Show = @Show, Appts = @Appts, Completed = @Completed, CallAgain = @Call, Lab = @Lab,
    Done = @Done, Sessions = @Sessions, Comments = @Comments,
    EnteredBy = suser_sname(), DateEntered = getdate()
WHERE SubjectId = @SubjectId AND Irb = @Irb AND Dataset = @Dataset;
DELETE FROM ParticipationHistory
WHERE SubjectId = @SubjectId AND Irb = @Irb AND Dataset = @Dataset;
INSERT INTO ParticipationHistory (SubjectId, Irb, Dataset, Participate, Date1, Date2)
SELECT @SubjectId, @Irb, @Dataset, @Participated, nullif(@Date1, ''), nullif(@Date2, '')
WHERE @Participated IN (0, 1)
