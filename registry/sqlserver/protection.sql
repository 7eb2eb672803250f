-- Query registry on SQL Server: the protections of a PostgreSQL registry made
-- by query-registry, in T-SQL, for the site's database administrator to review
-- and apply to the database "Core". Written for SQL Server 2016 or later and
-- not run by Query's own tests (no SQL Server is available to them): read it
-- through, adapt the names marked SITE, and try it on a copy first.
--
-- What it does:
--   1. Investigators' logins are members of the role QueryInvestigator, which
--      reads no identifying column of dbo.Subjects (names, address, city,
--      phones, e-mail, parent, notes) and reaches Persons, request, feedback
--      and AuditTrail only through the procedures.
--   2. The program's statements name "Subjects" without a schema; with the
--      investigators' default schema "masked" they read masked.Subjects, which
--      shows the identifying columns only for subjects released (not returned)
--      to the login's IRB, and names and e-mail also for subjects who took part
--      in a study of it (the dataset reports list those).
--   3. Every procedure that takes @Irb (or a person) checks it against the
--      person of the login (ORIGINAL_LOGIN()) and refuses another.
--   4. The call log is written only for the login's own IRB.
--   5. uspDoRelease writes the release's audit row itself, in its transaction,
--      and returns one row (Audited = 1): Query then writes no row of its own.
--   6. The audit trail is append-only for everyone but its owner.
USE Core; -- SITE: the registry's database
GO

-- 1. The role and what it may read.
CREATE ROLE QueryInvestigator;
GO
DENY SELECT ON dbo.Subjects (Lastname, Firstname, Address, City, Phone1, Phone2, Email, Parent, Notes)
    TO QueryInvestigator;
GRANT SELECT ON dbo.Subjects (SubjectId, Unit, Status, BirthDate, Sex, Race, Ethnicity, PrimaryLang, Bilingual,
    School, State, Zip, Phone1Type, Phone2Type, Contact, DZone, Availiability, Workday, Evenings, Weekends,
    LongTerm, ShortTerm, PatImpression, ScreeningImpr, LossType, CochlearImplant, Cochlear, CurrentSpeech,
    PastSpeech, DateEntry, DateInitial, DateLast, DateUpdate, EnteredBy, LastDateofConsent) TO QueryInvestigator;
GRANT SELECT ON dbo.aud TO QueryInvestigator;
GRANT SELECT ON dbo.audpts TO QueryInvestigator;
GRANT SELECT ON dbo.cidata TO QueryInvestigator;
GRANT SELECT ON dbo.cidevice TO QueryInvestigator;
GRANT SELECT ON dbo.cispeech TO QueryInvestigator;
GRANT SELECT ON dbo.speech TO QueryInvestigator;
GRANT SELECT ON dbo.ParticipationHistory TO QueryInvestigator;
GRANT SELECT ON dbo.Certification TO QueryInvestigator;
GRANT SELECT ON dbo.release TO QueryInvestigator;
GRANT SELECT ON dbo.dataset TO QueryInvestigator;
GRANT SELECT, INSERT, UPDATE, DELETE ON dbo.CallLog TO QueryInvestigator;
DENY SELECT, INSERT, UPDATE, DELETE ON dbo.Persons TO QueryInvestigator;
DENY SELECT, INSERT, UPDATE, DELETE ON dbo.request TO QueryInvestigator;
DENY SELECT, INSERT, UPDATE, DELETE ON dbo.feedback TO QueryInvestigator;
DENY SELECT, INSERT, UPDATE, DELETE ON dbo.AuditTrail TO QueryInvestigator;
GRANT EXECUTE ON SCHEMA::dbo TO QueryInvestigator; -- the usp procedures (owner-chained)
GO

-- The person and IRB of the login; NULL for a login that is no person.
CREATE FUNCTION dbo.SessionIrb() RETURNS varchar(50)
AS BEGIN
    RETURN (SELECT p.Irb FROM dbo.Persons p WHERE p.Username = ORIGINAL_LOGIN());
