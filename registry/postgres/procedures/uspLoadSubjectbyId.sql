-- General data of one subject; dates as MM/DD/YYYY, Age in whole months.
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
       s.Lastname, s.Firstname,
       convert('char', s.BirthDate, 101) AS Birth,
       datediff('mm', s.BirthDate, getdate()) AS Age,
       s.Sex, s.Race, s.Ethnicity, s.PrimaryLang, s.Bilingual, s.School,
       s.Address, s.City, s.State, s.Zip,
       s.Phone1, s.Phone1Type, s.Phone2, s.Phone2Type, s.Email,
       s.Parent, s.Contact, s.DZone,
       s.Workday, s.Evenings, s.Weekends, s.LongTerm, s.ShortTerm,
       s.PatImpression, s.ScreeningImpr, s.LossType, s.CochlearImplant, s.Cochlear,
       s.CurrentSpeech, s.PastSpeech, s.Notes,
       convert('char', s.DateEntry, 101) AS DateEntry,
       convert('char', s.DateInitial, 101) AS DateInitial,
       convert('char', s.DateLast, 101) AS DateLast,
       convert('char', s.DateUpdate, 101) AS DateUpdate,
       s.EnteredBy
FROM Subjects s
WHERE s.SubjectId = "@SubjectId"
$$;
