-- Returns a dataset: its subjects are no longer listed as released; the
-- dataset, its feedback and the participation history stay for the reports.
CREATE PROCEDURE uspDeleteDataset @Irb varchar(50), @Dataset varchar(100)
AS
UPDATE release SET ReturnDate = getdate()
WHERE Irb = @Irb AND Title = @Dataset AND ReturnDate IS NULL;
UPDATE dataset SET ReturnDate = getdate()
WHERE Irb = @Irb AND Dataset = @Dataset
