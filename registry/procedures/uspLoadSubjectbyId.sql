-- General data of one subject; dates as MM/DD/YYYY, Age in whole months.
CREATE PROCEDURE uspLoadSubjectbyId @SubjectId int
AS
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
WHERE s.SubjectId = @SubjectId
