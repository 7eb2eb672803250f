// The cohort summary read by set-based statements, compared with a computation
// of its own from the registry's rows: counts, percentiles, ages and genders;
// the percentile rule, the age bins, the CSV and the picture.

#include "query/QueryTestHelpers.h"
#include "support/TestRegistry.h"

#include "pindle/MyADO.h"
#include "query/HearingCriteria.h"
#include "query/MatchCount.h"
#include "query/QueryFile.h"
#include "query/QueryRunner.h"
#include "query/SqlBuilder.h"
#include "records/CohortChart.h"
#include "records/CohortCsv.h"
#include "records/CohortSummary.h"
#include "records/PictureDescription.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <span>
#include <tuple>

using namespace qt;

namespace {

QStringList g_errors;

constexpr int kNoResponse = LevelHistogram::kNoResponse;

// Extra subjects on top of the demo data, for the cases demo data lacks (see
// initTestCase): 980001 has both right earphones at 1000 Hz (the better
// counts); 980002 has no response at 1000 Hz right; 980003 is active and never
// tested; 980004's older audiogram is the better one and must not count.

// The nearest-rank percentile of a list of level indexes.
int nearestRank(QList<int> levels, int percent) {
    std::sort(levels.begin(), levels.end());
    const qsizetype rank = std::max<qsizetype>(1, (percent * levels.size() + 99) / 100);
    return levels.at(rank - 1);
}

struct Expected {
    int total = 0;
    int withAudiogram = 0;
    QMap<int, int> years;
    QMap<QString, int> genders;
    QHash<int, QList<int>> levels; // 100 * frequency index + ear -> one level per subject
};

} // namespace

class TestCohort : public QObject {
    Q_OBJECT
    TestRegistryCopy m_copy;
    MyADO m_ado;
    QSqlDatabase m_raw;

    // Writes through the program's connection: the registry's date columns
    // need its functions.
    bool exec(const QString& sql) { return m_ado.RunTextQuery(sql.toUtf8().constData()) != 0; }

    // The summary of the subjects whose ids the raw statement selects,
    // computed from the rows alone.
    Expected expect(const QString& subjectIds) {
        Expected e;
        QSet<int> ids;
        QSqlQuery q(m_raw);
        [&] { QVERIFY2(q.exec(subjectIds), qPrintable(q.lastError().text())); }();
        while (q.next())
            ids.insert(q.value(0).toInt());
        const QDate today = QDate::currentDate();
        QSqlQuery s(m_raw);
        [&] { QVERIFY(s.exec("select SubjectId, BirthDate, Sex from Subjects")); }();
        while (s.next()) {
            if (!ids.contains(s.value(0).toInt()))
                continue;
            ++e.total;
            ++e.genders[s.value(2).toString()];
            const QDate birth = QDate::fromString(s.value(1).toString().left(10), Qt::ISODate);
            if (birth.isValid()) {
                // Months as the registry counts them: month boundaries crossed.
                const int months = (today.year() - birth.year()) * 12 + today.month() - birth.month();
                ++e.years[months / 12];
            }
        }
        // The latest test of each subject: the latest date, then the highest id.
        QHash<int, QPair<QString, int>> latest;
        QSqlQuery a(m_raw);
        [&] { QVERIFY(a.exec("select SubjectId, TestDate, TestId from aud")); }();
        while (a.next()) {
            const int id = a.value(0).toInt();
            if (!ids.contains(id))
                continue;
            const QPair<QString, int> key{a.value(1).toString(), a.value(2).toInt()};
            if (!latest.contains(id) || latest[id] < key)
                latest[id] = key;
        }
        e.withAudiogram = int(latest.size());
        QSet<int> tests;
        for (const auto& key : latest)
            tests.insert(key.second);
        QMap<std::tuple<int, int, int>, int> best; // (test, frequency index, ear) -> level
        QSqlQuery p(m_raw);
        [&] { QVERIFY(p.exec("select TestId, symbol, xy from audpts")); }();
        while (p.next()) {
            const int test = p.value(0).toInt();
            const int symbol = p.value(1).toInt();
            const int base = symbol > 128 ? symbol - 128 : symbol;
            if (!tests.contains(test) || base < 1 || base > 4)
                continue;
            const int xy = p.value(2).toInt();
            const int level = symbol > 128 ? kNoResponse : xy % 100;
            const auto key = std::make_tuple(test, xy / 100, base <= 2 ? 0 : 1);
            best[key] = best.contains(key) ? std::min(best[key], level) : level;
        }
        for (auto it = best.constBegin(); it != best.constEnd(); ++it)
            e.levels[100 * std::get<1>(it.key()) + std::get<2>(it.key())].append(it.value());
        return e;
    }

