// The text statements the program sends to the registry run unchanged on the
// embedded registry: the generated subject query with every join and clause
// form, the catalogue's IRB list, the CI speech loader, the legacy audiogram
// statements on "Aud", the call log and the dataset reports.
#include "RegistryTestSupport.h"
#include "support/TestRegistry.h"

#include "pindle/MyADO.h"

#include <QRegularExpression>
#include <QtTest>

namespace {

// Sends SQL text through MyADO connections and checks the rows, their order and their formats. The
// generated subject query is glued together here as head, joins, where, clauses and tail, so each
// piece carries its own blanks at the seams. One connection runs the statements under test while a
// second answers counting queries that confirm the results. An error recorder spans both and is
// emptied before a test and checked after it, so a statement that records an error fails its test
// even when the returned rows look right. The call log test, which writes, works on a registry
// copy of its own.
const char* const kHead =
    "select distinct subjects.subjectid, datediff(mm,subjects.birthdate,GetDate())as age from subjects ";
// A join yields one row per matching test, so a subject with three audiograms would appear three
// times. The head selects only the id and the age in months, both fixed per subject, so its
// distinct folds these back into one row.
const char* const kJoinAud = "inner join aud on subjects.subjectid = aud.subjectid ";
const char* const kJoinCi =
    "inner join cidata on subjects.subjectid = cidata.subjectid inner join cidevice on "
    "subjects.subjectid = cidevice.subjectid ";
const char* const kJoinCiSpeech = "inner join cispeech on subjects.subjectid = cispeech.subjectid ";
const char* const kJoinSpeech = "inner join speech on subjects.subjectid = speech.subjectid ";
const char* const kJoinParticipation =
    "inner join ParticipationHistory on subjects.subjectid = ParticipationHistory.subjectid ";
// Ends in "and", so the clause text that follows must not be empty. A clause containing "or" also
// needs its own parentheses, or the status condition would apply to its first alternative only.
const char* const kWhere = "where subjects.status = 0 and ";
// Sorts by the alias given in the head. The leading blank lets a clause end without one, as the
// "bilateral any" row does.
const char* const kTail = " Order by age ";

// Checks the shape only: 99/99/2026 would match. The anchors also reject trailing blanks, which
// matters because SQL Server pads CONVERT(char, ...) to 30 characters, so the value has to arrive
// trimmed.
const QRegularExpression kUsDate(QStringLiteral("^\\d\\d/\\d\\d/\\d\\d\\d\\d$"));

} // namespace

// Qt Test runs the private slots in declaration order, with init() and cleanup() around each test
// and around each data row of subjectQuery(). Apart from the two connections and the recorder the
// tests share no state, so each can run alone.
class TestRegistryStatements : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void subjectQuery_data();
    void subjectQuery();
    void subjectQueryFindsTheMatchingSubjects();
    void criteriaFindThresholdsInTheBand();
    void irbNumbersOfTheCatalogue();
    void ciSpeechRowsInLoaderOrder();
    void legacyAudiogramStatements();
    void releaseTitlesOfTheIrb();
    void callLogAddListModifyDelete();
    void datasetReports();

private:
    // Collects the errors raised while statements run. take() hands over the list and empties it,
    // so whoever calls it decides that those errors are dealt with.
    ErrorRecorder* m_errors = nullptr;
    // Runs the statements under test. It holds one result at a time, so the rows must be read
    // before the next statement is sent.
    MyADO m_core;
    // Kept for counting queries, so a cross-check can run while m_core still stands on a result.
    MyADO m_lookup;
};

// A failed connection here makes Qt Test skip the test functions, so they can rely on both
// connections being open.
void TestRegistryStatements::initTestCase() {
    m_errors = new ErrorRecorder;
    QVERIFY(TestRegistry::shared().connect(m_core));
    QVERIFY(TestRegistry::shared().connect(m_lookup));
}

// Drops whatever was recorded before this test, so that cleanup() blames a test only for its own
// errors.
void TestRegistryStatements::init() {
    m_errors->take();
}

// Fails the test for errors left in the recorder. A test that provokes an error on purpose has to
// take() it first, as the call log test does.
void TestRegistryStatements::cleanup() {
    const QStringList errors = m_errors->take();
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
}

