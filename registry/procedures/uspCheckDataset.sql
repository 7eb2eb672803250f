-- A row when the dataset name is already used in the IRB (letter case ignored,
-- as the registry's collation does).
CREATE PROCEDURE uspCheckDataset @Dataset varchar(100), @Irb varchar(50)
AS
SELECT d.DatasetId, d.Dataset, d.Irb
FROM dataset d
WHERE d.Irb = @Irb AND d.Dataset = @Dataset
