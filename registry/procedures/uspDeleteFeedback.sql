-- Removes the feedback of a subject for a dataset of the IRB and the
-- participation it recorded.
CREATE PROCEDURE uspDeleteFeedback @SubjectId int, @Irb varchar(50), @Dataset varchar(100)
AS
DELETE FROM feedback
WHERE SubjectId = @SubjectId AND Irb = @Irb AND Dataset = @Dataset;
DELETE FROM ParticipationHistory
WHERE SubjectId = @SubjectId AND Irb = @Irb AND Dataset = @Dataset
