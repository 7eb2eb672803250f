-- Core.sqlite: subjects, tests, releases, feedback and users.
--
-- Names follow the registry's SQL Server schema. Dates are ISO-8601 texts in
-- columns declared DATE/DATETIME COLLATE TDATE (the connection's collation that
-- compares dates chronologically whatever their written form); triggers created
-- by the registry tool turn any accepted date text written into them into ISO.
-- Coded fields hold the 0-based position of the value in the program's list;
-- -1 or NULL means "not recorded". The texts the subject query compares with a
-- chosen or typed value (Sex, Race, School, Device, TestName, ...) are COLLATE
-- TTEXT: compared as SQL Server's default collation compares them, without
-- regard to letter case and with trailing blanks ignored, so that "female" and
-- "Female " find the subjects stored as "Female".
--
-- Columns that the generated subject query names without a table (birthdate,
-- TinnitusL, OM, ...) exist in exactly one of the tables it joins, and the report
-- statements over ParticipationHistory and Subjects rely on the same rule.

-- One row per stored procedure: name, ordered parameter list, SQL body.
CREATE TABLE sys_procedures (
    name TEXT PRIMARY KEY COLLATE NOCASE,
    params TEXT NOT NULL,
    body TEXT NOT NULL
);

-- Research protocols (IRB numbers) with their project title and grant.
CREATE TABLE Irbs (
    Irb TEXT PRIMARY KEY COLLATE NOCASE,
    ProjectTitle TEXT,
    GrantNo TEXT,
    PIPersId INTEGER,
    ApprovalDate DATE COLLATE TDATE,
    ExpirationDate DATE COLLATE TDATE
);

-- Investigators and staff; Username is the database login.
CREATE TABLE Persons (
    PersId INTEGER PRIMARY KEY,
    Username TEXT UNIQUE COLLATE NOCASE,
    Firstname TEXT,
    Lastname TEXT,
    Email TEXT,
    Phone TEXT,
    Irb TEXT COLLATE NOCASE,
    Lab TEXT
);

-- Certifications of persons: type 0 = approved on an IRB protocol (idno is the
-- IRB number), type 1 = human-subjects training, type 2 = privacy training.
CREATE TABLE Certification (
    CertId INTEGER PRIMARY KEY,
    PersId INTEGER REFERENCES Persons(PersId),
    idno TEXT,
    type INTEGER NOT NULL,
    CertDate DATE COLLATE TDATE,
    ExpDate DATE COLLATE TDATE
);

-- General data of a subject. Status 0 = active (only active subjects are
-- queried). Unit is the subject's number in the legacy audiology database.
CREATE TABLE Subjects (
    SubjectId INTEGER PRIMARY KEY,
    Unit INTEGER,
    Status INTEGER NOT NULL DEFAULT 0,
    Lastname TEXT,
    Firstname TEXT,
    BirthDate DATE COLLATE TDATE,
    Sex TEXT COLLATE TTEXT,
    Race TEXT COLLATE TTEXT,
    Ethnicity TEXT COLLATE TTEXT,
    PrimaryLang TEXT COLLATE TTEXT,
    Bilingual TEXT COLLATE TTEXT,
    School TEXT COLLATE TTEXT,
    Address TEXT,
    City TEXT,
    State TEXT,
    Zip INTEGER,
    Phone1 TEXT,
    Phone1Type TEXT,
    Phone2 TEXT,
    Phone2Type TEXT,
    Email TEXT,
    Parent TEXT,
    Contact TEXT,
    DZone INTEGER,
    Availiability TEXT,
    Workday INTEGER NOT NULL DEFAULT 0,
    Evenings INTEGER NOT NULL DEFAULT 0,
    Weekends INTEGER NOT NULL DEFAULT 0,
    LongTerm INTEGER NOT NULL DEFAULT 0,
    ShortTerm INTEGER NOT NULL DEFAULT 0,
    PatImpression TEXT COLLATE TTEXT,
    ScreeningImpr TEXT COLLATE TTEXT,
    LossType TEXT COLLATE TTEXT,
    CochlearImplant TEXT COLLATE TTEXT,
    Cochlear TEXT COLLATE TTEXT,
    CurrentSpeech TEXT COLLATE TTEXT,
    PastSpeech TEXT COLLATE TTEXT,
    Notes TEXT,
    DateEntry DATE COLLATE TDATE,
    DateInitial DATE COLLATE TDATE,
    DateLast DATE COLLATE TDATE,
    DateUpdate DATE COLLATE TDATE,
    EnteredBy TEXT,
    LastDateofConsent DATE COLLATE TDATE
);