    CohortSummary load(const QueryFieldList& params, const CriteriaPointList& points) {
        const BuiltQuery built = SqlBuilder::build(params, points);
        CohortSummary summary;
        [&] {
            QVERIFY(built.ok);
            QVERIFY(CohortQuery::load(m_ado, SqlBuilder::matchingSubjects(built), summary));
        }();
        return summary;
    }

    void compare(const CohortSummary& got, const Expected& e) {
        QCOMPARE(got.total, e.total);
        QCOMPARE(got.withAudiogram, e.withAudiogram);
        QMap<int, int> years;
        for (auto it = got.ageYears.constBegin(); it != got.ageYears.constEnd(); ++it)
            years[it.key()] = it.value();
        QCOMPARE(years, e.years);
        QMap<QString, int> genders;
        for (const CohortGender& g : got.genders)
            genders[g.sex] = g.n;
        QCOMPARE(genders, e.genders);
        // Every frequency's n, and the percentiles at two frequencies.
        for (int f = 0; f < LevelCode::kFrequencyCount; ++f)
            for (int ear : {0, 1})
                QCOMPARE(got.thresholds[ear][f].Count(), int(e.levels.value(100 * f + ear).size()));
        for (int f : {4, 8}) { // 1000 and 4000 Hz
            for (int ear : {0, 1}) {
                const QList<int> levels = e.levels.value(100 * f + ear);
                QVERIFY(!levels.isEmpty());
                for (int percent : {10, 50, 90})
                    QCOMPARE(got.thresholds[ear][f].percentile(percent), nearestRank(levels, percent));
                QCOMPARE(got.thresholds[ear][f].noResponse(), int(levels.count(kNoResponse)));
            }
        }
    }

private slots:
    void initTestCase() {
        MyADO::setErrorSink([](const QString& text) { g_errors.append(text); });
        QVERIFY(m_copy.isValid());
        QVERIFY(m_copy.connect(m_ado));
        m_raw = QSqlDatabase::addDatabase("QSQLITE", "raw");
        m_raw.setDatabaseName(m_copy.dir() + "/Core.sqlite");
        m_raw.setConnectOptions("QSQLITE_OPEN_READONLY");
        QVERIFY(m_raw.open());
        QVERIFY(installRegistryFunctions(m_raw));
        // Subjects with what demo data lacks; all of them Status 0.
        QVERIFY(exec("insert into Subjects (SubjectId, Status, BirthDate, Sex) values "
                     "(980001, 0, '2000-01-15', 'Female'), (980002, 0, '1950-06-30', 'Male'), "
                     "(980003, 0, NULL, NULL), (980004, 0, '1990-12-01', 'Female')"));
        QVERIFY(exec("insert into aud (TestId, SubjectId, TestDate) values (9800011, 980001, '2030-01-01'), "
                     "(9800021, 980002, '2030-01-01'), (9800041, 980004, '2001-01-01'), "
                     "(9800042, 980004, '2030-02-02')"));
        QVERIFY(exec("insert into audpts (TestId, symbol, xy) values (9800011, 1, 409), (9800011, 2, 407), "
                     "(9800011, 3, 805), (9800021, 129, 428), (9800021, 3, 425), (9800041, 1, 401), "
                     "(9800042, 1, 420), (9800042, 4, 420)"));
    }

    void init() { g_errors.clear(); }
    void cleanup() { QCOMPARE(g_errors, QStringList()); }

    void cleanupTestCase() {
        m_raw.close();
        m_raw = QSqlDatabase();
        QSqlDatabase::removeDatabase("raw");
        m_ado.Close();
    }

    void emptyQueryMatchesEveryActiveSubject() {
        const CohortSummary got = load(QueryFieldList(), CriteriaPointList());
        const Expected e = expect("select SubjectId from Subjects where Status = 0");
        QVERIFY(e.total > kResultCapacity / 2);
        compare(got, e);
        QVERIFY(got.withoutAudiogram() >= 1); // the subject never tested
        QVERIFY(got.ageUnknown >= 1);
        // The edge subjects as the rules say: the better transducer, the
        // no-response point above the grid, only the latest audiogram.
        QVERIFY(got.thresholds[0][4].noResponse() >= 1);
    }

