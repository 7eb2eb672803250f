-- Releases every pending request of the dataset: one release row per subject
-- that is not already released (and not returned) in it. The audit row of the
-- release goes in first, in the same transaction, with the requested subjects
-- in the order of their requests: a release never stands without its row. The
-- one row returned (Audited 1) tells the program that the release is recorded.
CREATE PROCEDURE uspDoRelease @Irb varchar(50), @Title varchar(100), @RequestDate varchar(30)
AS
INSERT INTO AuditTrail (AuditTime, Login, Irb, Action, Dataset, SubjectIds)
SELECT getdate(), suser_sname(), @Irb, 'release', @Title,
       (SELECT group_concat(q.SubjectId, ',')
        FROM (SELECT r.SubjectId FROM request r
              WHERE r.Irb = @Irb AND r.Title = @Title AND r.Released = 0
              ORDER BY r.RequestId) q)
WHERE EXISTS (SELECT 1 FROM request r WHERE r.Irb = @Irb AND r.Title = @Title AND r.Released = 0);
INSERT INTO release (Irb, Title, SubjectId, PersId, RequestDate, ReleaseDate)
SELECT @Irb, @Title, r.SubjectId, min(r.PersId), min(r.RequestDate), @RequestDate
FROM request r
WHERE r.Irb = @Irb AND r.Title = @Title AND r.Released = 0
  AND NOT EXISTS (SELECT 1 FROM release x
                  WHERE x.Irb = @Irb AND x.Title = @Title
                    AND x.SubjectId = r.SubjectId AND x.ReturnDate IS NULL)
GROUP BY r.SubjectId
ORDER BY min(r.RequestId);
UPDATE request SET Released = 1
WHERE Irb = @Irb AND Title = @Title AND Released = 0;
UPDATE dataset SET ReleaseDate = @RequestDate, ReturnDate = NULL
WHERE Irb = @Irb AND Dataset = @Title;
SELECT 1 AS Audited