// Each row supplies the joins and clauses to place between the fixed pieces. A false "finds" means
// that the statement only has to run: rows are then allowed but not required.
void TestRegistryStatements::subjectQuery_data() {
    QTest::addColumn<QString>("joins");
    QTest::addColumn<QString>("clauses");
    QTest::addColumn<bool>("finds");

    // The first operand must be a QString, because two plain character pointers cannot be added.
    const QString all = QString(kJoinAud) + kJoinCi + kJoinCiSpeech + kJoinSpeech + kJoinParticipation;
    QTest::newRow("gender and race") << ""
                                     << "Subjects.Sex = 'Female' and Subjects.Race = 'Asian' " << true;
    // With a day of 31, '12/31/1950' can only be read month first, so the registry has to compare
    // US date text with stored dates here. A plain text comparison would order by month instead of
    // year.
    QTest::newRow("birth date range, not")
        << ""
        << "Subjects.BirthDate not between '1/1/1900' and '12/31/1950' " << true;
    // Ages are counted in months: 216 is 18 years, and the 120 of the next row is 10 years.
    QTest::newRow("current age") << ""
                                 << "datediff(mm,birthdate,GetDate()) between 0 and 216 " << true;
    QTest::newRow("age at test") << kJoinAud << "datediff(mm,birthdate,aud.testdate) between 0 and 120 "
                                 << true;
    QTest::newRow("test date") << kJoinAud << "Aud.TestDate between '1/1/1900' and '12/17/2026' " << true;
    QTest::newRow("method index") << kJoinAud << "Aud.Method = '3' " << true;
    // These columns carry no table prefix, so they resolve only while a single joined table has a
    // column of that name.
    QTest::newRow("unqualified special tests")
        << kJoinAud
        << "TinnitusL != '0' and OM = '1' and NoiseExp = '0' and HxHearingLoss = '0' and "
           "Dizziness = '0' and Sped = '0' and SpchLang = '0' and FullnessR = '0' and TinnitusR = '0' "
           "and FullnessL = '0' "
        << false;
    // The outer parentheses keep the alternatives together. Without them, "status = 0 and PC1R ...
    // or PC2R ..." would also admit subjects of another status through the second score.
    QTest::newRow("scores right") << kJoinAud
                                  << "(Aud.PC1R between '0' and '100' or Aud.PC2R between '0' and '100' or "
                                     "Aud.PC3R between '0' and '100' or "
                                     "Aud.PC4R between '0' and '100' or Aud.PC5R between '0' and '100' ) "
                                  << true;
    QTest::newRow("immittance") << kJoinAud << "Aud.PeakYR between '0' and '10' and Aud.TympL = '1' " << true;
    // "and" binds tighter than "or", so this reads as two complete pairs, and the outer
    // parentheses tie both to the status condition.
    QTest::newRow("bilateral any")
        << ""
        << "(Subjects.CochlearImplant='Yes' and Subjects.Cochlear = 'Sequential' or "
           "Subjects.CochlearImplant='Yes' and Subjects.Cochlear = 'Simultaneous')"
        << true;
    QTest::newRow("distance and availability") << ""
                                               << "Subjects.DZone <= 1 and Subjects.Workday = 1 " << true;
    QTest::newRow("zip exact") << ""
                               << "Subjects.Zip = '53000' " << false;
    QTest::newRow("implant fields")
        << QString(kJoinCi)
        << "cidata.DurationPriorL between 0 and 600 and cidevice.Device != 'Ineraid' and "
           "cidevice.SurgeryDate "
           "between '1/1/1900' and '12/17/2026' and cidevice.Positioner = '1' and cidata.Processor1 != 'x' "
        << true;
    QTest::newRow("ci speech") << QString(kJoinCiSpeech)
                               << "cispeech.datatype = 'Post Implant' and cispeech.timeis between 0 and 600 "
                               << true;
    QTest::newRow("speech tests") << QString(kJoinSpeech)
                                  << "speech.TestDate between '1/1/1900' and '1/1/2030' and "
                                     "datediff(mm,birthdate,speech.testdate) between 0 "
                                     "and 400 and speech.StandardScore between '0' and '200' "
                                  << true;
    // Uses a subquery instead of a join and compares participate with the number 0, while the next
    // row compares the same column with the text '0'. Both spellings have to find rows.
    QTest::newRow("participation any IRB")
        << ""
        << " subjects.subjectid in (select subjectid from participationhistory "
           "where participate=0)"
        << true;
    QTest::newRow("participation in an IRB")
        << QString(kJoinParticipation)
        << "ParticipationHistory.Participate='0' and ParticipationHistory.irb = 'TEST-IRB' " << true;
    // Puts all the joined tables in scope together. The unprefixed TinnitusL and birthdate must
    // still be unambiguous, since SQL rejects a bare name that two joined tables share.
    QTest::newRow("every join at once")
        << all
        << "Subjects.Sex != 'x' and TinnitusL = '0' and datediff(mm,birthdate,"
           "aud.testdate) between 0 and 2000 "
        << false;
}

