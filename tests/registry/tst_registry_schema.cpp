// The schema of the embedded registry: every table and column the program
// names, the procedures' parameter lists, the procedure source format, the
// date columns' ISO storage, and index use of every loader statement.
#include "RegistryTestSupport.h"
#include "support/TestRegistry.h"

#include "pindle/MyADO.h"
#include "pindle/SqliteCompat.h"
#include "registry/ProcedureSource.h"
#include "registry/Registry.h"

#include <QDir>
#include <QRegularExpression>
#include <QtTest>

#include <sqlite3.h>

// Qt Test calls the private slots by name: a slot ending in _data builds a table of rows, and the
// slot without that suffix then runs once per row. The two ADO connections are opened once and
// shared by the tests that read the registry. The tests that insert or update rows open a
// TestRegistryCopy instead, so they do not write through these shared connections.
class TestRegistrySchema : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void namedColumnsExist_data();
    void namedColumnsExist();
    void procedureParameters_data();
    void procedureParameters();
    void procedureSource_data();
    void procedureSource();
    void datesAreStoredAsIso_data();
    void datesAreStoredAsIso();
    void textThatIsNoDateIsRefused();
    void datesCompareChronologically();
    void loaderStatementsUseIndexes_data();
    void loaderStatementsUseIndexes();
    void fullScanIsRecognised();

private:
    // Collects the database errors raised while a test runs. The tests depend on take() handing
    // over what was recorded and leaving nothing behind, since cleanup() fails on any error still
    // held.
    ErrorRecorder* m_errors = nullptr;
    MyADO m_core;
    MyADO m_aud;
};

// Runs once before all the tests; a failed QVERIFY here makes Qt Test skip them. The recorder has
// to exist before the first test because init() and cleanup() use the pointer unchecked.
void TestRegistrySchema::initTestCase() {
    m_errors = new ErrorRecorder;
    QVERIFY(TestRegistry::shared().connect(m_core));
    QVERIFY(TestRegistry::shared().connect(m_aud, "Aud"));
}

// Runs before each test function and before each data row. Dropping what was recorded earlier, for
// instance while connecting, keeps an old error from being blamed on the row about to run.
void TestRegistrySchema::init() {
    m_errors->take();
}

// Turns any error nobody claimed into a failure, even when the test's own checks passed. A test
// that provokes an error on purpose must therefore call take() itself before it returns, as
// textThatIsNoDateIsRefused() does.
void TestRegistrySchema::cleanup() {
    const QStringList errors = m_errors->take();
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
}