-- Siblings and other relatives, one row per direction.
CREATE TABLE Relatives (
    SubjectId INTEGER NOT NULL REFERENCES Subjects(SubjectId),
    RelativeId INTEGER NOT NULL REFERENCES Subjects(SubjectId),
    Relationship TEXT,
    PRIMARY KEY (SubjectId, RelativeId)
) WITHOUT ROWID;

-- Studies a subject currently takes part in; EndDate NULL = ongoing.
CREATE TABLE CurrentStudy (
    StudyId INTEGER PRIMARY KEY,
    SubjectId INTEGER NOT NULL REFERENCES Subjects(SubjectId),
    Irb TEXT COLLATE NOCASE,
    StartDate DATE COLLATE TDATE,
    EndDate DATE COLLATE TDATE
);

-- One audiogram (hearing test). Codes: Method 0 VRA .. 5 OAE; Reliability 0 Good
-- .. 4 Poor; Impress* 0 Normal .. 4 Undetermined (SF: 0 Normal, 1 Undetermined);
-- Tymp* 0 Normal, 1 Abnormal, 2 Pat. Tube/Perf, 3 DNT, 4 CNT; Reflex* 0 Present,
-- 1 Absent; OAE*/ABR* 0 Pass, 1 Fail; HearingAids*/CochImp* 0 None, 1 Present;
-- the special-test flags 0 No, 1 Yes.
CREATE TABLE aud (
    TestId INTEGER PRIMARY KEY,
    SubjectId INTEGER NOT NULL REFERENCES Subjects(SubjectId),
    TestDate DATE COLLATE TDATE,
    TestedBy TEXT,
    Method INTEGER,
    Reliability INTEGER,
    Comments TEXT,
    Recommend TEXT,
    Imported INTEGER NOT NULL DEFAULT 0,
    HearingAidsL INTEGER NOT NULL DEFAULT 0,
    HearingAidsR INTEGER NOT NULL DEFAULT 0,
    CochImpL INTEGER NOT NULL DEFAULT 0,
    CochImpR INTEGER NOT NULL DEFAULT 0,
    TinnitusL INTEGER NOT NULL DEFAULT 0,
    TinnitusR INTEGER NOT NULL DEFAULT 0,
    FullnessL INTEGER NOT NULL DEFAULT 0,
    FullnessR INTEGER NOT NULL DEFAULT 0,
    OM INTEGER NOT NULL DEFAULT 0,
    NoiseExp INTEGER NOT NULL DEFAULT 0,
    HxHearingLoss INTEGER NOT NULL DEFAULT 0,
    Dizziness INTEGER NOT NULL DEFAULT 0,
    Sped INTEGER NOT NULL DEFAULT 0,
    SpchLang INTEGER NOT NULL DEFAULT 0,
    ImpressL INTEGER,
    ImpressR INTEGER,
    ImpressSF INTEGER,
    TympL INTEGER,
    TympR INTEGER,
    PeakYL REAL,
    PeakYR REAL,
    PeakPressL REAL,
    PeakPressR REAL,
    ReflexL INTEGER,
    ReflexR INTEGER,
    ETFVolL REAL,
    ETFVolR REAL,
    ETFRelL REAL,
    ETFRelR REAL,
    OAEL INTEGER,
    OAER INTEGER,
    ABRL INTEGER,
    ABRR INTEGER,
    SRTR INTEGER,
    SATR INTEGER,
    Lev1R INTEGER,
    Lev2R INTEGER,
    Lev3R INTEGER,
    Lev4R INTEGER,
    Lev5R INTEGER,
    PC1R INTEGER,
    PC2R INTEGER,
    PC3R INTEGER,
    PC4R INTEGER,
    PC5R INTEGER,
    MatR TEXT,
    SRTL INTEGER,
    SATL INTEGER,
    Lev1L INTEGER,
    Lev2L INTEGER,
    Lev3L INTEGER,
    Lev4L INTEGER,
    Lev5L INTEGER,
    PC1L INTEGER,
    PC2L INTEGER,
    PC3L INTEGER,
    PC4L INTEGER,
    PC5L INTEGER,
    MatL TEXT,
    SRTSF INTEGER,
    SATSF INTEGER
);