// Builds the statement as the pieces demand and walks the whole result, checking that ids are
// positive and ages do not fall. The statement text is the failure message, so a broken row can be
// rerun by hand.
void TestRegistryStatements::subjectQuery() {
    QFETCH(QString, joins);
    QFETCH(QString, clauses);
    QFETCH(bool, finds);
    const QString sql = kHead + joins + kWhere + clauses + kTail;
    // The temporary QByteArray lives until the end of the full expression, so the pointer from
    // constData() stays valid throughout the call. Storing that pointer for a later line would
    // leave it dangling.
    QVERIFY2(m_core.RunTextQuery(sql.toUtf8().constData()), qPrintable(sql));
    // Starts below zero so that a newborn's age of 0 months passes the first comparison. Equal
    // ages are fine, as the order among them is not fixed.
    int previous = -1;
    int rows = 0;
    for (; !m_core.IsEOF(); m_core.MoveNext(), ++rows) {
        QVERIFY(m_core.GetIntField("SubjectId") > 0);
        const int age = m_core.GetIntField("age");
        QVERIFY(age >= previous);
        previous = age;
    }
    if (finds)
        QVERIFY2(rows > 0, qPrintable(sql));
}

// Checks which subjects come back, where subjectQuery() checks only that some do. No join is used,
// so the number of rows must equal a plain count over Subjects.
void TestRegistryStatements::subjectQueryFindsTheMatchingSubjects() {
    const QString sql =
        QString(kHead) + kWhere + "Subjects.Sex = 'Female' and Subjects.Race = 'White' " + kTail;
    QVERIFY(m_core.RunTextQuery(sql.toUtf8().constData()));
    QList<int> ids;
    for (; !m_core.IsEOF(); m_core.MoveNext())
        ids << m_core.GetIntField("SubjectId");
    QCOMPARE(ids.size(),
             lookupInt(m_lookup, "select count(*) as v from Subjects where Status = 0 and Sex = 'Female' "
                                 "and Race = 'White'"));
    // Guards against both counts being zero, which the comparison above would accept. On an empty
    // list value(0) gives 0 instead of asserting, and the lookup then has no real subject to
    // count.
    QCOMPARE(lookupInt(m_lookup, QStringLiteral("select count(*) as v from Subjects where SubjectId = %1 and "
                                                "Sex = 'Female'")
                                     .arg(ids.value(0))),
             1);
}

// Compares the nested subquery form of a threshold criterion with a count written as plain joins,
// so the two forms check each other.
void TestRegistryStatements::criteriaFindThresholdsInTheBand() {
    // Right ear AC at 1000 Hz between 20 and 60 dB (codes 405 and 413).
    const QString sql =
        QString(kHead) + kJoinAud + kWhere +
        "aud.testid in (select distinct testid from audpts where testid in (select testid from "
        "audpts where (symbol = 1 or symbol = 2) and (xy between 405 and 413)) )" +
        kTail;
    QVERIFY(m_core.RunTextQuery(sql.toUtf8().constData()));
    QList<int> ids;
    for (; !m_core.IsEOF(); m_core.MoveNext())
        ids << m_core.GetIntField("SubjectId");
    QVERIFY(!ids.isEmpty());
    // Distinct subjects are counted because one subject can have several tests, and a test several
    // points, inside the band.
    const int expected =
        lookupInt(m_lookup, "select count(distinct a.SubjectId) as v from aud a join audpts p on "
                            "p.TestId = a.TestId join Subjects s on s.SubjectId = a.SubjectId "
                            "where s.Status = 0 and p.symbol in (1, 2) and p.xy between 405 and 413");
    QCOMPARE(ids.size(), expected);
    // No-response points of a profound loss are found with the No Response row.
    const QString noResponse =
        QString(kHead) + kJoinAud + kWhere +
        "aud.testid in (select distinct testid from audpts where testid in (select testid "
        "from audpts where (symbol = 3 or symbol = 4 or symbol = 131 or symbol = 132) and "
        "(xy between 818 and 828)) )" +
        kTail;
    QVERIFY(m_core.RunTextQuery(noResponse.toUtf8().constData()));
    QVERIFY(!m_core.IsEOF());
}

