-- The points of an earlier audiogram, all drawn as its own.
CREATE PROCEDURE uspLoadAudHistoryPts @TestId int
AS
SELECT xy, symbol, mask, 1 AS recent, type
FROM audpts
WHERE TestId = @TestId
ORDER BY symbol, xy
