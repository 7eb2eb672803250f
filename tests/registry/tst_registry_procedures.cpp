// Every stored procedure of the embedded registry, called through MyADO as the
// program calls it: parameters bound in the procedure's order, the columns its
// callers read read by name.
#include "RegistryTestSupport.h"
#include "support/TestRegistry.h"

#include "pindle/MyADO.h"

#include <QRegularExpression>
#include <QtTest>

namespace {

// A column the caller reads: name and how (i int, f float, t text, d date text
// "MM/DD/YYYY" that must not be empty).
struct Column {
    QString name;
    char kind;
};

QList<Column> columns(const QString& def) {
    QList<Column> list;
    for (const QString& item : def.split(u' ', Qt::SkipEmptyParts))
        list.append({item.section(u':', 0, 0), item.section(u':', 1).at(0).toLatin1()});
    return list;
}

const QRegularExpression kUsDate(QStringLiteral("^\\d\\d/\\d\\d/\\d\\d\\d\\d$"));

const char* const kAudiogramColumns =
    "TestDate:d TestedBy:t Recommend:t Method:i Reliability:i Comments:t Imported:i TympL:i TympR:i PeakYL:f "
    "PeakYR:f PeakPressL:f PeakPressR:f ReflexL:i ReflexR:i ETFVolL:f ETFVolR:f ETFRelL:f ETFRelR:f "
    "ImpressL:i "
    "ImpressR:i ImpressSF:i ABRL:i ABRR:i Dizziness:i FullnessL:i FullnessR:i HearingAidsL:i HearingAidsR:i "
    "HxHearingLoss:i NoiseExp:i OAEL:i OAER:i OM:i SpchLang:i Sped:i TinnitusL:i TinnitusR:i SRTR:i SATR:i "
    "Lev1R:i Lev2R:i Lev3R:i Lev4R:i Lev5R:i PC1R:i PC2R:i PC3R:i PC4R:i PC5R:i MatR:t SRTL:i SATL:i Lev1L:i "
    "Lev2L:i Lev3L:i Lev4L:i Lev5L:i PC1L:i PC2L:i PC3L:i PC4L:i PC5L:i MatL:t SRTSF:i SATSF:i";

} // namespace

class TestRegistryProcedures : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void everyProcedureIsInstalled();
    void readProcedure_data();
    void readProcedure();
    void personOfTheLogin();
    void currentStudyMarksOnlyBusySubjects();
    void historyIsEveryAudiogramButTheCurrent();
    void currentPointsComeWithThePreviousTestInGrey();
    void floatsWithoutValueReadAsNoValue();
    void requestAndRelease();
    void returnedDatasetIsNoLongerListed();
    void feedbackIsOneRecordPerSubjectIrbAndDataset();
    void feedbackWithAnInvalidDateIsRefused();
    void deleteFeedbackRemovesParticipation();
    void setPasswordChangesTheLogin();
    void auditTrailRecordsEveryCallAndKeepsIt();

private:
    void bindAndRun(MyADO& ado, const QString& procedure, const QStringList& params);

    ErrorRecorder* m_errors = nullptr;
    MyADO m_core;
    MyADO m_lookup;
};

void TestRegistryProcedures::initTestCase() {
    m_errors = new ErrorRecorder;
    QVERIFY(TestRegistry::shared().connect(m_core));
    QVERIFY(TestRegistry::shared().connect(m_lookup));
}

void TestRegistryProcedures::init() {
    m_errors->take();
}

void TestRegistryProcedures::cleanup() {
    m_core.RemoveParams();
    m_lookup.RemoveParams();
    const QStringList errors = m_errors->take();
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
}

// Params are "i|@name|value" or "s|@name|value"; a value starting with
// "select" is looked up first (its column "v").
void TestRegistryProcedures::bindAndRun(MyADO& ado, const QString& procedure, const QStringList& params) {
    ado.RemoveParams();
    for (const QString& param : params) {
        const QStringList parts = param.split(u'|');
        QString value = parts.value(2);
        if (value.startsWith(u"select", Qt::CaseInsensitive)) {
            value = lookup(m_lookup, value);
            QVERIFY2(!value.isEmpty(), qPrintable(QStringLiteral("no test data: ") + parts.value(2)));
        }
        if (parts[0] == u"i")
            ado.BindIntParam(parts[1], value.toInt());
        else
            ado.BindStringParam(parts[1], value);
    }
    QVERIFY2(ado.RunStoredProcedure(procedure.toUtf8().constData()), qPrintable(procedure));
}

