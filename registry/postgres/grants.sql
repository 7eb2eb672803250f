-- The investigators' login role INVESTIGATOR gets what the program needs and no
-- more: EXECUTE on the procedures (they run with the registry owner's rights),
-- SELECT on the tables its text statements read, the call log that it writes
-- with text statements, and read-only "Aud". Persons, requests, feedback, the
-- audit trail and the other tables are reached only through the procedures.
REVOKE ALL ON SCHEMA core, aud, tsql FROM PUBLIC;
REVOKE ALL ON ALL FUNCTIONS IN SCHEMA core, tsql FROM PUBLIC;
GRANT USAGE ON SCHEMA core, aud, tsql TO INVESTIGATOR;
GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA core, tsql TO INVESTIGATOR;
GRANT SELECT ON core.Subjects, core.aud, core.audpts, core.cidata, core.cidevice, core.cispeech,
    core.speech, core.ParticipationHistory, core.Certification, core.release, core.dataset
    TO INVESTIGATOR;
GRANT SELECT, INSERT, UPDATE, DELETE ON core.CallLog TO INVESTIGATOR;
GRANT SELECT ON ALL TABLES IN SCHEMA aud TO INVESTIGATOR;