// Each row gives a database, a table and a column list that is pasted unchanged into a select. The
// list must therefore be valid SQL as it stands, which is why Date is written in brackets in the
// Info row. To cover a new column, add its name to the list of its table.
void TestRegistrySchema::namedColumnsExist_data() {
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("columns");
    QTest::newRow("Subjects")
        << "Core"
        << "Subjects"
        << "SubjectId, Unit, status, BirthDate, Sex, Race, Ethnicity, School, PrimaryLang, Bilingual, Zip, "
           "DZone, "
           "Availiability, Longterm, Shortterm, Workday, Evenings, Weekends, PatImpression, ScreeningImpr, "
           "LossType, "
           "CochlearImplant, Cochlear, currentspeech, PastSpeech, LastDateofConsent, Lastname, Firstname, "
           "Email, "
           "Address, City, State, Phone1, Phone1Type, Phone2, Phone2Type, Parent, Contact, Notes, DateEntry, "
           "DateInitial, DateLast, DateUpdate, EnteredBy";
    QTest::newRow("aud")
        << "Core"
        << "aud"
        << "SubjectId, TestId, TestDate, TestedBy, Comments, Recommend, Imported, Method, Reliability, "
           "HearingAidsL, "
           "HearingAidsR, CochImpL, CochImpR, TinnitusL, TinnitusR, FullnessL, FullnessR, OM, NoiseExp, "
           "HxHearingLoss, Dizziness, Sped, SpchLang, ImpressL, ImpressR, ImpressSF, TympL, TympR, PeakYR, "
           "PeakYL, "
           "PeakPressR, PeakPressL, ReflexR, ReflexL, ETFVolL, ETFVolR, ETFRelR, ETFRelL, OAEL, OAER, ABRL, "
           "ABRR, "
           "SrtR, SrtL, SatL, SatR, SRTSF, SATSF, Lev1R, Lev2R, Lev3R, Lev4R, Lev5R, Lev1L, Lev2L, Lev3L, "
           "Lev4L, "
           "Lev5L, PC1R, PC2R, PC3R, PC4R, PC5R, PC1L, PC2L, PC3L, PC4L, PC5L, MatR, MatL";
    QTest::newRow("audpts") << "Core"
                            << "audpts"
                            << "testid, symbol, xy, mask, type";
    QTest::newRow("cidata")
        << "Core"
        << "cidata"
        << "subjectid, DurationPriorL, DurationPriorR, DegreePriorL, DegreePriorR, NatureL, "
           "NatureR, EtiologyL, EtiologyR, HAL, HAR, HaTimeL, HaTimeR, DurationUnaidedL, "
           "DurationUnaidedR, Processor1, Processor2";
    QTest::newRow("cidevice")
        << "Core"
        << "cidevice"
        << "subjectid, Ear, Device, Positioner, SurgeryDate, AgeAtImplant, StimDate, Status, "
           "Surgeon, Hospital, XDate";
    QTest::newRow("cispeech") << "Core"
                              << "cispeech"
                              << "subjectid, datatype, testtype, testname, score, timeis, Condition";
    QTest::newRow("speech") << "Core"
                            << "speech"
                            << "subjectid, TestId, TestName, TestDate, screening, RawScore, StandardScore, "
                               "AgeEquivalent, Percentile, SD, AgeAtTest, TestedBy, Lab, Other, Comments";
    QTest::newRow("ParticipationHistory") << "Core"
                                          << "participationhistory"
                                          << "subjectid, Participate, irb, dataset, date1, date2";
    QTest::newRow("Certification") << "Core"
                                   << "Certification"
                                   << "idno, type";
    QTest::newRow("release") << "Core"
                             << "release"
                             << "title, irb, SubjectId, ReleaseDate, ReturnDate";
    QTest::newRow("request") << "Core"
                             << "request"
                             << "Title, Irb, SubjectId, PersId, RequestDate";
    QTest::newRow("dataset") << "Core"
                             << "dataset"
                             << "Dataset, irb, Query";
    QTest::newRow("feedback")
        << "Core"
        << "feedback"
        << "SubjectId, Irb, Dataset, Contacted, ExContact, Participate, ExPartic, Date1, Date2, "
           "Show, Appts, Completed, CallAgain, Lab, Done, Sessions, Comments";
    QTest::newRow("CallLog") << "Core"
                             << "calllog"
                             << "CallId, irb, dataset, SubjectId, Caller, CallDate, Result";
    QTest::newRow("Persons") << "Core"
                             << "Persons"
                             << "PersId, Username, Irb";
    QTest::newRow("Irbs") << "Core"
                          << "Irbs"
                          << "Irb, ProjectTitle, GrantNo";
    QTest::newRow("Relatives") << "Core"
                               << "Relatives"
                               << "SubjectId, RelativeId";
    QTest::newRow("CurrentStudy") << "Core"
                                  << "CurrentStudy"
                                  << "SubjectId, Irb, StartDate, EndDate";
    QTest::newRow("Info") << "Aud"
                          << "info"
                          << "PatientIndex, PatientNum, [Date], Testedby";
    QTest::newRow("Other") << "Aud"
                           << "Other"
                           << "PatientIndex, Reliability, Method, Comment, Recomm";
    QTest::newRow("Immit")
        << "Aud"
        << "Immit"
        << "PatientIndex, TympNormR, TympNormL, TympPeakYL, TympPeakYR, TympAnormLVal, "
           "TympAnormRVal, TestedL, TestedR, DecayL, DecayR, EFTVolL, EFTVolR, EFTRelL, EFTRelR";
    QTest::newRow("Impress") << "Aud"
                             << "Impress"
                             << "PatientIndex, normal_r, normal_l, normal_sf, conductive_r, conductive_l, "
                                "conductive_sf, sensorineural_r, sensorineural_l, sensorineural_sf, mixed_r, "
                                "mixed_l, mixed_sf, undetermined_r, undetermined_l, undetermined_sf";
    QTest::newRow("Special")
        << "Aud"
        << "Special"
        << "PatientIndex, tinnitus_r, tinnitus_l, fullness_r, fullness_l, hearing_aids_r, "
           "hearing_aids_l, dizziness, hx_of_om, hx_of_noise_exp, enrolled_sped, "
           "enrolled_speech, famhx";
    QTest::newRow("Speech")
        << "Aud"
        << "Speech"
        << "Patientindex, sata, srta, lev1a, lev2a, pc1a, pc2a, mata, satb, srtb, lev1b, lev2b, "
           "pc1b, pc2b, matb, satc, srtc, matc";
    QTest::newRow("newpoints") << "Aud"
                               << "newpoints"
                               << "patientindex, x, y, symbol, mask";
}

