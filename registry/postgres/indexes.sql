-- Indexes of a PostgreSQL registry, created after the bulk load of the demo
-- data: the same as the embedded registry's. Every loader and procedure looks
-- rows up through one of these; the generated subject query joins on SubjectId
-- and tests audpts by symbol and xy; the history statement finds a subject's
-- legacy audiograms by PatientNum, newest first.
CREATE INDEX ix_persons_irb ON core.Persons(Irb);
CREATE INDEX ix_certification_type_idno ON core.Certification(type, idno);
CREATE INDEX ix_certification_pers ON core.Certification(PersId);
CREATE INDEX ix_subjects_unit ON core.Subjects(Unit);
CREATE INDEX ix_subjects_name ON core.Subjects(Lastname, Firstname);
CREATE INDEX ix_relatives_relative ON core.Relatives(RelativeId);
CREATE INDEX ix_currentstudy_subject ON core.CurrentStudy(SubjectId, EndDate);
CREATE INDEX ix_aud_subject_date ON core.aud(SubjectId, TestDate, TestId);
CREATE INDEX ix_audpts_symbol_xy ON core.audpts(symbol, xy, TestId);
CREATE INDEX ix_cidevice_subject ON core.cidevice(SubjectId);
CREATE INDEX ix_cispeech_subject ON core.cispeech(SubjectId, DataType, TimeIS);
CREATE INDEX ix_speech_subject ON core.speech(SubjectId, TestDate);
CREATE INDEX ix_particip_subject ON core.ParticipationHistory(SubjectId, Irb, Dataset);
CREATE INDEX ix_particip_irb_dataset ON core.ParticipationHistory(Irb, Dataset);
CREATE INDEX ix_particip_dataset ON core.ParticipationHistory(Dataset, Participate);
CREATE INDEX ix_request_dataset ON core.request(Irb, Title, Released);
CREATE INDEX ix_request_subject ON core.request(SubjectId);
CREATE INDEX ix_release_dataset ON core.release(Irb, Title, ReturnDate);
CREATE INDEX ix_release_subject ON core.release(SubjectId);
CREATE INDEX ix_feedback_dataset ON core.feedback(Irb, Dataset);
CREATE INDEX ix_calllog_subject ON core.CallLog(SubjectId, CallDate);
CREATE INDEX ix_calllog_dataset ON core.CallLog(Irb, Dataset, SubjectId);
CREATE INDEX ix_info_patientnum_date ON aud.Info(PatientNum, Date);
