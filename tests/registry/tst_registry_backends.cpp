// One contract, two back ends: every stored procedure and every text statement
// the program sends runs on the embedded registry and on a PostgreSQL registry
// of the same subjects and seed, and both give the same rows. The steps run in
// order on writable copies of both, so the writing procedures and statements
// are compared by the rows that the reading ones return afterwards.
#include "RegistryTestSupport.h"
#include "support/PgTestServer.h"
#include "support/TestRegistry.h"

#include "pindle/MyADO.h"
#include "query/FieldCatalogue.h"
#include "query/QueryParams.h"
#include "query/SqlBuilder.h"
#include "records/CohortCsv.h"
#include "records/CohortSummary.h"
#include "records/LegacyReader.h"
#include "records/SubjectLoaders.h"
#include "registry/PostgresRegistry.h"
#include "registry/Registry.h"
#include "reports/ReportStatements.h"

#include <QtTest>

#include <algorithm>

namespace {

struct Step {
    QString name;
    const char* database; // "Core" or "Aud"
    bool procedure;
    QString text; // the procedure's name or the statement
    QVariantList params;
    QStringList columns; // read from every row, by name
    bool ordered;        // whether the row order is part of the contract
};

using Rows = QList<QStringList>;

} // namespace

class TestRegistryBackends : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void sameRows_data();
    void sameRows();
    void everyProcedureIsCompared();
    void cohortPictureIsTheSameOnBothBackEnds();

private:
    // A value of the registry for the steps (the first column "v" of a statement).
    QString value(const QString& sql, const char* database = "Core");
    void addProcedureSteps();
    void addStatementSteps();
    void addWritingSteps();
    Rows run(MyADO& ado, const Step& step, bool* ok);

    ErrorRecorder* m_errors = nullptr;
    TestRegistryCopy m_embedded;
    QString m_pgDatabase;
    MyADO m_embeddedCore, m_embeddedAud, m_pgCore, m_pgAud;
    QList<Step> m_steps;
};

QString TestRegistryBackends::value(const QString& sql, const char* database) {
    MyADO lookupAdo;
    TestRegistry::shared().connect(lookupAdo, database);
    const QString v = lookup(lookupAdo, sql);
    if (v.isEmpty())
        qFatal("no test data for: %s", qPrintable(sql));
    return v;
}

void TestRegistryBackends::initTestCase() {
    m_errors = new ErrorRecorder;
    QVERIFY(m_embedded.isValid());
    m_pgDatabase = PgTestServer::shared().copyRegistry();
    QVERIFY(!m_pgDatabase.isEmpty());
    QVERIFY(m_embedded.connect(m_embeddedCore));
    QVERIFY(m_embedded.connect(m_embeddedAud, "Aud"));
    QVERIFY(PgTestServer::shared().connect(m_pgCore, m_pgDatabase));
    QVERIFY(PgTestServer::shared().connect(m_pgAud, m_pgDatabase, "Aud"));
    addProcedureSteps();
    addStatementSteps();
    addWritingSteps();
}

void TestRegistryBackends::cleanup() {
    const QStringList errors = m_errors->take();
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
}