// Lets the SQL compiler do the checking: a select naming every listed column fails if one of them
// is missing, so there is no need to read the table definition.
void TestRegistrySchema::namedColumnsExist() {
    QFETCH(QString, database);
    QFETCH(QString, table);
    QFETCH(QString, columns);
    MyADO& ado = database == u"Aud" ? m_aud : m_core;
    // The condition 1 = 0 returns no rows, yet the statement still has to compile, so all column
    // names are resolved without reading data.
    const QString sql = QStringLiteral("select %1 from %2 where 1 = 0").arg(columns, table);
    QVERIFY2(ado.RunTextQuery(sql.toUtf8().constData()), qPrintable(m_errors->take().join(u' ')));
    // Rows exist in every table the demo data fills.
    QVERIFY(ado.RunTextQuery(QStringLiteral("select count(*) as n from %1").arg(table).toUtf8().constData()));
    // An aggregate without GROUP BY yields one row even for an empty table, so n can be read in
    // either case, and an empty table shows up as 0 and fails here.
    QVERIFY2(ado.GetIntField("n") > 0, qPrintable(table));
}

void TestRegistrySchema::procedureParameters_data() {
    QTest::addColumn<QString>("signature");
    // Held once because uspUpdateFeedback and uspWriteNewFeedback must take the same parameters in
    // the same order; a change to this text is demanded of both procedures.
    const QString feedback =
        "@SubjectId int, @Irb varchar(50), @Dataset varchar(100), @Contact int, @ExContact "
        "varchar(255), @Participated int, @ExParticipated varchar(255), @Date1 varchar(30), "
        "@Date2 varchar(30), @Show int, @Appts int, @Completed int, @Call int, @Lab varchar(100), "
        "@Done int, @Sessions int, @Comments varchar(1000)";
    // Comparison with these strings is exact, including letter case and spacing: uspGetTestId has
    // @subjectid while uspLoadSubjectbyId has @SubjectId. Each entry is the procedure name, one
    // space, then the parameters separated by a comma and a space.
    const QStringList expected = {
        "uspCheckCallLog @Dataset varchar(100), @IRB varchar(50), @SubjectId int",
        "uspCheckDataset @Dataset varchar(100), @Irb varchar(50)",
        "uspDeleteDataset @Irb varchar(50), @Dataset varchar(100)",
        "uspDeleteFeedback @SubjectId int, @Irb varchar(50), @Dataset varchar(100)",
        "uspDoRelease @Irb varchar(50), @Title varchar(100), @RequestDate varchar(30)",
        "uspDoRequest @Irb varchar(50), @PersId int, @SubjectId int, @RequestDate varchar(30), @Title "
        "varchar(100)",
        "uspGetAudHistoryTestIds @subjectid int",
        "uspGetCurrentStudy @SubjectId int",
        "uspGetParticDate @SubjectId int",
        "uspGetRelatives @id int",
        "uspGetSubjectIdsReleased @Irb varchar(50), @Name varchar(100), @Date varchar(30)",
        "uspGetTestId @subjectid int",
        "uspLoadAudHistoryPts @TestId int",
        "uspLoadAudPts @TestId int",
        "uspLoadAudiogram @testid int",
        "uspLoadCiData @SubjectId int",
        "uspLoadCiDevices @SubjectId int",
        "uspLoadDataset @Irb varchar(50), @Name varchar(100)",
        "uspLoadDatasetbyIRB @Irb varchar(50)",
        "uspLoadFeedback @SubjectId int, @Irb varchar(50), @Dataset varchar(100)",
        "uspLoadFeedback2 @SubjectId int, @Irb varchar(50), @Dataset varchar(100)",
        "uspLoadHistoryAudiogram @testid int",
        "uspLoadPersbyUsername @name varchar(50)",
        "uspLoadSpeech @SubjectId int",
        "uspLoadSubjectbyId @SubjectId int",
        "uspSaveQuery @Dataset varchar(100), @Irb varchar(50), @Query varchar(8000)",
        "uspSetPassword @pwd varchar(128), @old varchar(128)",
        "uspUpdateFeedback " + feedback,
        "uspWriteAudit @Action varchar(20), @Irb varchar(50), @Dataset varchar(100), @SubjectIds "
        "varchar(max)",
        "uspWriteNewFeedback " + feedback};
    // The text before the first space names the row, so "uspGetRelatives @id int" is reported as
    // uspGetRelatives.
    for (const QString& s : expected)
        QTest::newRow(qPrintable(s.section(u' ', 0, 0))) << s;
}

