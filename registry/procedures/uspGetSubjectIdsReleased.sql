-- The subjects released in the dataset on or after @Date and not returned, in
-- the order of their release.
CREATE PROCEDURE uspGetSubjectIdsReleased @Irb varchar(50), @Name varchar(100), @Date varchar(30)
AS
SELECT r.SubjectId, convert('char', r.ReleaseDate, 101) AS ReleaseDate
FROM release r
WHERE r.Irb = @Irb AND r.Title = @Name AND r.ReturnDate IS NULL
  AND (r.ReleaseDate IS NULL OR r.ReleaseDate >= @Date)
ORDER BY r.ReleaseId
