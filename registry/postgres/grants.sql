-- The investigators' login role INVESTIGATOR gets what the program needs and no
-- more: EXECUTE on the procedures (they run with the registry owner's rights and
-- check the IRB and person against the login), SELECT on the tables its text
-- statements read, the call log that it writes with text statements (its own
-- IRB's calls only, by trigger), and read-only "Aud". Of core.Subjects it reads
-- every column but the identifying ones (names, address, city, phones, e-mail,
-- parent, notes); masked.Subjects shows those only for subjects released to the
-- login's IRB, and names and e-mail also for subjects taking part in a study of
-- it. Persons, requests, feedback, the audit trail and the other tables are
-- reached only through the procedures.
REVOKE ALL ON SCHEMA core, aud, tsql, masked FROM PUBLIC;
REVOKE ALL ON ALL FUNCTIONS IN SCHEMA core, tsql FROM PUBLIC;
GRANT USAGE ON SCHEMA core, aud, tsql, masked TO INVESTIGATOR;
GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA core, tsql TO INVESTIGATOR;
REVOKE EXECUTE ON FUNCTION core.calllog_own_irb(), core.audit_trail_is_kept() FROM INVESTIGATOR;
GRANT SELECT (SubjectId, Unit, Status, BirthDate, Sex, Race, Ethnicity, PrimaryLang, Bilingual, School,
    State, Zip, Phone1Type, Phone2Type, Contact, DZone, Availiability, Workday, Evenings, Weekends,
    LongTerm, ShortTerm, PatImpression, ScreeningImpr, LossType, CochlearImplant, Cochlear,
    CurrentSpeech, PastSpeech, DateEntry, DateInitial, DateLast, DateUpdate, EnteredBy,
    LastDateofConsent) ON core.Subjects TO INVESTIGATOR;
GRANT SELECT ON masked.Subjects TO INVESTIGATOR;
GRANT SELECT ON core.aud, core.audpts, core.cidata, core.cidevice, core.cispeech,
    core.speech, core.ParticipationHistory, core.Certification, core.release, core.dataset
    TO INVESTIGATOR;
GRANT SELECT, INSERT, UPDATE, DELETE ON core.CallLog TO INVESTIGATOR;
GRANT SELECT ON ALL TABLES IN SCHEMA aud TO INVESTIGATOR;
