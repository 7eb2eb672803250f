// Loading subjects and audiograms from a small registry, and gathering the
// audiogram history from "Core" and the legacy "Aud". The test adds its own
// subjects (ids 900001..) to a private copy of the test registry.
#include "records/AudHistory.h"
#include "records/AudiogramLoaders.h"
#include "records/LegacyReader.h"
#include "records/SubjectLoaders.h"
#include "records/SubjectSelection.h"
#include "records/TestDates.h"

#include "pindle/MyADO.h"
#include "pindle/SqliteCompat.h"
#include "registry/SqliteDb.h"
#include "support/FakeFrontend.h"
#include "support/TestRegistry.h"

#include <QtTest>

#include <memory>

namespace {

constexpr int kFull = 900001;    // every kind of record, history in both databases
constexpr int kExample = 900002; // two earlier "Core" audiograms, nothing in "Aud"
constexpr int kBare = 900003;    // no CI data, no audiogram, zip 0, no Unit
constexpr int kNullZip = 900004;
constexpr int kMissing = 899999;

const char* const kCoreFixture = R"SQL(
DELETE FROM audpts WHERE TestId IN (SELECT TestId FROM aud WHERE SubjectId >= 900001);
DELETE FROM aud WHERE SubjectId >= 900001;
DELETE FROM cidevice WHERE SubjectId >= 900001;
DELETE FROM cidata WHERE SubjectId >= 900001;
DELETE FROM cispeech WHERE SubjectId >= 900001;
DELETE FROM speech WHERE SubjectId >= 900001;
DELETE FROM release WHERE SubjectId >= 900001;
DELETE FROM Subjects WHERE SubjectId >= 900001;
INSERT INTO Subjects (SubjectId, Unit, Status, Lastname, Firstname, BirthDate, Sex, Race, Ethnicity, PrimaryLang,
  Bilingual, School, Address, City, State, Zip, Phone1, Phone1Type, Phone2, Phone2Type, Email, Parent, Contact,
  DZone, Workday, Evenings, Weekends, LongTerm, ShortTerm, PatImpression, ScreeningImpr, LossType, Cochlear,
  CurrentSpeech, PastSpeech, Notes, DateEntry, DateInitial, DateLast, DateUpdate, EnteredBy)
VALUES (900001, 990001, 2, 'Ostrander', 'Pell', '1995-03-04', 'F', 'White', 'Not Hispanic', 'English',
  'No', 'Lakeview', '12 Elm St', 'Omaha', 'NE', 68105, '402-555-0101', 'Home', '402-555-0102', 'Cell',
  'pell@example.org', 'Ana Ostrander', 'Phone', 3, 1, 0, 1, 1, 0, 'SNHL', 'fails 4k', 'Sensorineural', 'No',
  'Yes', 'No', 'likes mornings', '2001-02-03', '2001-03-04', '1900-01-01', '2009-10-11', 'clerk');
INSERT INTO Subjects (SubjectId, Unit, Lastname, Firstname, BirthDate, Zip, DZone)
VALUES (900002, 990002, 'Example', 'Two', '2000-01-15', 54321, 1);
INSERT INTO Subjects (SubjectId, Unit, Lastname, Firstname, Zip) VALUES (900003, NULL, 'Bare', 'Three', 0);
INSERT INTO Subjects (SubjectId, Unit, Lastname, Firstname, Zip) VALUES (900004, 990004, 'Nozip', 'Four', NULL);
-- Released to the login's IRB: their contact columns load (they stay empty for anyone else).
INSERT INTO release (Irb, Title, SubjectId, ReleaseDate)
SELECT 'TEST-IRB', 'Loader set', SubjectId, '2024-01-02' FROM Subjects WHERE SubjectId >= 900001;

INSERT INTO cidata VALUES (900001, 24, 36, 'severe', 'profound', 'progressive', 'sudden', 'genetic', 'unknown',
  1, 0, 12, 0, 6, 8, 'Freedom', 'Nucleus 6');
INSERT INTO cidevice (DeviceId, SubjectId, Ear, Device, Positioner, SurgeryDate, AgeAtImplant, StimDate, Status,
  Surgeon, Hospital, XDate) VALUES
  (9000012, 900001, 'Left', 'CI512', 1, '2008-09-10', 161, '2008-10-10', 'Active', 'Ruiz', 'Zelvar', NULL),
  (9000011, 900001, 'Right', 'CI24R', 0, '2004-05-06', 110, '2004-06-06', 'Explanted', 'Ruiz', 'Zelvar',
   '2007-01-02');
INSERT INTO cispeech (CiSpeechId, SubjectId, DataType, TestType, TestName, Score, TimeIS, Condition) VALUES
  (9000011, 900001, 'A', 'word', 'CNC', 41.5, 3, 'CI'),
  (9000012, 900001, 'B', 'sentence', 'HINT', 72.25, 6, 'CI+HA'),
  (9000013, 900001, 'B', 'sentence', 'AzBio', 80.0, 12, 'CI'),
  (9000014, 900003, 'A', 'word', 'PBK', 10.0, 1, 'HA');
INSERT INTO speech (TestId, SubjectId, TestName, TestDate, AgeAtTest, TestedBy, Lab, Screening, RawScore,
  StandardScore, AgeEquivalent, Percentile, SD, Other, Comments) VALUES
  (9000011, 900001, 'PPVT', '2003-04-05', 98, 'SLP', 'Lab 1', 'No', 55, 92, 80, 30, -0.5, '', 'cooperative'),
  (9000012, 900001, 'CELF', '2005-06-07', 123, 'SLP', 'Lab 2', 'Yes', 40, 85, 100, 16, -1.0, 'x', NULL);

INSERT INTO aud (TestId, SubjectId, TestDate, TestedBy, Method, Reliability, Comments, Recommend, Imported,
  HearingAidsL, CochImpL, CochImpR, TinnitusR, ImpressL, ImpressR, ImpressSF, TympL, TympR, PeakYL, PeakYR,
  PeakPressL, ReflexL, ETFVolL, ETFRelR, OAEL, ABRR, SRTR, SATR, Lev1R, Lev5R, PC1R, PC5R, MatR, SRTL, Lev3L,
  PC2L, MatL, SRTSF, SATSF) VALUES
  (9000011, 900001, '2010-06-01', 'AuD one', 3, 1, 'current test', 'annual', 1, 1, 1, 0, 1, 2, 3, 0, 0, 1, 0.75,
   NULL, -25.0, 0, 1.25, -1.5, 0, 1, 20, 15, 50, 70, 88, 92, 'NU-6', 25, 60, 76, 'WIPI', 30, 10),
  (9000012, 900001, '2008-05-01', 'AuD two', 0, 0, 'older', '', 0, 0, 1, 1, 0, 1, 1, 1, 1, 1, NULL, NULL, NULL,
   1, NULL, NULL, 1, 0, 30, NULL, NULL, NULL, NULL, NULL, '', NULL, NULL, NULL, '', NULL, NULL),
  (9000013, 900001, '2006-04-01', 'AuD three', 0, 0, 'oldest', '', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '', NULL, NULL, NULL, '', NULL, NULL),
  (9000021, 900002, '2012-01-01', 'x', 3, 0, '', '', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, NULL, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '', NULL, NULL, NULL, '', NULL, NULL),
  (9000022, 900002, '2011-01-01', 'y', 3, 0, '', '', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, NULL, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '', NULL, NULL, NULL, '', NULL, NULL),
  (9000023, 900002, '2010-01-01', 'z', 3, 0, '', '', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, NULL, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '', NULL, NULL, NULL, '', NULL, NULL);
INSERT INTO audpts (TestId, symbol, xy, mask, type) VALUES
  (9000011, 3, 405, 0, 0), (9000011, 1, 1003, 1, 1), (9000011, 133, 627, 0, 4),
  (9000012, 1, 203, 0, 1), (9000012, 3, 509, 0, 0), (9000013, 1, 111, 0, 1);
)SQL";