void TestRegistryStatements::irbNumbersOfTheCatalogue() {
    QVERIFY(m_core.RunTextQuery("SELECT distinct idno from Certification where type=0 order by idno"));
    QStringList irbs;
    for (; !m_core.IsEOF(); m_core.MoveNext())
        irbs << m_core.GetStringField("idno");
    QVERIFY(irbs.contains(TestRegistry::irb()));
    // QStringList::sort() compares by character code, case-sensitively, so this holds only if the
    // registry orders the numbers the same way.
    QStringList sorted = irbs;
    sorted.sort();
    QCOMPARE(irbs, sorted);
    // Every IRB of the participation history is offered.
    QCOMPARE(lookupInt(m_lookup, "select count(*) as v from ParticipationHistory where Irb not in "
                                 "(select idno from Certification where type = 0)"),
             0);
}

// Picks a subject with at least four rows, so that neighbouring rows exist to compare, and checks
// the two-level descending order together with the fields read from each row.
void TestRegistryStatements::ciSpeechRowsInLoaderOrder() {
    const int subject = lookupInt(m_lookup, "select SubjectId as v from cispeech group by SubjectId having "
                                            "count(*) > 3 order by SubjectId limit 1");
    const QString sql =
        QStringLiteral("Select * from CiSpeech where SubjectId = %1 order by datatype desc, timeis desc")
            .arg(subject);
    QVERIFY(m_core.RunTextQuery(sql.toUtf8().constData()));
    // Both start values lie above real data so that the first row passes: "~" sorts after the
    // ASCII letters and digits, and 1 << 30 is over a billion.
    QString lastType = "~";
    int lastTime = 1 << 30;
    for (; !m_core.IsEOF(); m_core.MoveNext()) {
        const QString type = m_core.GetStringField("DataType");
        const int time = m_core.GetIntField("TimeIS");
        QVERIFY(type <= lastType);
        // Times are compared only within one type, because they start again with the next. Times
        // 12 and 3 of one type followed by 24 of the next are in order.
        if (type == lastType)
            QVERIFY(time <= lastTime);
        lastType = type;
        lastTime = time;
        QVERIFY(!m_core.GetStringField("TestType").isEmpty());
        QVERIFY(!m_core.GetStringField("TestName").isEmpty());
        QVERIFY(!m_core.GetStringField("Condition").isEmpty());
        const float score = m_core.GetFloatField("Score");
        QVERIFY(score >= 0 && score <= 100);
    }
}