    void conditionsAndCriteriaNarrowTheCohort() {
        QueryFieldList params;
        add(params, "Subjects.Sex", text("Female"));
        compare(load(params, CriteriaPointList()),
                expect("select SubjectId from Subjects where Status = 0 and Sex = 'Female'"));

        // A criteria pair joins aud: a subject with many matching tests still counts once.
        CriteriaPointList points;
        points.append(point(AC_MIN, EAR_RIGHT, 405));
        points.append(point(AC_MAX, EAR_RIGHT, 428));
        compare(load(QueryFieldList(), points),
                expect("select distinct a.SubjectId from Subjects s join aud a on a.SubjectId = s.SubjectId "
                       "join audpts p on p.TestId = a.TestId where s.Status = 0 and "
                       "p.symbol in (1, 2, 129, 130) and p.xy between 405 and 428"));
    }

    void edgeSubjectsCountByTheRules() {
        // Only the four edge subjects: their ids through a range on the id.
        const BuiltQuery built = SqlBuilder::build(QueryFieldList(), CriteriaPointList());
        const QString matching = SqlBuilder::matchingSubjects(built) +
                                 QStringLiteral(" and subjects.subjectid between 980001 and 980004");
        CohortSummary s;
        QVERIFY(CohortQuery::load(m_ado, matching, s));
        QCOMPARE(s.total, 4);
        QCOMPARE(s.withAudiogram, 3);
        QCOMPARE(s.withoutAudiogram(), 1);
        QCOMPARE(s.ageUnknown, 1);
        // Right ear at 1000 Hz: 30 dB (better of 40 and 30), no response, 95 dB (latest, not the older 0 dB).
        const LevelHistogram& right1k = s.thresholds[CohortSummary::Right][4];
        QCOMPARE(right1k.Count(), 3);
        QCOMPARE(right1k.noResponse(), 1);
        QCOMPARE(right1k.percentile(10), 7);
        QCOMPARE(right1k.percentile(50), 20);
        QCOMPARE(right1k.percentile(90), kNoResponse);
        // Left ear at 1000 Hz: 120 dB and the latest audiogram's insert earphone at 95 dB.
        QCOMPARE(s.thresholds[CohortSummary::Left][4].Count(), 2);
        QCOMPARE(s.thresholds[CohortSummary::Left][8].Count(), 1);
        QCOMPARE(s.genders.size(), 3);
        QCOMPARE(s.genders.first().sex, QStringLiteral("Female"));
        QCOMPARE(s.genders.first().n, 2);
    }

    // What a screen reader says for the picture: the totals, each ear's
    // medians with their bands and counts, the ages and the genders.
    void describedInWords() {
        QCOMPARE(PictureDescription::cohort(nullptr), QString("Cohort picture, no query run yet."));
        CohortSummary s;
        s.total = 3;
        s.withAudiogram = 2;
        s.thresholds[CohortSummary::Right][4].add(5, 1);                           // 20 dB
        s.thresholds[CohortSummary::Right][4].add(LevelHistogram::kNoResponse, 1); // no response
        s.thresholds[CohortSummary::Left][1].add(3, 2);                            // 10 dB
        s.ageYears = {{4, 1}, {9, 2}};
        s.genders = {{"Female", 2}, {"", 1}};
        QCOMPARE(
            PictureDescription::cohort(&s),
            QString(
                "Cohort of 3 subjects, 1 without an audiogram. Right ear median air conduction: 1000 Hz "
                "20 dB (10th to 90th percentile 20 dB to no response, 2 subjects). Left ear median air "
                "conduction: 250 Hz 10 dB (10th to 90th percentile 10 dB to 10 dB, 2 subjects). Ages 4 to 9 "
                "years. Genders: Female 2, Not recorded 1."));
    }

