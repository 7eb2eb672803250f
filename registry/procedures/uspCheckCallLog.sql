-- The calls logged for the subject in the dataset of the IRB.
CREATE PROCEDURE uspCheckCallLog @Dataset varchar(100), @IRB varchar(50), @SubjectId int
AS
SELECT c.CallId, c.Caller
FROM CallLog c
WHERE c.SubjectId = @SubjectId AND c.Irb = @IRB AND c.Dataset = @Dataset