void TestRegistryProcedures::everyProcedureIsInstalled() {
    MyADO ado;
    QVERIFY(TestRegistry::shared().connect(ado));
    QVERIFY(ado.RunTextQuery("select count(*) as n from sys_procedures"));
    QCOMPARE(ado.GetIntField("n"), 30);
}

void TestRegistryProcedures::readProcedure_data() {
    QTest::addColumn<QString>("procedure");
    QTest::addColumn<QStringList>("params");
    QTest::addColumn<QString>("read");

    const QString irb = TestRegistry::irb();
    const QString released = "select min(r.SubjectId) as v from release r where r.Irb = 'TEST-IRB' and "
                             "r.ReturnDate is null";
    const QString dataset =
        "select min(Title) as v from release where Irb = 'TEST-IRB' and ReturnDate is null";
    QTest::newRow("uspLoadPersbyUsername")
        << "uspLoadPersbyUsername" << QStringList{"s|@name|" + TestRegistry::user()} << "PersId:i Irb:t";
    QTest::newRow("uspGetCurrentStudy")
        << "uspGetCurrentStudy"
        << QStringList{"i|@SubjectId|select min(SubjectId) as v from CurrentStudy where EndDate is null"}
        << "SubjectId:i";
    QTest::newRow("uspLoadSubjectbyId")
        << "uspLoadSubjectbyId" << QStringList{"i|@SubjectId|select min(SubjectId) as v from Subjects"}
        << "Age:i Unit:i SubjectId:i Address:t Birth:d City:t DateEntry:d DateInitial:d DateLast:d "
           "DateUpdate:d "
           "Email:t EnteredBy:t Ethnicity:t Race:t Firstname:t Sex:t PrimaryLang:t Lastname:t Notes:t "
           "PatImpression:t Phone1:t Phone1Type:t Phone2:t Phone2Type:t Status:i DZone:i state:t zip:i "
           "LongTerm:i "
           "Workday:i Evenings:i Weekends:i ShortTerm:i ScreeningImpr:t Parent:t Contact:t Bilingual:t "
           "LossType:t Cochlear:t School:t CurrentSpeech:t PastSpeech:t";
    QTest::newRow("uspLoadCiData")
        << "uspLoadCiData" << QStringList{"i|@SubjectId|select min(SubjectId) as v from cidata"}
        << "DurationPriorL:i DurationPriorR:i DegreePriorL:t DegreePriorR:t NatureL:t NatureR:t EtiologyL:t "
           "EtiologyR:t HAL:i HAR:i HaTimeL:i HaTimeR:i DurationUnaidedL:i DurationUnaidedR:i Processor1:t "
           "Processor2:t";
    QTest::newRow("uspLoadCiDevices")
        << "uspLoadCiDevices" << QStringList{"i|@SubjectId|select min(SubjectId) as v from cidevice"}
        << "Ear:t Device:t Positioner:t surgdate:d AgeAtImplant:i StimDate:d Status:t Surgeon:t Hospital:t "
           "XDate:t";
    QTest::newRow("uspLoadSpeech")
        << "uspLoadSpeech" << QStringList{"i|@SubjectId|select min(SubjectId) as v from speech"}
        << "TestId:i TestName:t TDate:d AgeAtTest:t TestedBy:t Lab:t Screening:t RawScore:t StandardScore:t "
           "AgeEquivalent:t Percentile:t SD:t Other:t Comments:t";
    QTest::newRow("uspGetTestId") << "uspGetTestId"
                                  << QStringList{"i|@subjectid|select min(SubjectId) as v from aud"}
                                  << "TestId:i";
    QTest::newRow("uspLoadAudiogram")
        << "uspLoadAudiogram" << QStringList{"i|@testid|select max(TestId) as v from aud"}
        << QString(kAudiogramColumns) + " CochImpL:i CochImpR:i";
    QTest::newRow("uspLoadHistoryAudiogram")
        << "uspLoadHistoryAudiogram" << QStringList{"i|@testid|select min(TestId) as v from aud"}
        << QString(kAudiogramColumns);
    QTest::newRow("uspLoadAudPts") << "uspLoadAudPts"
                                   << QStringList{"i|TestId|select min(TestId) as v from audpts"}
                                   << "xy:i symbol:i mask:i recent:i type:i";
    QTest::newRow("uspLoadAudHistoryPts")
        << "uspLoadAudHistoryPts" << QStringList{"i|TestId|select min(TestId) as v from audpts"}
        << "xy:i symbol:i mask:i recent:i type:i";
    QTest::newRow("uspGetAudHistoryTestIds")
        << "uspGetAudHistoryTestIds"
        << QStringList{"i|@subjectid|select SubjectId as v from aud group by SubjectId having count(*) > 1 "
                       "order by SubjectId limit 1"}
        << "TestId:i";
    QTest::newRow("uspCheckDataset") << "uspCheckDataset"
                                     << QStringList{"s|@Dataset|" + dataset, "s|@Irb|" + irb} << "";
    QTest::newRow("uspLoadDataset") << "uspLoadDataset" << QStringList{"s|@Irb|" + irb, "s|@Name|" + dataset}
                                    << "Query:t";
    QTest::newRow("uspGetSubjectIdsReleased")
        << "uspGetSubjectIdsReleased"
        << QStringList{"s|@Irb|" + irb, "s|@Name|" + dataset, "s|@Date|1/1/1900"} << "SubjectId:i";
    QTest::newRow("uspLoadFeedback2")
        << "uspLoadFeedback2"
        << QStringList{"i|@SubjectId|select min(SubjectId) as v from feedback where Irb = 'TEST-IRB'",
                       "s|@Irb|" + irb, "s|@Dataset|%%"}
        << "Dataset:t";
    QTest::newRow("uspGetParticDate") << "uspGetParticDate"
                                      << QStringList{"i|@SubjectId|select min(SubjectId) as v from "
                                                     "ParticipationHistory where Participate = 0"}
                                      << "adate:d";
    QTest::newRow("uspCheckCallLog")
        << "uspCheckCallLog"
        << QStringList{"s|@Dataset|select min(Dataset) as v from CallLog where Irb = 'TEST-IRB'",
                       "s|@IRB|" + irb,
                       "i|@SubjectId|select min(SubjectId) as v from CallLog where Irb = 'TEST-IRB' and "
                       "Dataset = "
                       "(select min(Dataset) from CallLog where Irb = 'TEST-IRB')"}
        << "";
    QTest::newRow("uspLoadFeedback history")
        << "uspLoadFeedback"
        << QStringList{"i|@SubjectId|select min(SubjectId) as v from feedback", "s|@Irb|none",
                       "s|@Dataset|none"}
        << "Irb:t Contacted:i Participate:i Date1:t Date2:t Appts:i Show:i Completed:i CallAgain:i Lab:t "
           "Dataset:t";
    QTest::newRow("uspLoadFeedback detail")
        << "uspLoadFeedback"
        << QStringList{"i|@SubjectId|select min(SubjectId) as v from feedback where Participate = 0",
                       "s|@Irb|select Irb as v from feedback where Participate = 0 order by SubjectId limit "
                       "1",
                       "s|@Dataset|select Dataset as v from feedback where Participate = 0 order by "
                       "SubjectId "
                       "limit 1"}
        << "ProjectTitle:t GrantNo:t Contacted:i ExContact:t Participate:i ExPartic:t Appts:i Show:i "
           "Completed:i "
           "CallAgain:i Date1:d Date2:t Lab:t Sessions:i";
    QTest::newRow("uspLoadDatasetbyIRB")
        << "uspLoadDatasetbyIRB" << QStringList{"s|@Irb|" + irb} << "Title:t c:i";
    QTest::newRow("uspGetRelatives") << "uspGetRelatives"
                                     << QStringList{"i|@id|select min(SubjectId) as v from Relatives"}
                                     << "subjectid:i BirthDate:d";
    QTest::newRow("uspGetRelatives with the id as text")
        << "uspGetRelatives" << QStringList{"s|@id|select min(SubjectId) as v from Relatives"}
        << "subjectid:i BirthDate:d";
}