const char* const kAudFixture = R"SQL(
DELETE FROM newpoints WHERE PatientIndex >= 990000;
DELETE FROM Speech WHERE PatientIndex >= 990000;
DELETE FROM Special WHERE PatientIndex >= 990000;
DELETE FROM Impress WHERE PatientIndex >= 990000;
DELETE FROM Immit WHERE PatientIndex >= 990000;
DELETE FROM Other WHERE PatientIndex >= 990000;
DELETE FROM Info WHERE PatientIndex >= 990000 OR PatientNum IN (990001, 990002, 990004);
INSERT INTO Info (PatientIndex, PatientNum, Date, Testedby) VALUES
  (990011, 990001, '2008-05-01', 'same day as a Core test'),
  (990012, 990001, '2007-01-15', 'JQ'),
  (990013, 990001, '2001-02-02', 'bare');
INSERT INTO Other VALUES (990011, 0, 0, '', ''), (990012, 2, 2, 'legacy comment', 'retest'),
  (990013, NULL, NULL, NULL, NULL);
INSERT INTO Immit (PatientIndex, TympNormR, TympNormL, TympPeakYL, TympPeakYR, TympAnormLVal, TympAnormRVal,
  TestedL, TestedR, DecayL, DecayR, EFTVolL, EFTVolR, EFTRelL, EFTRelR)
  VALUES (990012, 1, 5, 0.5, 0.75, -20.0, 15.0, 0, 1, 2, 0, 1.25, 0.5, -1.0, -1.5);
INSERT INTO Impress (PatientIndex, conductive_r, sensorineural_r, undetermined_l, mixed_sf)
  VALUES (990012, 1, 1, 1, 1);
INSERT INTO Special (PatientIndex, tinnitus_l, hearing_aids_r, dizziness, famhx, hx_of_om)
  VALUES (990012, 1, 1, 1, 2, 1);
INSERT INTO Speech (PatientIndex, sata, srta, lev1a, lev2a, pc1a, pc2a, mata, satb, srtb, lev1b, lev2b, pc1b,
  pc2b, matb, satc, srtc, matc)
  VALUES (990012, 15, 20, 50, 60, 88, 92, 17, 10, NULL, 45, NULL, 76, NULL, 0, 25, 30, 3);