END;
GO
CREATE FUNCTION dbo.SessionPersId() RETURNS int
AS BEGIN
    RETURN (SELECT p.PersId FROM dbo.Persons p WHERE p.Username = ORIGINAL_LOGIN());
END;
GO
-- Released, and not returned, to the login's IRB: every contact column shown.
CREATE FUNCTION dbo.ContactReleased(@SubjectId int) RETURNS bit
AS BEGIN
    IF EXISTS (SELECT 1 FROM dbo.release r
               WHERE r.SubjectId = @SubjectId AND r.ReturnDate IS NULL AND r.Irb = dbo.SessionIrb())
        RETURN 1;
    RETURN 0;
END;
GO
-- Released, or took part in a study of the login's IRB: name and e-mail shown.
CREATE FUNCTION dbo.ContactShown(@SubjectId int) RETURNS bit
AS BEGIN
    IF dbo.ContactReleased(@SubjectId) = 1
       OR EXISTS (SELECT 1 FROM dbo.ParticipationHistory p
                  WHERE p.SubjectId = @SubjectId AND p.Participate = 0 AND p.Irb = dbo.SessionIrb())
        RETURN 1;
    RETURN 0;
END;
GO

-- 2. The subjects as an investigator sees them.
CREATE SCHEMA masked;
GO
CREATE VIEW masked.Subjects AS
SELECT s.SubjectId, s.Unit, s.Status,
       CASE WHEN dbo.ContactShown(s.SubjectId) = 1 THEN s.Lastname END AS Lastname,
       CASE WHEN dbo.ContactShown(s.SubjectId) = 1 THEN s.Firstname END AS Firstname,
       s.BirthDate, s.Sex, s.Race, s.Ethnicity, s.PrimaryLang, s.Bilingual, s.School,
       CASE WHEN dbo.ContactReleased(s.SubjectId) = 1 THEN s.Address END AS Address,
       CASE WHEN dbo.ContactReleased(s.SubjectId) = 1 THEN s.City END AS City,
       s.State, s.Zip,
       CASE WHEN dbo.ContactReleased(s.SubjectId) = 1 THEN s.Phone1 END AS Phone1, s.Phone1Type,
       CASE WHEN dbo.ContactReleased(s.SubjectId) = 1 THEN s.Phone2 END AS Phone2, s.Phone2Type,
       CASE WHEN dbo.ContactShown(s.SubjectId) = 1 THEN s.Email END AS Email,
       CASE WHEN dbo.ContactReleased(s.SubjectId) = 1 THEN s.Parent END AS Parent,
       s.Contact, s.DZone, s.Availiability, s.Workday, s.Evenings, s.Weekends, s.LongTerm, s.ShortTerm,
       s.PatImpression, s.ScreeningImpr, s.LossType, s.CochlearImplant, s.Cochlear,
       s.CurrentSpeech, s.PastSpeech,
       CASE WHEN dbo.ContactReleased(s.SubjectId) = 1 THEN s.Notes END AS Notes,
       s.DateEntry, s.DateInitial, s.DateLast, s.DateUpdate, s.EnteredBy, s.LastDateofConsent
FROM dbo.Subjects s;
GO
GRANT SELECT ON masked.Subjects TO QueryInvestigator;
-- For every investigator's user (SITE: one line per user):
-- ALTER USER [investigator] WITH DEFAULT_SCHEMA = masked;
-- ALTER ROLE QueryInvestigator ADD MEMBER [investigator];
GO