void TestRegistryProcedures::readProcedure() {
    QFETCH(QString, procedure);
    QFETCH(QStringList, params);
    QFETCH(QString, read);
    bindAndRun(m_core, procedure, params);
    QVERIFY2(!m_core.IsEOF(), "the procedure returned no row");
    for (const Column& column : columns(read)) {
        const QByteArray name = column.name.toUtf8();
        switch (column.kind) {
        case 'i':
            m_core.GetIntField(name.constData());
            break;
        case 'f':
            m_core.GetFloatField(name.constData());
            break;
        case 'd':
            QVERIFY2(
                kUsDate.match(m_core.GetStringField(name.constData())).hasMatch(),
                qPrintable(column.name + QStringLiteral(": ") + m_core.GetStringField(name.constData())));
            break;
        default:
            m_core.GetStringField(name.constData());
        }
        const QStringList errors = m_errors->take();
        QVERIFY2(errors.isEmpty(), qPrintable(column.name + QStringLiteral(": ") + errors.join(u' ')));
    }
}

void TestRegistryProcedures::personOfTheLogin() {
    bindAndRun(m_core, "uspLoadPersbyUsername", {"s|@name|TESTER"});
    QVERIFY(!m_core.IsEOF());
    QCOMPARE(m_core.GetIntField("PersId"), 1);
    QCOMPARE(m_core.GetStringField("Irb"), TestRegistry::irb());
    bindAndRun(m_core, "uspLoadPersbyUsername", {"s|@name|nobody"});
    QVERIFY(m_core.IsEOF());
}

