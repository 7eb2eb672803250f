// The hearing-summary parameters of the Query command: the subjects each
// finds on the embedded registry and on PostgreSQL against the rules of
// HearingSummary applied in C++ to every subject's latest audiogram, and
// their query files.
#include "QueryTestHelpers.h"
#include "support/FakeFrontend.h"
#include "support/PgTestServer.h"
#include "support/TestRegistry.h"

#include "pindle/MyADO.h"
#include "query/HearingCriteria.h"
#include "query/HearingSummary.h"
#include "query/QueryFile.h"
#include "query/SqlBuilder.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QTest>

#include <functional>

using namespace qt;
using namespace Hearing;

namespace {

QStringList g_errors;

using Rule = std::function<bool(const HearingSummary&)>;

bool between(const Value& v, double low, double high) {
    return v.present && v.db >= low && v.db <= high;
}

// A rule with NOT: the measure must exist and fail the test.
Rule negated(const Rule& present, const Rule& test) {
    return [=](const HearingSummary& s) { return present(s) && !test(s); };
}

QDate dateOf(const QString& text) {
    for (const char* format : {"yyyy-MM-dd", "MM/dd/yyyy", "M/d/yyyy", "yyyy-MM-dd hh:mm:ss"}) {
        const QDate d =
            QDate::fromString(text.left(QString::fromLatin1(format).size()), QLatin1String(format));
        if (d.isValid())
            return d;
    }
    return QDate();
}

struct Criterion {
    const char* name;
    QString expr;
    ParamInput input;
    Rule rule;
};

bool hasGrade(const HearingSummary& s, Grade g) {
    Grade actual{};
    return s.grade(&actual) && actual == g;
}

bool hasPta4(const HearingSummary& s) {
    return s.hasBetterEar();
}

QList<Criterion> criteria() {
    const auto avg = [](Average a, EarChoice e) {
        return [a, e](const HearingSummary& s) { return s.average(a, e); };
    };
    QList<Criterion> list;
    list.append(
        {"PTA4 better 20-34.75", "Hearing.PTA4.Better", range("20", "34.75"), [=](const HearingSummary& s) {
             return between(avg(Average::Pta4, EarChoice::Better)(s), 20, 34.75);
         }});
    list.append(
        {"PTA4 worse not 0-40", "Hearing.PTA4.Worse", range("0", "40", true),
         negated([=](const HearingSummary& s) { return avg(Average::Pta4, EarChoice::Worse)(s).present; },
                 [=](const HearingSummary& s) {
                     return between(avg(Average::Pta4, EarChoice::Worse)(s), 0, 40);
                 })});
    list.append({"PTA3 right 0-25", "Hearing.PTA3.Right", range("0", "25"), [=](const HearingSummary& s) {
                     return between(avg(Average::Pta3, EarChoice::Right)(s), 0, 25);
                 }});
    list.append(
        {"HF left not 40-80", "Hearing.HFPTA.Left", range("40", "80", true),
         negated(
             [=](const HearingSummary& s) { return avg(Average::HighFrequency, EarChoice::Left)(s).present; },
             [=](const HearingSummary& s) {
                 return between(avg(Average::HighFrequency, EarChoice::Left)(s), 40, 80);
             })});
    list.append(
        {"AAO better 25.5-60", "Hearing.AAO.Better", range("25.5", "60"), [=](const HearingSummary& s) {
             return between(avg(Average::AaoHns, EarChoice::Better)(s), 25.5, 60);
         }});
    list.append({"PTA3 worse 60-200", "Hearing.PTA3.Worse", range("60", "200"), [=](const HearingSummary& s) {
                     return between(avg(Average::Pta3, EarChoice::Worse)(s), 60, 200);
                 }});
    list.append({"grade moderate", HearingCriteria::kGradeExpr, text("Moderate"),
                 [](const HearingSummary& s) { return hasGrade(s, Grade::Moderate); }});
    list.append(
        {"grades mild or severe", HearingCriteria::kGradeExpr, text("Mild, severe"),
         [](const HearingSummary& s) { return hasGrade(s, Grade::Mild) || hasGrade(s, Grade::Severe); }});
    list.append({"grade unilateral", HearingCriteria::kGradeExpr, text("Unilateral"),
                 [](const HearingSummary& s) { return s.unilateral(); }});
    list.append({"grade not normal", HearingCriteria::kGradeExpr, text("Normal hearing", true),
                 negated(hasPta4, [](const HearingSummary& s) { return hasGrade(s, Grade::Normal); })});
    list.append({"grade profound or complete", HearingCriteria::kGradeExpr,
                 text("Profound, Complete or total"), [](const HearingSummary& s) {
                     return hasGrade(s, Grade::Profound) || hasGrade(s, Grade::Complete);
                 }});
    list.append({"asymmetry at least 15", "Hearing.Asymmetry", text("15"),
                 [](const HearingSummary& s) { return s.asymmetry().present && s.asymmetry().db >= 15; }});
    list.append({"asymmetry not at least 10", "Hearing.Asymmetry", text("10", true),
                 negated(hasPta4, [](const HearingSummary& s) { return s.asymmetry().db >= 10; })});
    list.append({"2 frequencies apart", HearingCriteria::kFrequencyCountExpr, text("2"),
                 [](const HearingSummary& s) { return s.asymmetricFrequencies() >= 2; }});
    list.append({"not 1 frequency apart", HearingCriteria::kFrequencyCountExpr, text("1", true),
                 negated([](const HearingSummary& s) { return s.asymmetricFrequencies() >= 0; },
                         [](const HearingSummary& s) { return s.asymmetricFrequencies() >= 1; })});
    return list;
}

} // namespace