-- 3. The check every procedure that takes @Irb (or @PersId, or a user name)
-- runs first. Add to each of uspCheckCallLog, uspCheckDataset,
-- uspDeleteDataset, uspDeleteFeedback, uspDoRelease, uspDoRequest,
-- uspGetSubjectIdsReleased, uspLoadDataset, uspLoadDatasetbyIRB,
-- uspLoadFeedback2, uspSaveQuery, uspUpdateFeedback, uspWriteAudit and
-- uspWriteNewFeedback, as its first statement:
--     EXEC dbo.CheckIrb @Irb;
-- to uspDoRequest also:      EXEC dbo.CheckPerson @PersId;
-- to uspLoadPersbyUsername:  IF @name <> ORIGINAL_LOGIN() THROW 50003, 'Access refused.', 1;
-- and to uspLoadSubjectbyId, the contact columns as masked.Subjects shows them,
-- but only for subjects released (not returned) to dbo.SessionIrb().
CREATE PROCEDURE dbo.CheckIrb @Irb varchar(50)
AS
IF @Irb IS NULL OR dbo.SessionIrb() IS NULL OR @Irb <> dbo.SessionIrb()
BEGIN
    DECLARE @message nvarchar(400) = CONCAT('Access refused: the login "', ORIGINAL_LOGIN(),
        '" works for IRB "', COALESCE(dbo.SessionIrb(), '(none)'), '", not for IRB "', COALESCE(@Irb, '(none)'),
        '".');
    THROW 50001, @message, 1;
END;
GO
CREATE PROCEDURE dbo.CheckPerson @PersId int
AS
IF @PersId IS NULL OR dbo.SessionPersId() IS NULL OR @PersId <> dbo.SessionPersId()
    THROW 50002, 'Access refused: the person is not the login''s own.', 1;
GO

-- 4. The call log: written only for the login's own IRB (the program lists
-- every IRB's calls of a subject, so reading stays open).
CREATE TRIGGER dbo.CallLog_own_irb ON dbo.CallLog AFTER INSERT, UPDATE, DELETE
AS
IF IS_MEMBER('QueryInvestigator') = 1
   AND (EXISTS (SELECT 1 FROM inserted WHERE Irb IS NULL OR Irb <> dbo.SessionIrb())
        OR EXISTS (SELECT 1 FROM deleted WHERE Irb IS NULL OR Irb <> dbo.SessionIrb()))
    THROW 50004, 'Access refused: a call of another IRB.', 1;
GO

-- 5. The release and its audit row in one transaction (replaces the site's
-- uspDoRelease; SITE: keep its own release statements if they differ).
CREATE OR ALTER PROCEDURE dbo.uspDoRelease @Irb varchar(50), @Title varchar(100), @RequestDate varchar(30)
AS
SET NOCOUNT ON;
SET XACT_ABORT ON;
EXEC dbo.CheckIrb @Irb;
BEGIN TRANSACTION;
INSERT INTO dbo.AuditTrail (AuditTime, Login, Irb, Action, Dataset, SubjectIds)
SELECT GETDATE(), ORIGINAL_LOGIN(), @Irb, 'release', @Title,
       STRING_AGG(CAST(r.SubjectId AS varchar(max)), ',') WITHIN GROUP (ORDER BY r.RequestId)
FROM dbo.request r
WHERE r.Irb = @Irb AND r.Title = @Title AND r.Released = 0
HAVING COUNT(*) > 0;
INSERT INTO dbo.release (Irb, Title, SubjectId, PersId, RequestDate, ReleaseDate)
SELECT @Irb, @Title, r.SubjectId, MIN(r.PersId), MIN(r.RequestDate), @RequestDate
FROM dbo.request r
WHERE r.Irb = @Irb AND r.Title = @Title AND r.Released = 0
  AND NOT EXISTS (SELECT 1 FROM dbo.release x
                  WHERE x.Irb = @Irb AND x.Title = @Title AND x.SubjectId = r.SubjectId AND x.ReturnDate IS NULL)
GROUP BY r.SubjectId;
UPDATE dbo.request SET Released = 1 WHERE Irb = @Irb AND Title = @Title AND Released = 0;
UPDATE dbo.dataset SET ReleaseDate = @RequestDate, ReturnDate = NULL WHERE Irb = @Irb AND Dataset = @Title;
COMMIT TRANSACTION;
SELECT 1 AS Audited;
GO

-- 6. The audit trail: rows are added (by uspWriteAudit and uspDoRelease) and
-- never changed or removed, except by its owner.
CREATE TRIGGER dbo.AuditTrail_keep ON dbo.AuditTrail AFTER UPDATE, DELETE
AS
IF IS_MEMBER('db_owner') = 0
    THROW 50005, 'The audit trail cannot be changed.', 1;
GO
