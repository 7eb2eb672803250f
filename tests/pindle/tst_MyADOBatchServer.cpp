// Batched procedure calls and cancelling a statement over ODBC, on the private
// PostgreSQL test server: a batch gives what the same calls give one at a
// time, in one round trip per 1,000 calls; a failing call is reported once and
// the other calls' rows and writes are kept; Cancel stops a long statement.

#include "RowTexts.h"
#include "pindle/MyADO.h"
#include "support/PgTestServer.h"
#include "support/TestRegistry.h"

#include <QtTest>

#include <atomic>
#include <thread>

namespace {

const QList<const char*> kSubjectColumns = {"SubjectId", "LastName", "FirstName", "Birth",
                                            "Age",       "Sex",      "Zip"};

// The test registry's subject ids start here.
constexpr int kFirstId = 1001;

void addRequest(MyADO& ado, int subjectId, const QString& title) {
    ado.BindStringParam(QStringLiteral("@Irb"), TestRegistry::irb());
    ado.BindIntParam(QStringLiteral("@PersId"), 1);
    ado.BindIntParam(QStringLiteral("@SubjectId"), subjectId);
    ado.BindStringParam(QStringLiteral("@RequestDate"), QStringLiteral("3/7/2024"));
    ado.BindStringParam(QStringLiteral("@Title"), title);
    ado.addBatchCall("uspDoRequest");
}

void addSubject(MyADO& ado, int subjectId) {
    ado.BindIntParam(QStringLiteral("@subjectid"), subjectId);
    ado.addBatchCall("uspLoadSubjectbyId");
}

} // namespace

class TestMyADOBatchServer : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_reports.clear();
        MyADO::setErrorSink([this](const QString& text) { m_reports.append(text); });
    }
    void cleanup() { MyADO::setErrorSink(nullptr); }

    void batchEqualsOneCallAtATime_data();
    void batchEqualsOneCallAtATime();
    void differentProceduresInOneBatch();
    void failingCallIsReportedOnceAndOthersArrive_data();
    void failingCallIsReportedOnceAndOthersArrive();
    void emptyBatch();
    void boundTextsArriveAsWritten_data();
    void boundTextsArriveAsWritten();
    void cancelStopsALongStatement();

private:
    QStringList m_reports;
};

void TestMyADOBatchServer::batchEqualsOneCallAtATime_data() {
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<int>("roundTrips");
    QTest::newRow("a few subjects") << QList<int>{kFirstId, kFirstId + 1, kFirstId + 2, kFirstId + 3} << 1;
    QTest::newRow("repeated and missing ids")
        << QList<int>{kFirstId + 3, 99, kFirstId + 3, kFirstId, -5} << 1;
    QTest::newRow("one call") << QList<int>{kFirstId + 2} << 1;
    QList<int> many;
    for (int i = 0; i < 1200; ++i)
        many.append(kFirstId + i % 300);
    // 1,000 calls per round trip on PostgreSQL.
    QTest::newRow("more calls than one round trip takes") << many << 2;
}

void TestMyADOBatchServer::batchEqualsOneCallAtATime() {
    QFETCH(QList<int>, ids);
    QFETCH(int, roundTrips);
    PgTestServer& server = PgTestServer::shared();
    MyADO ado;
    QVERIFY(server.connect(ado, server.registry()));
    QList<QStringList> single;
    for (int id : ids) {
        ado.BindIntParam(QStringLiteral("@subjectid"), id);
        QVERIFY(ado.RunStoredProcedure("uspLoadSubjectbyId"));
        single.append(readRows(ado, kSubjectColumns));
        ado.RemoveParams();
    }
    QVERIFY2(single.first().size() == 1, "the first subject exists");
    const long statements = ado.statements();
    const long trips = ado.roundTrips();
    for (int id : ids)
        addSubject(ado, id);
    QCOMPARE(ado.runBatch(), 1);
    QCOMPARE(ado.statements() - statements, long(ids.size()));
    QCOMPARE(ado.roundTrips() - trips, long(roundTrips));
    for (int i = 0; i < ids.size(); ++i) {
        QVERIFY(ado.selectBatchResult(i));
        QCOMPARE(readRows(ado, kSubjectColumns), single[i]);
    }
    QVERIFY(!ado.selectBatchResult(int(ids.size())));
    QVERIFY2(m_reports.isEmpty(), qPrintable(m_reports.join(QLatin1Char('|'))));
}