    // The grade distribution agrees with the grade criteria over the same
    // subjects, and the PTA4 bands of each ear with the average criteria.
    void gradesAgreeWithTheCriteria() {
        const CohortSummary all = load(QueryFieldList(), CriteriaPointList());
        const auto matches = [&](const QString& expr, const ParamInput& input) {
            QueryFieldList params;
            add(params, expr, input);
            const BuiltQuery built = SqlBuilder::build(params, CriteriaPointList());
            QSqlQuery q(m_raw);
            [&] { QVERIFY(built.ok && q.exec(SqlBuilder::countStatement(built)) && q.next()); }();
            return q.value(0).toInt();
        };
        int graded = 0;
        for (int g = 0; g < Hearing::kGradeCount; ++g) {
            const auto grade = static_cast<Hearing::Grade>(g);
            QCOMPARE(all.grades[g].n, matches(HearingCriteria::kGradeExpr, text(Hearing::gradeName(grade))));
            graded += all.grades[g].n;
            QVERIFY(all.grades[g].lowerBound <= all.grades[g].n);
        }
        QCOMPARE(all.graded(), graded);
        QVERIFY(all.grades[0].n > 0 && all.grades[3].n + all.grades[4].n + all.grades[5].n > 0);
        QCOMPARE(all.unilateral, matches(HearingCriteria::kGradeExpr, text("Unilateral")));
        QCOMPARE(graded + all.ungraded, all.withAudiogram);
        // Moderate on the right ear: PTA4 35 to below 50, on the 0.25 dB steps.
        QCOMPARE(all.pta4[CohortSummary::Right][2].n, matches("Hearing.PTA4.Right", range("35", "49.75")));
        QCOMPARE(all.pta4[CohortSummary::Left][0].n, matches("Hearing.PTA4.Left", range("-10", "19.75")));
        int bounds = 0;
        for (int g = 0; g < Hearing::kGradeCount; ++g)
            bounds += all.pta4[CohortSummary::Left][g].lowerBound;
        QVERIFY(bounds > 0); // profound losses with no response exist in the demo data

        const QString csv = CohortCsv::format(all);
        QVERIFY(csv.contains(
            QStringLiteral("\nModerate,35,50,%1,%2,").arg(all.grades[2].n).arg(all.grades[2].lowerBound)));
        QVERIFY(csv.contains(QStringLiteral("\nunilateral\n%1\n").arg(all.unilateral)));
    }

    void nobodyMatches() {
        QueryFieldList params;
        add(params, "Subjects.Sex", text("Nobody's"));
        const CohortSummary s = load(params, CriteriaPointList());
        QCOMPARE(s.total, 0);
        QCOMPARE(s.withAudiogram, 0);
        QVERIFY(s.ageBins().isEmpty());
        for (const auto& ear : s.thresholds)
            for (const LevelHistogram& h : ear)
                QCOMPARE(h.percentile(50), LevelHistogram::kEmpty);
        const QString csv = CohortCsv::format(s);
        QVERIFY(csv.startsWith("subjects,with_audiogram,without_audiogram,age_unknown\n0,0,0,0\n"));
        QVERIFY(csv.contains("\n1000,right,0,,,,0\n"));
        // The picture says so instead of dividing by nobody.
        QList<ChartText> texts;
        QImage image(800, 500, QImage::Format_RGB32);
        QPainter painter(&image);
        CCohortChart(800, 500).paint(painter, &s, &texts);
        painter.end();
        QVERIFY(std::any_of(texts.begin(), texts.end(),
                            [](const ChartText& t) { return t.text == QLatin1String("0 subjects match"); }));
    }