// Follows one patient from the list of audiograms through the detail statements for each. It needs
// a connection of its own, because these tables are in "Aud" while the subject is in the core
// registry.
void TestRegistryStatements::legacyAudiogramStatements() {
    MyADO aud;
    QVERIFY(TestRegistry::shared().connect(aud, "Aud"));
    // A patient with more than one audiogram is needed, or the newest-first check would have
    // nothing to compare.
    QVERIFY(
        aud.RunTextQuery("select PatientNum as v from Info group by PatientNum having count(*) > 1 limit 1"));
    const int unit = aud.GetIntField("v");
    QVERIFY(unit > 0);
    // PatientNum in "Aud" corresponds to Unit in Subjects. Exactly one subject must carry it: zero
    // would leave the audiograms without an owner, and two would make the owner ambiguous.
    QVERIFY(m_core.RunTextQuery(
        QStringLiteral("select count(*) as n from Subjects where Unit = %1").arg(unit).toUtf8()));
    QCOMPARE(m_core.GetIntField("n"), 1);

    const QString list =
        QStringLiteral("Select PatientIndex from info WHERE PatientNum = %1 order by date desc ").arg(unit);
    QVERIFY(aud.RunTextQuery(list.toUtf8().constData()));
    // The indexes are collected before the details are read, because the loop below sends its
    // statements on the same connection and so replaces this result.
    QList<int> indexes;
    for (; !aud.IsEOF(); aud.MoveNext())
        indexes << aud.GetIntField("PatientIndex");
    QVERIFY(indexes.size() > 1);
    QString previous;
    for (int index : indexes) {
        const QByteArray info =
            QStringLiteral(
                "SELECT CONVERT(char, Info.[Date], 101) AS date, Info.Testedby, Other.Reliability, "
                "Other.Method, Other.Comment, Other.Recomm FROM Info INNER JOIN Other ON Info.PatientIndex "
                "= Other.PatientIndex WHERE (Info.PatientIndex = %1)")
                .arg(index)
                .toUtf8();
        QVERIFY(aud.RunTextQuery(info.constData()));
        QVERIFY(!aud.IsEOF());
        const QString date = aud.GetStringField("Date");
        QVERIFY2(kUsDate.match(date).hasMatch(), qPrintable(date));
        // Rearranges the date so that text order is date order: 03/06/2026 becomes 20260306.
        // Compared as they stand, 12/01/2025 would sort after 03/06/2026.
        const QString iso = date.mid(6) + date.left(2) + date.mid(3, 2);
        QVERIFY(previous.isEmpty() || iso <= previous); // newest first
        previous = iso;
        QVERIFY(!aud.GetStringField("Testedby").isEmpty());
        QVERIFY(aud.GetIntField("Reliability") >= 0);
        // These values are read without a check on their content, but an error recorded during a
        // read still fails the test in cleanup().
        aud.GetIntField("Method");
        aud.GetStringField("Comment");
        aud.GetStringField("Recomm");

        const QByteArray immit =
            QStringLiteral(
                "SELECT     TympNormR AS tympr, TympNormL AS tympl, TympPeakYL AS peakyl, TympPeakYR AS "
                "peakyr, "
                "TympAnormLVal AS peakpressl, TympAnormRVal AS peakpressr, TestedL AS reflexl, TestedR AS "
                "reflexr, DecayL as reflexal, DecayR as reflexar, EFTVolL AS etfvoll, EFTVolR AS etfvolr, "
                "EFTRelL AS etfrell, EFTRelR AS etfrelr FROM Immit WHERE (PatientIndex = %1)")
                .arg(index)
                .toUtf8();
        QVERIFY(aud.RunTextQuery(immit.constData()));
        // An audiogram may lack an Immit row, so an empty result is accepted here, unlike for the
        // impressions below.
        if (!aud.IsEOF()) {
            // The statement's aliases are lower case, such as tympr, while the fields are asked
            // for as TympR, so field lookup must ignore case.
            for (const char* column : {"TympR", "TympL", "ReflexL", "ReflexR", "ReflexAL", "ReflexAR"})
                QVERIFY(aud.GetIntField(column) >= 0);
            for (const char* column :
                 {"PeakYL", "PeakYR", "PeakPressL", "PeakPressR", "ETFVolL", "ETFVolR", "ETFRelL", "ETFRelR"})
                aud.GetFloatField(column);
        }
        const QByteArray impress =
            QStringLiteral(
                "SELECT Impress.normal_r AS NormalR, Impress.normal_l AS NormalL, Impress.conductive_r AS "
                "ConductR, Impress.conductive_l AS ConductL, Impress.sensorineural_r AS SensR, "
                "Impress.sensorineural_l AS SensL, Impress.sensorineural_sf AS SensSF, Impress.mixed_r AS "
                "MixedR, Impress.mixed_l AS MixedL, Impress.mixed_sf AS MixedSF, Impress.undetermined_r AS "
                "UndetR, Impress.undetermined_l AS UndetL, Impress.undetermined_sf AS UndetSF, "
                "Special.tinnitus_r AS TinnitusR, Special.tinnitus_l AS TinnitusL, Special.fullness_r AS "
                "FullnessR, Special.fullness_l AS FullnessL, Special.hearing_aids_r AS HaR, "
                "Special.hearing_aids_l AS HaL, Special.dizziness AS Dizziness, Special.hx_of_om AS OM, "
                "Special.hx_of_noise_exp AS NoiseExp, Special.enrolled_sped AS Sped, "
                "Special.enrolled_speech AS SpchLang, Special.famhx AS HxHearingLoss, Impress.conductive_sf "
                "AS ConductSF, Impress.normal_sf AS NormalSF FROM Impress INNER JOIN Special ON "
                "Impress.PatientIndex = Special.PatientIndex Where Impress.PatientIndex = %1")
                .arg(index)
                .toUtf8();
        QVERIFY(aud.RunTextQuery(impress.constData()));
        // The inner join gives a row only if both Impress and Special have an entry for this
        // audiogram, so this one check covers both tables.
        QVERIFY(!aud.IsEOF());
        // The flags are summed so that exactly one finding must be set for the right ear. SensR =
        // 1 with the others 0 gives 1, while two findings, or none, give a different sum.
        int ears = 0;
        for (const char* column : {"NormalR", "ConductR", "SensR", "MixedR", "UndetR"})
            ears += aud.GetIntField(column);
        QCOMPARE(ears, 1);
        for (const char* column :
             {"TinnitusR", "FullnessL", "HaR", "HaL", "OM", "HxHearingLoss", "ConductSF", "NormalSF"})
            QVERIFY(aud.GetIntField(column) >= 0);

        const QByteArray speech =
            QStringLiteral(
                "SELECT sata AS SatR, srta AS SrtR, lev1a AS Lev1R, lev2a AS Lev2R, pc1a AS Pc1R, pc2a AS "
                "Pc2R, mata AS MatR, satb AS SatL, srtb AS SrtL, lev1b AS Lev1L, lev2b AS Lev2L, pc1b AS "
                "Pc1L, pc2b AS Pc2L, matb AS MatL, satc AS SatSF, srtc AS SrtSF, matc AS MatSF FROM Speech "
                "Where Patientindex = %1")
                .arg(index)
                .toUtf8();
        // Only the running of the statement is checked. Its scores are not read, and an audiogram
        // without a speech row passes.
        QVERIFY(aud.RunTextQuery(speech.constData()));
        const QByteArray points =
            QStringLiteral("select x,y,symbol,mask from newpoints where patientindex = %1 order by symbol,x")
                .arg(index)
                .toUtf8();
        QVERIFY(aud.RunTextQuery(points.constData()));
        int rows = 0;
        for (; !aud.IsEOF(); aud.MoveNext(), ++rows) {
            // Both coordinates are small grid indexes, 0 to 10 across and 0 to 27 down, rather
            // than values in Hz or dB.
            QVERIFY(aud.GetIntField("x") >= 0 && aud.GetIntField("x") <= 10);
            QVERIFY(aud.GetIntField("y") >= 0 && aud.GetIntField("y") <= 27);
            const int symbol = aud.GetIntField("symbol");
            QVERIFY((symbol >= 1 && symbol <= 12) || (symbol >= 129 && symbol <= 137));
            aud.GetIntField("mask");
        }
        QVERIFY(rows >= 12); // both ears at six frequencies
    }
}