// Checks each signature in two places: the list returned by the registry code and the params
// column of sys_procedures in the database. The two can drift apart, for example when a procedure
// is changed but a registry built earlier is still in use.
void TestRegistrySchema::procedureParameters() {
    QFETCH(QString, signature);
    const QStringList all = registry::procedureSignatures();
    // Equals the number of expected signatures. With the contains() check on each row, this means
    // the registry has no procedure beyond those listed. Adding or removing one means changing
    // both this number and the list.
    QCOMPARE(all.size(), 30);
    QVERIFY2(all.contains(signature), qPrintable(signature));
    // And the registry holds exactly that parameter list.
    const QString name = signature.section(u' ', 0, 0);
    QVERIFY(m_core.RunTextQuery(QStringLiteral("select params from sys_procedures where name = '%1'")
                                    .arg(name)
                                    .toUtf8()
                                    .constData()));
    // section(' ', 1) keeps everything after the first space, so "uspGetRelatives @id int" leaves
    // "@id int". A signature without parameters would leave an empty string.
    QCOMPARE(m_core.GetStringField("params"), signature.section(u' ', 1));
}

// A row with a signature must parse and give back exactly that text. A row with an empty signature
// must be refused, and its reason is a fragment that has to occur in the error message, so
// rewording a message in the parser can break a row here.
void TestRegistrySchema::procedureSource_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("signature"); // empty: refused
    QTest::addColumn<QString>("reason");
    QTest::newRow("plain") << "-- comment\nCREATE PROCEDURE uspA @a int, @b varchar(5)\nAS\nSELECT @a, @b;\n"
                           << "uspA @a int, @b varchar(5)"
                           << "";
    QTest::newRow("no parameters") << "create procedure uspB\nas\nselect 1"
                                   << "uspB"
                                   << "";
    // The comma inside the parentheses belongs to the type. Splitting the parameter list at every
    // comma would give "@x decimal(5" and "2)" instead of one parameter.
    QTest::newRow("sized type with comma") << "CREATE PROCEDURE uspC @x decimal(5,2)\nAS\nSELECT @x"
                                           << "uspC @x decimal(5,2)"
                                           << "";
    // Names inside quotes are plain text, so @b and @c must not be reported as undeclared. The
    // doubled quote in 'it''s @c' stands for one quote character and leaves @c inside the literal;
    // @a is the one real use.
    QTest::newRow("name in a literal is not a use")
        << "CREATE PROCEDURE uspD @a int\nAS\nSELECT '@b', 'it''s @c', @a"
        << "uspD @a int"
        << "";
    QTest::newRow("no header") << "SELECT 1"
                               << ""
                               << "CREATE PROCEDURE";
    QTest::newRow("no AS") << "CREATE PROCEDURE uspE @a int\nSELECT @a"
                           << ""
                           << "AS";
    QTest::newRow("undeclared") << "CREATE PROCEDURE uspF @a int\nAS\nSELECT @a, @b"
                                << ""
                                << "@b";
    // Parameter names are matched by exact case, so @subjectid does not count as a use of
    // @SubjectId. The error has to quote the name as the body spells it.
    QTest::newRow("wrong case") << "CREATE PROCEDURE uspG @SubjectId int\nAS\nSELECT @subjectid"
                                << ""
                                << "@subjectid";
    // Declaring a parameter that the body does not use is an error too, so the header and the body
    // must agree in both directions.
    QTest::newRow("unused") << "CREATE PROCEDURE uspH @a int, @b int\nAS\nSELECT @a"
                            << ""
                            << "@b";
    QTest::newRow("twice") << "CREATE PROCEDURE uspI @a int, @a int\nAS\nSELECT @a"
                           << ""
                           << "twice";
    QTest::newRow("malformed") << "CREATE PROCEDURE uspJ a int\nAS\nSELECT 1"
                               << ""
                               << "malformed";
    // A lone semicolon counts as no body at all.
    QTest::newRow("empty body") << "CREATE PROCEDURE uspK\nAS\n;"
                                << ""
                                << "empty";
}