    void percentilesByNearestRank_data() {
        QTest::addColumn<QList<int>>("levels");
        QTest::addColumn<int>("p10");
        QTest::addColumn<int>("median");
        QTest::addColumn<int>("p90");
        QTest::newRow("one") << QList<int>{5} << 5 << 5 << 5;
        QTest::newRow("two") << QList<int>{9, 3} << 3 << 3 << 9;
        QTest::newRow("ten") << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10} << 1 << 5 << 9;
        QTest::newRow("eleven") << QList<int>{11, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10} << 2 << 6 << 10;
        // No response lies above every level and does not pull the median.
        QTest::newRow("no response") << QList<int>{kNoResponse, kNoResponse, 4, 6, 8} << 4 << 8
                                     << kNoResponse;
        QTest::newRow("all no response")
            << QList<int>{kNoResponse, kNoResponse} << kNoResponse << kNoResponse << kNoResponse;
    }
    void percentilesByNearestRank() {
        QFETCH(QList<int>, levels);
        LevelHistogram h;
        for (int level : levels)
            h.add(level, 1);
        QCOMPARE(h.Count(), int(levels.size()));
        QFETCH(int, p10);
        QFETCH(int, median);
        QFETCH(int, p90);
        QCOMPARE(h.percentile(10), p10);
        QCOMPARE(h.percentile(50), median);
        QCOMPARE(h.percentile(90), p90);
        QCOMPARE(LevelHistogram().percentile(50), LevelHistogram::kEmpty);
    }

    void ageBins_data() {
        QTest::addColumn<QList<int>>("ages");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("bins");
        QTest::newRow("children") << QList<int>{0, 3, 3, 17} << 1 << 0 << 18;
        QTest::newRow("teens") << QList<int>{12, 40} << 2 << 12 << 15;
        QTest::newRow("everybody") << QList<int>{2, 85} << 5 << 0 << 18;
        QTest::newRow("centenarian") << QList<int>{0, 99} << 5 << 0 << 20;
        QTest::newRow("wide") << QList<int>{0, 150} << 10 << 0 << 16;
        QTest::newRow("one age") << QList<int>{7} << 1 << 7 << 1;
    }
    void ageBins() {
        QFETCH(QList<int>, ages);
        QFETCH(int, width);
        QFETCH(int, first);
        QFETCH(int, bins);
        CohortSummary s;
        for (int age : ages)
            ++s.ageYears[age];
        const QList<CohortAgeBin> got = s.ageBins();
        QCOMPARE(int(got.size()), bins);
        QVERIFY(got.size() <= CohortSummary::kMaxAgeBins);
        QCOMPARE(got.first().from, first);
        int counted = 0;
        for (qsizetype i = 0; i < got.size(); ++i) {
            QCOMPARE(got[i].to - got[i].from + 1, width);
            QCOMPARE(got[i].from, first + int(i) * width);
            int inside = 0;
            for (int age : ages)
                inside += age >= got[i].from && age <= got[i].to ? 1 : 0;
            QCOMPARE(got[i].n, inside);
            counted += got[i].n;
        }
        QCOMPARE(counted, int(ages.size()));
    }

    void matchCountTexts_data() {
        QTest::addColumn<int>("listed");
        QTest::addColumn<int>("matched");
        QTest::addColumn<QString>("text");
        QTest::newRow("more than listed")
            << 500 << 1897 << "500 of 1,897 subjects listed (the youngest first)";
        QTest::newRow("large") << 500 << 95123 << "500 of 95,123 subjects listed (the youngest first)";
        QTest::newRow("all listed") << 500 << 500 << "500 Records Found";
        QTest::newRow("few") << 17 << 17 << "17 Records Found";
        QTest::newRow("nobody") << 0 << 0 << "0 subjects match";
        QTest::newRow("not counted") << 500 << MatchCount::kUnknown << "500 Records Found";
    }
    void matchCountTexts() {
        QFETCH(int, listed);
        QFETCH(int, matched);
        QFETCH(QString, text);
        QCOMPARE(MatchCount::text(listed, matched), text);
    }

    void pictureShowsBandsMediansAndCounts_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("small") << QSize(760, 460);
        QTest::newRow("large") << QSize(1400, 900);
    }
    void pictureShowsBandsMediansAndCounts() {
        QFETCH(QSize, size);
        CohortSummary s;
        s.total = 40;
        s.withAudiogram = 30;
        s.ageYears = {{5, 10}, {40, 25}};
        s.ageUnknown = 5;
        s.genders = {{"Female", 22}, {"Male", 18}};
        s.grades[3] = {17, 2};
        s.pta4[CohortSummary::Right][3] = {9, 1};
        s.pta4[CohortSummary::Left][4] = {8, 0};
        for (int f : {1, 2, 4, 6, 8, 10}) {
            s.thresholds[CohortSummary::Right][f].add(3, 10); // 10 dB
            s.thresholds[CohortSummary::Right][f].add(5, 10);
            s.thresholds[CohortSummary::Right][f].add(15, 10); // 70 dB
            s.thresholds[CohortSummary::Left][f].add(18, 27);  // 85 dB
            s.thresholds[CohortSummary::Left][f].add(kNoResponse, 3);
        }
        const CCohortChart chart(size.width(), size.height());
        QImage image(size, QImage::Format_RGB32);
        QList<ChartText> texts;
        QPainter painter(&image);
        chart.paint(painter, &s, &texts);
        painter.end();
        const auto has = [&](const QString& text, QColor colour) {
            return std::any_of(texts.begin(), texts.end(),
                               [&](const ChartText& t) { return t.text == text && t.colour == colour; });
        };
        QVERIFY(has("40 subjects match", Qt::red));
        QVERIFY(has("30", Qt::red));  // n of the right ear
        QVERIFY(has("30", Qt::blue)); // n of the left ear, no response included
        QVERIFY(!has("27", Qt::blue));
        QVERIFY(has("3", Qt::blue)); // and how many of them gave none
        QVERIFY(has("10 without (not in", Qt::black));
        QVERIFY(has("Female", Qt::black));
        // The grades' table: the better ear's count in black, each ear's in its colour.
        QVERIFY(has("WHO grade (PTA4)", Qt::black));
        QVERIFY(has("Moderately severe", Qt::black));
        QVERIFY(has("17", Qt::black));
        QVERIFY(has("9", Qt::red));
        QVERIFY(has("8", Qt::blue));
        QVERIFY(has("\u2265 (NR in PTA4)", Qt::black));
        for (const ChartText& t : texts)
            QVERIFY2(t.cell.right() < size.width() && t.cell.bottom() < size.height(), qPrintable(t.text));
        // Inside the right band (between 10 and 70 dB at 1000 Hz, off the median line) lies a pale red.
        const int x = chart.grid().pixelX(4) + 3;
        const QColor band = image.pixelColor(x, (chart.levelY(3) + chart.levelY(5)) / 2 + 1);
        QVERIFY2(band.red() > band.blue() + 20 && band.green() < 240, qPrintable(band.name()));
        // The left ear's median (85 dB) is drawn in blue near its row.
        bool blue = false;
        for (int dy = -4; dy <= 4 && !blue; ++dy)
            for (int dx = -6; dx <= 0 && !blue; ++dx) {
                const QColor c = image.pixelColor(chart.grid().pixelX(4) + dx, chart.levelY(18) + dy);
                blue = c.blue() > 150 && c.red() < 100;
            }
        QVERIFY(blue);
        // Age bars are drawn in the age panel; nothing spills to its right.
        QVERIFY(chart.ageArea().right() < size.width());
        QVERIFY(chart.grid().gridRight() < chart.ageArea().left());
    }

    void countComesFromTheSameConditions() {
        // A table of 50: the count must come from beyond the table, by the
        // listing's own rows (embedded registry) and by the counting statement
        // (what a server runs), both the same.
        ResultEntry table[50];
        const std::span<ResultEntry> results(table);
        QueryFieldList female;
        add(female, "Subjects.Sex", text("Female"));
        QueryFieldList none;
        // A criteria pair joins aud: a subject with several matching tests counts once.
        CriteriaPointList pair;
        pair.append(point(AC_MIN, EAR_RIGHT, 403));
        pair.append(point(AC_MAX, EAR_RIGHT, 428));
        const CriteriaPointList noPoints;
        struct Case {
            const QueryFieldList* params;
            const CriteriaPointList* points;
            QString sql;
        };
        const Case cases[] = {
            {&none, &noPoints, "select count(*) from Subjects where Status = 0"},
            {&female, &noPoints, "select count(*) from Subjects where Status = 0 and Sex = 'Female'"},
            {&none, &pair,
             "select count(distinct s.SubjectId) from Subjects s join aud a on a.SubjectId = s.SubjectId "
             "join "
             "audpts p on p.TestId = a.TestId where s.Status = 0 and p.symbol in (1, 2, 129, 130) and p.xy "
             "between 403 and 428"},
        };
        for (const Case& c : cases) {
            QSqlQuery q(m_raw);
            QVERIFY(q.exec(c.sql) && q.next());
            const int expected = q.value(0).toInt();
            const QueryOutcome out = QueryRunner::run(*c.params, *c.points, m_ado, results, nullptr);
            QVERIFY(out.ran);
            QCOMPARE(out.matchCount, expected);
            QCOMPARE(QueryRunner::countMatches(m_ado, out.built), expected);
            QCOMPARE(out.resultCount, std::min(expected, int(results.size())));
            QVERIFY(out.matchCount > out.resultCount);
        }
    }

    // `query count`, `query run` and `query cohort` in batch mode, run as a
    // process on the built program.
    void batchCommands() {
        QVERIFY2(qEnvironmentVariableIsSet("QUERY_BUILD_DIR"),
                 "QUERY_BUILD_DIR names the build with `query`");
        QTemporaryDir dir;
        QueryFieldList params;
        add(params, "Subjects.Sex", text("Male"));
        const QString qry = dir.filePath("male.qry");
        QVERIFY(QueryFile::write(qry, params, CriteriaPointList(), nullptr));
        const auto run = [&](const QStringList& args, QString* out, QString* err) {
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("QUERY_PASSWORD", TestRegistry::password());
            env.insert("QT_QPA_PLATFORM", "offscreen");
            p.setProcessEnvironment(env);
            p.start(QDir(qEnvironmentVariable("QUERY_BUILD_DIR")).filePath("query"),
                    args + QStringList{"--server", m_copy.dir(), "--user", TestRegistry::user()});
            if (!p.waitForFinished(60000))
                return -1;
            *out = QString::fromUtf8(p.readAllStandardOutput());
            *err = QString::fromUtf8(p.readAllStandardError());
            return p.exitCode();
        };
        QSqlQuery q(m_raw);
        QVERIFY(q.exec("select count(*) from Subjects where Status = 0 and Sex = 'Male'") && q.next());
        const int males = q.value(0).toInt();
        QVERIFY(males > 0);

        QString out, err;
        QCOMPARE(run({"count", qry}, &out, &err), 0);
        QCOMPARE(out, QString("%1\n").arg(males));
        QCOMPARE(run({"run", qry}, &out, &err), 0);
        QCOMPARE(err, MatchCount::text(males, males) + "\n");
        QCOMPARE(out.count('\n'), males + 1);

        const QString png = dir.filePath("male.png");
        const QString csv = dir.filePath("male.csv");
        QCOMPARE(run({"cohort", qry, "--png", png, "--size", "640x400", "--csv", csv}, &out, &err), 0);
        QCOMPARE(err, QString());
        QImage image(png);
        QCOMPARE(image.size(), QSize(640, 400));
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        CohortSummary summary = load(params, CriteriaPointList());
        QCOMPARE(QString::fromUtf8(file.readAll()), CohortCsv::format(summary));
        QCOMPARE(summary.total, males);

        // Command lines that cannot run.
        QCOMPARE(run({"cohort", qry, "--size", "0x5"}, &out, &err), 2);
        QVERIFY(err.contains("--size"));
        QCOMPARE(run({"count"}, &out, &err), 2);
    }

    // The CSV of a subject whose gender holds a formula: the registry's text is
    // guarded, the levels (-5 dB HL here) and counts stay numbers.
    void csvGuardsRegistryTextsAndKeepsNumbers() {
        QVERIFY(exec("insert into Subjects (SubjectId, Status, BirthDate, Sex) values "
                     "(980021, 0, '1980-01-01', '=1+1')"));
        QVERIFY(exec("insert into aud (TestId, SubjectId, TestDate) values (9800211, 980021, '2030-01-01')"));
        QVERIFY(exec("insert into audpts (TestId, symbol, xy) values (9800211, 1, 400)"));
        const BuiltQuery built = SqlBuilder::build(QueryFieldList(), CriteriaPointList());
        CohortSummary s;
        const bool loaded = CohortQuery::load(
            m_ado, SqlBuilder::matchingSubjects(built) + QStringLiteral(" and subjects.subjectid = 980021"),
            s);
        QVERIFY(exec("delete from audpts where TestId = 9800211"));
        QVERIFY(exec("delete from aud where TestId = 9800211"));
        QVERIFY(exec("delete from Subjects where SubjectId = 980021"));
        QVERIFY(loaded);
        const QString csv = CohortCsv::format(s);
        QVERIFY2(csv.endsWith("\ngender,n\n'=1+1,1\n"), qPrintable(csv));
        QVERIFY2(csv.contains("\n1000,right,1,-5,-5,-5,0\n"), qPrintable(csv));
        QVERIFY(!csv.contains("\r"));
    }

    // The embedded registry's one-pass threshold statement and the set-based
    // statement that the servers run give the same rows: on subjects made for
    // the rules of the latest audiogram and the best threshold, and on the
    // whole registry under a few queries. Runs last: it adds subjects.
    void embeddedPassAgreesWithSetBasedStatement() {
        QVERIFY(m_ado.isEmbedded());
        QVERIFY(exec("insert into Subjects (SubjectId, Status, BirthDate, Sex) values "
                     "(980011, 0, '1980-01-01', 'Male'), (980012, 0, '1980-01-01', 'Male'), "
                     "(980013, 0, '1980-01-01', 'Male'), (980014, 0, '1980-01-01', 'Male'), "
                     "(980015, 0, '1980-01-01', 'Male'), (980016, 0, '1980-01-01', 'Male'), "
                     "(980017, 0, '1980-01-01', 'Male')"));
        QVERIFY(exec("insert into aud (TestId, SubjectId, TestDate) values "
                     // two tests on the latest date: the higher id
                     "(9800112, 980011, '2030-03-03'), (9800111, 980011, '2030-03-03'), "
                     // a dated test before an undated one with a higher id
                     "(9800121, 980012, '2030-01-01'), (9800122, 980012, NULL), "
                     // only undated tests: the higher id
                     "(9800131, 980013, NULL), (9800132, 980013, NULL), "
                     // the latest has no air conduction (the older one does)
                     "(9800141, 980014, '2001-01-01'), (9800142, 980014, '2030-01-01'), "
                     // one test with both earphones in each ear
                     "(9800151, 980015, '2030-01-01'), "
                     // the later date has the lower id
                     "(9800162, 980016, '2020-01-01'), (9800161, 980016, '2031-01-01')"));
        // Points at 1000 Hz (frequency index 4); 980017 has no audiogram.
        QVERIFY(exec("insert into audpts (TestId, symbol, xy) values "
                     "(9800111, 1, 403), (9800112, 1, 412), (9800121, 2, 405), (9800122, 1, 415), "
                     "(9800131, 1, 406), (9800132, 2, 416), (9800141, 1, 402), (9800142, 5, 410), "
                     "(9800151, 1, 420), (9800151, 130, 428), (9800151, 131, 425), (9800151, 132, 430), "
                     "(9800151, 4, 822), (9800162, 3, 408), (9800161, 4, 818)"));

        using Rows = QList<QList<int>>; // f, ear, k, n; sorted
        const auto rows = [&](const QString& sql) {
            Rows out;
            m_ado.RemoveParams();
            [&] { QVERIFY(m_ado.RunTextQuery(sql.toUtf8().constData())); }();
            for (; !m_ado.IsEOF(); m_ado.MoveNext())
                out.append({m_ado.GetIntField("f"), m_ado.GetIntField("ear"), m_ado.GetIntField("k"),
                            m_ado.GetIntField("n")});
            std::sort(out.begin(), out.end());
            return out;
        };
        const QString all =
            SqlBuilder::matchingSubjects(SqlBuilder::build(QueryFieldList(), CriteriaPointList()));
        const QString edge = all + QStringLiteral(" and subjects.subjectid between 980011 and 980017");
        // Right ear 1000 Hz: 980011 the higher id's 12, 980012 the dated 5,
        // 980013 the higher id's 16, 980015 the response (20) before the other
        // earphone's none. Left 1000 Hz: 980015's two earphones without
        // response (not 980016's older 8); left 4000 Hz: 980015's 22 and
        // 980016's later 18. 980014 counts nowhere.
        const Rows expected{{4, 0, 5, 1},           {4, 0, 12, 1}, {4, 0, 16, 1}, {4, 0, 20, 1},
                            {4, 1, kNoResponse, 1}, {8, 1, 18, 1}, {8, 1, 22, 1}};
        QCOMPARE(rows(CohortQuery::embeddedThresholdStatement(edge)), expected);
        QCOMPARE(rows(CohortQuery::thresholdStatement(edge)), expected);
        CohortSummary summary;
        QVERIFY(CohortQuery::load(m_ado, edge, summary));
        QCOMPARE(summary.total, 7);
        QCOMPARE(summary.withAudiogram, 6);
        QCOMPARE(summary.thresholds[CohortSummary::Right][4].Count(), 4);
        QCOMPARE(summary.thresholds[CohortSummary::Right][4].percentile(50), 12);
        QCOMPARE(summary.thresholds[CohortSummary::Left][4].noResponse(), 1);

        QueryFieldList female;
        add(female, "Subjects.Sex", text("Female"));
        QueryFieldList nobody;
        add(nobody, "Subjects.Sex", text("Nobody's"));
        CriteriaPointList pair;
        pair.append(point(AC_MIN, EAR_LEFT, 405));
        pair.append(point(AC_MAX, EAR_LEFT, 428));
        const QString queries[] = {
            all,
            SqlBuilder::matchingSubjects(SqlBuilder::build(female, CriteriaPointList())),
            SqlBuilder::matchingSubjects(SqlBuilder::build(QueryFieldList(), pair)),
            SqlBuilder::matchingSubjects(SqlBuilder::build(nobody, CriteriaPointList())),
        };
        for (const QString& matching : queries) {
            const Rows embedded = rows(CohortQuery::embeddedThresholdStatement(matching));
            QCOMPARE(embedded, rows(CohortQuery::thresholdStatement(matching)));
            QCOMPARE(embedded.isEmpty(), matching == queries[3]);
        }
    }
};

QTEST_MAIN(TestCohort)
#include "tst_Cohort.moc"