void TestRegistryBackends::addProcedureSteps() {
    const QString irb = TestRegistry::irb();
    const int subject = value("select min(SubjectId) as v from Subjects").toInt();
    const int busy = value("select min(SubjectId) as v from CurrentStudy where EndDate is null").toInt();
    const int ci = value("select min(SubjectId) as v from cidevice").toInt();
    const int speech = value("select min(SubjectId) as v from speech").toInt();
    const int history = value("select SubjectId as v from aud group by SubjectId having count(*) > 2 order "
                              "by SubjectId limit 1")
                            .toInt();
    const int test =
        value(QStringLiteral("select max(TestId) as v from aud where SubjectId = %1").arg(history)).toInt();
    const int oldTest =
        value(QStringLiteral("select min(TestId) as v from aud where SubjectId = %1").arg(history)).toInt();
    const QString dataset =
        value("select min(Title) as v from release where Irb = 'TEST-IRB' and ReturnDate is null");
    const int released =
        value(QStringLiteral(
                  "select min(SubjectId) as v from feedback where Irb = 'TEST-IRB' and Dataset = '%1'")
                  .arg(dataset))
            .toInt();
    const int participant =
        value("select min(SubjectId) as v from ParticipationHistory where Participate = 0").toInt();
    const int relative = value("select min(SubjectId) as v from Relatives").toInt();
    const int called = value("select min(SubjectId) as v from CallLog where Irb = 'TEST-IRB'").toInt();
    const QString calledDataset = value(
        QStringLiteral("select min(Dataset) as v from CallLog where Irb = 'TEST-IRB' and SubjectId = %1")
            .arg(called));
    const QStringList audiogram = {
        "SubjectId",    "TestId",        "TestDate",   "TestedBy",  "Recommend", "Method",
        "Reliability",  "Comments",      "Imported",   "TympL",     "TympR",     "PeakYL",
        "PeakYR",       "PeakPressL",    "PeakPressR", "ReflexL",   "ReflexR",   "ETFVolL",
        "ETFVolR",      "ETFRelL",       "ETFRelR",    "ImpressL",  "ImpressR",  "ImpressSF",
        "ABRL",         "ABRR",          "Dizziness",  "FullnessL", "FullnessR", "HearingAidsL",
        "HearingAidsR", "HxHearingLoss", "NoiseExp",   "OAEL",      "OAER",      "OM",
        "SpchLang",     "Sped",          "TinnitusL",  "TinnitusR", "SRTR",      "SATR",
        "Lev1R",        "Lev2R",         "Lev3R",      "Lev4R",     "Lev5R",     "PC1R",
        "PC2R",         "PC3R",          "PC4R",       "PC5R",      "MatR",      "SRTL",
        "SATL",         "Lev1L",         "Lev2L",      "Lev3L",     "Lev4L",     "Lev5L",
        "PC1L",         "PC2L",          "PC3L",       "PC4L",      "PC5L",      "MatL",
        "SRTSF",        "SATSF"};
    const QStringList feedback = {"FeedbackId",  "SubjectId", "Irb",   "Dataset", "Contacted", "ExContact",
                                  "Participate", "ExPartic",  "Date1", "Date2",   "Show",      "Appts",
                                  "Completed",   "CallAgain", "Lab",   "Done",    "Sessions",  "Comments"};
    auto proc = [this](const QString& name, const QVariantList& params, const QStringList& columns,
                       const QString& label = QString()) {
        m_steps.append(
            {label.isEmpty() ? name : name + u' ' + label, "Core", true, name, params, columns, true});
    };
    proc("uspLoadPersbyUsername", {TestRegistry::user()}, {"PersId", "Irb", "Username", "Lab"});
    proc("uspGetCurrentStudy", {busy}, {"StudyId", "SubjectId", "Irb", "StartDate", "EndDate"});
    proc("uspLoadSubjectbyId", {subject},
         {"SubjectId",     "Unit",          "Status",     "Lastname",        "Firstname",   "Birth",
          "Age",           "Sex",           "Race",       "Ethnicity",       "PrimaryLang", "Bilingual",
          "School",        "Address",       "City",       "State",           "Zip",         "Phone1",
          "Phone1Type",    "Phone2",        "Phone2Type", "Email",           "Parent",      "Contact",
          "DZone",         "Workday",       "Evenings",   "Weekends",        "LongTerm",    "ShortTerm",
          "PatImpression", "ScreeningImpr", "LossType",   "CochlearImplant", "Cochlear",    "CurrentSpeech",
          "PastSpeech",    "Notes",         "DateEntry",  "DateInitial",     "DateLast",    "DateUpdate",
          "EnteredBy"});
    proc("uspLoadCiData", {ci},
         {"SubjectId", "DurationPriorL", "DurationPriorR", "DegreePriorL", "DegreePriorR", "NatureL",
          "NatureR", "EtiologyL", "EtiologyR", "HAL", "HAR", "HaTimeL", "HaTimeR", "DurationUnaidedL",
          "DurationUnaidedR", "Processor1", "Processor2"});
    proc("uspLoadCiDevices", {ci},
         {"DeviceId", "Ear", "Device", "Positioner", "surgdate", "AgeAtImplant", "StimDate", "Status",
          "Surgeon", "Hospital", "XDate"});
    proc("uspLoadSpeech", {speech},
         {"TestId", "TestName", "TDate", "AgeAtTest", "TestedBy", "Lab", "Screening", "RawScore",
          "StandardScore", "AgeEquivalent", "Percentile", "SD", "Other", "Comments"});
    proc("uspGetTestId", {history}, {"TestId"});
    proc("uspLoadAudiogram", {test}, audiogram + QStringList{"CochImpL", "CochImpR"});
    proc("uspLoadHistoryAudiogram", {oldTest}, audiogram);
    proc("uspLoadAudPts", {test}, {"xy", "symbol", "mask", "recent", "type"});
    proc("uspLoadAudHistoryPts", {oldTest}, {"xy", "symbol", "mask", "recent", "type"});
    proc("uspGetAudHistoryTestIds", {history}, {"TestId", "TDate"});
    proc("uspCheckDataset", {dataset, irb}, {"DatasetId", "Dataset", "Irb"});
    proc("uspCheckDataset", {dataset.toUpper(), irb.toLower()}, {"DatasetId", "Dataset", "Irb"},
         "in other letter case");
    proc("uspLoadDataset", {irb, dataset}, {"DatasetId", "Dataset", "Irb", "Query", "ReleaseDate"});
    proc("uspGetSubjectIdsReleased", {irb, dataset, "1/1/1900"}, {"SubjectId", "ReleaseDate"});
    proc("uspLoadFeedback2", {released, irb, "%%"}, feedback);
    proc("uspGetParticDate", {participant}, {"adate", "Irb", "Dataset"});
    proc("uspCheckCallLog", {calledDataset, irb, called}, {"CallId", "Caller"});
    proc("uspLoadFeedback", {released, "none", "none"}, feedback + QStringList{"ProjectTitle", "GrantNo"},
         "history");
    proc("uspLoadFeedback", {released, irb, dataset}, feedback + QStringList{"ProjectTitle", "GrantNo"},
         "of a dataset");
    proc("uspLoadDatasetbyIRB", {irb}, {"Title", "c"});
    proc("uspGetRelatives", {relative}, {"subjectid", "BirthDate", "Relationship"});
    proc("uspGetRelatives", {QString::number(relative)}, {"subjectid", "BirthDate", "Relationship"},
         "with the id as text");
}