void TestRegistrySchema::procedureSource() {
    QFETCH(QString, text);
    QFETCH(QString, signature);
    QFETCH(QString, reason);
    registry::ProcedureSource p;
    QString error;
    const bool ok = registry::ProcedureSource::parse(text, &p, &error);
    // The expected outcome comes from the signature column. QCOMPARE returns from the function on
    // a mismatch, so the branches below run only when the parser accepted or refused the text as
    // expected.
    QCOMPARE(ok, !signature.isEmpty());
    if (ok) {
        QCOMPARE(p.signature(), signature);
        // The "plain" row exercises this, as its source ends in a semicolon while the parsed body
        // must not.
        QVERIFY(!p.body.endsWith(u';'));
    } else {
        QVERIFY2(error.contains(reason), qPrintable(error));
    }
}

// Slashed dates are read month first: 3/5/2001 is the fifth of March and is stored as 2001-03-05.
// A text already in ISO form must come through unchanged.
void TestRegistrySchema::datesAreStoredAsIso_data() {
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("stored");
    QTest::newRow("us date") << "3/5/2001"
                             << "2001-03-05";
    QTest::newRow("zero padded") << "01/01/1900"
                                 << "1900-01-01";
    QTest::newRow("iso") << "2001-03-05"
                         << "2001-03-05";
    // Only the first ten characters of the stored value are compared, so this row fixes the date
    // part and says nothing about how the time is kept.
    QTest::newRow("date and time") << "12/17/2026 6:21 PM"
                                   << "2026-12-17";
}

