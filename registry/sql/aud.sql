-- Aud.sqlite: the legacy audiology database, read-only for the program. One
-- audiogram is one PatientIndex; PatientNum is the subject's Unit in Core.
-- Legacy codes: Other.Method 0 Conventional, 1 CPA - Traditional, 2 VRA,
-- 3 CPA - Computer; Immit.TympNorm* 1 Normal, 2 Abnormal, 3 DNT, 4 CNT,
-- 5 Pat. Tube/Perf; Speech.mat* 0..17 speech-materials codes; newpoints.symbol
-- the legacy symbol codes (1..12, 129..137), x the frequency index, y the level
-- index.
CREATE TABLE Info (
    PatientIndex INTEGER PRIMARY KEY,
    PatientNum INTEGER NOT NULL,
    Date DATETIME COLLATE TDATE,
    Testedby TEXT
);

CREATE TABLE Other (
    PatientIndex INTEGER PRIMARY KEY REFERENCES Info(PatientIndex),
    Reliability INTEGER,
    Method INTEGER,
    Comment TEXT,
    Recomm TEXT
);

CREATE TABLE Immit (
    PatientIndex INTEGER PRIMARY KEY REFERENCES Info(PatientIndex),
    TympNormR INTEGER,
    TympNormL INTEGER,
    TympPeakYL REAL,
    TympPeakYR REAL,
    TympAnormLVal REAL,
    TympAnormRVal REAL,
    TestedL INTEGER,
    TestedR INTEGER,
    DecayL INTEGER,
    DecayR INTEGER,
    EFTVolL REAL,
    EFTVolR REAL,
    EFTRelL REAL,
    EFTRelR REAL
);

CREATE TABLE Impress (
    PatientIndex INTEGER PRIMARY KEY REFERENCES Info(PatientIndex),
    normal_r INTEGER NOT NULL DEFAULT 0,
    normal_l INTEGER NOT NULL DEFAULT 0,
    normal_sf INTEGER NOT NULL DEFAULT 0,
    conductive_r INTEGER NOT NULL DEFAULT 0,
    conductive_l INTEGER NOT NULL DEFAULT 0,
    conductive_sf INTEGER NOT NULL DEFAULT 0,
    sensorineural_r INTEGER NOT NULL DEFAULT 0,
    sensorineural_l INTEGER NOT NULL DEFAULT 0,
    sensorineural_sf INTEGER NOT NULL DEFAULT 0,
    mixed_r INTEGER NOT NULL DEFAULT 0,
    mixed_l INTEGER NOT NULL DEFAULT 0,
    mixed_sf INTEGER NOT NULL DEFAULT 0,
    undetermined_r INTEGER NOT NULL DEFAULT 0,
    undetermined_l INTEGER NOT NULL DEFAULT 0,
    undetermined_sf INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE Special (
    PatientIndex INTEGER PRIMARY KEY REFERENCES Info(PatientIndex),
    tinnitus_r INTEGER NOT NULL DEFAULT 0,
    tinnitus_l INTEGER NOT NULL DEFAULT 0,
    fullness_r INTEGER NOT NULL DEFAULT 0,
    fullness_l INTEGER NOT NULL DEFAULT 0,
    hearing_aids_r INTEGER NOT NULL DEFAULT 0,
    hearing_aids_l INTEGER NOT NULL DEFAULT 0,
    dizziness INTEGER NOT NULL DEFAULT 0,
    hx_of_om INTEGER NOT NULL DEFAULT 0,
    hx_of_noise_exp INTEGER NOT NULL DEFAULT 0,
    enrolled_sped INTEGER NOT NULL DEFAULT 0,
    enrolled_speech INTEGER NOT NULL DEFAULT 0,
    famhx INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE Speech (
    PatientIndex INTEGER PRIMARY KEY REFERENCES Info(PatientIndex),
    sata INTEGER,
    srta INTEGER,
    lev1a INTEGER,
    lev2a INTEGER,
    pc1a INTEGER,
    pc2a INTEGER,
    mata INTEGER,
    satb INTEGER,
    srtb INTEGER,
    lev1b INTEGER,
    lev2b INTEGER,
    pc1b INTEGER,
    pc2b INTEGER,
    matb INTEGER,
    satc INTEGER,
    srtc INTEGER,
    matc INTEGER
);

CREATE TABLE newpoints (
    PatientIndex INTEGER NOT NULL REFERENCES Info(PatientIndex),
    symbol INTEGER NOT NULL,
    x INTEGER NOT NULL,
    y INTEGER NOT NULL,
    mask INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (PatientIndex, symbol, x)
) WITHOUT ROWID;
