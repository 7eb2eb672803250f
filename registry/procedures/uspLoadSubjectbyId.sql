-- General data of one subject; dates as MM/DD/YYYY, Age in whole months. The
-- contact columns are filled only for a subject released (and not returned) to
-- the login's IRB, and empty for any other.
CREATE PROCEDURE uspLoadSubjectbyId @SubjectId int
AS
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
CROSS JOIN (SELECT EXISTS (SELECT 1 FROM release r JOIN Persons p ON p.Irb = r.Irb
                           WHERE p.Username = suser_sname() AND r.SubjectId = @SubjectId
                             AND r.ReturnDate IS NULL) AS shown) v
WHERE s.SubjectId = @SubjectId
