// Several investigators at once on a PostgreSQL registry: two writer processes
// each record 1,000 follow-up writes (call log entries, feedback, requests and a
// release) through the program's own stores and procedures at the same time.
// Nothing is lost, and each writer sees the other's committed writes.
//
// The writers are this executable started again with QUERY_FOLLOWUP_WRITER set.
#include "support/PgTestServer.h"
#include "support/TestRegistry.h"

#include "pindle/MyADO.h"
#include "release/CallLogStore.h"
#include "release/FeedbackRecord.h"
#include "release/FeedbackStore.h"
#include "release/ReleaseRequest.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <cstdio>
#include <thread>

namespace {

constexpr int kWrites = 1000;
constexpr const char* kWriterVariable = "QUERY_FOLLOWUP_WRITER";

int count(MyADO& ado, const QString& sql) {
    if (!ado.RunTextQuery(sql.toUtf8().constData()) || ado.IsEOF())
        return -1;
    const int n = ado.GetIntField("n");
    while (!ado.IsEOF())
        ado.MoveNext();
    return n;
}

QString callResult(int writer, int i) {
    return QStringLiteral("writer %1 call %2").arg(writer).arg(i);
}

// One writer: kWrites writes in turns of call log, feedback and request, then
// one release of its dataset; finally waits for the other writer's last call and
// prints how many of the other's calls it sees.
int runWriter() {
    const QStringList args = qEnvironmentVariable(kWriterVariable).split(u'|');
    const int writer = args.value(0).toInt();
    const QByteArray server = args.value(1).toUtf8();
    MyADO ado;
    if (!ado.SetDataSource(server.constData(), TestRegistry::user().toUtf8().constData(),
                           TestRegistry::password().toUtf8().constData(), "Core")) {
        std::fprintf(stderr, "writer %d: Login Failed!\n", writer);
        return 2;
    }
    QStringList ids;
    if (ado.RunTextQuery("select SubjectId from Subjects order by SubjectId"))
        for (; !ado.IsEOF(); ado.MoveNext())
            ids << ado.GetStringField("SubjectId");
    const QString irb = TestRegistry::irb();
    const QString dataset = QStringLiteral("Writer %1").arg(writer);
    CallLogStore calls(ado);
    FeedbackStore feedback(ado);
    int failed = 0;
    for (int i = 0; i < kWrites; ++i) {
        const int subject = ids.value(i % ids.size()).toInt();
        bool ok = false;
        switch (i % 3) {
        case 0:
            ok = calls.add(irb, dataset, subject, QStringLiteral("writer %1").arg(writer),
                           "12/1/2026 10:00 AM", callResult(writer, i));
            break;
        case 1: {
            FeedbackRecord record;
            record.subjectId = subject;
            record.irb = irb;
            record.dataset = QStringLiteral("%1 feedback %2").arg(dataset).arg(i);
            record.contact = 0;
            record.participated = 0;
            record.date1 = "12/2/2026";
            record.comments = QStringLiteral("written by %1").arg(writer);
            ok = feedback.write(record, false);
            break;
        }
        default:
            ok = ReleaseRequest::doRequest(ado, irb, 1, subject, "12/3/2026", dataset) == 1;
            break;
        }
        failed += ok ? 0 : 1;
    }
    failed += ReleaseRequest::doRelease(ado, irb, dataset, "12/4/2026") == 1 ? 0 : 1;
    // The other writer's last call: committed writes of one session reach the other.
    const int other = 1 - writer;
    const int last = kWrites - 1 - (kWrites - 1) % 3;
    QElapsedTimer waited;
    waited.start();
    const QString lastCall =
        QStringLiteral("select count(*) as n from CallLog where Result = '%1'").arg(callResult(other, last));
    while (count(ado, lastCall) < 1 && waited.elapsed() < 120000)
        QThread::msleep(50);
    const int seen =
        count(ado, QStringLiteral("select count(*) as n from CallLog where Caller = 'writer %1'").arg(other));
    std::printf("failed=%d seen=%d\n", failed, seen);
    std::fflush(stdout);
    return failed == 0 ? 0 : 1;
}

} // namespace

class TestConcurrentFollowUp : public QObject {
    Q_OBJECT

private slots:
    void twoWritersLoseNothing();
    void requestLostToADeadlockRunsAgain();
};