void TestRegistryStatements::releaseTitlesOfTheIrb() {
    QVERIFY(m_core.RunTextQuery("SELECT distinct title from release where irb = 'TEST-IRB' order by title"));
    QStringList titles;
    for (; !m_core.IsEOF(); m_core.MoveNext())
        titles << m_core.GetStringField("title");
    // "distinct" folds repeated releases of a title, so this counts titles and not release rows.
    QCOMPARE(titles.size(), 5); // four open datasets and a returned one
}

// Takes two calls through insert, list, update and delete, then tries a bad date. The steps build
// on each other: the id of the newer call comes from the list and is used by both the update and
// the delete.
void TestRegistryStatements::callLogAddListModifyDelete() {
    // The writes go to a copy so that the shared registry stays as the other tests expect it. It
    // is declared before the connection because C++ destroys locals in reverse order, which closes
    // the connection before the copy goes away.
    TestRegistryCopy copy;
    MyADO ado;
    QVERIFY(copy.connect(ado));
    // A subject without calls makes the later counts depend only on the rows inserted here.
    // Reading the id from the shared registry works because the copy has the same subjects.
    const int subject = lookupInt(m_lookup, "select min(SubjectId) as v from Subjects where SubjectId not in "
                                            "(select SubjectId from CallLog)");
    // The doubled quote in 'O''Neil' is SQL's escape for one quote and must come back as O'Neil.
    // The first arg() fills %1, and the two-argument call then fills %2 and %3 in one pass.
    const QString insert =
        QStringLiteral("insert into CallLog (irb, dataset, SubjectId, Caller, CallDate, Result) "
                       "values ('TEST-IRB', 'Pilot cohort', %1, 'O''Neil', '%2', '%3')");
    QVERIFY(ado.RunTextQuery(insert.arg(subject).arg("3/5/2026 12:30 PM", "cant come").toUtf8().constData()));
    QVERIFY(
        ado.RunTextQuery(insert.arg(subject).arg("3/6/2026 9:05 AM", "left a message").toUtf8().constData()));
    const QByteArray list =
        QStringLiteral(
            "Select CallId, Caller, CONVERT(Char, calldate, 101) as cdate, CONVERT(Char, calldate, 100) as "
            "calltime, irb, dataset, result from calllog where SubjectId = %1 order by calldate desc")
            .arg(subject)
            .toUtf8();
    QVERIFY(ado.RunTextQuery(list.constData()));
    // The call entered second comes first because the list runs newest first. Style 101 pads day
    // and month, so 3/6/2026 is read back as 03/06/2026.
    QCOMPARE(ado.GetStringField("cdate"), QStringLiteral("03/06/2026"));
    // Style 100 ends in a time seven characters wide, with the hour padded by a blank: " 9:05AM"
    // against "12:30PM". Taking the last seven characters leaves the date part out of the
    // comparison.
    QCOMPARE(ado.GetStringField("calltime").right(7), QStringLiteral(" 9:05AM"));
    QCOMPARE(ado.GetStringField("Caller"), QStringLiteral("O'Neil"));
    const int newest = ado.GetIntField("CallId");
    ado.MoveNext();
    QCOMPARE(ado.GetStringField("cdate"), QStringLiteral("03/05/2026"));
    QCOMPARE(ado.GetStringField("calltime").right(7), QStringLiteral("12:30PM"));
    QCOMPARE(ado.GetStringField("result"), QStringLiteral("cant come"));
    QCOMPARE(ado.GetStringField("irb"), QStringLiteral("TEST-IRB"));
    QCOMPARE(ado.GetStringField("dataset"), QStringLiteral("Pilot cohort"));

    QVERIFY(ado.RunTextQuery(
        QStringLiteral("update CallLog set Caller = 'tester', CallDate = '3/7/2026 1:15 PM', "
                       "Result = 'scheduled' where CallId = %1")
            .arg(newest)
            .toUtf8()
            .constData()));
    // Appending '' turns the date into text and shows how it is stored: 1:15 PM becomes 13:15, and
    // left(16) cuts off what follows the minutes. The lookup uses ado because the change exists
    // only in the copy.
    QCOMPARE(
        lookup(ado, QStringLiteral("select CallDate || '' as v from CallLog where CallId = %1").arg(newest))
            .left(16),
        QStringLiteral("2026-03-07 13:15"));
    QVERIFY(ado.RunTextQuery(
        QStringLiteral("Delete from CallLog where Callid = %1").arg(newest).toUtf8().constData()));
    // One call must remain, which shows that the delete removed the row with that id and not all
    // calls of the subject.
    QCOMPARE(
        lookupInt(ado, QStringLiteral("select count(*) as v from CallLog where SubjectId = %1").arg(subject)),
        1);

    // A date-time the server cannot read is refused and changes nothing.
    QCOMPARE(ado.RunTextQuery(insert.arg(subject).arg("31/31/2026 9:00 AM", "x").toUtf8().constData()), 0);
    // The refused insert must have recorded an error. Taking it here also empties the recorder,
    // without which cleanup() would fail the test.
    QVERIFY(!m_errors->take().isEmpty());
    QCOMPARE(
        lookupInt(ado, QStringLiteral("select count(*) as v from CallLog where SubjectId = %1").arg(subject)),
        1);
}