-- Measured points of an audiogram: xy = 100 * frequency index + level index
-- (125 Hz = 0 .. 8000 Hz = 10; level = 5 * index - 5 dB HL); symbol 1..12, plus
-- 128 for no response; mask 1 when masked; type the transducer class
-- (0 left AC, 1 right AC, 2 left masked BC, 3 other, 4 right masked BC,
-- 5 unmasked BC). Kept in test order for the loaders.
CREATE TABLE audpts (
    TestId INTEGER NOT NULL REFERENCES aud(TestId),
    symbol INTEGER NOT NULL,
    xy INTEGER NOT NULL,
    mask INTEGER NOT NULL DEFAULT 0,
    type INTEGER NOT NULL DEFAULT 3,
    PRIMARY KEY (TestId, symbol, xy)
) WITHOUT ROWID;

-- Cochlear-implant history of a subject (durations in months; HAL/HAR 1 when
-- the ear used a hearing aid before the implant).
CREATE TABLE cidata (
    SubjectId INTEGER PRIMARY KEY REFERENCES Subjects(SubjectId),
    DurationPriorL INTEGER,
    DurationPriorR INTEGER,
    DegreePriorL TEXT COLLATE TTEXT,
    DegreePriorR TEXT COLLATE TTEXT,
    NatureL TEXT COLLATE TTEXT,
    NatureR TEXT COLLATE TTEXT,
    EtiologyL TEXT COLLATE TTEXT,
    EtiologyR TEXT COLLATE TTEXT,
    HAL INTEGER,
    HAR INTEGER,
    HaTimeL INTEGER,
    HaTimeR INTEGER,
    DurationUnaidedL INTEGER,
    DurationUnaidedR INTEGER,
    Processor1 TEXT COLLATE TTEXT,
    Processor2 TEXT
);

-- Implanted devices; Positioner 0 Yes, 1 No; AgeAtImplant in months.
CREATE TABLE cidevice (
    DeviceId INTEGER PRIMARY KEY,
    SubjectId INTEGER NOT NULL REFERENCES Subjects(SubjectId),
    Ear TEXT,
    Device TEXT COLLATE TTEXT,
    Positioner INTEGER,
    SurgeryDate DATE COLLATE TDATE,
    AgeAtImplant INTEGER,
    StimDate DATE COLLATE TDATE,
    Status TEXT COLLATE TTEXT,
    Surgeon TEXT,
    Hospital TEXT,
    XDate DATE COLLATE TDATE
);

-- Speech perception results of implant users; TimeIS in months after initial
-- stimulation.
CREATE TABLE cispeech (
    CiSpeechId INTEGER PRIMARY KEY,
    SubjectId INTEGER NOT NULL REFERENCES Subjects(SubjectId),
    DataType TEXT COLLATE TTEXT,
    TestType TEXT COLLATE TTEXT,
    TestName TEXT COLLATE TTEXT,
    Score REAL,
    TimeIS INTEGER,
    Condition TEXT
);

-- Speech, language and learning tests; AgeAtTest and AgeEquivalent in months.
CREATE TABLE speech (
    TestId INTEGER PRIMARY KEY,
    SubjectId INTEGER NOT NULL REFERENCES Subjects(SubjectId),
    TestName TEXT COLLATE TTEXT,
    TestDate DATE COLLATE TDATE,
    AgeAtTest INTEGER,
    TestedBy TEXT,
    Lab TEXT,
    Screening TEXT COLLATE TTEXT,
    RawScore INTEGER,
    StandardScore INTEGER,
    AgeEquivalent INTEGER,
    Percentile INTEGER,
    SD REAL,
    Other TEXT,
    Comments TEXT
);

-- Participation of subjects in studies, maintained by the feedback procedures;
-- Participate 0 = took part, 1 = did not.
CREATE TABLE ParticipationHistory (
    PartId INTEGER PRIMARY KEY,
    SubjectId INTEGER NOT NULL REFERENCES Subjects(SubjectId),
    Irb TEXT COLLATE NOCASE,
    Dataset TEXT COLLATE NOCASE,
    Participate INTEGER,
    Date1 DATE COLLATE TDATE,
    Date2 DATE COLLATE TDATE
);