void TestRegistrySchema::datesAreStoredAsIso() {
    QFETCH(QString, written);
    QFETCH(QString, stored);
    // Opened anew for each data row, which lets every row insert the same SubjectId 900001.
    TestRegistryCopy copy;
    MyADO ado;
    QVERIFY(copy.connect(ado));
    QVERIFY(ado.RunTextQuery(QStringLiteral("insert into Subjects (SubjectId, Lastname, BirthDate) values "
                                            "(900001, 'Test', '%1')")
                                 .arg(written)
                                 .toUtf8()
                                 .constData()));
    // Appending an empty string turns the column into a text expression, which has no declared
    // date type in SQLite, so the test sees the characters as stored and not a value formatted as
    // a date. left(10) then cuts it to the length of yyyy-mm-dd.
    QCOMPARE(lookup(ado, "select BirthDate || '' as v from Subjects where SubjectId = 900001").left(10),
             stored);
    // An update is checked as well as an insert, and on a second date column, because both kinds
    // of statement have to convert the text.
    QVERIFY(ado.RunTextQuery(QStringLiteral("update Subjects set DateLast = '%1' where SubjectId = 900001")
                                 .arg(written)
                                 .toUtf8()
                                 .constData()));
    QCOMPARE(lookup(ado, "select DateLast || '' as v from Subjects where SubjectId = 900001").left(10),
             stored);
}

// A text that cannot be read as a date must make the whole insert fail with a conversion error,
// not end up in the column as it is.
void TestRegistrySchema::textThatIsNoDateIsRefused() {
    TestRegistryCopy copy;
    MyADO ado;
    QVERIFY(copy.connect(ado));
    QCOMPARE(ado.RunTextQuery("insert into Subjects (SubjectId, BirthDate) values (900002, 'soon')"), 0);
    // Taking the expected error here also keeps cleanup() from failing the test because of it.
    const QStringList errors = m_errors->take();
    QVERIFY(!errors.isEmpty());
    QVERIFY2(errors.join(u' ').contains(u"Conversion failed"), qPrintable(errors.join(u' ')));
    // Confirms that the refused insert left no row behind, not even one with an empty BirthDate.
    QCOMPARE(lookupInt(ado, "select count(*) as v from Subjects where SubjectId = 900002"), 0);
}

// Counts the same range twice, with US date literals and with ISO text, and expects equal results.
// Compared as plain text, the US form would go wrong: "1920-06-01" sorts after "12/31/1950"
// because '9' is greater than '2', so that birth date would be missed. ISO text sorts in date
// order because year, month and day have fixed widths.
void TestRegistrySchema::datesCompareChronologically() {
    const int us =
        lookupInt(m_core, "select count(*) as v from Subjects where BirthDate between '1/1/1900' and "
                          "'12/31/1950'");
    const int iso = lookupInt(m_core, "select count(*) as v from Subjects where BirthDate || '' between "
                                      "'1900-01-01' and '1950-12-31'");
    // Without this, two counts of zero would agree and prove nothing.
    QVERIFY(iso > 0);
    QCOMPARE(us, iso);
}

namespace {

// Tables that grow with the number of subjects: a loader must never read one
// of them whole.
const QStringList kBigTables = {"Subjects",  "aud",          "audpts",   "cidata",
                                "cidevice",  "cispeech",     "speech",   "ParticipationHistory",
                                "release",   "request",      "feedback", "CallLog",
                                "Relatives", "CurrentStudy", "Info",     "Other",
                                "Immit",     "Impress",      "Special",  "Speech",
                                "newpoints"};

// The plan's full scans of big tables, or the error that kept it from compiling.
QStringList fullScans(sqlite3* db, const QString& statement) {
    QStringList scans;
    // EXPLAIN QUERY PLAN describes the plan without running the statement, so even a delete can be
    // checked. The rewrite comes first because the statements are written in T-SQL, which SQLite
    // cannot compile as it stands.
    const QByteArray sql = ("EXPLAIN QUERY PLAN " + pindle::rewriteTsql(statement)).toUtf8();
    sqlite3_stmt* st = nullptr;
    // The compile error is returned as if it were a scan, so a caller that expects an empty list
    // fails on it too. No finalize is needed, since a failed prepare leaves st null.
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
        return {QStringLiteral("does not compile: ") + QString::fromUtf8(sqlite3_errmsg(db))};
    // SQLite starts a plan line with SCAN when it walks a whole table or index and with SEARCH
    // when it looks rows up by key. "SCAN aud" captures "aud", while a SEARCH line or a temporary
    // B-tree line does not match.
    static const QRegularExpression scan(QStringLiteral("^SCAN (\\w+)"));
    while (sqlite3_step(st) == SQLITE_ROW) {
        // The fourth column of an EXPLAIN QUERY PLAN row is the readable description of the step.
        const QString detail = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
        const auto m = scan.match(detail);
        // Case is ignored because statements spell the names differently, such as CiSpeech and
        // cispeech. A scan of a table missing from kBigTables is accepted.
        for (const QString& table : kBigTables)
            if (m.hasMatch() && m.captured(1).compare(table, Qt::CaseInsensitive) == 0)
                scans << detail;
    }
    // SQLite refuses to close a connection that still has unfinalized statements, and the callers
    // close db after this.
    sqlite3_finalize(st);
    return scans;
}

// The registry whose plans are checked: the test registry, or another one
// (for example a 100,000-subject registry) named by QUERY_PLAN_REGISTRY.
QString planRegistry() {
    // An unset variable and an empty one both select the test registry. A directory given here
    // must hold Core.sqlite and Aud.sqlite, as both are opened from it.
    const QString other = qEnvironmentVariable("QUERY_PLAN_REGISTRY");
    return other.isEmpty() ? TestRegistry::shared().dir() : other;
}

} // namespace

