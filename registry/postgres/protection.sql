-- What a login may reach, decided by the server from the login itself
-- (session_user), never from what a caller passes in. A procedure runs with the
-- registry owner's rights (SECURITY DEFINER), but session_user stays the login
-- that connected, so the checks below hold inside the procedures too.

-- The person behind the session's login, and the IRB it works for; NULL for a
-- login that is no person of the registry (its administrator).
CREATE FUNCTION core.session_pers_id() RETURNS integer
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = core, tsql AS $$
SELECT p.PersId FROM core.Persons p WHERE p.Username = (session_user::text COLLATE tsql.nocase)
$$;

CREATE FUNCTION core.session_irb() RETURNS text
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = core, tsql AS $$
SELECT p.Irb FROM core.Persons p WHERE p.Username = (session_user::text COLLATE tsql.nocase)
$$;

-- Whether the session is the registry's owner (or a superuser).
CREATE FUNCTION core.session_is_owner() RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = core, tsql AS $$
SELECT pg_catalog.pg_has_role(session_user, n.nspowner, 'MEMBER')
FROM pg_catalog.pg_namespace n WHERE n.nspname = 'core'
$$;

-- Refuses an IRB other than the login's own (letter case ignored, as the
-- registry compares IRB numbers).
CREATE FUNCTION core.check_irb(irb text) RETURNS void
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = core, tsql AS $$
DECLARE
    own text := core.session_irb();
BEGIN
    IF own IS NULL OR irb IS NULL OR lower(irb) <> lower(own) THEN
        RAISE EXCEPTION 'Access refused: the login "%" works for IRB "%", not for IRB "%".',
            session_user, coalesce(own, '(none)'), coalesce(irb, '(none)')
            USING ERRCODE = 'insufficient_privilege';
    END IF;
END $$;

-- Refuses a person other than the login's own.
CREATE FUNCTION core.check_person(pers integer) RETURNS void
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = core, tsql AS $$
DECLARE
    own integer := core.session_pers_id();
BEGIN
    IF own IS NULL OR pers IS NULL OR pers <> own THEN
        RAISE EXCEPTION 'Access refused: the login "%" is person %, not person %.',
            session_user, coalesce(own::text, '(none)'), coalesce(pers::text, '(none)')
            USING ERRCODE = 'insufficient_privilege';
    END IF;
END $$;

-- Refuses a user name other than the session's login.
CREATE FUNCTION core.check_login(name text) RETURNS void
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = core, tsql AS $$
BEGIN
    IF name IS NULL OR lower(name) <> lower(session_user::text) THEN
        RAISE EXCEPTION 'Access refused: the login "%" may not read the person of "%".',
            session_user, coalesce(name, '(none)')
            USING ERRCODE = 'insufficient_privilege';
    END IF;
END $$;

-- Whether the subject is released, and not returned, to the login's IRB: only
-- then do the procedures fill its contact columns.
CREATE FUNCTION core.contact_released(subject integer) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = core, tsql AS $$
SELECT EXISTS (SELECT 1 FROM core.release r
               WHERE r.SubjectId = subject AND r.ReturnDate IS NULL
                 AND r.Irb = (core.session_irb() COLLATE tsql.nocase))
$$;

-- What the login's own statements may read of a subject's name and e-mail: a
-- subject released to its IRB, or one who took part in a study of its IRB (the
-- dataset reports list those by name and e-mail, returned datasets included).
-- The other contact columns follow contact_released, as uspLoadSubjectbyId does.
CREATE FUNCTION core.contact_shown(subject integer) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = core, tsql AS $$
SELECT core.contact_released(subject)
    OR EXISTS (SELECT 1 FROM core.ParticipationHistory p
               WHERE p.SubjectId = subject AND p.Participate = 0
                 AND p.Irb = (core.session_irb() COLLATE tsql.nocase))
$$;

-- The subjects as a login sees them. The program's statements name "subjects"
-- with the schema masked ahead of core on their search path; the table
-- core.Subjects itself shows the login no identifying column at all.
CREATE SCHEMA masked;

CREATE VIEW masked.Subjects AS
SELECT s.SubjectId, s.Unit, s.Status,
       CASE WHEN core.contact_shown(s.SubjectId) THEN s.Lastname END AS Lastname,
       CASE WHEN core.contact_shown(s.SubjectId) THEN s.Firstname END AS Firstname,
       s.BirthDate, s.Sex, s.Race, s.Ethnicity, s.PrimaryLang, s.Bilingual, s.School,
       CASE WHEN core.contact_released(s.SubjectId) THEN s.Address END AS Address,
       CASE WHEN core.contact_released(s.SubjectId) THEN s.City END AS City,
       s.State, s.Zip,
       CASE WHEN core.contact_released(s.SubjectId) THEN s.Phone1 END AS Phone1,
       s.Phone1Type,
       CASE WHEN core.contact_released(s.SubjectId) THEN s.Phone2 END AS Phone2,
       s.Phone2Type,
       CASE WHEN core.contact_shown(s.SubjectId) THEN s.Email END AS Email,
       CASE WHEN core.contact_released(s.SubjectId) THEN s.Parent END AS Parent,
       s.Contact, s.DZone, s.Availiability, s.Workday, s.Evenings, s.Weekends, s.LongTerm, s.ShortTerm,
       s.PatImpression, s.ScreeningImpr, s.LossType, s.CochlearImplant, s.Cochlear,
       s.CurrentSpeech, s.PastSpeech,
       CASE WHEN core.contact_released(s.SubjectId) THEN s.Notes END AS Notes,
       s.DateEntry, s.DateInitial, s.DateLast, s.DateUpdate, s.EnteredBy, s.LastDateofConsent
FROM core.Subjects s;

-- The call log: every login reads every call of a subject (the program lists
-- them all), but adds, changes and removes only calls of its own IRB.
CREATE FUNCTION core.calllog_own_irb() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = core, tsql AS $$
BEGIN
    IF core.session_is_owner() THEN
        RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
    END IF;
    IF TG_OP IN ('UPDATE', 'DELETE') THEN
        PERFORM core.check_irb(OLD.Irb);
    END IF;
    IF TG_OP IN ('INSERT', 'UPDATE') THEN
        PERFORM core.check_irb(NEW.Irb);
        RETURN NEW;
    END IF;
    RETURN OLD;
END $$;

CREATE TRIGGER CallLog_own_irb BEFORE INSERT OR UPDATE OR DELETE ON core.CallLog
FOR EACH ROW EXECUTE FUNCTION core.calllog_own_irb();