void TestMyADOBatchServer::differentProceduresInOneBatch() {
    PgTestServer& server = PgTestServer::shared();
    MyADO ado;
    QVERIFY(server.connect(ado, server.registry()));
    ado.BindStringParam(QStringLiteral("@name"), TestRegistry::user());
    QVERIFY(ado.RunStoredProcedure("uspLoadPersbyUsername"));
    const QString irb = ado.GetStringField("Irb");
    ado.RemoveParams();
    addSubject(ado, kFirstId + 1);
    ado.BindStringParam(QStringLiteral("@name"), TestRegistry::user());
    ado.addBatchCall("uspLoadPersbyUsername");
    ado.BindStringParam(QStringLiteral("@Irb"), irb);
    ado.addBatchCall("uspLoadDatasetbyIRB");
    QVERIFY(ado.runBatch());
    QVERIFY(ado.selectBatchResult(1));
    QCOMPARE(ado.GetStringField("Irb"), irb);
    QVERIFY(ado.selectBatchResult(0));
    QCOMPARE(ado.GetIntField("SubjectId"), kFirstId + 1);
    QVERIFY(ado.selectBatchResult(2));
    QVERIFY(!ado.IsEOF());
    // Each call took its own parameters: nothing is left bound for the next statement.
    QVERIFY(ado.RunTextQuery("SELECT 1 AS one"));
    QVERIFY2(m_reports.isEmpty(), qPrintable(m_reports.join(QLatin1Char('|'))));
}

void TestMyADOBatchServer::failingCallIsReportedOnceAndOthersArrive_data() {
    QTest::addColumn<QByteArray>("procedure");
    QTest::addColumn<int>("subjectId");
    QTest::addColumn<QString>("reason");
    // The server runs it and it fails: the subject does not exist.
    QTest::newRow("a write that fails")
        << QByteArray("uspDoRequest") << 999999 << QStringLiteral("subjectid");
    // The server cannot even prepare it.
    QTest::newRow("no such procedure")
        << QByteArray("uspNoSuchProcedure") << kFirstId << QStringLiteral("does not exist");
    // Never sent: the name is no identifier.
    QTest::newRow("a name that is no identifier") << QByteArray("usp(1); DROP TABLE x") << kFirstId
                                                  << QStringLiteral("Could not find stored procedure");
}

void TestMyADOBatchServer::failingCallIsReportedOnceAndOthersArrive() {
    QFETCH(QByteArray, procedure);
    QFETCH(int, subjectId);
    QFETCH(QString, reason);
    PgTestServer& server = PgTestServer::shared();
    const QString database = server.copyRegistry();
    QVERIFY(!database.isEmpty());
    MyADO ado;
    QVERIFY(server.connect(ado, database));
    QVERIFY(ado.RunTextQuery("SELECT 'before' AS v"));
    const QString title = QStringLiteral("Batch with a failure");
    addRequest(ado, kFirstId, title);
    addSubject(ado, kFirstId + 1);
    if (procedure == "uspDoRequest") {
        addRequest(ado, subjectId, title);
    } else {
        ado.BindIntParam(QStringLiteral("@subjectid"), subjectId);
        ado.addBatchCall(procedure.constData());
    }
    addRequest(ado, kFirstId + 2, title);
    addSubject(ado, kFirstId + 3);
    QCOMPARE(ado.runBatch(), 0);

    QCOMPARE(m_reports.size(), 1);
    QVERIFY2(m_reports[0].contains(QStringLiteral("Call 3 of 5 (%1)").arg(QLatin1String(procedure))) &&
                 m_reports[0].contains(reason),
             qPrintable(m_reports[0]));
    // The failed call leaves the current result set as it was.
    QVERIFY(!ado.selectBatchResult(2));
    QCOMPARE(ado.GetStringField("v"), QStringLiteral("before"));
    QVERIFY(ado.selectBatchResult(1));
    QCOMPARE(ado.GetIntField("SubjectId"), kFirstId + 1);
    QVERIFY(ado.selectBatchResult(4));
    QCOMPARE(ado.GetIntField("SubjectId"), kFirstId + 3);
    QVERIFY(ado.selectBatchResult(0));
    QVERIFY(ado.selectBatchResult(3));
    // The other calls' writes are kept, once each; the failed one wrote nothing.
    QCOMPARE(server.adminValue(
                 database, QStringLiteral("SELECT count(*) FROM core.request WHERE Title = '%1'").arg(title)),
             qint64(2));
    QCOMPARE(
        server.adminValue(database, QStringLiteral("SELECT count(*) FROM core.request WHERE Title = '%1' "
                                                   "AND SubjectId IN (%2, %3)")
                                        .arg(title)
                                        .arg(kFirstId)
                                        .arg(kFirstId + 2)),
        qint64(2));
}

