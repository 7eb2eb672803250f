// Batched procedure calls, cancelling a statement, opening a second database
// with the session's login and dropping unread rows, over an embedded registry.

#include "PindleFixture.h"
#include "RowTexts.h"

#include <QtTest>

#include <atomic>
#include <thread>

namespace {

// A statement that runs until it is interrupted.
const char* const kEndless = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
                             "SELECT count(*) AS c FROM n";

} // namespace

class TestMyADOBatch : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void batchEqualsOneCallAtATime_data();
    void batchEqualsOneCallAtATime();
    void differentProceduresInOneBatch();
    void failingCallIsReportedOnceAndOthersArrive();
    void emptyBatch();
    void batchOnClosedConnectionIsRefused();
    void readOnlyProcedureHoldsNoSnapshot();
    void procedureIsPreparedOncePerConnection();
    void keptStatementsAreNotPreparedAgain_data();
    void keptStatementsAreNotPreparedAgain();
    void cancelStopsARunningStatement();
    void cancelStopsTheRestOfABatch();
    void secondDatabaseWithTheSessionLogin();
    void closeRecordsetDropsUnreadRows();
    void countRemainingRowsWithoutReadingThem_data();
    void countRemainingRowsWithoutReadingThem();

private:
    std::unique_ptr<PindleFixture> m_fx;
};

void TestMyADOBatch::init() {
    m_fx = std::make_unique<PindleFixture>();
    QVERIFY(m_fx->build());
}

void TestMyADOBatch::cleanup() {
    m_fx.reset();
}

void TestMyADOBatch::batchEqualsOneCallAtATime_data() {
    QTest::addColumn<QList<int>>("ids");
    QTest::newRow("every subject") << QList<int>{1, 2, 3, 4};
    QTest::newRow("repeated and missing ids") << QList<int>{3, 99, 3, 1, -5};
    QTest::newRow("one call") << QList<int>{2};
}

void TestMyADOBatch::batchEqualsOneCallAtATime() {
    QFETCH(QList<int>, ids);
    MyADO ado;
    QVERIFY(m_fx->connect(ado, "Core"));
    const QList<const char*> columns = {"SubjectId", "LastName", "FirstName", "Birthdate", "Score"};
    QList<QStringList> single;
    for (int id : ids) {
        ado.BindIntParam(QStringLiteral("@subjectid"), id);
        QVERIFY(ado.RunStoredProcedure("uspLoadSubjectbyId"));
        single.append(readRows(ado, columns));
        ado.RemoveParams();
    }
    const long before = ado.statements();
    for (int id : ids) {
        ado.BindIntParam(QStringLiteral("@subjectid"), id);
        ado.addBatchCall("uspLoadSubjectbyId");
    }
    QCOMPARE(ado.batchCallCount(), int(ids.size()));
    QCOMPARE(ado.runBatch(), 1);
    QCOMPARE(ado.batchCallCount(), 0);
    QCOMPARE(ado.statements() - before, long(ids.size()));
    for (int i = 0; i < ids.size(); ++i) {
        QVERIFY(ado.selectBatchResult(i));
        QCOMPARE(readRows(ado, columns), single[i]);
    }
    QVERIFY(!ado.selectBatchResult(int(ids.size())));
    QVERIFY(!ado.selectBatchResult(-1));
    QVERIFY(m_fx->reports.isEmpty());
}

void TestMyADOBatch::differentProceduresInOneBatch() {
    MyADO ado;
    QVERIFY(m_fx->connect(ado, "Core"));
    ado.BindIntParam(QStringLiteral("@subjectid"), 1);
    ado.addBatchCall("uspAge");
    ado.addBatchCall("uspWhoAmI");
    ado.addBatchCall("uspTwoResults");
    // Each call took its own parameters: nothing is left bound for the next statement.
    QVERIFY(ado.runBatch());
    QVERIFY(ado.selectBatchResult(0));
    QCOMPARE(ado.GetIntField("months"), 322);
    QVERIFY(ado.selectBatchResult(2));
    QCOMPARE(ado.GetIntField("b"), 2);
    QVERIFY(ado.selectBatchResult(1));
    QCOMPARE(ado.GetStringField("login"), QStringLiteral("Investigator"));
    QVERIFY(ado.RunStoredProcedure("uspWhoAmI"));
    QVERIFY(m_fx->reports.isEmpty());
}

