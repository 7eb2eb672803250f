// The loaders that send their statements in one batch give what the same
// statements give one call at a time, on the test registry of both back ends
// (embedded and the PostgreSQL test server); a statement that fails inside the
// batch is reported and the other rows still arrive; a request that fails half
// way writes nothing.

#include "base/Frontend.h"
#include "pindle/MyADO.h"
#include "records/AudiogramLoaders.h"
#include "records/CurrentStudy.h"
#include "records/LegacyReader.h"
#include "records/Subject.h"
#include "records/SubjectLoaders.h"
#include "release/ReleaseRequest.h"
#include "release/ReleasedDataset.h"
#include "release/ReleasedDatasetLoader.h"
#include "release/ReleasedListModel.h"
#include "support/FakeFrontend.h"
#include "support/PgTestServer.h"
#include "support/TestRegistry.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <optional>

namespace {

QString subjectText(const CSubject& s) {
    return QStringList{QString::number(s.m_nSubjectId),
                       s.m_strLastname,
                       s.m_strFirstname,
                       s.m_strAddress,
                       s.m_strCity,
                       s.m_strZip,
                       s.m_strPhone1,
                       s.m_strEmail,
                       s.m_strBirth,
                       s.m_strSex,
                       QString::number(s.m_nAge),
                       s.m_strBilingual,
                       s.m_strNotes}
        .join(QLatin1Char('|'));
}

// The biggest released dataset of the test IRB.
QString biggestDataset(MyADO& core) {
    ReleasedDatasetLoader loader(core, TestRegistry::irb());
    QString name;
    int most = 0;
    for (const DatasetSummary& d : loader.datasetsByIrb())
        if (d.subjects > most) {
            most = d.subjects;
            name = d.title;
        }
    return name;
}

struct Rows {
    std::vector<std::unique_ptr<CSubject>> subjects;
    QList<ReleasedDatasetLoader::SubjectRow> rows;

