-- The person behind a login: PersId and the IRB protocol the session works for.
CREATE FUNCTION core.uspLoadPersbyUsername("@name" varchar)
RETURNS TABLE (PersId integer, Irb text, Username text, Firstname text, Lastname text, Email text, Lab text)
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = core, tsql AS $$
SELECT core.check_login("@name");
SELECT p.PersId, p.Irb, p.Username, p.Firstname, p.Lastname, p.Email, p.Lab
FROM Persons p
WHERE p.Username = "@name"
$$;