void TestRegistryBackends::addStatementSteps() {
    auto text = [this](const QString& name, const char* database, const QString& sql,
                       const QStringList& columns, bool ordered, const QVariantList& params = {}) {
        m_steps.append({name, database, false, sql, params, columns, ordered});
    };
    // The Query command's statement for one catalogue field: its first value or its whole range.
    auto build = [](const CQueryField& e, bool notFlag) {
        ParamInput in;
        in.notFlag = notFlag;
        in.lower = e.m_strMin.isEmpty() ? "0" : e.m_strMin;
        in.upper = e.m_strMax.isEmpty() ? "100" : e.m_strMax;
        in.selectionText = e.m_values.value(0, "53705");
        in.selectionIndex = 0;
        QueryFieldList params;
        return QueryParams::add(params, &e, in, nullptr) ? SqlBuilder::build(params, {}) : BuiltQuery{};
    };
    // Every catalogue field, as the Query command builds its statement (with
    // and without NOT); ties in age have no order.
    for (const CQueryField& e : FieldCatalogue::reference()) {
        for (bool notFlag : {false, true}) {
            const BuiltQuery built = build(e, notFlag);
            if (built.ok)
                text("query: " + QString(notFlag ? "NOT " : "") + e.m_strLabel, "Core", built.sql,
                     {"SubjectId", "age"}, false);
        }
    }
    // The count of every match and the cohort picture's three statements, over
    // the first few fields' queries.
    int cohorts = 0;
    for (const CQueryField& e : FieldCatalogue::reference()) {
        const BuiltQuery built = build(e, false);
        if (!built.ok || cohorts == 4)
            continue;
        ++cohorts;
        const QString matching = SqlBuilder::matchingSubjects(built);
        text("count: " + e.m_strLabel, "Core", SqlBuilder::countStatement(built), {"total"}, true);
        text("cohort ages: " + e.m_strLabel, "Core", CohortQuery::demographicStatement(matching),
             {"sex", "years", "n"}, false);
        text("cohort tested: " + e.m_strLabel, "Core", CohortQuery::testedStatement(matching), {"total"},
             true);
        text("cohort thresholds: " + e.m_strLabel, "Core", CohortQuery::thresholdStatement(matching),
             {"f", "ear", "k", "n"}, false);
    }
    text("catalogue IRB numbers", "Core",
         "SELECT distinct idno from Certification where type=0 order by idno", {"idno"}, true);
    const int ci = value("select min(SubjectId) as v from cispeech").toInt();
    text("CI speech", "Core", ciSpeechStatement(ci),
         {"CiSpeechId", "SubjectId", "DataType", "TestType", "TestName", "Score", "TimeIS", "Condition"},
         false);
    text("release titles", "Core", "Select distinct title from release where irb = ? order by title",
         {"title"}, true, {TestRegistry::irb()});
    const int unit =
        value("select PatientNum as v from Info group by PatientNum having count(*) > 1 limit 1", "Aud")
            .toInt();
    text("legacy test list", "Aud",
         QStringLiteral("Select PatientIndex from info WHERE PatientNum = %1 order by date desc ").arg(unit),
         {"PatientIndex"}, true);
    const int index =
        value(QStringLiteral("select min(i.PatientIndex) as v from Info i join Immit m on "
                             "m.PatientIndex = i.PatientIndex join Speech s on s.PatientIndex = "
                             "i.PatientIndex"),
              "Aud")
            .toInt();
    text("legacy test info", "Aud", LegacyReader::testInfoStatement(index),
         {"date", "Testedby", "Reliability", "Method", "Comment", "Recomm"}, true);
    text("legacy immittance", "Aud", LegacyReader::immittanceStatement(index),
         {"tympr", "tympl", "peakyl", "peakyr", "peakpressl", "peakpressr", "reflexl", "reflexr", "reflexal",
          "reflexar", "etfvoll", "etfvolr", "etfrell", "etfrelr"},
         true);
    text("legacy impression", "Aud", LegacyReader::impressionStatement(index),
         {"NormalR", "NormalL", "ConductR", "ConductL", "SensR", "SensL", "SensSF", "MixedR", "MixedL",
          "MixedSF", "UndetR", "UndetL", "UndetSF", "TinnitusR", "TinnitusL", "HaR", "HaL", "OM",
          "HxHearingLoss"},
         true);
    text("legacy speech", "Aud", LegacyReader::speechStatement(index),
         {"SatR", "SrtR", "Lev1R", "Pc1R", "MatR", "SatL", "SrtL", "MatL", "SatSF", "SrtSF", "MatSF"}, true);
    text("legacy points", "Aud", LegacyReader::pointsStatement(index), {"x", "y", "symbol", "mask"}, true);

    const QString irb = TestRegistry::irb();
    const QStringList datasets = {
        value("select min(Dataset) as v from ParticipationHistory where Irb = 'TEST-IRB'"),
        value("select max(Dataset) as v from ParticipationHistory where Irb = 'TEST-IRB'")};
    auto report = [&](const QString& name, const ReportQuery& q, const QStringList& columns, bool ordered) {
        QVariantList values;
        for (const QString& v : q.values)
            values << v;
        text(name, "Core", q.sql, columns, ordered, values);
    };
    report("report datasets", ReportStatements::availableDatasets(irb), {"Dataset"}, true);
    report("report subject list", ReportStatements::subjectList(irb, datasets),
           {"Lastname", "Firstname", "birth", "Sex", "Ethnicity", "Email", "Dataset"}, false);
    using Count = ReportStatements::Count;
    const QList<QPair<Count, QStringList>> counts = {{Count::Total, {"total"}},
                                                     {Count::Adults, {"Sex", "total"}},
                                                     {Count::Children, {"Sex", "total"}},
                                                     {Count::Ethnicity, {"Ethnicity", "Sex", "total"}},
                                                     {Count::Race, {"Race", "Sex", "total"}},
                                                     {Count::Hispanic, {"Race", "Sex", "total"}}};
    for (const QStringList& included : {datasets, datasets.mid(0, 1)})
        report("report inclusion counts of " + included.join(u','),
               ReportStatements::inclusionCounts(irb, included), {"Race", "Ethnicity", "Sex", "total"},
               false);
    for (const ReportDateRange& range : {ReportDateRange{}, ReportDateRange{"1/1/2000", "12/31/2025"}})
        for (const auto& [count, columns] : counts)
            report(QStringLiteral("report count %1 from %2")
                       .arg(static_cast<int>(count))
                       .arg(range.lowerBound()),
                   ReportStatements::demographic(count, irb, datasets, range), columns, false);
}