void TestRegistryProcedures::currentStudyMarksOnlyBusySubjects() {
    bindAndRun(m_core, "uspGetCurrentStudy",
               {"i|@SubjectId|select min(SubjectId) as v from CurrentStudy where EndDate is null"});
    QVERIFY(!m_core.IsEOF());
    bindAndRun(m_core, "uspGetCurrentStudy",
               {"i|@SubjectId|select min(SubjectId) as v from Subjects where SubjectId not in "
                "(select SubjectId from CurrentStudy)"});
    QVERIFY(m_core.IsEOF());
    // A study that ended is not current.
    bindAndRun(
        m_core, "uspGetCurrentStudy",
        {"i|@SubjectId|select min(SubjectId) as v from CurrentStudy c where EndDate is not null and not "
         "exists (select 1 from CurrentStudy o where o.SubjectId = c.SubjectId and o.EndDate is null)"});
    QVERIFY(m_core.IsEOF());
}

void TestRegistryProcedures::historyIsEveryAudiogramButTheCurrent() {
    const int subject = lookupInt(
        m_lookup,
        "select SubjectId as v from aud group by SubjectId having count(*) >= 3 order by SubjectId limit 1");
    const int tests = lookupInt(
        m_lookup, QStringLiteral("select count(*) as v from aud where SubjectId = %1").arg(subject));
    bindAndRun(m_core, "uspGetTestId", {QStringLiteral("i|@subjectid|%1").arg(subject)});
    const int current = m_core.GetIntField("TestId");
    QCOMPARE(current, lookupInt(m_lookup, QStringLiteral("select TestId as v from aud where SubjectId = %1 "
                                                         "order by TestDate desc limit 1")
                                              .arg(subject)));
    bindAndRun(m_core, "uspGetAudHistoryTestIds", {QStringLiteral("i|@subjectid|%1").arg(subject)});
    QStringList dates;
    int rows = 0;
    for (; !m_core.IsEOF(); m_core.MoveNext(), ++rows) {
        QVERIFY(m_core.GetIntField("TestId") != current);
        dates << lookup(m_lookup, QStringLiteral("select TestDate || '' as v from aud where TestId = %1")
                                      .arg(m_core.GetIntField("TestId")));
    }
    QCOMPARE(rows, tests - 1);
    QStringList newestFirst = dates;
    std::sort(newestFirst.begin(), newestFirst.end(), std::greater<QString>());
    QCOMPARE(dates, newestFirst);
}

