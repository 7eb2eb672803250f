-- Speech, language and learning tests of one subject, oldest first. AgeAtTest
-- is shown as "years,months"; AgeEquivalent stays in months.
CREATE PROCEDURE uspLoadSpeech @SubjectId int
AS
SELECT TestId, TestName,
       convert('char', TestDate, 101) AS TDate,
       CASE WHEN AgeAtTest IS NULL THEN ''
            ELSE printf('%d,%d', AgeAtTest / 12, AgeAtTest % 12) END AS AgeAtTest,
       TestedBy, Lab, Screening, RawScore, StandardScore, AgeEquivalent,
       Percentile, SD, Other, Comments
FROM speech
WHERE SubjectId = @SubjectId
ORDER BY TestDate, TestId