void TestMyADOBatch::failingCallIsReportedOnceAndOthersArrive() {
    MyADO ado;
    QVERIFY(m_fx->connect(ado, "Core"));
    QVERIFY(ado.RunTextQuery("SELECT 'before' AS v"));
    ado.BindIntParam(QStringLiteral("@subjectid"), 1);
    ado.addBatchCall("uspLoadSubjectbyId");
    ado.addBatchCall("uspNoSuchProcedure");
    ado.BindStringParam(QStringLiteral("@name"), QStringLiteral("Z1"));
    ado.addBatchCall("uspFailsHalfway");
    ado.BindStringParam(QStringLiteral("@irb"), QStringLiteral("I1"));
    ado.BindIntParam(QStringLiteral("@subjectid"), 4);
    ado.BindStringParam(QStringLiteral("@caller"), QStringLiteral("Kept"));
    ado.BindStringParam(QStringLiteral("@calldate"), QStringLiteral("3/7/2024"));
    ado.addBatchCall("uspAddCall");
    ado.BindIntParam(QStringLiteral("@subjectid"), 3);
    ado.addBatchCall("uspLoadSubjectbyId");
    QCOMPARE(ado.runBatch(), 0);

    QCOMPARE(m_fx->reports.size(), 2);
    QVERIFY2(m_fx->reports[0].contains(QStringLiteral("Call 2 of 5 (uspNoSuchProcedure)")) &&
                 m_fx->reports[0].contains(QStringLiteral("Could not find stored procedure")),
             qPrintable(m_fx->reports[0]));
    QVERIFY2(m_fx->reports[1].contains(QStringLiteral("Call 3 of 5 (uspFailsHalfway)")) &&
                 m_fx->reports[1].contains(QStringLiteral("NoSuchTable")),
             qPrintable(m_fx->reports[1]));

    // A failed call leaves the current result set as it was.
    QVERIFY(!ado.selectBatchResult(1));
    QCOMPARE(ado.GetStringField("v"), QStringLiteral("before"));
    QVERIFY(ado.selectBatchResult(0));
    QCOMPARE(ado.GetStringField("LastName"), QStringLiteral("Smith"));
    QVERIFY(ado.selectBatchResult(4));
    QCOMPARE(ado.GetStringField("LastName"), QStringLiteral("Brown"));
    QVERIFY(ado.selectBatchResult(3));
    QVERIFY(ado.GetIntField("CallId") > 0);

    // The failed call's write is undone, the other call's write is kept.
    QVERIFY(ado.RunTextQuery("SELECT (SELECT count(*) FROM Certification WHERE idno = 'Z1') AS cert, "
                             "(SELECT count(*) FROM CallLog WHERE Caller = 'Kept') AS calls"));
    QCOMPARE(ado.GetIntField("cert"), 0);
    QCOMPARE(ado.GetIntField("calls"), 1);
    MyADO other;
    QVERIFY(m_fx->connect(other, "Core"));
    QVERIFY(other.RunTextQuery("SELECT count(*) AS calls FROM CallLog WHERE Caller = 'Kept'"));
    QCOMPARE(other.GetIntField("calls"), 1);
}

void TestMyADOBatch::emptyBatch() {
    MyADO ado;
    QVERIFY(m_fx->connect(ado, "Core"));
    QVERIFY(ado.RunTextQuery("SELECT 7 AS v"));
    const long before = ado.statements();
    QCOMPARE(ado.runBatch(), 1);
    QCOMPARE(ado.statements(), before);
    QVERIFY(!ado.selectBatchResult(0));
    QCOMPARE(ado.GetIntField("v"), 7);
    QVERIFY(m_fx->reports.isEmpty());
}