Q_DECLARE_METATYPE(ParamInput)

class TestHearingCriteria : public QObject {
    Q_OBJECT
    MyADO m_embedded;
    MyADO m_postgres;

    MyADO& ado(const QString& backEnd) { return backEnd == u"embedded" ? m_embedded : m_postgres; }

    // The active subjects, each with the measures of its latest audiogram,
    // read without the statement under test: every test and every point.
    QHash<int, HearingSummary> summaries(MyADO& db) {
        QHash<int, HearingSummary> result;
        QSet<int> active;
        db.RemoveParams();
        if (!db.RunTextQuery("select subjectid from subjects where status = 0"))
            return result;
        for (; !db.IsEOF(); db.MoveNext())
            active.insert(db.GetIntField("subjectid"));
        struct Latest {
            QDate date;
            int testId = -1;
        };
        QHash<int, Latest> latest;
        db.RemoveParams();
        if (!db.RunTextQuery("select subjectid, testid, testdate from aud"))
            return result;
        for (; !db.IsEOF(); db.MoveNext()) {
            const int subject = db.GetIntField("subjectid");
            const Latest test{dateOf(db.GetStringField("testdate")), db.GetIntField("testid")};
            Latest& best = latest[subject];
            // A dated test after an undated one; then the date, then the id.
            const auto key = [](const Latest& t) {
                return std::make_tuple(t.date.isValid(), t.date, t.testId);
            };
            if (best.testId < 0 || key(test) > key(best))
                best = test;
        }
        QHash<int, int> subjectOfTest;
        for (auto it = latest.constBegin(); it != latest.constEnd(); ++it)
            subjectOfTest.insert(it.value().testId, it.key());
        QHash<int, QList<Point>> points;
        db.RemoveParams();
        if (!db.RunTextQuery("select testid, symbol, xy, mask from audpts"))
            return result;
        for (; !db.IsEOF(); db.MoveNext()) {
            const int subject = subjectOfTest.value(db.GetIntField("testid"), -1);
            if (subject >= 0)
                points[subject].append(
                    {db.GetIntField("symbol"), db.GetIntField("xy"), db.GetIntField("mask")});
        }
        for (int subject : std::as_const(active))
            result.insert(subject, HearingSummary::fromPoints(points.value(subject)));
        return result;
    }

