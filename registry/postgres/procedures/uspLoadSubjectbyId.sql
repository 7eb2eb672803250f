-- General data of one subject; dates as MM/DD/YYYY, Age in whole months. The
-- contact columns are filled only for a subject released (and not returned) to
-- the login's IRB, and empty for any other.
CREATE FUNCTION core.uspLoadSubjectbyId("@SubjectId" integer)
RETURNS TABLE (SubjectId integer, Unit integer, Status integer, Lastname text, Firstname text,
               Birth text, Age integer, Sex text, Race text, Ethnicity text, PrimaryLang text,
               Bilingual text, School text, Address text, City text, State text, Zip integer,
               Phone1 text, Phone1Type text, Phone2 text, Phone2Type text, Email text,
               Parent text, Contact text, DZone integer,
               Workday integer, Evenings integer, Weekends integer, LongTerm integer, ShortTerm integer,
               PatImpression text, ScreeningImpr text, LossType text, CochlearImplant text, Cochlear text,
               CurrentSpeech text, PastSpeech text, Notes text,
               DateEntry text, DateInitial text, DateLast text, DateUpdate text, EnteredBy text)
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = core, tsql AS $$
SELECT s.SubjectId, s.Unit, s.Status,
       CASE WHEN v.shown THEN s.Lastname END AS Lastname,
       CASE WHEN v.shown THEN s.Firstname END AS Firstname,
       convert('char', s.BirthDate, 101) AS Birth,
       datediff('mm', s.BirthDate, getdate()) AS Age,
       s.Sex, s.Race, s.Ethnicity, s.PrimaryLang, s.Bilingual, s.School,
       CASE WHEN v.shown THEN s.Address END AS Address,
       CASE WHEN v.shown THEN s.City END AS City,
       s.State, s.Zip,
       CASE WHEN v.shown THEN s.Phone1 END AS Phone1, s.Phone1Type,
       CASE WHEN v.shown THEN s.Phone2 END AS Phone2, s.Phone2Type,
       CASE WHEN v.shown THEN s.Email END AS Email,
       CASE WHEN v.shown THEN s.Parent END AS Parent,
       s.Contact, s.DZone,
       s.Workday, s.Evenings, s.Weekends, s.LongTerm, s.ShortTerm,
       s.PatImpression, s.ScreeningImpr, s.LossType, s.CochlearImplant, s.Cochlear,
       s.CurrentSpeech, s.PastSpeech,
       CASE WHEN v.shown THEN s.Notes END AS Notes,
       convert('char', s.DateEntry, 101) AS DateEntry,
       convert('char', s.DateInitial, 101) AS DateInitial,
       convert('char', s.DateLast, 101) AS DateLast,
       convert('char', s.DateUpdate, 101) AS DateUpdate,
       s.EnteredBy
FROM Subjects s
CROSS JOIN LATERAL (SELECT core.contact_released(s.SubjectId) AS shown) v
WHERE s.SubjectId = "@SubjectId"
$$;