void TestRegistryProcedures::currentPointsComeWithThePreviousTestInGrey() {
    // The newest audiogram of a subject with an earlier one that has air-conduction points.
    const int test =
        lookupInt(m_lookup, "select max(a.TestId) as v from aud a where exists (select 1 from aud b "
                            "join audpts p on p.TestId = b.TestId where b.SubjectId = a.SubjectId "
                            "and b.TestDate < a.TestDate and p.symbol in (1, 2, 3, 4)) and exists "
                            "(select 1 from audpts q where q.TestId = a.TestId)");
    const int own =
        lookupInt(m_lookup, QStringLiteral("select count(*) as v from audpts where TestId = %1").arg(test));
    bindAndRun(m_core, "uspLoadAudPts", {QStringLiteral("i|TestId|%1").arg(test)});
    int recent = 0, old = 0;
    for (; !m_core.IsEOF(); m_core.MoveNext()) {
        if (m_core.GetIntField("recent"))
            ++recent;
        else
            ++old;
        const QList<int> airConduction = {1, 2, 3, 4, 129, 130, 131, 132};
        QVERIFY(m_core.GetIntField("recent") || airConduction.contains(m_core.GetIntField("symbol")));
    }
    QCOMPARE(recent, own);
    QVERIFY(old > 0);
    bindAndRun(m_core, "uspLoadAudHistoryPts", {QStringLiteral("i|TestId|%1").arg(test)});
    QCOMPARE(countRows(m_core), own);
}

void TestRegistryProcedures::floatsWithoutValueReadAsNoValue() {
    bindAndRun(m_core, "uspLoadAudiogram",
               {"i|@testid|select min(TestId) as v from aud where TympL is null"});
    QVERIFY(!m_core.IsEOF());
    QCOMPARE(m_core.GetFloatField("PeakYL"), -999.0f);
    QCOMPARE(m_core.GetFloatField("ETFRelL"), -999.0f);
    QCOMPARE(m_core.GetIntField("TympL"), -1);
}