    QSet<int> matching(MyADO& db, const QueryFieldList& params) {
        QSet<int> ids;
        const BuiltQuery built = SqlBuilder::build(params, CriteriaPointList());
        [&] { QVERIFY2(built.ok, qPrintable(built.error)); }();
        db.RemoveParams();
        [&] {
            QVERIFY2(db.RunTextQuery(built.sql.toUtf8().constData()), qPrintable(g_errors.join(u'\n')));
        }();
        for (; !db.IsEOF(); db.MoveNext())
            ids.insert(db.GetIntField("subjectid"));
        return ids;
    }

private slots:
    void initTestCase() {
        MyADO::setErrorSink([](const QString& text) { g_errors << text; });
        QVERIFY(TestRegistry::shared().connect(m_embedded));
        QVERIFY(PgTestServer::shared().connect(m_postgres, PgTestServer::shared().registry()));
    }
    void cleanup() { g_errors.clear(); }
    void cleanupTestCase() { MyADO::setErrorSink(nullptr); }

    void subjectsAsTheRulesFindThem_data() {
        QTest::addColumn<QString>("backEnd");
        QTest::addColumn<int>("row");
        const QList<Criterion> list = criteria();
        for (const char* backEnd : {"embedded", "postgres"})
            for (int i = 0; i < list.size(); ++i)
                QTest::addRow("%s, %s", list[i].name, backEnd) << QString::fromLatin1(backEnd) << i;
    }
    void subjectsAsTheRulesFindThem() {
        QFETCH(QString, backEnd);
        QFETCH(int, row);
        const Criterion c = criteria()[row];
        static QHash<QString, QHash<int, HearingSummary>> cache;
        if (!cache.contains(backEnd))
            cache.insert(backEnd, summaries(ado(backEnd)));
        const QHash<int, HearingSummary>& all = cache[backEnd];
        QVERIFY(all.size() > 200);
        QSet<int> expected;
        for (auto it = all.constBegin(); it != all.constEnd(); ++it)
            if (c.rule(it.value()))
                expected.insert(it.key());
        // A criterion that finds nobody or everybody would prove little.
        QVERIFY2(!expected.isEmpty() && expected.size() < all.size(),
                 qPrintable(QString::number(expected.size())));

        QueryFieldList params;
        add(params, c.expr, c.input);
        QCOMPARE(matching(ado(backEnd), params), expected);

        // With a catalogue field, the two combine by AND.
        add(params, "Subjects.Sex", text("Female"));
        const QSet<int> women = matching(ado(backEnd), params);
        QVERIFY(women.size() < expected.size());
        QVERIFY((women - expected).isEmpty());
    }