    explicit Rows(const QList<int>& ids) {
        for (int id : ids) {
            subjects.push_back(std::make_unique<CSubject>());
            subjects.back()->m_nSubjectId = id;
            rows.append(ReleasedDatasetLoader::SubjectRow{});
            rows.last().subject = subjects.back().get();
        }
    }
};

QString audiogramText(const CAudiogram& a) {
    QStringList points;
    for (int i = 0; i < a.m_points.size(); ++i) {
        const CAudPoint& p = a.m_points[i];
        points.append(
            QStringLiteral("%1/%2/%3/%4/%5").arg(p.xy).arg(p.symbol).arg(p.mask).arg(p.recent).arg(p.type));
    }
    return QStringList{QString::number(a.TestId),
                       QString::number(a.m_bFound),
                       a.m_testInfo.TestDate,
                       a.m_testInfo.TestedBy,
                       QString::number(a.m_immittance.TympL),
                       QString::number(a.m_impression.ImpressR),
                       QString::number(a.m_impression.CochImpL),
                       QString::number(a.m_impression.CochImpR),
                       QString::number(a.m_speech.SRTR),
                       a.m_speech.MatL,
                       points.join(QLatin1Char(' '))}
        .join(QLatin1Char('|'));
}

// Every value a legacy audiogram's five statements fill.
QString legacyText(const CAudiogram& a) {
    const CAudTestInfo& t = a.m_testInfo;
    const CAudImmittance& m = a.m_immittance;
    const CAudImpression& i = a.m_impression;
    const CAudSpeech& s = a.m_speech;
    QStringList values{t.TestDate,
                       t.TestedBy,
                       t.Comments,
                       t.Recommend,
                       QString::number(t.Reliability),
                       QString::number(t.Method),
                       QString::number(t.Imported),
                       QString::number(a.m_bFound),
                       s.MatR,
                       s.MatL};
    for (float f :
         {m.PeakPressL, m.PeakPressR, m.PeakYL, m.PeakYR, m.ETFRelL, m.ETFRelR, m.ETFVolL, m.ETFVolR})
        values << QString::number(f);
    for (int n :
         {m.TympL,     m.TympR,         m.ReflexL,   m.ReflexR,   i.ImpressL,     i.ImpressR,     i.ImpressSF,
          i.TinnitusL, i.TinnitusR,     i.FullnessL, i.FullnessR, i.HearingAidsL, i.HearingAidsR, i.Dizziness,
          i.NoiseExp,  i.HxHearingLoss, i.Sped,      i.SpchLang,  i.OM,           s.SRTR,         s.SATR,
          s.Lev1R,     s.Lev2R,         s.PC1R,      s.PC2R,      s.SRTL,         s.SATL,         s.Lev1L,
          s.Lev2L,     s.PC1L,          s.PC2L,      s.SRTSF,     s.SATSF})
        values << QString::number(n);
    for (int k = 0; k < a.m_points.size(); ++k) {
        const CAudPoint& p = a.m_points[k];
        values
            << QStringLiteral("%1/%2/%3/%4/%5").arg(p.xy).arg(p.symbol).arg(p.mask).arg(p.recent).arg(p.type);
    }
    return values.join(QLatin1Char('|'));
}

void addBackends() {
    QTest::addColumn<bool>("server");
    QTest::newRow("embedded") << false;
    QTest::newRow("postgresql") << true;
}

// The shared test registry on one back end.
bool connectShared(MyADO& core, bool server) {
    if (!server)
        return TestRegistry::shared().connect(core);
    PgTestServer& pg = PgTestServer::shared();
    return pg.connect(core, pg.registry());
}

// A writable copy of the test registry on one back end.
class WritableCopy {
public:
    explicit WritableCopy(bool server) : m_server(server) {
        if (server)
            m_database = PgTestServer::shared().copyRegistry();
        else
            m_copy.emplace();
    }
    bool connect(MyADO& ado, const char* database = "Core") const {
        if (m_server)
            return !m_database.isEmpty() && PgTestServer::shared().connect(ado, m_database, database);
        return m_copy->isValid() && m_copy->connect(ado, database);
    }
    // Drops a table of the legacy database "Aud" (as its owner).
    bool dropAudTable(const QString& table) const {
        if (m_server)
            return PgTestServer::shared().adminExec(m_database,
                                                    QStringLiteral("DROP TABLE aud.%1 CASCADE").arg(table));
        bool dropped = false;
        {
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("drop-aud"));
            db.setDatabaseName(QDir(m_copy->dir()).filePath(QStringLiteral("Aud.sqlite")));
            dropped = db.open() && QSqlQuery(db).exec(QStringLiteral("drop table %1").arg(table));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("drop-aud"));
        return dropped;
    }
    // The request rows of a dataset (read as the administrator on a server:
    // the investigator reaches them only through procedures).
    qint64 requests(const QString& title) const {
        if (m_server)
            return PgTestServer::shared().adminValue(
                m_database,
                QStringLiteral("SELECT count(*) FROM core.request WHERE Title = '%1'").arg(title));
        MyADO core;
        if (!connect(core))
            return -1;
        core.BindStringParam(QStringLiteral("@Title"), title);
        return core.RunTextQuery("select count(*) as n from request where Title = ?") ? core.GetIntField("n")
                                                                                      : -1;
    }

private:
    bool m_server;
    std::optional<TestRegistryCopy> m_copy;
    QString m_database;
};

// The release rows of a dataset, as the released list reads them.
QStringList releaseRows(MyADO& core, const QString& title) {
    QStringList rows;
    core.BindStringParam(QStringLiteral("@Title"), title);
    if (core.RunTextQuery("select SubjectId, Irb, PersId, RequestDate, ReleaseDate, ReturnDate from release "
                          "where Title = ? order by SubjectId"))
        for (; !core.IsEOF(); core.MoveNext())
            rows.append(QStringList{core.GetStringField("SubjectId"), core.GetStringField("Irb"),
                                    core.GetStringField("PersId"), core.GetStringField("RequestDate"),
                                    core.GetStringField("ReleaseDate"), core.GetStringField("ReturnDate")}
                            .join(QLatin1Char('|')));
    core.RemoveParams();
    return rows;
}

int persId(MyADO& core) {
    core.BindStringParam(QStringLiteral("@name"), TestRegistry::user());
    const int id =
        core.RunStoredProcedure("uspLoadPersbyUsername") && !core.IsEOF() ? core.GetIntField("PersId") : -1;
    core.RemoveParams();
    return id;
}

} // namespace