void TestRegistryProcedures::requestAndRelease() {
    TestRegistryCopy copy;
    QVERIFY(copy.isValid());
    MyADO ado;
    QVERIFY(copy.connect(ado));
    const QString irb = TestRegistry::irb();
    const QString first = lookup(m_lookup, "select min(SubjectId) as v from Subjects");
    const QString second = lookup(m_lookup, "select max(SubjectId) as v from Subjects");
    const QString date = "03/07/2026";

    bindAndRun(ado, "uspCheckDataset", {"s|@Dataset|Fresh set", "s|@Irb|" + irb});
    QVERIFY(ado.IsEOF());
    bindAndRun(ado, "uspSaveQuery",
               {"s|@Dataset|Fresh set", "s|@Irb|" + irb, "s|@Query|QUERY PARAMETERS\r\nGender = Female\r\n"});
    for (const QString& id : {first, second})
        bindAndRun(ado, "uspDoRequest",
                   {"s|@Irb|" + irb, "i|@PersId|1", "i|@SubjectId|" + id, "s|@RequestDate|" + date,
                    "s|@Title|Fresh set"});
    bindAndRun(ado, "uspDoRelease", {"s|@Irb|" + irb, "s|@Title|Fresh set", "s|@RequestDate|" + date});

    // The name is now used, whatever its letter case.
    bindAndRun(ado, "uspCheckDataset", {"s|@Dataset|FRESH SET", "s|@Irb|" + irb});
    QVERIFY(!ado.IsEOF());
    bindAndRun(ado, "uspGetSubjectIdsReleased", {"s|@Irb|" + irb, "s|@Name|Fresh set", "s|@Date|1/1/1900"});
    QStringList ids;
    for (; !ado.IsEOF(); ado.MoveNext())
        ids << ado.GetStringField("SubjectId");
    QCOMPARE(ids, (QStringList{first, second}));

    // Appending the same subjects again and a second query keeps one release each.
    bindAndRun(ado, "uspSaveQuery",
               {"s|@Dataset|Fresh set", "s|@Irb|" + irb, "s|@Query|QUERY PARAMETERS\r\nRace = Asian\r\n"});
    bindAndRun(ado, "uspDoRequest",
               {"s|@Irb|" + irb, "i|@PersId|1", "i|@SubjectId|" + first, "s|@RequestDate|" + date,
                "s|@Title|Fresh set"});
    bindAndRun(ado, "uspDoRelease", {"s|@Irb|" + irb, "s|@Title|Fresh set", "s|@RequestDate|" + date});
    bindAndRun(ado, "uspLoadDatasetbyIRB", {"s|@Irb|" + irb});
    int count = -1;
    for (; !ado.IsEOF(); ado.MoveNext())
        if (ado.GetStringField("Title") == u"Fresh set")
            count = ado.GetIntField("c");
    QCOMPARE(count, 2);
    bindAndRun(ado, "uspLoadDataset", {"s|@Irb|" + irb, "s|@Name|Fresh set"});
    QVERIFY(ado.GetStringField("Query").contains(u"Gender = Female"));
    QVERIFY(ado.GetStringField("Query").contains(u"Race = Asian"));
    MyADO check;
    QVERIFY(copy.connect(check));
    QCOMPARE(lookup(check, "select ReleaseDate || '' as v from release where Title = 'Fresh set' limit 1"),
             QStringLiteral("2026-03-07"));

    // An unknown subject is not written, and the request reports the failure.
    ado.RemoveParams();
    ado.BindStringParam("@Irb", irb);
    ado.BindIntParam("@PersId", 1);
    ado.BindIntParam("@SubjectId", 999999);
    ado.BindStringParam("@RequestDate", date);
    ado.BindStringParam("@Title", "Fresh set");
    QCOMPARE(ado.RunStoredProcedure("uspDoRequest"), 0);
    QVERIFY(!m_errors->take().isEmpty());
    QCOMPARE(lookupInt(check, "select count(*) as v from request where SubjectId = 999999"), 0);
}

void TestRegistryProcedures::returnedDatasetIsNoLongerListed() {
    TestRegistryCopy copy;
    MyADO ado;
    QVERIFY(copy.connect(ado));
    const QString irb = TestRegistry::irb();
    const QString dataset =
        lookup(m_lookup, "select min(Title) as v from release where Irb = 'TEST-IRB' and ReturnDate is null");
    bindAndRun(ado, "uspDeleteDataset", {"s|@Irb|" + irb, "s|@Dataset|" + dataset});
    bindAndRun(ado, "uspGetSubjectIdsReleased", {"s|@Irb|" + irb, "s|@Name|" + dataset, "s|@Date|1/1/1900"});
    QVERIFY(ado.IsEOF());
    bindAndRun(ado, "uspLoadDatasetbyIRB", {"s|@Irb|" + irb});
    for (; !ado.IsEOF(); ado.MoveNext())
        QVERIFY(ado.GetStringField("Title") != dataset);
    // The reports still see it.
    MyADO check;
    QVERIFY(copy.connect(check));
    QVERIFY(lookupInt(check, "select count(*) as v from dataset where Irb = 'TEST-IRB' and Dataset = '" +
                                 dataset + "'") == 1);
}

namespace {

QStringList feedbackParams(const QString& subject, int participated, const QString& date1,
                           const QString& lab) {
    return {"i|@SubjectId|" + subject,
            "s|@Irb|TEST-IRB",
            "s|@Dataset|Follow-up set",
            "i|@Contact|0",
            "s|@ExContact|",
            QStringLiteral("i|@Participated|%1").arg(participated),
            "s|@ExParticipated|",
            "s|@Date1|" + date1,
            "s|@Date2|",
            "i|@Show|0",
            "i|@Appts|1",
            "i|@Completed|0",
            "i|@Call|0",
            "s|@Lab|" + lab,
            "i|@Done|0",
            "i|@Sessions|3",
            "s|@Comments|It's fine"};
}

} // namespace

