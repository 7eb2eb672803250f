-- The points of an earlier audiogram, all drawn as its own.
CREATE FUNCTION core.uspLoadAudHistoryPts("@TestId" integer)
RETURNS TABLE (xy integer, symbol integer, mask integer, recent integer, type integer)
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = core, tsql AS $$
SELECT p.xy, p.symbol, p.mask, 1 AS recent, p.type
FROM audpts p
WHERE p.TestId = "@TestId"
ORDER BY p.symbol, p.xy
$$;