class TestBatchedLoaders : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_reports.clear();
        MyADO::setErrorSink([this](const QString& text) { m_reports.append(text); });
    }
    void cleanup() { MyADO::setErrorSink(nullptr); }

    void currentStudyMarksEqualOneCallAtATime_data() { addBackends(); }
    void currentStudyMarksEqualOneCallAtATime() {
        QFETCH(bool, server);
        MyADO core;
        QVERIFY(connectShared(core, server));
        // Every subject: some with a study row (some of them ended), most without.
        // (An investigator reads the study rows only through the procedure.)
        QList<int> ids;
        QVERIFY(core.RunTextQuery("Select SubjectId from Subjects order by SubjectId"));
        for (; !core.IsEOF(); core.MoveNext())
            ids.append(core.GetIntField("SubjectId"));
        ids.append(999999); // no such subject
        QList<bool> single;
        for (int id : ids)
            single.append(CurrentStudy::inStudy(core, id));
        QVERIFY2(single.contains(true) && single.contains(false), "the registry marks some subjects only");
        QCOMPARE(CurrentStudy::marks(core, ids), single);
        QCOMPARE(CurrentStudy::marks(core, {}), QList<bool>());
        QVERIFY(m_reports.isEmpty());
    }

    void releasedRowsEqualOneCallAtATime_data() { addBackends(); }
    void releasedRowsEqualOneCallAtATime() {
        QFETCH(bool, server);
        MyADO core;
        QVERIFY(connectShared(core, server));
        const QString name = biggestDataset(core);
        QVERIFY(!name.isEmpty());
        ReleasedDatasetLoader loader(core, TestRegistry::irb());
        QList<int> ids = loader.subjectIds(name, kReleaseCapacity);
        QVERIFY(ids.size() > 3);
        ids.insert(1, 999999); // a subject without a row

        Rows batched(ids);
        const int before = loader.statements();
        loader.loadRows(name, batched.rows);
        QCOMPARE(loader.statements() - before, 5 * int(ids.size()));
        bool someStatus = false;
        for (qsizetype i = 0; i < ids.size(); ++i) {
            const int id = ids[i];
            const ReleasedDatasetLoader::SubjectRow& row = batched.rows[i];
            QCOMPARE(row.status, loader.status(id, name));
            QCOMPARE(row.particDate, loader.particDateFlag(id));
            CSubject subject;
            QCOMPARE(row.found, loader.LoadSubject(id, subject));
            if (row.found)
                QCOMPARE(subjectText(*row.subject), subjectText(subject));
            QCOMPARE(row.relatives, loader.hasRelatives(id));
            someStatus = someStatus || row.status != 0 || row.particDate != 0 || row.relatives;
        }
        QVERIFY2(someStatus, "the dataset has rows with a status, a date or relatives");
        QVERIFY(!batched.rows[1].found);

        // The released list built from the batch lists every subject that has a row.
        ReleasedListModel model;
        ReleasedDataset dataset(model);
        dataset.m_strDatasetName = name;
        dataset.load(loader);
        QCOMPARE(dataset.m_nEntryCount, int(ids.size()) - 1);
        QCOMPARE(model.rows(), int(ids.size()) - 1);
        QVERIFY(m_reports.isEmpty());
    }

    void failingStatementInsideTheBatch() {
        // One of the five procedures fails for every subject: each failing call is
        // reported once, the other columns still arrive.
        TestRegistryCopy copy;
        QVERIFY(copy.isValid());
        {
            MyADO admin;
            QVERIFY(copy.connect(admin));
            QVERIFY(admin.RunTextQuery("UPDATE sys_procedures SET body = 'SELECT adate FROM NoSuchTable' "
                                       "WHERE name = 'uspGetParticDate'"));
            admin.Close();
        }
        MyADO core;
        QVERIFY(copy.connect(core));
        const QString name = biggestDataset(core);
        ReleasedDatasetLoader loader(core, TestRegistry::irb());
        const QList<int> ids = loader.subjectIds(name, 3);
        QCOMPARE(ids.size(), 3);
        Rows batched(ids);
        loader.loadRows(name, batched.rows);
        QCOMPARE(m_reports.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QVERIFY2(m_reports[i].contains(QStringLiteral("Call %1 of 15 (uspGetParticDate)").arg(4 + i)),
                     qPrintable(m_reports[i]));
            QCOMPARE(batched.rows[i].particDate, 0);
            QVERIFY(batched.rows[i].found);
            QCOMPARE(batched.rows[i].subject->m_nSubjectId, ids[i]);
            QVERIFY(!batched.rows[i].subject->m_strLastname.isEmpty());
        }
        core.Close();
    }

    void requestEqualsOneCallAtATime_data() { addBackends(); }
    void requestEqualsOneCallAtATime() {
        QFETCH(bool, server);
        const QString title = QStringLiteral("Requested in a batch");
        QList<int> ids;
        for (int id = 1020; id < 1080; ++id)
            ids.append(id);
        QStringList released[2];
        qint64 requested[2] = {-1, -1};
        for (int batched = 0; batched < 2; ++batched) {
            WritableCopy copy(server);
            MyADO core;
            QVERIFY(copy.connect(core));
            const int pers = persId(core);
            const QString date = ReleaseRequest::requestDateText(QDate(2024, 3, 7));
            const auto outcome = ReleaseRequest::inOneTransaction(core, [&] {
                if (batched) {
                    int failed = -1;
                    const auto requestedAll = ReleaseRequest::requestSubjects(core, TestRegistry::irb(), pers,
                                                                              ids, date, title, &failed);
                    if (requestedAll != ReleaseRequest::Outcome::Released)
                        return requestedAll;
                } else {
                    for (int id : ids)
                        if (!ReleaseRequest::doRequest(core, TestRegistry::irb(), pers, id, date, title))
                            return ReleaseRequest::Outcome::RequestFailed;
                }
                return ReleaseRequest::doRelease(core, TestRegistry::irb(), title, date)
                           ? ReleaseRequest::Outcome::Released
                           : ReleaseRequest::Outcome::ReleaseFailed;
            });
            QCOMPARE(outcome, ReleaseRequest::Outcome::Released);
            released[batched] = releaseRows(core, title);
            requested[batched] = copy.requests(title);
        }
        QCOMPARE(released[0].size(), ids.size());
        QCOMPARE(released[1], released[0]);
        QCOMPARE(requested[1], requested[0]);
        QVERIFY(m_reports.isEmpty());
    }

    void requestFailingHalfWayWritesNothing_data() { addBackends(); }
    void requestFailingHalfWayWritesNothing() {
        QFETCH(bool, server);
        WritableCopy copy(server);
        MyADO core;
        QVERIFY(copy.connect(core));
        FakeFrontend frontend;
        ReleaseRequest::Input input;
        input.irb = TestRegistry::irb();
        input.persId = persId(core);
        // 999999 has no subject row: its request fails, after two that went through.
        input.subjectIds = {1020, 1021, 999999, 1022};
        input.name = QStringLiteral("Half way");
        input.description = QStringLiteral("QUERY PARAMETERS");
        input.date = QDate(2024, 3, 7);
        const ReleaseRequest::Result result = ReleaseRequest::submit(core, &frontend, input);
        QCOMPARE(result.outcome, ReleaseRequest::Outcome::RequestFailed);
        QCOMPARE(result.failedSubject, 999999);
        QCOMPARE(frontend.texts(), QStringList{ReleaseRequest::requestFailedText(999999)});
        // The database's reason, once, naming the call.
        QCOMPARE(m_reports.size(), 1);
        QVERIFY2(m_reports[0].contains(QStringLiteral("Call 3 of 4 (uspDoRequest)")),
                 qPrintable(m_reports[0]));
        QCOMPARE(copy.requests(input.name), qint64(0));
        QCOMPARE(releaseRows(core, input.name), QStringList());
        QCOMPARE(ReleaseRequest::checkDataset(core, input.name, input.irb), 0);
    }

    void printPagesEqualOneCallAtATime_data() { addBackends(); }
    void printPagesEqualOneCallAtATime() {
        QFETCH(bool, server);
        MyADO core;
        QVERIFY(connectShared(core, server));
        const QString name = biggestDataset(core);
        ReleasedDatasetLoader loader(core, TestRegistry::irb());
        QList<int> ids = loader.subjectIds(name, kReleaseCapacity);
        QVERIFY(ids.size() > 3);
        ids.insert(2, 999999); // no such subject
        ids.append(-1);        // no subject chosen
        QList<bool> singleFound;
        QList<int> singleRan;
        QStringList singleSubjects;
        QStringList singleAudiograms;
        for (int id : ids) {
            CSubject subject;
            CCiData ciData;
            CCiSpeechList ciSpeech;
            CSpeechTestList speech;
            singleFound.append(LoadSubject(core, id, subject, ciData, ciSpeech, speech) != 0);
            singleSubjects.append(subjectText(subject));
            CAudiogram audiogram;
            singleRan.append(LoadAudiogram(core, id, audiogram));
            singleAudiograms.append(audiogramText(audiogram));
        }
        std::vector<std::unique_ptr<CSubject>> subjects;
        std::vector<std::unique_ptr<CAudiogram>> audiograms;
        QList<CSubject*> subjectTargets;
        QList<CAudiogram*> audiogramTargets;
        for (qsizetype i = 0; i < ids.size(); ++i) {
            subjects.push_back(std::make_unique<CSubject>());
            audiograms.push_back(std::make_unique<CAudiogram>());
            subjectTargets.append(subjects.back().get());
            audiogramTargets.append(audiograms.back().get());
        }
        const long statements = core.statements();
        QCOMPARE(loadSubjectRows(core, ids, subjectTargets), singleFound);
        QCOMPARE(loadAudiograms(core, ids, audiogramTargets), singleRan);
        // The subjects' rows, their test ids, and each audiogram with its points.
        QCOMPARE(core.statements() - statements, long(ids.size() + (ids.size() - 1) + 2 * (ids.size() - 1)));
        bool somePoints = false;
        for (qsizetype i = 0; i < ids.size(); ++i) {
            if (singleFound[i])
                QCOMPARE(subjectText(*subjects[i]), singleSubjects[i]);
            QCOMPARE(audiogramText(*audiograms[i]), singleAudiograms[i]);
            somePoints = somePoints || audiograms[i]->m_points.size() > 0;
        }
        QVERIFY2(somePoints, "the dataset's audiograms have points");
        QVERIFY(!singleFound[2]);
        QVERIFY(m_reports.isEmpty());
    }

    void historyAudiogramsEqualOneCallAtATime_data() { addBackends(); }
    void historyAudiogramsEqualOneCallAtATime() {
        QFETCH(bool, server);
        MyADO core;
        QVERIFY(connectShared(core, server));
        // Every test of the first subjects, and a test id that does not exist.
        QList<int> testIds;
        QVERIFY(core.RunTextQuery("select TestId from aud where SubjectId < 1040 order by TestId"));
        for (; !core.IsEOF(); core.MoveNext())
            testIds.append(core.GetIntField("TestId"));
        QVERIFY(testIds.size() > 10);
        testIds.insert(3, 999999);
        QStringList single;
        QList<int> singleRan;
        for (int id : testIds) {
            CAudiogram audiogram;
            singleRan.append(LoadHistoryAudiogram(core, id, audiogram));
            single.append(audiogramText(audiogram));
        }
        std::vector<std::unique_ptr<CAudiogram>> audiograms;
        QList<CAudiogram*> targets;
        for (qsizetype i = 0; i < testIds.size(); ++i) {
            audiograms.push_back(std::make_unique<CAudiogram>());
            targets.append(audiograms.back().get());
        }
        const long statements = core.statements();
        QCOMPARE(loadHistoryAudiograms(core, testIds, targets), singleRan);
        QCOMPARE(core.statements() - statements, 2 * long(testIds.size()));
        for (qsizetype i = 0; i < testIds.size(); ++i)
            QCOMPARE(audiogramText(*audiograms[i]), single[i]);
        QVERIFY(m_reports.isEmpty());
    }

    // The legacy audiograms' text statements in one batch: the same audiograms,
    // and the same failure reports in the same order, as one statement at a time.
    void legacyAudiogramsEqualOneAtATime_data() {
        QTest::addColumn<bool>("server");
        QTest::addColumn<QString>("damage"); // a table of "Aud" dropped first, or none
        QTest::newRow("embedded") << false << QString();
        QTest::newRow("postgresql") << true << QString();
        QTest::newRow("embedded, no Immit table") << false << QString("Immit");
        QTest::newRow("postgresql, no Immit table") << true << QString("Immit");
        QTest::newRow("embedded, no newpoints table") << false << QString("newpoints");
        QTest::newRow("postgresql, no newpoints table") << true << QString("newpoints");
    }
    void legacyAudiogramsEqualOneAtATime() {
        QFETCH(bool, server);
        QFETCH(QString, damage);
        WritableCopy copy(server);
        MyADO core;
        QVERIFY(copy.connect(core)); // the copy exists
        core.Close();
        if (!damage.isEmpty())
            QVERIFY(copy.dropAudTable(damage));
        MyADO aud;
        QVERIFY(copy.connect(aud, "Aud"));
        // The legacy audiograms of the first units, newest first, and an index that does not exist.
        QList<int> indices;
        QVERIFY(aud.RunTextQuery("select PatientIndex from info order by PatientNum, PatientIndex"));
        for (; !aud.IsEOF() && indices.size() < 12; aud.MoveNext())
            indices.append(aud.GetIntField("PatientIndex"));
        QCOMPARE(indices.size(), 12);
        indices.insert(5, 999999);

        QStringList single;
        const long statementsBefore = aud.statements();
        for (int index : indices) {
            CAudiogram audiogram;
            LegacyReader::loadLegacyAudiogram(aud, index, audiogram);
            single.append(legacyText(audiogram));
        }
        const long singleStatements = aud.statements() - statementsBefore;
        const QStringList singleReports = m_reports;
        m_reports.clear();

        std::vector<std::unique_ptr<CAudiogram>> audiograms;
        QList<CAudiogram*> targets;
        for (qsizetype i = 0; i < indices.size(); ++i) {
            audiograms.push_back(std::make_unique<CAudiogram>());
            targets.append(audiograms.back().get());
        }
        const long statements = aud.statements();
        const long trips = aud.roundTrips();
        LegacyReader::loadLegacyAudiograms(aud, indices, targets);
        for (qsizetype i = 0; i < indices.size(); ++i)
            QCOMPARE(legacyText(*audiograms[i]), single[i]);
        QCOMPARE(m_reports, singleReports);
        QCOMPARE(singleStatements, 5 * long(indices.size()));
        if (damage.isEmpty()) {
            QCOMPARE(aud.statements() - statements, singleStatements);
            QVERIFY(m_reports.isEmpty());
            // Every statement in one round trip on a server, none on the embedded registry.
            QCOMPARE(aud.roundTrips() - trips, server ? 1L : 0L);
            QVERIFY(single.filter(QRegularExpression("^\\d\\d/\\d\\d/\\d{4}\\|")).size() == 12);
        } else {
            // Each failing statement once: its provider error, then the COM-style text.
            QCOMPARE(m_reports.size(), 2 * int(indices.size()));
            for (qsizetype i = 0; i < m_reports.size(); i += 2) {
                QVERIFY2(m_reports[i].startsWith("Error number: "), qPrintable(m_reports[i]));
                QVERIFY2(m_reports[i].contains(damage, Qt::CaseInsensitive), qPrintable(m_reports[i]));
                QVERIFY2(m_reports[i + 1].startsWith("Error\nCode = 80040e14\n"),
                         qPrintable(m_reports[i + 1]));
            }
        }
    }

    // A failed text statement of a batch is reported when selected, once.
    void failedTextStatementIsReportedOnceWhenSelected_data() { addBackends(); }
    void failedTextStatementIsReportedOnceWhenSelected() {
        QFETCH(bool, server);
        MyADO core;
        QVERIFY(connectShared(core, server));
        const QByteArray bad = "select nothing from no_such_table";
        QVERIFY(!core.RunTextQuery(bad.constData()));
        const QStringList alone = m_reports;
        QCOMPARE(alone.size(), 2);
        m_reports.clear();

        core.BindIntParam("@id", 1010);
        core.addBatchText("select SubjectId from Subjects where SubjectId = ?");
        core.addBatchText(bad.constData());
        core.BindIntParam("@subjectid", 1010);
        core.addBatchCall("uspGetTestId");
        QCOMPARE(core.batchCallCount(), 3);
        QCOMPARE(core.runBatch(), 0);
        QVERIFY(m_reports.isEmpty()); // not before its result is selected
        QVERIFY(core.selectBatchResult(0));
        QCOMPARE(core.GetIntField("SubjectId"), 1010);
        QVERIFY(!core.selectBatchResult(1));
        QCOMPARE(m_reports, alone);
        QVERIFY(!core.selectBatchResult(1));
        QCOMPARE(m_reports, alone);                    // once
        QCOMPARE(core.GetIntField("SubjectId"), 1010); // the current result set stays
        QVERIFY(core.selectBatchResult(2));            // the call after the failing statement ran
        QVERIFY(!core.IsEOF());
        QVERIFY(core.GetIntField("TestId") > 0);
        QCOMPARE(m_reports, alone);
    }

private:
    QStringList m_reports;
};

QTEST_GUILESS_MAIN(TestBatchedLoaders)
#include "tst_BatchedLoaders.moc"
