-- The calls logged for the subject in the dataset of the IRB.
CREATE FUNCTION core.uspCheckCallLog("@Dataset" varchar, "@IRB" varchar, "@SubjectId" integer)
RETURNS TABLE (CallId integer, Caller text)
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = core, tsql AS $$
SELECT core.check_irb("@IRB");
SELECT c.CallId, c.Caller
FROM CallLog c
WHERE c.SubjectId = "@SubjectId" AND c.Irb = "@IRB" AND c.Dataset = "@Dataset"
$$;