void TestMyADOBatchServer::emptyBatch() {
    PgTestServer& server = PgTestServer::shared();
    MyADO ado;
    QVERIFY(server.connect(ado, server.registry()));
    QVERIFY(ado.RunTextQuery("SELECT 7 AS v"));
    const long statements = ado.statements();
    const long trips = ado.roundTrips();
    QCOMPARE(ado.runBatch(), 1);
    QCOMPARE(ado.statements(), statements);
    QCOMPARE(ado.roundTrips(), trips);
    QVERIFY(!ado.selectBatchResult(0));
    QCOMPARE(ado.GetIntField("v"), 7);
    QVERIFY(m_reports.isEmpty());
}

void TestMyADOBatchServer::boundTextsArriveAsWritten_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("quotes") << QStringLiteral("O'Brien's \"lab\"");
    QTest::newRow("backslashes") << QStringLiteral("C:\\new\\table \\' x");
    QTest::newRow("a statement") << QStringLiteral("'); DROP TABLE core.Subjects; --");
    QTest::newRow("question marks and braces") << QStringLiteral("? {call x(?)} $1 $$");
    QTest::newRow("letters beyond ASCII") << QStringLiteral("Zoë Ångström 中文");
}

void TestMyADOBatchServer::boundTextsArriveAsWritten() {
    // The driver makes the literals of bound values itself: whatever a value
    // holds, it stays a value, alone or in a batch.
    QFETCH(QString, text);
    PgTestServer& server = PgTestServer::shared();
    MyADO ado;
    QVERIFY(server.connect(ado, server.registry()));
    ado.BindStringParam(QStringLiteral("@v"), text);
    QVERIFY(ado.RunTextQuery("SELECT ? AS v"));
    QCOMPARE(ado.GetStringField("v"), text);
    ado.RemoveParams();
    ado.BindStringParam(QStringLiteral("@Dataset"), text);
    ado.BindStringParam(QStringLiteral("@Irb"), TestRegistry::irb());
    ado.addBatchCall("uspCheckDataset");
    ado.BindStringParam(QStringLiteral("@name"), TestRegistry::user());
    ado.addBatchCall("uspLoadPersbyUsername");
    QVERIFY(ado.runBatch());
    QVERIFY(ado.selectBatchResult(0));
    QVERIFY(ado.IsEOF());
    QVERIFY(ado.selectBatchResult(1));
    QCOMPARE(ado.GetStringField("Username"), TestRegistry::user());
    QVERIFY(ado.RunTextQuery("SELECT count(*) AS n FROM Subjects"));
    QCOMPARE(ado.GetIntField("n"), TestRegistry::kSubjects);
    QVERIFY2(m_reports.isEmpty(), qPrintable(m_reports.join(QLatin1Char('|'))));
}

void TestMyADOBatchServer::cancelStopsALongStatement() {
    PgTestServer& server = PgTestServer::shared();
    MyADO ado;
    QVERIFY(server.connect(ado, server.registry()));
    QVERIFY(ado.RunTextQuery("SELECT 'before' AS v"));
    std::atomic<bool> done{false};
    int ran = -1;
    // A minute long: should the cancel not reach the server, the statement succeeds and the test fails.
    std::thread worker([&] {
        ran = ado.RunTextQuery("SELECT pg_sleep(60) IS NULL AS slept");
        done = true;
    });
    // Cancel repeats until the worker is out: the first one may come before the statement starts.
    while (!done) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ado.cancel();
    }
    worker.join();
    QCOMPARE(ran, 0);
    QVERIFY(ado.isCancelled());
    QVERIFY2(m_reports.isEmpty(), qPrintable(m_reports.join(QLatin1Char('|'))));
    QCOMPARE(ado.GetStringField("v"), QStringLiteral("before"));
    // Cleared, the same session goes on.
    ado.clearCancel();
    QVERIFY(ado.RunTextQuery("SELECT 'after' AS v"));
    QCOMPARE(ado.GetStringField("v"), QStringLiteral("after"));
}

QTEST_GUILESS_MAIN(TestMyADOBatchServer)
#include "tst_MyADOBatchServer.moc"
