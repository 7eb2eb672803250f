-- Cochlear-implant history of one subject (durations in months).
CREATE PROCEDURE uspLoadCiData @SubjectId int
AS
SELECT SubjectId, DurationPriorL, DurationPriorR, DegreePriorL, DegreePriorR,
       NatureL, NatureR, EtiologyL, EtiologyR, HAL, HAR, HaTimeL, HaTimeR,
       DurationUnaidedL, DurationUnaidedR, Processor1, Processor2
FROM cidata
WHERE SubjectId = @SubjectId