    void descriptionsAndRefusals_data() {
        QTest::addColumn<QString>("expr");
        QTest::addColumn<ParamInput>("input");
        QTest::addColumn<QString>("result"); // the description line, or "refused: " and the message
        QTest::newRow("average") << "Hearing.PTA4.Better" << range("35", "49.9")
                                 << "PTA4 (0.5, 1, 2, 4 kHz) - Better Ear between 35 and 49.9 dB";
        QTest::newRow("average, NOT")
            << "Hearing.HFPTA.Right" << range("0", "20", true)
            << "High-Frequency PTA (1, 2, 4 kHz) - Right Ear not between 0 and 20 dB";
        QTest::newRow("grades") << HearingCriteria::kGradeExpr << text(" moderate ,Moderately SEVERE")
                                << "WHO Grade (Better Ear) = Moderate, Moderately severe";
        QTest::newRow("grade, NOT") << HearingCriteria::kGradeExpr << text("Unilateral", true)
                                    << "WHO Grade (Better Ear) != Unilateral";
        QTest::newRow("unknown grade")
            << HearingCriteria::kGradeExpr << text("Mild, Heavy")
            << "refused: WHO Grade (Better Ear): \"Heavy\" is not a grade.\r\nChoose "
               "a grade from the list, or several separated by commas.";
        QTest::newRow("asymmetry") << "Hearing.Asymmetry" << text("15") << "PTA4 Asymmetry at least 15 dB";
        QTest::newRow("asymmetry, NOT")
            << "Hearing.Asymmetry" << text("12.5", true) << "PTA4 Asymmetry below 12.5 dB";
        QTest::newRow("asymmetry not a number") << "Hearing.Asymmetry" << text("x")
                                                << "refused: PTA4 Asymmetry at least (dB): \"x\" is not a "
                                                   "number.\r\nPlease enter numbers, such as 2.5.";
        QTest::newRow("frequencies") << HearingCriteria::kFrequencyCountExpr << text("2")
                                     << "Frequencies 15 dB Apart (0.5-4 kHz) at least 2";
        QTest::newRow("frequencies, decimal") << HearingCriteria::kFrequencyCountExpr << text("2.5")
                                              << "refused: Frequencies 15 dB Apart at least (0.5-4 kHz): "
                                                 "\"2.5\" is not a whole number.\r\nPlease "
                                                 "enter whole numbers.";
        QTest::newRow("average without a bound") << "Hearing.PTA3.Left" << range("20", " ")
                                                 << "refused: PTA3 (0.5, 1, 2 kHz) - Left Ear: a number is "
                                                    "missing.\r\nPlease enter numbers, such as 2.5.";
    }
    void descriptionsAndRefusals() {
        QFETCH(QString, expr);
        QFETCH(ParamInput, input);
        QFETCH(QString, result);
        QueryFieldList params;
        add(params, expr, input);
        const BuiltQuery built = SqlBuilder::build(params, CriteriaPointList());
        if (result.startsWith(u"refused: ")) {
            QVERIFY(!built.ok);
            QCOMPARE(built.error, result.mid(9));
            return;
        }
        QVERIFY2(built.ok, qPrintable(built.error));
        QCOMPARE(built.description, QStringLiteral("QUERY PARAMETERS\r\n") + result + QStringLiteral("\r\n"));
        QVERIFY(built.sql.contains(u"subjects.subjectid in (select g.subjectid from ("));
        // No join: the measures come from a subquery of their own.
        QVERIFY(!built.sql.contains(u"inner join aud on"));
    }

    // A query with a hearing measure is written as V1.3 and read back the
    // same; one without stays in its older version; a V1.2 file may not
    // hold a hearing measure.
    void queryFiles() {
        QueryFieldList params;
        add(params, "Subjects.Sex", text("Female"));
        QVERIFY(QueryFile::format(params, CriteriaPointList()).startsWith("V1.1\n"));
        add(params, "Hearing.PTA4.Worse", range("35", "50", true));
        add(params, HearingCriteria::kGradeExpr, text("Mild, Moderate"));
        const QByteArray bytes = QueryFile::format(params, CriteriaPointList());
        QVERIFY(bytes.startsWith("V1.3\n"));
        QVERIFY(bytes.contains("0;0;Hearing.PTA4.Worse;PTA4 (0.5, 1, 2, 4 kHz) - Worse Ear;35;50;1;\n"));

        QueryFieldList back;
        CriteriaPointList points;
        QVERIFY(QueryFile::parse(bytes, FieldCatalogue::reference(), back, points));
        QCOMPARE(SqlBuilder::build(back, points).sql, SqlBuilder::build(params, CriteriaPointList()).sql);
        QCOMPARE(SqlBuilder::build(back, points).description,
                 SqlBuilder::build(params, CriteriaPointList()).description);

        QByteArray older = bytes;
        older.replace("V1.3", "V1.2");
        QueryFieldList refused;
        QVERIFY(!QueryFile::parse(older, FieldCatalogue::reference(), refused, points));
    }
};

QTEST_GUILESS_MAIN(TestHearingCriteria)
#include "tst_HearingCriteria.moc"