// Rows come from two sources: the procedure bodies stored in the registry, which are picked up
// without any edit here, and the statements below, which are copies and must be kept in step with
// the code that issues them.
void TestRegistrySchema::loaderStatementsUseIndexes_data() {
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("statement");
    // Every statement of every procedure body.
    sqlite3* db = nullptr;
    const QByteArray path = QDir(planRegistry()).filePath("Core.sqlite").toUtf8();
    QVERIFY(sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "select name, body from sys_procedures order by name", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        const QString body = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        int n = 0;
        // Each statement gets its own row, numbered from 1 within its procedure, so a failure
        // points at one statement. The split is purely textual: a semicolon inside a quoted
        // literal would cut a statement in two.
        for (const QString& statement : body.split(u';', Qt::SkipEmptyParts))
            QTest::addRow("%s %d", qPrintable(name), ++n) << "Core" << statement.trimmed();
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    // The loaders' text statements.
    QTest::newRow("ci speech")
        << "Core"
        << "Select * from CiSpeech where SubjectId = 1001 order by datatype desc, timeis desc";
    QTest::newRow("release titles") << "Core"
                                    << "SELECT distinct title from release where irb = 'X' order by title";
    // Certification is not among the big tables, so reading it whole is allowed; the row still
    // proves that the statement compiles.
    QTest::newRow("irb numbers") << "Core"
                                 << "SELECT distinct idno from Certification where type=0 order by idno";
    QTest::newRow("call log")
        << "Core"
        << "Select CallId, Caller, CONVERT(Char, calldate, 101) as cdate, CONVERT(Char, "
           "calldate, 100) as calltime, irb, dataset, result from calllog where SubjectId = "
           "1001 order by calldate desc";
    QTest::newRow("call delete") << "Core"
                                 << "Delete from CallLog where Callid = 5";
    QTest::newRow("subject list report")
        << "Core"
        << "select lastname, firstname, convert(char, birthdate, 101) as birth, sex, ethnicity, email, "
           "dataset from "
           "participationhistory inner join subjects on participationhistory.subjectid = subjects.subjectid "
           "where "
           "dataset in ('a', 'b') and participate = 0 order by lastname, firstname, dataset";
    QTest::newRow("demographics report")
        << "Core"
        << "select Race, Sex, count(Subjects.SubjectId) as total from Subjects inner join "
           "ParticipationHistory on "
           "Subjects.SubjectId = ParticipationHistory.SubjectId where ParticipationHistory.date1 between "
           "'1/1/1900' "
           "and '12/31/2025' and participate = 0 and irb = 'X' and dataset in ('a') group by Race, Sex";
    // Joins and nested subqueries each add their own lines to the plan, so both reads of audpts,
    // along with subjects and aud, are checked separately.
    QTest::newRow("query criteria joins")
        << "Core"
        << "select distinct subjects.subjectid, datediff(mm,subjects.birthdate,GetDate())as age from "
           "subjects inner "
           "join aud on subjects.subjectid = aud.subjectid where subjects.status = 0 and aud.testid in "
           "(select "
           "distinct testid from audpts where testid in (select testid from audpts where (symbol = 1 or "
           "symbol = 2) "
           "and (xy between 405 and 413)) )  Order by age ";
    QTest::newRow("legacy list")
        << "Aud"
        << "Select PatientIndex from info WHERE PatientNum = 40001 order by date desc ";
    QTest::newRow("legacy info")
        << "Aud"
        << "SELECT CONVERT(char, Info.[Date], 101) AS date, Info.Testedby, Other.Reliability, Other.Method, "
           "Other.Comment, Other.Recomm FROM Info INNER JOIN Other ON Info.PatientIndex = Other.PatientIndex "
           "WHERE "
           "(Info.PatientIndex = 7)";
    QTest::newRow("legacy immittance") << "Aud"
                                       << "SELECT TympNormR AS tympr FROM Immit WHERE (PatientIndex = 7)";
    QTest::newRow("legacy impression")
        << "Aud"
        << "SELECT Impress.normal_r AS NormalR, Special.famhx AS HxHearingLoss FROM Impress INNER JOIN "
           "Special ON "
           "Impress.PatientIndex = Special.PatientIndex Where Impress.PatientIndex = 7";
    QTest::newRow("legacy speech") << "Aud"
                                   << "SELECT sata AS SatR FROM Speech Where Patientindex = 7";
    QTest::newRow("legacy points")
        << "Aud"
        << "select x,y,symbol,mask from newpoints where patientindex = 7 order by symbol,x";
}

// Opens the database file directly through SQLite and not through MyADO, so that the plan can be
// read. The file is opened read-only, once per row.
void TestRegistrySchema::loaderStatementsUseIndexes() {
    QFETCH(QString, database);
    QFETCH(QString, statement);
    sqlite3* db = nullptr;
    const QByteArray path = QDir(planRegistry()).filePath(database + ".sqlite").toUtf8();
    QVERIFY(sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK);
    // Must come before planning: SQLite resolves function names while compiling, and a statement
    // calling an unregistered function would be reported as not compiling.
    QVERIFY(pindle::installSqliteCompat(db, QString(), QString()));
    const QStringList scans = fullScans(db, statement);
    // Closed before the check because QVERIFY2 returns from the function when it fails, which
    // would skip a close placed after it.
    sqlite3_close(db);
    QVERIFY2(scans.isEmpty(), qPrintable(scans.join(u"; ")));
}

void TestRegistrySchema::fullScanIsRecognised() {
    // The check above would pass vacuously if it missed a scan.
    sqlite3* db = nullptr;
    const QByteArray path = QDir(TestRegistry::shared().dir()).filePath("Core.sqlite").toUtf8();
    QVERIFY(sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK);
    QVERIFY(pindle::installSqliteCompat(db, QString(), QString()));
    // Relies on no index serving a search on Comments, or on mask in the next check. If such an
    // index is added, choose another unindexed column here.
    QCOMPARE(fullScans(db, "select TestId from aud where Comments = 'x'").size(), 1);
    QCOMPARE(fullScans(db, "select xy from audpts where mask = 1").size(), 1);
    // Proves that a statement that cannot compile is reported and not taken for one without scans.
    // value(0) yields an empty string for an empty list, so a missing message fails the check
    // without an out-of-range access.
    QVERIFY(fullScans(db, "select nothing from nowhere").value(0).startsWith(u"does not compile"));
    sqlite3_close(db);
}

// Supplies a main() with a QCoreApplication, so the test runs without a display. The .moc include
// after it is needed because a class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestRegistrySchema)
#include "tst_registry_schema.moc"