void TestMyADOBatch::batchOnClosedConnectionIsRefused() {
    MyADO ado;
    QVERIFY(m_fx->connect(ado, "Core"));
    ado.Close();
    ado.BindIntParam(QStringLiteral("@subjectid"), 1);
    ado.addBatchCall("uspLoadSubjectbyId");
    QCOMPARE(ado.runBatch(), 0);
    QVERIFY(!ado.selectBatchResult(0));
    QCOMPARE(m_fx->reports.size(), 1);
    QVERIFY(m_fx->reports[0].contains(QStringLiteral("closed")));
}

void TestMyADOBatch::readOnlyProcedureHoldsNoSnapshot() {
    // A read-only procedure runs without a transaction of its own: right after
    // it, the session sees what another connection commits.
    MyADO ado;
    MyADO writer;
    QVERIFY(m_fx->connect(ado, "Core"));
    QVERIFY(m_fx->connect(writer, "Core"));
    for (int round = 0; round < 2; ++round) {
        ado.BindIntParam(QStringLiteral("@subjectid"), 1);
        QVERIFY(ado.RunStoredProcedure("uspLoadSubjectbyId"));
        ado.RemoveParams();
        QVERIFY(
            writer.RunTextQuery(QStringLiteral("UPDATE Subjects SET LastName = 'Round%1' WHERE SubjectId = 1")
                                    .arg(round)
                                    .toUtf8()));
        ado.BindIntParam(QStringLiteral("@subjectid"), 1);
        QVERIFY(ado.RunStoredProcedure("uspLoadSubjectbyId"));
        QCOMPARE(ado.GetStringField("LastName"), QStringLiteral("Round%1").arg(round));
        ado.RemoveParams();
    }
    QVERIFY(m_fx->reports.isEmpty());
}

void TestMyADOBatch::procedureIsPreparedOncePerConnection() {
    MyADO ado;
    QVERIFY(m_fx->connect(ado, "Core"));
    QVERIFY(ado.RunStoredProcedure("uspWhoAmI"));
    // Redefined by another connection: this session keeps what it prepared,
    // a new session reads the new definition.
    MyADO admin;
    QVERIFY(m_fx->connect(admin, "Core"));
    QVERIFY(admin.RunTextQuery("UPDATE sys_procedures SET body = 'SELECT ''changed'' AS login' "
                               "WHERE name = 'uspWhoAmI'"));
    QVERIFY(ado.RunStoredProcedure("uspWhoAmI"));
    QCOMPARE(ado.GetStringField("login"), QStringLiteral("Investigator"));
    MyADO fresh;
    QVERIFY(m_fx->connect(fresh, "Core"));
    QVERIFY(fresh.RunStoredProcedure("uspWhoAmI"));
    QCOMPARE(fresh.GetStringField("login"), QStringLiteral("changed"));
}

void TestMyADOBatch::keptStatementsAreNotPreparedAgain_data() {
    QTest::addColumn<bool>("batched");
    QTest::newRow("one call at a time") << false;
    QTest::newRow("batched") << true;
}

