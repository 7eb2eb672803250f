-- Indexes of Aud.sqlite, created after the bulk load: the history statement
-- finds a subject's legacy audiograms by PatientNum, newest first.
CREATE INDEX ix_info_patientnum_date ON Info(PatientNum, Date);