INSERT INTO newpoints (PatientIndex, symbol, x, y, mask) VALUES
  (990012, 138, 6, 1, 0), (990012, 2, 4, 5, 1), (990012, 136, 2, 9, 0);
)SQL";

bool runFixture(const QString& path, const char* sql, const QString& dir) {
    registry::SqliteDb db;
    QString error;
    if (!db.open(path, &error))
        return false;
    pindle::installSqliteCompat(db.handle(), QString(), dir);
    if (!db.exec(QString::fromUtf8(sql), &error)) {
        qWarning("fixture %s: %s", qPrintable(path), qPrintable(error));
        return false;
    }
    return true;
}

} // namespace

class TestRecordLoaders : public QObject {
    Q_OBJECT

    std::unique_ptr<TestRegistryCopy> m_registry;
    MyADO m_core;
    MyADO m_aud;
    QStringList m_errors;
    FakeFrontend m_frontend;

    // What the document keeps for the subject shown.
    CSubject m_subject;
    CCiData m_ciData;
    CCiSpeechList m_ciSpeech;
    CSpeechTestList m_speech;
    CAudiogram m_audResult;
    CAudiogram m_audRelease;
    AudHistory m_history;
    int m_bReleaseAudActive = 0;
    int m_bResultSubjectLoaded = 0;