void TestMyADOBatch::keptStatementsAreNotPreparedAgain() {
    QFETCH(bool, batched);
    MyADO ado;
    QVERIFY(m_fx->connect(ado, "Core"));
    // A LIKE with a bound pattern: patterns that a planner looking at the value
    // would plan differently (a prefix, a leading wildcard, none matching).
    const QList<QPair<QString, QStringList>> cases = {
        {QStringLiteral("%o%"), {QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}},
        {QStringLiteral("Smith%"), {QStringLiteral("1")}},
        {QStringLiteral("j_NES"), {QStringLiteral("2")}},
        {QStringLiteral("zz%"), {}},
        {QStringLiteral("%"),
         {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}},
    };
    auto ids = [&] {
        QStringList found;
        for (; !ado.IsEOF(); ado.MoveNext())
            found.append(ado.GetStringField("SubjectId"));
        return found;
    };
    for (int round = 0; round < 4; ++round) {
        for (const auto& c : cases) {
            ado.BindStringParam(QStringLiteral("@pattern"), c.first);
            if (batched) {
                ado.addBatchCall("uspFindByName");
            } else {
                QVERIFY(ado.RunStoredProcedure("uspFindByName"));
                QCOMPARE(ids(), c.second);
                ado.RemoveParams();
            }
        }
        if (batched) {
            QVERIFY(ado.runBatch());
            for (int i = 0; i < cases.size(); ++i) {
                QVERIFY(ado.selectBatchResult(i));
                QCOMPARE(ids(), cases[i].second);
            }
        }
    }
    QCOMPARE(ado.preparedAgain(), 0L);
    // The count does count: a schema change on the connection expires its statements.
    QVERIFY(ado.RunTextQuery("CREATE TABLE Scratch(x INTEGER)"));
    ado.BindStringParam(QStringLiteral("@pattern"), QStringLiteral("Y%"));
    QVERIFY(ado.RunStoredProcedure("uspFindByName"));
    QCOMPARE(ids(), QStringList{QStringLiteral("4")});
    QVERIFY(ado.preparedAgain() > 0);
    QVERIFY(m_fx->reports.isEmpty());
}