void TestConcurrentFollowUp::twoWritersLoseNothing() {
    PgTestServer& server = PgTestServer::shared();
    const QString database = server.copyRegistry();
    QVERIFY(!database.isEmpty());
    MyADO ado;
    QVERIFY(server.connect(ado, database));
    const int callsBefore = count(ado, "select count(*) as n from CallLog");
    const int datasetsBefore = count(ado, "select count(*) as n from dataset");

    QList<QProcess*> writers;
    for (int w = 0; w < 2; ++w) {
        auto* p = new QProcess(this);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kWriterVariable, QStringLiteral("%1|%2").arg(w).arg(server.serverText(database)));
        p->setProcessEnvironment(env);
        p->start(QCoreApplication::applicationFilePath(), {});
        writers << p;
    }
    const int perWriterCalls = (kWrites + 2) / 3;
    for (int w = 0; w < 2; ++w) {
        QProcess* p = writers[w];
        QVERIFY2(p->waitForFinished(540000), "a writer did not finish");
        const QString out = QString::fromLocal8Bit(p->readAllStandardOutput()).trimmed();
        QVERIFY2(p->exitCode() == 0,
                 qPrintable(out + u' ' + QString::fromLocal8Bit(p->readAllStandardError())));
        QCOMPARE(out, QStringLiteral("failed=0 seen=%1").arg(perWriterCalls));
    }

    const int perWriterFeedback = kWrites / 3;
    const int perWriterRequests = kWrites - perWriterCalls - perWriterFeedback;
    QCOMPARE(count(ado, "select count(*) as n from CallLog"), callsBefore + 2 * perWriterCalls);
    for (int w = 0; w < 2; ++w) {
        // Every write, once.
        QCOMPARE(count(ado, QStringLiteral("select count(distinct Result) as n from CallLog where Caller = "
                                           "'writer %1'")
                                .arg(w)),
                 perWriterCalls);
        QCOMPARE(
            server.adminValue(database, QStringLiteral("select count(*) from core.feedback where Dataset "
                                                       "COLLATE \"C\" like 'Writer %1 feedback %%'")
                                            .arg(w)),
            perWriterFeedback);
        QCOMPARE(server.adminValue(database,
                                   QStringLiteral("select count(*) from core.ParticipationHistory "
                                                  "where Dataset COLLATE \"C\" like 'Writer %1 feedback %%'")
                                       .arg(w)),
                 perWriterFeedback);
        QCOMPARE(server.adminValue(
                     database,
                     QStringLiteral("select count(*) from core.request where Title = 'Writer %1'").arg(w)),
                 perWriterRequests);
        // The release takes every requested subject once.
        QCOMPARE(
            server.adminValue(
                database,
                QStringLiteral("select count(*) from core.release where Title = 'Writer %1'").arg(w)),
            server.adminValue(database, QStringLiteral("select count(distinct SubjectId) from core.request "
                                                       "where Title = 'Writer %1' and Released = 1")
                                            .arg(w)));
    }
    QCOMPARE(count(ado, "select count(*) as n from dataset"), datasetsBefore + 2);
}

void TestConcurrentFollowUp::requestLostToADeadlockRunsAgain() {
    // Another session holds the dataset's row and then waits for the name lock
    // that the request took: a deadlock, which the server resolves by failing
    // the request (it waited first). The request runs again once the other
    // session is gone, and the user sees no error of the lost round.
    PgTestServer& server = PgTestServer::shared();
    const QString database = server.copyRegistry();
    QVERIFY(!database.isEmpty());
    MyADO ado;
    QVERIFY(server.connect(ado, database));
    QStringList reports;
    MyADO::setErrorSink([&reports](const QString& text) { reports << text; });
    ado.BindStringParam("@name", TestRegistry::user());
    QVERIFY(ado.RunStoredProcedure("uspLoadPersbyUsername"));
    ReleaseRequest::Input input;
    input.irb = TestRegistry::irb();
    input.persId = ado.GetIntField("PersId");
    ado.RemoveParams();
    input.subjectIds = {count(ado, "select min(SubjectId) as n from Subjects")};
    input.name = QStringLiteral("Contested");
    input.date = QDate(2026, 12, 1);
    QCOMPARE(ReleaseRequest::submit(ado, nullptr, input).outcome, ReleaseRequest::Outcome::Released);

    std::atomic<bool> holding{false};
    std::atomic<bool> gotLock{false};
    std::thread other([&] {
        const QString name = QStringLiteral("other-session");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name);
            db.setDatabaseName(
                QStringLiteral("driver={PostgreSQL Unicode};server=%1;port=%2;uid=%3;pwd=%4;database=%5")
                    .arg(server.host())
                    .arg(server.port())
                    .arg(server.admin(), qEnvironmentVariable("PGPASSWORD"), database));
            if (db.open() && db.transaction()) {
                QSqlQuery query(db);
                query.exec("SELECT 1 FROM core.dataset WHERE Dataset = 'Contested' FOR UPDATE");
                holding = true;
                QThread::msleep(400);
                gotLock = query.exec("SELECT pg_advisory_xact_lock(hashtext(lower('TEST-IRB')), "
                                     "hashtext(lower('Contested')))");
                db.rollback();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    });
    while (!holding)
        QThread::msleep(10);
    input.subjectIds = {count(ado, "select max(SubjectId) as n from Subjects")};
    input.mode = ReleaseRequest::AppendExisting;
    const ReleaseRequest::Outcome outcome = ReleaseRequest::submit(ado, nullptr, input).outcome;
    other.join();
    MyADO::setErrorSink(nullptr);
    QVERIFY(gotLock); // the other session got the lock: the request was the one that lost
    QCOMPARE(outcome, ReleaseRequest::Outcome::Released);
    QCOMPARE(reports, QStringList());
    QCOMPARE(count(ado, "select count(*) as n from release where Title = 'Contested'"), 2);
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsSet(kWriterVariable)) {
        QCoreApplication app(argc, argv);
        return runWriter();
    }
    QCoreApplication app(argc, argv);
    TestConcurrentFollowUp test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ConcurrentFollowUp.moc"