    SelectionState selectionState() {
        return SelectionState{m_core,   m_subject, m_ciData,           m_ciSpeech,
                              m_speech, m_history, m_bReleaseAudActive};
    }
    AudHistory::Sources currentSources() {
        return AudHistory::Sources{m_core, m_aud, [this] { return m_registry->connect(m_aud, "Aud"); },
                                   &m_frontend};
    }
    int loadSubjectRecords(int id) {
        return LoadSubject(m_core, id, m_subject, m_ciData, m_ciSpeech, m_speech);
    }

private slots:
    void initTestCase() {
        MyADO::setErrorSink([this](const QString& text) { m_errors << text; });
        m_registry = std::make_unique<TestRegistryCopy>();
        QVERIFY(m_registry->isValid());
        const QDir dir(m_registry->dir());
        QVERIFY(runFixture(dir.filePath(QStringLiteral("Core.sqlite")), kCoreFixture, m_registry->dir()));
        QVERIFY(runFixture(dir.filePath(QStringLiteral("Aud.sqlite")), kAudFixture, m_registry->dir()));
        QVERIFY(m_registry->connect(m_core, "Core"));
    }
    void init() { m_errors.clear(); }
    void cleanup() { QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(QLatin1Char('\n')))); }
    void cleanupTestCase() {
        m_core.Close();
        m_aud.Close();
        MyADO::setErrorSink(nullptr);
    }

    void loadSubject() {
        QCOMPARE(loadSubjectRecords(kFull), 1);
        const CSubject& s = m_subject;
        QCOMPARE(s.m_nSubjectId, kFull);
        QCOMPARE(s.m_nUnit, 990001);
        QCOMPARE(s.m_nStatus, 2);
        QCOMPARE(s.m_strLastname, QStringLiteral("Ostrander"));
        QCOMPARE(s.m_strFirstname, QStringLiteral("Pell"));
        QCOMPARE(s.m_strBirth, QStringLiteral("03/04/1995"));
        QVERIFY(s.m_nAge > 12 * 20); // months since 1995
        QCOMPARE(s.m_strSex, QStringLiteral("F"));
        QCOMPARE(s.m_strEthnicity, QStringLiteral("Not Hispanic"));
        QVERIFY(s.m_strRace.isEmpty()); // not read by this loader
        QCOMPARE(s.m_strPrimaryLang, QStringLiteral("English"));
        QCOMPARE(s.m_strBilingual, QStringLiteral("No"));
        QCOMPARE(s.m_strSchool, QStringLiteral("Lakeview"));
        QCOMPARE(s.m_strAddress, QStringLiteral("12 Elm St"));
        QCOMPARE(s.m_strCity, QStringLiteral("Omaha"));
        QCOMPARE(s.m_strState, QStringLiteral("NE"));
        QCOMPARE(s.m_strZip, QStringLiteral("68105"));
        QCOMPARE(s.m_strPhone1, QStringLiteral("402-555-0101"));
        QCOMPARE(s.m_strPhone1Type, QStringLiteral("Home"));
        QCOMPARE(s.m_strPhone2, QStringLiteral("402-555-0102"));
        QCOMPARE(s.m_strPhone2Type, QStringLiteral("Cell"));
        QCOMPARE(s.m_strEmail, QStringLiteral("pell@example.org"));
        QCOMPARE(s.m_strParent, QStringLiteral("Ana Ostrander"));
        QCOMPARE(s.m_strContact, QStringLiteral("Phone"));
        QCOMPARE(s.m_nDZone, 3);
        QCOMPARE(s.m_nWorkday, 1);
        QCOMPARE(s.m_nEvenings, 0);
        QCOMPARE(s.m_nWeekends, 1);
        QCOMPARE(s.m_nLongTerm, 1);
        QCOMPARE(s.m_nShortTerm, 0);
        QCOMPARE(s.m_strPatImpression, QStringLiteral("SNHL"));
        QCOMPARE(s.m_strScreeningImpr, QStringLiteral("fails 4k"));
        QCOMPARE(s.m_strLossType, QStringLiteral("Sensorineural"));
        QCOMPARE(s.m_strCochlear, QStringLiteral("No"));
        QCOMPARE(s.m_strCurrentSpeech, QStringLiteral("Yes"));
        QCOMPARE(s.m_strPastSpeech, QStringLiteral("No"));
        QCOMPARE(s.m_strNotes, QStringLiteral("likes mornings"));
        QCOMPARE(s.m_strDateEntry, QStringLiteral("02/03/2001"));
        QCOMPARE(s.m_strDateInitial, QStringLiteral("03/04/2001"));
        QVERIFY(s.m_strDateLast.isEmpty()); // 01/01/1900 reads as empty
        QCOMPARE(s.m_strDateUpdate, QStringLiteral("10/11/2009"));
        QCOMPARE(s.m_strEnteredBy, QStringLiteral("clerk"));
    }

    void zipText_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("zip");
        QTest::newRow("digits") << kExample << "54321";
        QTest::newRow("zero") << kBare << "";
        QTest::newRow("NULL") << kNullZip << "";
    }
    void zipText() {
        QFETCH(int, id);
        QFETCH(QString, zip);
        QCOMPARE(loadSubjectRecords(id), 1);
        QCOMPARE(m_subject.m_strZip, zip);
    }

    void missingValues() {
        QCOMPARE(loadSubjectRecords(kBare), 1);
        QCOMPARE(m_subject.m_nUnit, -1);
        QVERIFY(m_subject.m_strBirth.isEmpty());
        QVERIFY(m_subject.m_strAddress.isEmpty());
        QCOMPARE(m_subject.m_nDZone, -1); // NULL reads as -1, not the initial 10
        QCOMPARE(m_ciData.m_bFound, 0);
        QVERIFY(m_ciData.m_devices.isEmpty());
        QVERIFY(m_ciData.m_strProcessor1.isEmpty());
        QCOMPARE(m_ciSpeech.size(), 1); // the CI speech rows load without CI data
        QCOMPARE(m_ciSpeech[0].m_strTestName, QStringLiteral("PBK"));
        QVERIFY(m_speech.isEmpty());
    }

    void notFoundKeepsThePreviousSubject() {
        QCOMPARE(loadSubjectRecords(kFull), 1);
        QCOMPARE(loadSubjectRecords(kMissing), 0);
        QCOMPARE(m_subject.m_nSubjectId, kFull);
        QCOMPARE(m_subject.m_strLastname, QStringLiteral("Ostrander"));
        QCOMPARE(m_ciData.m_bFound, 1);
        QCOMPARE(m_ciData.m_devices.size(), 2);
        QCOMPARE(m_ciSpeech.size(), 3);
        QCOMPARE(m_speech.size(), 2);
        // No parameter is left behind: the next procedure runs as usual.
        QCOMPARE(loadSubjectRecords(kExample), 1);
        QCOMPARE(m_subject.m_strLastname, QStringLiteral("Example"));
    }

    void ciData() {
        for (int load = 0; load < 2; ++load) { // a second load leaves one copy of each row
            QCOMPARE(loadSubjectRecords(kFull), 1);
            const CCiData& ci = m_ciData;
            QCOMPARE(ci.m_bFound, 1);
            QCOMPARE(ci.m_nDurationPriorL, 24);
            QCOMPARE(ci.m_nDurationPriorR, 36);
            QCOMPARE(ci.m_strDegreePriorL, QStringLiteral("severe"));
            QCOMPARE(ci.m_strDegreePriorR, QStringLiteral("profound"));
            QCOMPARE(ci.m_strNatureL, QStringLiteral("progressive"));
            QCOMPARE(ci.m_strNatureR, QStringLiteral("sudden"));
            QCOMPARE(ci.m_strEtiologyL, QStringLiteral("genetic"));
            QCOMPARE(ci.m_strEtiologyR, QStringLiteral("unknown"));
            QCOMPARE(ci.m_nHAL, 1);
            QCOMPARE(ci.m_nHAR, 0);
            QCOMPARE(ci.m_nHaTimeL, 12);
            QCOMPARE(ci.m_nHaTimeR, 0);
            QCOMPARE(ci.m_nDurationUnaidedL, 6);
            QCOMPARE(ci.m_nDurationUnaidedR, 8);
            QCOMPARE(ci.m_strProcessor1, QStringLiteral("Freedom"));
            QCOMPARE(ci.m_strProcessor2, QStringLiteral("Nucleus 6"));
            QCOMPARE(ci.m_devices.size(), 2);
            const CCiDevice& first = ci.m_devices[0]; // implanted first
            QCOMPARE(first.m_strEar, QStringLiteral("Right"));
            QCOMPARE(first.m_strDevice, QStringLiteral("CI24R"));
            QCOMPARE(first.m_strPositioner, QStringLiteral("Yes"));
            QCOMPARE(first.m_strSurgDate, QStringLiteral("05/06/2004"));
            QCOMPARE(first.m_nAgeAtImplant, 110);
            QCOMPARE(first.m_strStimDate, QStringLiteral("06/06/2004"));
            QCOMPARE(first.m_strStatus, QStringLiteral("Explanted"));
            QCOMPARE(first.m_strSurgeon, QStringLiteral("Ruiz"));
            QCOMPARE(first.m_strHospital, QStringLiteral("Zelvar"));
            QCOMPARE(first.m_strXDate, QStringLiteral("01/02/2007"));
            QVERIFY(ci.m_devices[1].m_strXDate.isEmpty());
            QCOMPARE(m_ciSpeech.size(), 3);
            QCOMPARE(m_speech.size(), 2);
        }
    }

    void ciSpeechOrder() {
        QCOMPARE(loadSubjectRecords(kFull), 1);
        const QStringList expected{QStringLiteral("0 B 12 AzBio CI 80"),
                                   QStringLiteral("1 B 6 HINT CI+HA 72.25"),
                                   QStringLiteral("2 A 3 CNC CI 41.5")};
        QStringList rows;
        for (const CCiSpeech& c : m_ciSpeech)
            rows << QStringLiteral("%1 %2 %3 %4 %5 %6")
                        .arg(c.m_nSeq)
                        .arg(c.m_strDataType)
                        .arg(c.m_nTimeIS)
                        .arg(c.m_strTestName, c.m_strCondition)
                        .arg(c.m_fScore);
        QCOMPARE(rows, expected);
        QCOMPARE(m_ciSpeech[1].m_strTestType, QStringLiteral("sentence"));
    }

    void speechTests() {
        QCOMPARE(loadSubjectRecords(kFull), 1);
        QCOMPARE(m_speech.size(), 2);
        const CSpeechTest& t = m_speech[0];
        QCOMPARE(t.m_nTestId, 9000011);
        QCOMPARE(t.m_strTestName, QStringLiteral("PPVT"));
        QCOMPARE(t.m_strTDate, QStringLiteral("04/05/2003"));
        QVERIFY(!t.m_strAgeAtTest.isEmpty());
        QCOMPARE(t.m_strTestedBy, QStringLiteral("SLP"));
        QCOMPARE(t.m_strLab, QStringLiteral("Lab 1"));
        QCOMPARE(t.m_strScreening, QStringLiteral("No"));
        QCOMPARE(t.m_strRawScore, QStringLiteral("55"));
        QCOMPARE(t.m_strStandardScore, QStringLiteral("92"));
        QCOMPARE(t.m_strPercentile, QStringLiteral("30"));
        QCOMPARE(t.m_strComments, QStringLiteral("cooperative"));
        QVERIFY(m_speech[1].m_strComments.isEmpty()); // NULL text
        QCOMPARE(m_speech[1].m_strOther, QStringLiteral("x"));
    }

    void loadAudiogram() {
        CAudiogram a;
        a.m_impression.CochImpR = 5;
        QVERIFY(LoadAudiogram(m_core, kFull, a));
        QCOMPARE(a.m_bFound, 1);
        QCOMPARE(a.TestId, 9000011);
        QCOMPARE(a.m_testInfo.TestDate, QStringLiteral("06/01/2010"));
        QCOMPARE(a.m_testInfo.TestedBy, QStringLiteral("AuD one"));
        QCOMPARE(a.m_testInfo.Method, 3);
        QCOMPARE(a.m_testInfo.Reliability, 1);
        QCOMPARE(a.m_testInfo.Comments, QStringLiteral("current test"));
        QCOMPARE(a.m_testInfo.Recommend, QStringLiteral("annual"));
        QCOMPARE(a.m_testInfo.Imported, true);
        QCOMPARE(a.m_impression.HearingAidsL, 1);
        QCOMPARE(a.m_impression.CochImpL, 1);
        QCOMPARE(a.m_impression.CochImpR, 0); // read from the current audiogram
        QCOMPARE(a.m_impression.TinnitusR, 1);
        QCOMPARE(a.m_impression.ImpressL, 2);
        QCOMPARE(a.m_impression.ImpressR, 3);
        QCOMPARE(a.m_impression.ImpressSF, 0);
        QCOMPARE(a.m_impression.OAEL, 0);
        QCOMPARE(a.m_impression.OAER, -1);
        QCOMPARE(a.m_impression.ABRR, 1);
        QCOMPARE(a.m_immittance.TympL, 0);
        QCOMPARE(a.m_immittance.TympR, 1);
        QCOMPARE(a.m_immittance.PeakYL, 0.75f);
        QCOMPARE(a.m_immittance.PeakYR, -999.0f);
        QCOMPARE(a.m_immittance.PeakPressL, -25.0f);
        QCOMPARE(a.m_immittance.ReflexL, 0);
        QCOMPARE(a.m_immittance.ReflexR, -1);
        QCOMPARE(a.m_immittance.ETFVolL, 1.25f);
        QCOMPARE(a.m_immittance.ETFRelR, -1.5f);
        QCOMPARE(a.m_speech.SRTR, 20);
        QCOMPARE(a.m_speech.SATR, 15);
        QCOMPARE(a.m_speech.Lev1R, 50);
        QCOMPARE(a.m_speech.Lev5R, 70);
        QCOMPARE(a.m_speech.PC1R, 88);
        QCOMPARE(a.m_speech.PC5R, 92);
        QCOMPARE(a.m_speech.Lev2R, -1);
        QCOMPARE(a.m_speech.MatR, QStringLiteral("NU-6"));
        QCOMPARE(a.m_speech.SRTL, 25);
        QCOMPARE(a.m_speech.Lev3L, 60);
        QCOMPARE(a.m_speech.PC2L, 76);
        QCOMPARE(a.m_speech.MatL, QStringLiteral("WIPI"));
        QCOMPARE(a.m_speech.SRTSF, 30);
        QCOMPARE(a.m_speech.SATSF, 10);

        // This test's points (recent 1), then the previous test's air
        // conduction in grey (recent 0).
        QStringList points;
        for (const CAudPoint& p : a.m_points)
            points << QStringLiteral("%1:%2/%3 s%4 m%5 t%6 r%7")
                          .arg(p.xy)
                          .arg(p.x)
                          .arg(p.y)
                          .arg(p.symbol)
                          .arg(p.mask)
                          .arg(p.type)
                          .arg(p.recent);
        QVERIFY2(points.contains(QStringLiteral("405:4/5 s3 m0 t0 r1")), qPrintable(points.join(u',')));
        QVERIFY(points.contains(QStringLiteral("1003:10/3 s1 m1 t1 r1")));
        QVERIFY(points.contains(QStringLiteral("627:6/27 s133 m0 t4 r1")));
        QVERIFY(points.contains(QStringLiteral("203:2/3 s1 m0 t1 r0")));
        QCOMPARE(points.size(), 5);
    }

    void subjectWithoutAudiogram() {
        CAudiogram a;
        QVERIFY(LoadAudiogram(m_core, kBare, a)); // the procedure ran ...
        QCOMPARE(a.TestId, -1);                   // ... for the test id -1
        QCOMPARE(a.m_bFound, 0);                  // "NO AUDIOGRAM"
        QVERIFY(a.m_points.isEmpty());
    }

    void missingSubjectId() {
        CAudiogram a;
        QCOMPARE(LoadAudiogram(m_core, -1, a), 0);
        QCOMPARE(a.m_bFound, 1);
        QCOMPARE(a.TestId, -1);
    }

    void historyAudiogramKeepsImplantFlags() {
        CAudiogram a;
        a.m_impression.CochImpL = 7;
        a.m_impression.CochImpR = 8;
        QVERIFY(LoadHistoryAudiogram(m_core, 9000012, a));
        QCOMPARE(a.m_bFound, 1);
        QCOMPARE(a.TestId, 9000012);
        QCOMPARE(a.m_testInfo.TestDate, QStringLiteral("05/01/2008"));
        QCOMPARE(a.m_impression.CochImpL, 7);
        QCOMPARE(a.m_impression.CochImpR, 8);
        QCOMPARE(a.m_impression.OAEL, 1);
        QCOMPARE(a.m_speech.SRTR, 30);
        QCOMPARE(a.m_points.size(), 2);
        QCOMPARE(a.m_points[0].recent, 1);
    }

    void legacyAudiogram() {
        const AudHistory::Sources sources = currentSources();
        QVERIFY(m_aud.IsConnected() || sources.connectAud());
        CAudiogram a;
        LegacyReader::loadLegacyAudiogram(m_aud, 990012, a);
        QCOMPARE(a.m_bFound, 1);
        QCOMPARE(a.TestId, -1);
        const CAudTestInfo& info = a.m_testInfo;
        QCOMPARE(info.TestDate, QStringLiteral("01/15/2007"));
        QCOMPARE(info.TestedBy, QStringLiteral("JQ"));
        QCOMPARE(info.Reliability, 2);
        QCOMPARE(info.Method, 0); // legacy 2: VRA
        QCOMPARE(info.Comments, QStringLiteral("legacy comment"));
        QCOMPARE(info.Recommend, QStringLiteral("retest"));
        QCOMPARE(info.Imported, true);
        const CAudImmittance& im = a.m_immittance;
        QCOMPARE(im.TympR, 0);
        QCOMPARE(im.TympL, 2);
        QCOMPARE(im.ReflexL, 2); // not tested, decay 2
        QCOMPARE(im.ReflexR, 0); // tested: present
        QCOMPARE(im.PeakYL, 0.5f);
        QCOMPARE(im.PeakYR, 0.75f);
        QCOMPARE(im.PeakPressL, -20.0f);
        QCOMPARE(im.PeakPressR, 15.0f);
        QCOMPARE(im.ETFVolL, 1.25f);
        QCOMPARE(im.ETFVolR, 0.5f);
        QCOMPARE(im.ETFRelL, -999.0f);
        QCOMPARE(im.ETFRelR, -1.5f);
        const CAudImpression& ip = a.m_impression;
        QCOMPARE(ip.ImpressR, 1); // conductive comes before sensorineural
        QCOMPARE(ip.ImpressL, 4);
        QCOMPARE(ip.ImpressSF, 1);
        QCOMPARE(ip.TinnitusL, 1);
        QCOMPARE(ip.TinnitusR, 0);
        QCOMPARE(ip.HearingAidsR, 1);
        QCOMPARE(ip.Dizziness, 1);
        QCOMPARE(ip.OM, 1);
        QCOMPARE(ip.HxHearingLoss, 0); // only 1 means yes
        const CAudSpeech& sp = a.m_speech;
        QCOMPARE(sp.SATR, 15);
        QCOMPARE(sp.SRTR, 20);
        QCOMPARE(sp.Lev1R, 50);
        QCOMPARE(sp.Lev2R, 60);
        QCOMPARE(sp.PC1R, 88);
        QCOMPARE(sp.PC2R, 92);
        QCOMPARE(sp.Lev3R, -1);
        QCOMPARE(sp.MatR, QStringLiteral("A/B Words"));
        QCOMPARE(sp.SATL, 10);
        QCOMPARE(sp.SRTL, -1);
        QCOMPARE(sp.Lev1L, 45);
        QCOMPARE(sp.PC1L, 76);
        QCOMPARE(sp.MatL, QString());
        QCOMPARE(sp.SATSF, 25);
        QCOMPARE(sp.SRTSF, 30);
        QStringList points;
        for (const CAudPoint& p : a.m_points)
            points << QStringLiteral("%1 s%2 t%3 m%4 r%5")
                          .arg(p.xy)
                          .arg(p.symbol)
                          .arg(p.type)
                          .arg(p.mask)
                          .arg(p.recent);
        QCOMPARE(points, (QStringList{QStringLiteral("405 s3 t0 m1 r1"), QStringLiteral("209 s11 t3 m0 r1"),
                                      QStringLiteral("601 s0 t3 m0 r1")}));
    }

    void legacyAudiogramWithoutRows() {
        const AudHistory::Sources sources = currentSources();
        QVERIFY(m_aud.IsConnected() || sources.connectAud());
        CAudiogram a;
        LegacyReader::loadLegacyAudiogram(m_aud, 990013, a);
        QCOMPARE(a.m_bFound, 1);
        QCOMPARE(a.m_testInfo.Imported, true);
        QCOMPARE(a.m_testInfo.TestDate, QStringLiteral("02/02/2001"));
        QCOMPARE(a.m_testInfo.TestedBy, QStringLiteral("bare"));
        QCOMPARE(a.m_testInfo.Method, -1); // NULL: the "other" entry
        QCOMPARE(a.m_testInfo.Reliability, -1);
        QVERIFY(a.m_testInfo.Comments.isEmpty());
        QCOMPARE(a.m_immittance.TympL, -1);
        QCOMPARE(a.m_impression.ImpressR, -1);
        QCOMPARE(a.m_speech.SRTR, -1);
        QVERIFY(a.m_points.isEmpty());
    }

    // Result subject with history in both databases: the legacy test dated
    // like a "Core" one is left out, the others interleave newest first.
    void historyFromBothDatabases() {
        SelectionState state = selectionState();
        SelectResultSubject(state, m_audResult, m_bResultSubjectLoaded, QStringLiteral("900001"));
        QCOMPARE(m_bResultSubjectLoaded, 1);
        QCOMPARE(m_bReleaseAudActive, 0);
        QCOMPARE(m_audResult.TestId, 9000011);
        QVERIFY(m_history.OnAudPrev(m_audResult, currentSources()));
        QStringList dates;
        for (const CAudiogram& a : m_history.m_audHistory)
            dates << a.m_testInfo.TestDate + (a.TestId == -1 ? QStringLiteral(" L") : QStringLiteral(" C"));
        QCOMPARE(dates, (QStringList{QStringLiteral("06/01/2010 C"), QStringLiteral("05/01/2008 C"),
                                     QStringLiteral("01/15/2007 L"), QStringLiteral("04/01/2006 C"),
                                     QStringLiteral("02/02/2001 L")}));
        QCOMPARE(m_history.m_nHistoryCount, 4);
        QCOMPARE(m_history.m_nAudiogramNumber, 4);
        QCOMPARE(m_audResult.m_testInfo.TestDate, QStringLiteral("05/01/2008"));
        QCOMPARE(m_audResult.m_impression.CochImpL, 1); // the current test's implant flags stay
        QCOMPARE(m_audResult.m_impression.CochImpR, 0);
        QVERIFY(m_frontend.messages.isEmpty());
    }

    // The example of the counter: two earlier "Core" audiograms, none in "Aud".
    void prevNextHome() {
        SelectionState state = selectionState();
        SelectResultSubject(state, m_audResult, m_bResultSubjectLoaded, QStringLiteral("900002"));
        const AudHistory::Sources sources = currentSources();
        auto counter = [this] {
            return QStringLiteral("%1 of %2 %3%4%5")
                .arg(m_history.m_nAudiogramNumber)
                .arg(m_history.m_nHistoryCount + 1)
                .arg(QChar(m_history.canPrev() ? u'P' : u'-'))
                .arg(QChar(m_history.canNext() ? u'N' : u'-'))
                .arg(QChar(m_history.canHome() ? u'H' : u'-'));
        };
        QCOMPARE(counter(), QStringLiteral("1 of 1 P--"));
        QVERIFY(m_history.OnAudPrev(m_audResult, sources));
        QCOMPARE(counter(), QStringLiteral("2 of 3 PNH"));
        QCOMPARE(m_audResult.m_testInfo.TestDate, QStringLiteral("01/01/2011"));
        QVERIFY(m_history.OnAudPrev(m_audResult, sources));
        QCOMPARE(counter(), QStringLiteral("1 of 3 -NH"));
        QCOMPARE(m_audResult.m_testInfo.TestDate, QStringLiteral("01/01/2010"));
        QVERIFY(m_history.OnAudNext(m_audResult));
        QCOMPARE(counter(), QStringLiteral("2 of 3 PNH"));
        QVERIFY(m_history.OnAudHome(m_audResult));
        QCOMPARE(counter(), QStringLiteral("3 of 3 P--"));
        QCOMPARE(m_audResult.m_testInfo.TestDate, QStringLiteral("01/01/2012"));
        QCOMPARE(m_audResult.TestId, 9000021);
    }

    void selectionClearsTheHistory() {
        SelectionState state = selectionState();
        SelectResultSubject(state, m_audResult, m_bResultSubjectLoaded, QStringLiteral("900002"));
        QVERIFY(m_history.OnAudPrev(m_audResult, currentSources()));
        SelectResultSubject(state, m_audResult, m_bResultSubjectLoaded, QStringLiteral("900001"));
        QCOMPARE(m_history.m_bHistoryLoaded, 0);
        QCOMPARE(m_history.m_nHistoryCount, 0);
        QCOMPARE(m_history.m_nAudiogramNumber, 1);
        QVERIFY(m_history.m_audHistory.isEmpty());
        QCOMPARE(m_audResult.TestId, 9000011);
    }

    void missingUnitHasNoHistory() {
        SelectionState state = selectionState();
        SelectResultSubject(state, m_audResult, m_bResultSubjectLoaded, QStringLiteral("900003"));
        QVERIFY(!m_history.OnAudPrev(m_audResult, currentSources()));
        QCOMPARE(m_history.m_nAudiogramNumber, 1);
        QCOMPARE(m_history.m_nHistoryCount, 0);
        QVERIFY(!m_history.canPrev());
    }

    // An id that is not a number selects subject 0, which does not exist: the
    // records keep the previous subject, but its history is not offered.
    void idTextNotANumber() {
        SelectionState state = selectionState();
        SelectResultSubject(state, m_audResult, m_bResultSubjectLoaded, QStringLiteral("900001"));
        SelectResultSubject(state, m_audResult, m_bResultSubjectLoaded, QStringLiteral("abc"));
        QCOMPARE(m_subject.m_nSubjectId, kFull);
        QCOMPARE(m_audResult.TestId, -1);
        QCOMPARE(m_audResult.m_bFound, 0);
        QCOMPARE(m_bResultSubjectLoaded, 1);
        QVERIFY(!m_history.OnAudPrev(m_audResult, currentSources()));
        QCOMPARE(m_history.m_nHistoryCount, 0);
    }

    void selectReleaseSubject() {
        SelectionState state = selectionState();
        m_audRelease.m_points.append().xy = 1;
        QCOMPARE(SelectReleaseSubject(state, m_audRelease, 0), 0);
        QVERIFY(m_audRelease.m_points.isEmpty());
        QCOMPARE(m_bReleaseAudActive, 0); // the caller decides whether the list is shown

        QCOMPARE(SelectReleaseSubject(state, m_audRelease, kFull), 1);
        QCOMPARE(m_bReleaseAudActive, 1);
        QCOMPARE(m_subject.m_nSubjectId, kFull);
        QCOMPARE(m_audRelease.TestId, 9000011);
        QVERIFY(m_history.OnAudPrev(m_audRelease, currentSources()));
        QCOMPARE(m_audRelease.m_testInfo.TestDate, QStringLiteral("05/01/2008"));
    }

    // The generated subjects: every history reads without a database error
    // and comes out newest first, legacy and "Core" audiograms interleaved.
    void demoSubjectsHistoryNewestFirst() {
        int legacySeen = 0;
        int coreSeen = 0;
        for (int id = 1001; id < 1001 + 40; ++id) {
            SelectionState state = selectionState();
            SelectResultSubject(state, m_audResult, m_bResultSubjectLoaded, QString::number(id));
            QCOMPARE(m_subject.m_nSubjectId, id);
            m_history.OnAudPrev(m_audResult, currentSources());
            const CAudiogramList& list = m_history.m_audHistory;
            QCOMPARE(list.size(), m_history.m_nHistoryCount + 1);
            for (int i = 1; i < list.size(); ++i) {
                const CAudiogram& a = list[i];
                QCOMPARE(a.m_bFound, 1);
                (a.TestId == -1 ? legacySeen : coreSeen)++;
                if (i > 1)
                    QVERIFY2(CompareTestDates(list[i - 1].m_testInfo.TestDate, a.m_testInfo.TestDate) >= 0,
                             qPrintable(QStringLiteral("subject %1").arg(id)));
            }
        }
        QVERIFY(legacySeen > 0);
        QVERIFY(coreSeen > 0);
        QVERIFY(m_frontend.messages.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestRecordLoaders)
#include "tst_RecordLoaders.moc"