void TestMyADOBatch::cancelStopsARunningStatement() {
    MyADO ado;
    QVERIFY(m_fx->connect(ado, "Core"));
    QVERIFY(ado.RunTextQuery("SELECT 'before' AS v"));
    std::atomic<bool> started{false};
    int ran = -1;
    std::thread worker([&] {
        started = true;
        ran = ado.RunTextQuery(kEndless);
    });
    while (!started)
        std::this_thread::yield();
    // Cancel repeats until the worker is out: the first one may come before the statement starts.
    std::atomic<bool> done{false};
    std::thread canceller([&] {
        while (!done) {
            ado.cancel();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    worker.join();
    done = true;
    canceller.join();
    QCOMPARE(ran, 0);
    QVERIFY(ado.isCancelled());
    // A cancelled statement shows nothing, and the previous rows stay current.
    QVERIFY2(m_fx->reports.isEmpty(), qPrintable(m_fx->reports.join(QLatin1Char('|'))));
    QCOMPARE(ado.GetStringField("v"), QStringLiteral("before"));
    // Until the cancel is cleared, statements are refused.
    QCOMPARE(ado.RunTextQuery("SELECT 1 AS v"), 0);
    ado.clearCancel();
    QVERIFY(!ado.isCancelled());
    QVERIFY(ado.RunTextQuery("SELECT 'after' AS v"));
    QCOMPARE(ado.GetStringField("v"), QStringLiteral("after"));
}

void TestMyADOBatch::cancelStopsTheRestOfABatch() {
    MyADO ado;
    QVERIFY(m_fx->connect(ado, "Core"));
    ado.cancel();
    for (int id = 1; id <= 3; ++id) {
        ado.BindIntParam(QStringLiteral("@subjectid"), id);
        ado.addBatchCall("uspLoadSubjectbyId");
    }
    QCOMPARE(ado.runBatch(), 0);
    for (int i = 0; i < 3; ++i)
        QVERIFY(!ado.selectBatchResult(i));
    QVERIFY(m_fx->reports.isEmpty());
    ado.clearCancel();
    ado.BindIntParam(QStringLiteral("@subjectid"), 2);
    ado.addBatchCall("uspLoadSubjectbyId");
    QVERIFY(ado.runBatch());
    QVERIFY(ado.selectBatchResult(0));
    QCOMPARE(ado.GetStringField("LastName"), QStringLiteral("Jones"));
}

void TestMyADOBatch::secondDatabaseWithTheSessionLogin() {
    MyADO core;
    MyADO aud;
    // Nothing to take the login from yet.
    QCOMPARE(aud.setDataSourceFrom(core, "Aud"), 0);
    QVERIFY(m_fx->connect(core, "Core"));
    QCOMPARE(aud.setDataSourceFrom(core, "Aud"), 1);
    QVERIFY(aud.RunTextQuery("SELECT count(*) AS n FROM Info"));
    QCOMPARE(aud.GetIntField("n"), 2);
    QVERIFY(aud.RunTextQuery("SELECT suser_sname() AS login"));
    QCOMPARE(aud.GetStringField("login"), QStringLiteral("Investigator"));
    // Still read-only, as when opened with the password.
    QCOMPARE(aud.RunTextQuery("DELETE FROM Info"), 0);
    m_fx->reports.clear();
    MyADO missing;
    QCOMPARE(missing.setDataSourceFrom(core, "NoSuchDatabase"), 0);
    // A closed session lends no login.
    core.Close();
    MyADO late;
    QCOMPARE(late.setDataSourceFrom(core, "Aud"), 0);
}

void TestMyADOBatch::closeRecordsetDropsUnreadRows() {
    MyADO ado;
    QVERIFY(m_fx->connect(ado, "Core"));
    QVERIFY(ado.RunTextQuery("SELECT SubjectId FROM Subjects ORDER BY SubjectId"));
    QCOMPARE(ado.GetIntField("SubjectId"), 1);
    ado.closeRecordset();
    QVERIFY(ado.IsEOF());
    // A write by another connection is seen at once: nothing held the old snapshot.
    MyADO writer;
    QVERIFY(m_fx->connect(writer, "Core"));
    QVERIFY(writer.RunTextQuery("INSERT INTO Subjects(SubjectId, LastName) VALUES(5, 'New')"));
    QVERIFY(ado.RunTextQuery("SELECT count(*) AS n FROM Subjects"));
    QCOMPARE(ado.GetIntField("n"), 5);
}

void TestMyADOBatch::countRemainingRowsWithoutReadingThem_data() {
    QTest::addColumn<int>("read");
    QTest::addColumn<bool>("settled");
    QTest::addColumn<qint64>("remaining");
    // The fixture holds four subjects.
    QTest::newRow("from the first row") << 0 << false << qint64(4);
    QTest::newRow("after two rows") << 2 << false << qint64(2);
    QTest::newRow("at the last row") << 3 << false << qint64(1);
    QTest::newRow("at the end") << 4 << false << qint64(0);
    QTest::newRow("rows already in memory") << 1 << true << qint64(3);
}

void TestMyADOBatch::countRemainingRowsWithoutReadingThem() {
    QFETCH(int, read);
    QFETCH(bool, settled);
    QFETCH(qint64, remaining);
    MyADO ado;
    QVERIFY(m_fx->connect(ado, "Core"));
    QCOMPARE(ado.countRemainingRows(), qint64(-1)); // nothing run yet
    QVERIFY(ado.RunTextQuery("SELECT SubjectId FROM Subjects ORDER BY SubjectId"));
    for (int i = 0; i < read; ++i)
        ado.MoveNext();
    // Starting a transaction reads the pending rows into memory first.
    if (settled)
        QVERIFY(ado.beginTrans());
    QCOMPARE(ado.countRemainingRows(), remaining);
    QVERIFY(ado.IsEOF());
    // The statement is finished: the connection takes the next one.
    QVERIFY(ado.RunTextQuery("SELECT count(*) AS n FROM Subjects"));
    QCOMPARE(ado.GetIntField("n"), 4);
    if (settled)
        QVERIFY(ado.rollbackTrans());
}

QTEST_GUILESS_MAIN(TestMyADOBatch)
#include "tst_MyADOBatch.moc"