void TestRegistryBackends::addWritingSteps() {
    const QString irb = TestRegistry::irb();
    const int person = value("select PersId as v from Persons where Username = 'tester'").toInt();
    const QStringList subjects = {value("select min(SubjectId) as v from Subjects"),
                                  value("select max(SubjectId) as v from Subjects")};
    const QStringList feedback = {"FeedbackId",  "SubjectId", "Irb",   "Dataset", "Contacted", "ExContact",
                                  "Participate", "ExPartic",  "Date1", "Date2",   "Show",      "Appts",
                                  "Completed",   "CallAgain", "Lab",   "Done",    "Sessions",  "Comments"};
    auto step = [this](const QString& name, bool procedure, const QString& text, const QVariantList& params,
                       const QStringList& columns = {}) {
        m_steps.append({name, "Core", procedure, text, params, columns, true});
    };
    const QString title = QStringLiteral("Compared Set");
    step("uspSaveQuery", true, "uspSaveQuery", {title, irb, "Sex = Female"});
    for (const QString& s : subjects)
        step("uspDoRequest " + s, true, "uspDoRequest", {irb, person, s.toInt(), "12/1/2026", title});
    step("uspDoRelease", true, "uspDoRelease", {irb, title, "12/2/2026"});
    step("released after writing", true, "uspGetSubjectIdsReleased", {irb, title, "1/1/1900"},
         {"SubjectId", "ReleaseDate"});
    step("dataset after writing", true, "uspLoadDataset", {irb, title},
         {"DatasetId", "Dataset", "Irb", "Query", "ReleaseDate"});
    const QVariantList answers = {subjects[0].toInt(),
                                  irb,
                                  title,
                                  0,
                                  "phone",
                                  0,
                                  "",
                                  "12/3/2026",
                                  "",
                                  0,
                                  1,
                                  0,
                                  1,
                                  "Lab A",
                                  1,
                                  2,
                                  "first"};
    step("uspWriteNewFeedback", true, "uspWriteNewFeedback", answers);
    QVariantList changed = answers;
    changed[16] = "second";
    changed[7] = "12/4/2026";
    step("uspUpdateFeedback", true, "uspUpdateFeedback", changed);
    step("feedback after writing", true, "uspLoadFeedback2", {subjects[0].toInt(), irb, "%compared%"},
         feedback);
    step("participation after writing", true, "uspGetParticDate", {subjects[0].toInt()},
         {"adate", "Irb", "Dataset"});
    step("uspDeleteFeedback", true, "uspDeleteFeedback", {subjects[0].toInt(), irb, title});
    step("feedback after deleting", true, "uspLoadFeedback2", {subjects[0].toInt(), irb, "%%"}, feedback);
    step("call log insert", false,
         QStringLiteral("Insert into CallLog (irb, dataset, SubjectId, Caller, CallDate, Result) "
                        "values (?, ?, %1, ?, ?, ?)")
             .arg(subjects[1]),
         {irb, title, "caller", "12/5/2026 3:07 PM", "no answer"});
    step("call log list", false,
         QStringLiteral(
             "Select CallId, Caller, CONVERT(Char, calldate, 101) as cdate, CONVERT(Char, calldate, "
             "100) as calltime, irb, dataset, result from calllog where SubjectId = %1 order by "
             "calldate desc")
             .arg(subjects[1]),
         {}, {"CallId", "Caller", "cdate", "calltime", "irb", "dataset", "result"});
    step("call log update", false,
         QStringLiteral("Update CallLog set Caller = ?, CallDate = ?, Result = ? where SubjectId = %1 and "
                        "Result = 'no answer'")
             .arg(subjects[1]),
         {"caller 2", "12/6/2026 9:30 AM", "reached"});
    step("uspCheckCallLog after writing", true, "uspCheckCallLog", {title, irb, subjects[1].toInt()},
         {"CallId", "Caller"});
    step("call log delete", false,
         QStringLiteral("Delete from CallLog where SubjectId = %1 and Result = 'reached'").arg(subjects[1]),
         {});
    step("uspWriteAudit", true, "uspWriteAudit", {"release", irb, title, subjects.join(u',')});
    step("uspDeleteDataset", true, "uspDeleteDataset", {irb, title});
    step("datasets after returning", true, "uspLoadDatasetbyIRB", {irb}, {"Title", "c"});
}

