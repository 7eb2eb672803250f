-- Speech, language and learning tests of one subject, oldest first. AgeAtTest
-- is shown as "years,months"; AgeEquivalent stays in months.
CREATE FUNCTION core.uspLoadSpeech("@SubjectId" integer)
RETURNS TABLE (TestId integer, TestName text, TDate text, AgeAtTest text, TestedBy text, Lab text,
               Screening text, RawScore integer, StandardScore integer, AgeEquivalent integer,
               Percentile integer, SD double precision, Other text, Comments text)
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = core, tsql AS $$
SELECT s.TestId, s.TestName,
       convert('char', s.TestDate, 101) AS TDate,
       CASE WHEN s.AgeAtTest IS NULL THEN ''
            ELSE format('%s,%s', s.AgeAtTest / 12, s.AgeAtTest % 12) END AS AgeAtTest,
       s.TestedBy, s.Lab, s.Screening, s.RawScore, s.StandardScore, s.AgeEquivalent,
       s.Percentile, s.SD, s.Other, s.Comments
FROM speech s
WHERE s.SubjectId = "@SubjectId"
ORDER BY s.TestDate, s.TestId
$$;
