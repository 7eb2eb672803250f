-- The points of the current audiogram (recent 1), followed by the air-conduction
-- thresholds of the subject's previous audiogram (recent 0), which the chart
-- draws in grey for comparison.
CREATE FUNCTION core.uspLoadAudPts("@TestId" integer)
RETURNS TABLE (xy integer, symbol integer, mask integer, recent integer, type integer)
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = core, tsql AS $$
SELECT p.xy, p.symbol, p.mask, 1 AS recent, p.type
FROM audpts p
WHERE p.TestId = "@TestId"
UNION ALL
SELECT q.xy, q.symbol, q.mask, 0 AS recent, q.type
FROM audpts q
WHERE q.TestId = (SELECT b.TestId
                  FROM aud a
                  JOIN aud b ON b.SubjectId = a.SubjectId
                            AND (b.TestDate < a.TestDate
                                 OR (b.TestDate = a.TestDate AND b.TestId < a.TestId))
                  WHERE a.TestId = "@TestId"
                  ORDER BY b.TestDate DESC, b.TestId DESC
                  LIMIT 1)
  AND q.symbol IN (1, 2, 3, 4, 129, 130, 131, 132)
ORDER BY 4 DESC, 2, 1
$$;
