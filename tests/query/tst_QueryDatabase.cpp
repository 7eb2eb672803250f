// Generated statements run on a small embedded registry through MyADO, and
// their subjects compared with independent statements read straight from the
// registry's Core database.

#include "QueryTestHelpers.h"
#include "support/FakeFrontend.h"
#include "support/TestRegistry.h"

#include "pindle/MyADO.h"
#include "query/QueryRunner.h"
#include "registry/Registry.h"

#include <QCoreApplication>
#include <QFile>
#include <QSet>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <algorithm>

using namespace qt;

namespace {
QStringList g_errors;
} // namespace

class TestQueryDatabase : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    MyADO m_ado;
    QSqlDatabase m_raw;
    ResultEntry m_results[kResultCapacity];

    // The subjects a generated query finds.
    QSet<int> run(const QueryFieldList& params, const CriteriaPointList& points, int* count = nullptr) {
        const BuiltQuery built = SqlBuilder::build(params, points);
        [&] { QVERIFY2(built.ok, qPrintable(built.error)); }();
        const int n = QueryRunner::Execute(m_ado, built.sql, m_results, nullptr);
        if (count)
            *count = n;
        QSet<int> ids;
        for (int i = 0; i < n; ++i)
            ids.insert(m_results[i].m_nSubjectId);
        return ids;
    }

    // The subject ids of an independent statement on the raw database.
    QSet<int> ids(const QString& sql) {
        QSqlQuery q(m_raw);
        [&] { QVERIFY2(q.exec(sql), qPrintable(q.lastError().text() + ": " + sql)); }();
        QSet<int> out;
        while (q.next())
            out.insert(q.value(0).toInt());
        return out;
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName("QueryTests");
        QCoreApplication::setApplicationName("tst_QueryDatabase");
        MyADO::setErrorSink([](const QString& text) { g_errors.append(text); });
        QVERIFY(m_dir.isValid());
        registry::CreateOptions options;
        options.dir = m_dir.filePath("registry");
        options.subjects = 700;
        options.seed = 11;
        options.user = "querytester";
        options.password = QUuid::createUuid().toString(QUuid::WithoutBraces);
        QString error;
        QVERIFY2(registry::create(options, &error), qPrintable(error));
        QVERIFY(m_ado.SetDataSource(options.dir.toUtf8().constData(), options.user.toUtf8().constData(),
                                    options.password.toUtf8().constData(), "Core"));
        m_raw = QSqlDatabase::addDatabase("QSQLITE", "raw");
        m_raw.setDatabaseName(options.dir + "/Core.sqlite");
        m_raw.setConnectOptions("QSQLITE_OPEN_READONLY");
        QVERIFY(m_raw.open());
        QVERIFY(installRegistryFunctions(m_raw));
    }

    void init() { g_errors.clear(); }
    void cleanup() { QCOMPARE(g_errors, QStringList()); }

    void cleanupTestCase() {
        m_raw.close();
        m_raw = QSqlDatabase();
        QSqlDatabase::removeDatabase("raw");
        m_ado.Close();
    }

    void emptyQueryFindsActiveSubjectsInAgeOrder() {
        int count = 0;
        const QSet<int> found = run(QueryFieldList(), CriteriaPointList(), &count);
        const QSet<int> active = ids("select SubjectId from Subjects where Status = 0");
        QVERIFY(active.size() > kResultCapacity); // the cap is exercised
        QCOMPARE(count, kResultCapacity);
        QVERIFY(active.contains(found));
        for (int i = 1; i < count; ++i) {
            const int before = m_results[i - 1].m_nYears * 12 + m_results[i - 1].m_nMonths;
            const int now = m_results[i].m_nYears * 12 + m_results[i].m_nMonths;
            QVERIFY(before <= now);
            QVERIFY(m_results[i].m_nMonths >= 0 && m_results[i].m_nMonths < 12);
        }
    }

    void textChoices() {
        QueryFieldList params;
        add(params, "Subjects.Sex", text("Female"));
        add(params, "Subjects.Race", text("White", true));
        const QSet<int> expected =
            ids("select SubjectId from Subjects where Status = 0 and Sex = 'Female' and Race <> 'White'");
        QVERIFY(!expected.isEmpty());
        QVERIFY(expected.size() < kResultCapacity);
        QCOMPARE(run(params, CriteriaPointList()), expected);
    }

    void indexChoiceAndScores() {
        QueryFieldList params;
        add(params, "Aud.Method", index(3));
        add(params, "Aud.PcR", range("80", "100"));
        const QSet<int> expected = ids(
            "select distinct s.SubjectId from Subjects s join aud a on a.SubjectId = s.SubjectId where "
            "s.Status = 0 and a.Method = 3 and (a.PC1R between 80 and 100 or a.PC2R between 80 and 100 or "
            "a.PC3R between 80 and 100 or a.PC4R between 80 and 100 or a.PC5R between 80 and 100)");
        QVERIFY(!expected.isEmpty());
        QCOMPARE(run(params, CriteriaPointList()), expected);
    }

    void criteriaPair() {
        CriteriaPointList points;
        points.append(point(AC_MIN, EAR_RIGHT, 405));
        points.append(point(AC_MAX, EAR_RIGHT, 428));
        const QSet<int> expected = ids(
            "select distinct s.SubjectId from Subjects s join aud a on a.SubjectId = s.SubjectId join audpts "
            "p "
            "on p.TestId = a.TestId where s.Status = 0 and p.symbol in (1, 2, 129, 130) and p.xy between 405 "
            "and 428");
        QVERIFY(!expected.isEmpty());
        QVERIFY(expected.size() < kResultCapacity);
        QCOMPARE(run(QueryFieldList(), points), expected);
    }

    void distanceAndParticipationWithNot() {
        QueryFieldList params;
        add(params, "Subjects.DZone", index(1, true));
        add(params, "ParticipationHistory.Participate", index(0, true));
        const QSet<int> expected = ids("select distinct s.SubjectId from Subjects s join "
                                       "ParticipationHistory h on h.SubjectId = s.SubjectId "
                                       "where s.Status = 0 and s.DZone > 1 and s.SubjectId not in (select "
                                       "SubjectId from ParticipationHistory "
                                       "where Participate = 0)");
        QCOMPARE(run(params, CriteriaPointList()), expected);
    }

    void quoteInAValueIsData() {
        QueryFieldList params;
        add(params, "Subjects.School", text("x' or '1'='1"));
        QCOMPARE(run(params, CriteriaPointList()), QSet<int>());
    }

    // Every catalogue field, with and without NOT, gives a statement that the
    // registry runs without an error.
    void everyFieldRuns_data() {
        QTest::addColumn<QString>("expr");
        QTest::addColumn<bool>("notFlag");
        for (const CQueryField& e : FieldCatalogue::reference()) {
            QTest::newRow(qPrintable(e.m_strLabel + " / " + e.m_strSqlExpr)) << e.m_strSqlExpr << false;
            QTest::newRow(qPrintable("NOT " + e.m_strLabel + " / " + e.m_strSqlExpr))
                << e.m_strSqlExpr << true;
        }
    }
    void everyFieldRuns() {
        QFETCH(QString, expr);
        QFETCH(bool, notFlag);
        const CQueryField* e = FieldCatalogue::findByExpr(FieldCatalogue::reference(), expr);
        ParamInput in;
        in.notFlag = notFlag;
        in.lower = e->m_strMin.isEmpty() ? "0" : e->m_strMin;
        in.upper = e->m_strMax.isEmpty() ? "100" : e->m_strMax;
        in.selectionText = e->m_values.value(0, "53705");
        in.selectionIndex = 0;
        QueryFieldList params;
        QVERIFY(QueryParams::add(params, e, in, nullptr));
        CriteriaPointList points;
        const BuiltQuery built = SqlBuilder::build(params, points);
        QVERIFY(built.ok);
        g_errors.clear();
        QVERIFY2(m_ado.RunTextQuery(built.sql.toUtf8().constData()), qPrintable(g_errors.join('\n')));
    }

    void irbNumbers() {
        QSet<QString> raw;
        QSqlQuery q(m_raw);
        QVERIFY(q.exec("select idno from Certification where type = 0"));
        while (q.next())
            raw.insert(q.value(0).toString().trimmed());
        const QStringList loaded = FieldCatalogue::LoadIrbNumbers(m_ado);
        QVERIFY(!loaded.isEmpty());
        QCOMPARE(QSet<QString>(loaded.begin(), loaded.end()), raw);
        QCOMPARE(loaded.size(), raw.size()); // distinct
        QVERIFY(std::is_sorted(loaded.begin(), loaded.end()));
    }

    // The whole command: a stop leaves the results alone; a run writes the
    // trace file and fills the table.
    void runCommand() {
        const QString trace = m_dir.filePath("trace.txt");
        QSettings().setValue("query/traceFile", trace);
        QueryFieldList params;
        add(params, "Subjects.Sex", text("Male"));
        CriteriaPointList points;
        points.append(point(AC_MIN, EAR_LEFT, 405));
        FakeFrontend fe;
        m_results[0].m_nSubjectId = -77;
        QueryOutcome out = QueryRunner::run(params, points, m_ado, m_results, &fe);
        QVERIFY(!out.ran);
        QCOMPARE(fe.texts(), QStringList{"You must enter a min and max for each frequency you use!"});
        QCOMPARE(out.built.description, QString("QUERY PARAMETERS\r\nGender = Male\r\n"));
        QCOMPARE(m_results[0].m_nSubjectId, -77);
        QVERIFY(!QFile::exists(trace));

        points.clear();
        out = QueryRunner::run(params, points, m_ado, m_results, &fe);
        QVERIFY(out.ran);
        QCOMPARE(fe.messages.size(), 1);
        const QSet<int> expected = ids("select SubjectId from Subjects where Status = 0 and Sex = 'Male'");
        QCOMPARE(out.resultCount, std::min<int>(expected.size(), kResultCapacity));
        QFile file(trace);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()), out.built.sql);
        QCOMPARE(file.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
                 QFileDevice::Permissions());
        QSettings().remove("query/traceFile");
    }

    void failedStatementReadsNothing() {
        run(QueryFieldList(), CriteriaPointList()); // leaves a result set behind
        const int n = QueryRunner::Execute(m_ado, "select nonsense from nowhere", m_results, nullptr);
        QCOMPARE(n, 0);
        QVERIFY(!g_errors.isEmpty()); // reported by the database layer
        g_errors.clear();
    }
};

QTEST_GUILESS_MAIN(TestQueryDatabase)
#include "tst_QueryDatabase.moc"