// Runs the report statements over the datasets of one IRB and checks that each breakdown adds up
// to the overall total.
void TestRegistryStatements::datasetReports() {
    QVERIFY(
        m_core.RunTextQuery("select distinct Dataset from dataset where irb = 'TEST-IRB' order by Dataset"));
    QStringList datasets;
    // Wraps each name in quotes and doubles any quote inside it, so a name like O'Neil becomes
    // 'O''Neil' and cannot end the literal early.
    for (; !m_core.IsEOF(); m_core.MoveNext())
        datasets << "'" + m_core.GetStringField("Dataset").replace("'", "''") + "'";
    // Also ensures that the list is not empty, since "in ()" is not valid in standard SQL.
    QCOMPARE(datasets.size(), 5);
    const QString in = datasets.join(u',');

    const QByteArray subjects = ("select lastname, firstname, convert(char, birthdate, 101) as birth, sex, "
                                 "ethnicity, email, dataset from "
                                 "participationhistory inner join subjects on participationhistory.subjectid "
                                 "= subjects.subjectid where "
                                 "dataset in (" +
                                 in + ") and participate = 0 order by lastname, firstname, dataset")
                                    .toUtf8();
    QVERIFY(m_core.RunTextQuery(subjects.constData()));
    int listed = 0;
    // The join gives one row per participation, so a subject in two datasets is listed twice.
    for (; !m_core.IsEOF(); m_core.MoveNext(), ++listed) {
        QVERIFY(!m_core.GetStringField("lastname").isEmpty());
        QVERIFY(kUsDate.match(m_core.GetStringField("birth")).hasMatch());
        m_core.GetStringField("email");
    }
    QVERIFY(listed > 0);

    // Shared by the total and the breakdowns, so that they count the same rows. The leading blank
    // separates it from the select list in front.
    const QString filter =
        " from Subjects inner join ParticipationHistory on Subjects.SubjectId = "
        "ParticipationHistory.SubjectId where ParticipationHistory.date1 between '1/1/1900' and "
        "'12/31/2025' and participate = 0 and irb = 'TEST-IRB' and dataset in (" +
        in + ")";
    QVERIFY(m_core.RunTextQuery(("select count(Subjects.SubjectId) as total" + filter).toUtf8().constData()));
    const int total = m_core.GetIntField("total");
    // With a total of zero the sums below would agree without proving anything.
    QVERIFY(total > 0);
    int byAge = 0;
    // The two conditions complement each other, so each participation falls into exactly one half.
    // A missing birth date would satisfy neither and show up as a sum below the total. SQL
    // Server's datediff(yy) counts year boundaries: December 2000 to January 2019 gives 19.
    for (const QString& age : {QStringLiteral(">= 19"), QStringLiteral("< 19")}) {
        QVERIFY(m_core.RunTextQuery(("select Sex, count(Subjects.SubjectId) as total" + filter +
                                     " and datediff(yy, Birthdate, Date1) " + age + " group by Sex")
                                        .toUtf8()
                                        .constData()));
        for (; !m_core.IsEOF(); m_core.MoveNext())
            byAge += m_core.GetIntField("total");
    }
    QCOMPARE(byAge, total);
    for (const char* group : {"Ethnicity", "Race"}) {
        // Both values go into a single arg() call, which replaces them in one pass, so a percent
        // sign within a dataset name in the filter is not taken for a marker.
        QVERIFY(m_core.RunTextQuery(
            QStringLiteral("select %1, Sex, count(Subjects.SubjectId) as total%2 group by %1, Sex")
                .arg(group, filter)
                .toUtf8()
                .constData()));
        int sum = 0;
        for (; !m_core.IsEOF(); m_core.MoveNext())
            sum += m_core.GetIntField("total");
        // Rows without a value form a group of their own under "group by", so they still count
        // towards the sum.
        QCOMPARE(sum, total);
    }
    // Checks only that the statement runs with an extra condition after the shared filter; its
    // result may be empty.
    QVERIFY(m_core.RunTextQuery(("select Race, Sex, count(Subjects.SubjectId) as total" + filter +
                                 " and ethnicity = 'Hispanic or Latino' group by Race, Sex")
                                    .toUtf8()
                                    .constData()));
}

// Starts a QCoreApplication without a window system, so the tests run on a machine with no
// display. The .moc file is included because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestRegistryStatements)
#include "tst_registry_statements.moc"
