-- Keeps the description of the query that found the dataset's subjects. A
-- dataset appended to by a further query keeps both descriptions.
CREATE PROCEDURE uspSaveQuery @Dataset varchar(100), @Irb varchar(50), @Query varchar(8000)
AS
INSERT INTO dataset (Irb, Dataset, Query, CreatedBy, CreatedDate)
VALUES (@Irb, @Dataset, @Query, suser_sname(), getdate())
ON CONFLICT (Irb, Dataset) DO UPDATE
SET Query = CASE
                WHEN dataset.Query IS NULL OR dataset.Query = '' THEN excluded.Query
                WHEN instr(dataset.Query, excluded.Query) > 0 THEN dataset.Query
                ELSE dataset.Query || char(13, 10) || excluded.Query
            END
