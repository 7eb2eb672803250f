-- The IRB's released datasets that are not returned, with their number of
-- subjects (c).
CREATE PROCEDURE uspLoadDatasetbyIRB @Irb varchar(50)
AS
SELECT r.Title, count(DISTINCT r.SubjectId) AS c
FROM release r
WHERE r.Irb = @Irb AND r.ReturnDate IS NULL
GROUP BY r.Title
ORDER BY r.Title
