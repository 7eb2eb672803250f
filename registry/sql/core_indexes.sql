-- Indexes of Core.sqlite, created after the bulk load of the demo data. Every
-- loader and procedure looks rows up through one of these; the generated subject
-- query joins on SubjectId and tests audpts by symbol and xy.
CREATE INDEX ix_persons_irb ON Persons(Irb);
CREATE INDEX ix_certification_type_idno ON Certification(type, idno);
CREATE INDEX ix_certification_pers ON Certification(PersId);
CREATE INDEX ix_subjects_unit ON Subjects(Unit);
CREATE INDEX ix_subjects_name ON Subjects(Lastname, Firstname);
CREATE INDEX ix_relatives_relative ON Relatives(RelativeId);
CREATE INDEX ix_currentstudy_subject ON CurrentStudy(SubjectId, EndDate);
CREATE INDEX ix_aud_subject_date ON aud(SubjectId, TestDate, TestId);
CREATE INDEX ix_audpts_symbol_xy ON audpts(symbol, xy, TestId);
CREATE INDEX ix_cidevice_subject ON cidevice(SubjectId);
CREATE INDEX ix_cispeech_subject ON cispeech(SubjectId, DataType, TimeIS);
CREATE INDEX ix_speech_subject ON speech(SubjectId, TestDate);
CREATE INDEX ix_particip_subject ON ParticipationHistory(SubjectId, Irb, Dataset);
CREATE INDEX ix_particip_irb_dataset ON ParticipationHistory(Irb, Dataset);
CREATE INDEX ix_particip_dataset ON ParticipationHistory(Dataset, Participate);
CREATE INDEX ix_request_dataset ON request(Irb, Title, Released);
CREATE INDEX ix_request_subject ON request(SubjectId);
CREATE INDEX ix_release_dataset ON release(Irb, Title, ReturnDate);
CREATE INDEX ix_release_subject ON release(SubjectId);
CREATE INDEX ix_feedback_dataset ON feedback(Irb, Dataset);
CREATE INDEX ix_calllog_subject ON CallLog(SubjectId, CallDate);
CREATE INDEX ix_calllog_dataset ON CallLog(Irb, Dataset, SubjectId);