-- Datasets of an IRB with the description of the query that found them.
CREATE TABLE dataset (
    DatasetId INTEGER PRIMARY KEY,
    Irb TEXT NOT NULL COLLATE NOCASE,
    Dataset TEXT NOT NULL COLLATE NOCASE,
    Query TEXT,
    CreatedBy TEXT,
    CreatedDate DATETIME COLLATE TDATE,
    ReleaseDate DATE COLLATE TDATE,
    ReturnDate DATE COLLATE TDATE,
    UNIQUE (Irb, Dataset)
);

-- One row per requested subject (Released 1 once the dataset was released).
CREATE TABLE request (
    RequestId INTEGER PRIMARY KEY,
    Irb TEXT NOT NULL COLLATE NOCASE,
    Title TEXT NOT NULL COLLATE NOCASE,
    SubjectId INTEGER NOT NULL REFERENCES Subjects(SubjectId),
    PersId INTEGER,
    RequestDate DATE COLLATE TDATE,
    Released INTEGER NOT NULL DEFAULT 0
);

-- Released subjects of a dataset; ReturnDate set when the dataset is returned.
CREATE TABLE release (
    ReleaseId INTEGER PRIMARY KEY,
    Irb TEXT NOT NULL COLLATE NOCASE,
    Title TEXT NOT NULL COLLATE NOCASE,
    SubjectId INTEGER NOT NULL REFERENCES Subjects(SubjectId),
    PersId INTEGER,
    RequestDate DATE COLLATE TDATE,
    ReleaseDate DATE COLLATE TDATE,
    ReturnDate DATE COLLATE TDATE
);

-- Feedback on a released subject, one per subject, IRB and dataset. Codes as in
-- the feedback dialog's lists: Contacted 0 Contacted, 1 Could Not Contact,
-- 2 Did Not Contact; Participate 0 Yes, 1 No; Show 0 On Time, 1 Late; Appts
-- 0 All .. 3 None; Completed, CallAgain 0 Yes, 1 No.
CREATE TABLE feedback (
    FeedbackId INTEGER PRIMARY KEY,
    SubjectId INTEGER NOT NULL REFERENCES Subjects(SubjectId),
    Irb TEXT NOT NULL COLLATE NOCASE,
    Dataset TEXT NOT NULL COLLATE NOCASE,
    Contacted INTEGER,
    ExContact TEXT,
    Participate INTEGER,
    ExPartic TEXT,
    Date1 DATE COLLATE TDATE,
    Date2 DATE COLLATE TDATE,
    Show INTEGER,
    Appts INTEGER,
    Completed INTEGER,
    CallAgain INTEGER,
    Lab TEXT,
    Done INTEGER NOT NULL DEFAULT 0,
    Sessions INTEGER,
    Comments TEXT,
    EnteredBy TEXT,
    DateEntered DATETIME COLLATE TDATE,
    UNIQUE (SubjectId, Irb, Dataset)
);

-- Phone calls to released subjects.
CREATE TABLE CallLog (
    CallId INTEGER PRIMARY KEY AUTOINCREMENT,
    Irb TEXT COLLATE NOCASE,
    Dataset TEXT COLLATE NOCASE,
    SubjectId INTEGER NOT NULL REFERENCES Subjects(SubjectId),
    Caller TEXT,
    CallDate DATETIME COLLATE TDATE,
    Result TEXT
);

-- The audit trail of access to contact data, written only by uspWriteAudit and
-- read only by the registry's administrator (query-registry audit). Rows are
-- never changed or removed.
CREATE TABLE AuditTrail (
    AuditId INTEGER PRIMARY KEY AUTOINCREMENT,
    AuditTime DATETIME NOT NULL COLLATE TDATE,
    Login TEXT NOT NULL COLLATE NOCASE,
    Irb TEXT COLLATE NOCASE,
    Action TEXT NOT NULL,
    Dataset TEXT,
    SubjectIds TEXT
);
CREATE TRIGGER AuditTrail_keep_update BEFORE UPDATE ON AuditTrail
BEGIN
    SELECT RAISE(ABORT, 'The audit trail cannot be changed.');
END;
CREATE TRIGGER AuditTrail_keep_delete BEFORE DELETE ON AuditTrail
BEGIN
    SELECT RAISE(ABORT, 'The audit trail cannot be changed.');
END;