Rows TestRegistryBackends::run(MyADO& ado, const Step& step, bool* ok) {
    Rows rows;
    ado.RemoveParams();
    for (int i = 0; i < step.params.size(); ++i) {
        const QString name = QStringLiteral("@p%1").arg(i);
        if (step.params[i].typeId() == QMetaType::Int)
            ado.BindIntParam(name, step.params[i].toInt());
        else
            ado.BindStringParam(name, step.params[i].toString());
    }
    const QByteArray text = step.text.toUtf8();
    *ok = step.procedure ? ado.RunStoredProcedure(text.constData()) : ado.RunTextQuery(text.constData());
    ado.RemoveParams();
    if (!*ok)
        return rows;
    for (; !ado.IsEOF(); ado.MoveNext()) {
        QStringList row;
        for (const QString& column : step.columns)
            row << ado.GetStringField(column.toUtf8().constData());
        rows << row;
    }
    if (!step.ordered)
        std::sort(rows.begin(), rows.end());
    return rows;
}

void TestRegistryBackends::sameRows_data() {
    QTest::addColumn<int>("index");
    for (int i = 0; i < m_steps.size(); ++i)
        QTest::newRow(
            qPrintable(QStringLiteral("%1 %2").arg(i, 3, 10, QLatin1Char('0')).arg(m_steps[i].name)))
            << i;
}