void TestRegistryProcedures::feedbackIsOneRecordPerSubjectIrbAndDataset() {
    TestRegistryCopy copy;
    MyADO ado, check;
    QVERIFY(copy.connect(ado));
    QVERIFY(copy.connect(check));
    const QString subject = lookup(m_lookup, "select min(SubjectId) as v from Subjects");
    bindAndRun(ado, "uspWriteNewFeedback", feedbackParams(subject, 0, "3/5/2024", "KHRC"));
    bindAndRun(ado, "uspWriteNewFeedback", feedbackParams(subject, 0, "4/6/2024", "Speech Physiology"));
    const QString where = " from feedback where SubjectId = " + subject + " and Dataset = 'Follow-up set'";
    QCOMPARE(lookupInt(check, "select count(*) as v" + where), 1);

    bindAndRun(ado, "uspLoadFeedback",
               {"i|@SubjectId|" + subject, "s|@Irb|TEST-IRB", "s|@Dataset|Follow-up set"});
    QCOMPARE(ado.GetStringField("Date1"), QStringLiteral("04/06/2024"));
    QCOMPARE(ado.GetStringField("Date2"), QString());
    QCOMPARE(ado.GetStringField("Lab"), QStringLiteral("Speech Physiology"));
    QCOMPARE(ado.GetStringField("Comments"), QStringLiteral("It's fine"));
    QCOMPARE(ado.GetIntField("Appts"), 1);
    QVERIFY(!ado.GetStringField("ProjectTitle").isEmpty());

    // The participation the reports count follows the feedback.
    QCOMPARE(lookup(check, "select Date1 || '' as v from ParticipationHistory where SubjectId = " + subject +
                               " and Dataset = 'Follow-up set' and Participate = 0"),
             QStringLiteral("2024-04-06"));
    bindAndRun(ado, "uspGetParticDate", {"i|@SubjectId|" + subject});
    QVERIFY(!ado.IsEOF());
    QVERIFY(kUsDate.match(ado.GetStringField("adate")).hasMatch());

    bindAndRun(ado, "uspUpdateFeedback", feedbackParams(subject, 1, "", "KHRC"));
    QCOMPARE(lookupInt(check, "select count(*) as v" + where), 1);
    QCOMPARE(lookupInt(check, "select Participate as v from ParticipationHistory where SubjectId = " +
                                  subject + " and Dataset = 'Follow-up set'"),
             1);
    bindAndRun(ado, "uspLoadFeedback2", {"i|@SubjectId|" + subject, "s|@Irb|TEST-IRB", "s|@Dataset|%%"});
    QStringList datasets;
    for (; !ado.IsEOF(); ado.MoveNext())
        datasets << ado.GetStringField("Dataset");
    QVERIFY(datasets.contains(u"Follow-up set"));
}

void TestRegistryProcedures::feedbackWithAnInvalidDateIsRefused() {
    TestRegistryCopy copy;
    MyADO ado, check;
    QVERIFY(copy.connect(ado));
    QVERIFY(copy.connect(check));
    const QString subject = lookup(m_lookup, "select min(SubjectId) as v from Subjects");
    ado.RemoveParams();
    for (const QString& param : feedbackParams(subject, 0, "13/45/2024", "KHRC")) {
        const QStringList parts = param.split(u'|');
        if (parts[0] == u"i")
            ado.BindIntParam(parts[1], parts[2].toInt());
        else
            ado.BindStringParam(parts[1], parts[2]);
    }
    QCOMPARE(ado.RunStoredProcedure("uspWriteNewFeedback"), 0);
    QVERIFY(!m_errors->take().isEmpty());
    QCOMPARE(lookupInt(check, "select count(*) as v from feedback where Dataset = 'Follow-up set'"), 0);
    QCOMPARE(
        lookupInt(check, "select count(*) as v from ParticipationHistory where Dataset = 'Follow-up set'"),
        0);
}

