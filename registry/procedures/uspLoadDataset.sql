-- The dataset's saved query description.
CREATE PROCEDURE uspLoadDataset @Irb varchar(50), @Name varchar(100)
AS
SELECT d.DatasetId, d.Dataset, d.Irb, d.Query,
       convert('char', d.ReleaseDate, 101) AS ReleaseDate
FROM dataset d
WHERE d.Irb = @Irb AND d.Dataset = @Name