void TestRegistryBackends::sameRows() {
    QFETCH(int, index);
    const Step& step = m_steps[index];
    const bool aud = QByteArray(step.database) == "Aud";
    bool embeddedOk = false;
    bool pgOk = false;
    const Rows embedded = run(aud ? m_embeddedAud : m_embeddedCore, step, &embeddedOk);
    QVERIFY2(embeddedOk, qPrintable(QStringLiteral("embedded: ") + m_errors->take().join(u'\n')));
    const Rows pg = run(aud ? m_pgAud : m_pgCore, step, &pgOk);
    QVERIFY2(pgOk, qPrintable(QStringLiteral("PostgreSQL: ") + m_errors->take().join(u'\n')));
    const QStringList errors = m_errors->take();
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
    if (embedded != pg) {
        for (qsizetype r = 0; r < std::max(embedded.size(), pg.size()); ++r)
            if (embedded.value(r) != pg.value(r)) {
                qWarning("row %lld\n  embedded:   %s\n  PostgreSQL: %s", static_cast<long long>(r),
                         qPrintable(embedded.value(r).join(u'|')), qPrintable(pg.value(r).join(u'|')));
                break;
            }
    }
    QCOMPARE(pg.size(), embedded.size());
    QCOMPARE(pg, embedded);
}

void TestRegistryBackends::everyProcedureIsCompared() {
    // Both back ends have the same procedures, and every one but the password
    // change (tested on its own) is among the steps.
    QStringList embedded;
    for (const QString& signature : registry::procedureSignatures())
        embedded << signature.section(u' ', 0, 0).toLower();
    QStringList onServer;
    QString error;
    QVERIFY2(registry::postgresProcedureSignatures(PgTestServer::shared().adminServerText(m_pgDatabase),
                                                   &onServer, &error),
             qPrintable(error));
    for (QString& signature : onServer)
        signature = signature.section(u' ', 0, 0);
    embedded.sort();
    onServer.sort();
    QCOMPARE(onServer, embedded);
    QSet<QString> compared;
    for (const Step& step : m_steps)
        if (step.procedure)
            compared.insert(step.text.toLower());
    QStringList missing;
    for (const QString& name : embedded)
        if (name != u"uspsetpassword" && !compared.contains(name))
            missing << name;
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u", ")));
}

void TestRegistryBackends::cohortPictureIsTheSameOnBothBackEnds() {
    // The embedded registry reads the thresholds in one pass of its own, the
    // server by the set-based statements: the same numbers.
    QCOMPARE(m_embeddedCore.isEmbedded(), 1);
    QCOMPARE(m_pgCore.isEmbedded(), 0);
    ParamInput female;
    female.selectionText = QStringLiteral("Female");
    QueryFieldList females;
    QVERIFY(QueryParams::add(females, FieldCatalogue::findByExpr(FieldCatalogue::reference(), "Subjects.Sex"),
                             female, nullptr));
    const QueryFieldList everybody;
    const QueryFieldList* const queries[] = {&everybody, &females};
    for (const QueryFieldList* params : queries) {
        const QString matching = SqlBuilder::matchingSubjects(SqlBuilder::build(*params, {}));
        CohortSummary embedded;
        CohortSummary pg;
        QVERIFY(CohortQuery::load(m_embeddedCore, matching, embedded));
        QVERIFY(CohortQuery::load(m_pgCore, matching, pg));
        QVERIFY(embedded.thresholds[CohortSummary::Right][4].Count() > 0);
        QCOMPARE(CohortCsv::format(pg), CohortCsv::format(embedded));
    }
}

QTEST_GUILESS_MAIN(TestRegistryBackends)
#include "tst_registry_backends.moc"