void TestRegistryProcedures::deleteFeedbackRemovesParticipation() {
    TestRegistryCopy copy;
    MyADO ado, check;
    QVERIFY(copy.connect(ado));
    QVERIFY(copy.connect(check));
    const QString subject = lookup(m_lookup, "select min(SubjectId) as v from Subjects");
    bindAndRun(ado, "uspWriteNewFeedback", feedbackParams(subject, 0, "2024-01-31", "KHRC"));
    bindAndRun(ado, "uspDeleteFeedback",
               {"i|@SubjectId|" + subject, "s|@Irb|TEST-IRB", "s|@Dataset|Follow-up set"});
    QCOMPARE(lookupInt(check, "select count(*) as v from feedback where Dataset = 'Follow-up set'"), 0);
    QCOMPARE(
        lookupInt(check, "select count(*) as v from ParticipationHistory where Dataset = 'Follow-up set'"),
        0);
}

void TestRegistryProcedures::setPasswordChangesTheLogin() {
    TestRegistryCopy copy;
    MyADO ado;
    QVERIFY(copy.connect(ado));
    bindAndRun(ado, "uspSetPassword", {"s|@pwd|Another-pass-42", "s|@old|" + TestRegistry::password()});
    const QByteArray server = copy.dir().toUtf8();
    MyADO withNew, withOld;
    QVERIFY(withNew.SetDataSource(server.constData(), "tester", "Another-pass-42", "Core"));
    QVERIFY(!withOld.SetDataSource(server.constData(), "tester",
                                   TestRegistry::password().toUtf8().constData(), "Core"));
    // A wrong old password changes nothing.
    ado.RemoveParams();
    ado.BindStringParam("@pwd", "Third-pass-43");
    ado.BindStringParam("@old", "not the password");
    QCOMPARE(ado.RunStoredProcedure("uspSetPassword"), 0);
    QVERIFY(!m_errors->take().isEmpty());
    MyADO again;
    QVERIFY(again.SetDataSource(server.constData(), "tester", "Another-pass-42", "Core"));
}

void TestRegistryProcedures::auditTrailRecordsEveryCallAndKeepsIt() {
    TestRegistryCopy copy;
    MyADO ado;
    QVERIFY(copy.connect(ado));
    const QString before = lookup(ado, "select getdate() as v");
    bindAndRun(
        ado, "uspWriteAudit",
        {"s|@Action|export", "s|@Irb|TEST-IRB", "s|@Dataset|Hearing, aids", "s|@SubjectIds|1002,17,1002"});
    bindAndRun(ado, "uspWriteAudit",
               {"s|@Action|print", "s|@Irb|TEST-IRB", "s|@Dataset|", "s|@SubjectIds|5"});
    ado.RemoveParams();
    QVERIFY(ado.RunTextQuery("select AuditTime, Login, Irb, Action, Dataset, SubjectIds from AuditTrail "
                             "order by AuditId"));
    QStringList rows;
    for (; !ado.IsEOF(); ado.MoveNext()) {
        // The registry's own clock: not before the first call began.
        QVERIFY(QDateTime::fromString(ado.GetStringField("AuditTime"), "MM/dd/yyyy h:mm:ss AP") >=
                QDateTime::fromString(before, "yyyy-MM-dd HH:mm:ss").addSecs(-1));
        rows << QStringList{ado.GetStringField("Login"), ado.GetStringField("Irb"),
                            ado.GetStringField("Action"), ado.GetStringField("Dataset"),
                            ado.GetStringField("SubjectIds")}
                    .join(u'|');
    }
    QCOMPARE(rows,
             (QStringList{"tester|TEST-IRB|export|Hearing, aids|1002,17,1002", "tester|TEST-IRB|print||5"}));
    // Nothing changes or removes a record.
    for (const char* sql : {"update AuditTrail set Login = 'someone else'", "delete from AuditTrail"}) {
        QCOMPARE(ado.RunTextQuery(sql), 0);
        QVERIFY(m_errors->take().join(u' ').contains(u"The audit trail cannot be changed."));
    }
    QCOMPARE(lookupInt(ado, "select count(*) as v from AuditTrail where Login = 'tester'"), 2);
}

QTEST_GUILESS_MAIN(TestRegistryProcedures)
#include "tst_registry_procedures.moc"
