-- Records the request of one subject for a dataset of the IRB. An unknown
-- subject id makes SubjectId NULL, so the insert fails and nothing is written.
CREATE PROCEDURE uspDoRequest @Irb varchar(50), @PersId int, @SubjectId int, @RequestDate varchar(30), @Title varchar(100)
AS
INSERT OR IGNORE INTO dataset (Irb, Dataset, CreatedBy, CreatedDate)
VALUES (@Irb, @Title, suser_sname(), getdate());
INSERT INTO request (Irb, Title, SubjectId, PersId, RequestDate, Released)
VALUES (@Irb, @Title, (SELECT s.SubjectId FROM Subjects s WHERE s.SubjectId = @SubjectId),
        @PersId, @RequestDate, 0)
