// The dataset report statements on a registry: available datasets, the
// subject list and the demographic summary, compared with counts made here
// from the raw tables; the date-range edges; failing statements.

#include "ReportFixture.h"

#include "pindle/MyADO.h"
#include "reports/AvailableDatasets.h"
#include "reports/DemographicsReport.h"
#include "reports/ReportKinds.h"
#include "reports/ReportStatements.h"
#include "reports/SubjectReport.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <cmath>

namespace {

// One participation joined with its subject, read straight from Core.sqlite.
struct RawRow {
    QString irb;
    QString dataset;
    int participate = -1;
    QDate date1;
    QDate birth;
    QString last, first, sex, ethnicity, race;
};

QList<RawRow> readRaw(const QString& dir) {
    QList<RawRow> rows;
    const QString name = QString("raw-%1").arg(quintptr(&rows));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(QDir(dir).filePath("Core.sqlite"));
        db.setConnectOptions("QSQLITE_OPEN_READONLY");
        if (db.open()) {
            QSqlQuery q(db);
            q.exec("SELECT p.Irb, p.Dataset, p.Participate, p.Date1, s.BirthDate, s.Lastname, s.Firstname, "
                   "s.Sex, "
                   "s.Ethnicity, s.Race FROM ParticipationHistory p JOIN Subjects s ON s.SubjectId = "
                   "p.SubjectId");
            while (q.next()) {
                RawRow r;
                r.irb = q.value(0).toString();
                r.dataset = q.value(1).toString();
                r.participate = q.value(2).isNull() ? -1 : q.value(2).toInt();
                r.date1 = QDate::fromString(q.value(3).toString().left(10), Qt::ISODate);
                r.birth = QDate::fromString(q.value(4).toString().left(10), Qt::ISODate);
                r.last = q.value(5).toString();
                r.first = q.value(6).toString();
                r.sex = q.value(7).toString();
                r.ethnicity = q.value(8).toString();
                r.race = q.value(9).toString();
                rows << r;
            }
        }
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

QStringList readDatasets(const QString& dir, const QString& irb) {
    QStringList names;
    const QString name = "raw-datasets";
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(QDir(dir).filePath("Core.sqlite"));
        if (db.open()) {
            QSqlQuery q(db);
            q.prepare("SELECT Dataset, Irb FROM dataset");
            q.exec();
            while (q.next())
                if (q.value(1).toString().compare(irb, Qt::CaseInsensitive) == 0 &&
                    !names.contains(q.value(0).toString()))
                    names << q.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase(name);
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

bool included(const RawRow& r, const QString& irb, const QStringList& datasets) {
    return r.participate == 0 && r.irb.compare(irb, Qt::CaseInsensitive) == 0 &&
           datasets.contains(r.dataset, Qt::CaseInsensitive);
}

QString noData(const QString& v) {
    return v.isEmpty() ? QString("No Data") : v;
}

// The summary as counts by key, made from the raw rows: "total",
// "adult|Sex", "ped|Sex", "ETHNICITY|E|Sex", "RACE|R|Sex",
// "HISPANIC ENROLLMENT|R|Sex".
QMap<QString, int> expectedSummary(const QList<RawRow>& raw, const QString& irb, const QStringList& datasets,
                                   const QDate& from, const QDate& to) {
    QMap<QString, int> counts{{"total", 0}};
    for (const RawRow& r : raw) {
        if (!included(r, irb, datasets) || !r.date1.isValid() || r.date1 < from ||
            (to.isValid() && r.date1 > to))
            continue;
        ++counts["total"];
        if (r.birth.isValid())
            ++counts[(r.date1.year() - r.birth.year() >= 19 ? "adult|" : "ped|") + r.sex];
        ++counts["ETHNICITY|" + noData(r.ethnicity) + "|" + noData(r.sex)];
        ++counts["RACE|" + noData(r.race) + "|" + noData(r.sex)];
        if (r.ethnicity == "Hispanic or Latino")
            ++counts["HISPANIC ENROLLMENT|" + noData(r.race) + "|" + noData(r.sex)];
    }
    return counts;
}

// The report's rows read back into the same keys; a row out of place fails.
QMap<QString, int> reportedSummary(const ReportRows& rows) {
    QMap<QString, int> counts;
    QString section;
    for (const QStringList& row : rows) {
        if (row.size() == 1) {
            section = row.first();
            continue;
        }
        if (section.isEmpty()) {
            if (row.first() == "Total Subjects")
                counts["total"] = row.at(1).toInt();
            else if (row.first().startsWith("Adult "))
                counts["adult|" + row.first().mid(6)] += row.at(1).toInt();
            else if (row.first().startsWith("Pediatric "))
                counts["ped|" + row.first().mid(10)] += row.at(1).toInt();
            else
                counts["unexpected|" + row.join('|')] = 1;
        } else {
            if (row.size() != 3)
                counts["unexpected|" + row.join('|')] = 1;
            else
                counts[section + "|" + row.at(0) + "|" + row.at(1)] += row.at(2).toInt();
        }
    }
    return counts;
}

QDate typed(const QString& text) {
    return QDate::fromString(text, "MM/dd/yyyy");
}

} // namespace

class TestDatasetReports : public QObject {
    Q_OBJECT

    QStringList m_errors;

private slots:
    void init() {
        m_errors.clear();
        MyADO::setErrorSink([this](const QString& text) { m_errors << text; });
    }
    void cleanup() { MyADO::setErrorSink(nullptr); }

    void availableDatasetsAreTheIrbsInOrder() {
        const TestRegistry& reg = TestRegistry::shared();
        MyADO ado;
        QVERIFY(reg.connect(ado));
        const QStringList names = loadAvailableDatasets(ado, reg.irb());
        QVERIFY(names.size() >= 2);
        QCOMPARE(names, readDatasets(reg.dir(), reg.irb()));
        QVERIFY(loadAvailableDatasets(ado, "NO-SUCH-IRB").isEmpty());
        QVERIFY(m_errors.isEmpty());
    }

    void summaryMatchesIndependentCount_data() {
        QTest::addColumn<int>("datasetCount"); // the first n of the IRB's datasets, 0 for all
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("all, no range") << 0 << ""
                                       << "";
        QTest::newRow("all, from 2025") << 0 << "01/01/2025"
                                        << "";
        QTest::newRow("all, to 2024") << 0 << ""
                                      << "12/31/2024";
        QTest::newRow("all, one year") << 0 << "06/01/2024"
                                       << "05/31/2025";
        QTest::newRow("one dataset") << 1 << ""
                                     << "";
        QTest::newRow("two datasets, to 2025") << 2 << ""
                                               << "12/31/2025";
        QTest::newRow("nothing in range") << 0 << "01/01/1990"
                                          << "12/31/1990";
    }
    void summaryMatchesIndependentCount() {
        QFETCH(int, datasetCount);
        QFETCH(QString, from);
        QFETCH(QString, to);
        const TestRegistry& reg = TestRegistry::shared();
        MyADO ado;
        QVERIFY(reg.connect(ado));
        QStringList datasets = readDatasets(reg.dir(), reg.irb());
        if (datasetCount > 0)
            datasets = datasets.mid(0, datasetCount);

        bool complete = false;
        const ReportRows rows = DemographicsReport::build(ado, reg.irb(), datasets, {from, to}, &complete);
        QVERIFY(complete);
        QVERIFY(m_errors.isEmpty());
        const QMap<QString, int> expected = expectedSummary(readRaw(reg.dir()), reg.irb(), datasets,
                                                            from.isEmpty() ? QDate(1900, 1, 1) : typed(from),
                                                            to.isEmpty() ? QDate() : typed(to));
        QCOMPARE(reportedSummary(rows), expected);
        if (datasetCount == 0 && from.isEmpty() && to.isEmpty())
            QVERIFY2(expected.value("total") > 10, "the registry should have participations to count");
    }

    void summaryRowsComeInTheirFixedOrder() {
        ReportFixture fx;
        QVERIFY(fx.isValid());
        const ReportRows rows =
            DemographicsReport::build(fx.ado, TestRegistry::irb(), {ReportFixture::kEdgeSet}, {"", ""});
        QStringList firstCells;
        for (const QStringList& row : rows)
            firstCells << row.first();
        // Groups within a section come in the server's order: compare them as sets.
        const QStringList expected{"Total Subjects",
                                   "Adult Female",
                                   "Adult Male",
                                   "Pediatric Male",
                                   "",
                                   "ETHNICITY",
                                   "Hispanic or Latino",
                                   "No Data",
                                   "Not Hispanic or Latino",
                                   "",
                                   "RACE",
                                   "Asian",
                                   "No Data",
                                   "White",
                                   "White",
                                   "",
                                   "HISPANIC ENROLLMENT",
                                   "Asian",
                                   "White"};
        QCOMPARE(firstCells.size(), expected.size());
        auto sortedSlice = [](QStringList l, int a, int n) {
            l = l.mid(a, n);
            l.sort();
            return l;
        };
        for (const auto& [a, n] :
             QList<QPair<int, int>>{{0, 1}, {1, 3}, {4, 2}, {6, 3}, {9, 2}, {11, 4}, {15, 2}, {17, 2}})
            QCOMPARE(sortedSlice(firstCells, a, n), sortedSlice(expected, a, n));
        QCOMPARE(rows.first(), (QStringList{"Total Subjects", "4"}));
        // "No Data" for the subject without ethnicity and race, with the sex beside it.
        QVERIFY(rows.contains(QStringList{"No Data", "Female", "1"}));
    }

    void dateRangeEdges_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("adults");
        QTest::newRow("empty range keeps starts after 2025") << ""
                                                             << "" << 4 << 2;
        QTest::newRow("to 12/31/2025 leaves 2026 out") << ""
                                                       << "12/31/2025" << 3 << 1;
        QTest::newRow("both ends inclusive") << "02/01/2020"
                                             << "12/31/2020" << 2 << 1;
        QTest::newRow("one day inside each end") << "02/02/2020"
                                                 << "12/30/2020" << 0 << 0;
        QTest::newRow("same day, unpadded") << "2/1/2020"
                                            << "2/1/2020" << 1 << 1;
        QTest::newRow("from only") << "06/01/2026"
                                   << "" << 1 << 1;
        QTest::newRow("after every start") << "01/01/2027"
                                           << "" << 0 << 0;
    }
    void dateRangeEdges() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, total);
        QFETCH(int, adults);
        ReportFixture fx;
        QVERIFY(fx.isValid());
        ReportDateRange range{from, to};
        QVERIFY(range.normalize());
        const ReportRows rows =
            DemographicsReport::build(fx.ado, TestRegistry::irb(), {ReportFixture::kEdgeSet}, range);
        const QMap<QString, int> counts = reportedSummary(rows);
        QCOMPARE(counts.value("total"), total);
        QCOMPARE(counts.value("adult|Female") + counts.value("adult|Male"), adults);
        QCOMPARE(counts, expectedSummary(readRaw(fx.dir()), TestRegistry::irb(), {ReportFixture::kEdgeSet},
                                         from.isEmpty() ? QDate(1900, 1, 1)
                                                        : QDate::fromString(range.from, "MM/dd/yyyy"),
                                         to.isEmpty() ? QDate() : QDate::fromString(range.to, "MM/dd/yyyy")));
    }

    void ageGroupsByCalendarYears() {
        ReportFixture fx;
        QVERIFY(fx.isValid());
        // Ann (born 3 March 2001) started on 1 February 2020: 18.9 years old, an adult by
        // calendar years; Ben started at 18 by calendar years; Di has no birth date and
        // counts in the total only.
        const ReportRows rows = DemographicsReport::build(fx.ado, TestRegistry::irb(),
                                                          {ReportFixture::kEdgeSet}, {"", "12/31/2025"});
        QVERIFY(rows.contains(QStringList{"Adult Female", "1"}));
        QVERIFY(rows.contains(QStringList{"Pediatric Male", "1"}));
        QVERIFY(!rows.contains(QStringList{"Pediatric Female", "1"}));
        QCOMPARE(rows.first(), (QStringList{"Total Subjects", "3"}));
    }

    void subjectInTwoDatasetsCountsTwice() {
        ReportFixture fx;
        QVERIFY(fx.isValid());
        const QStringList both{ReportFixture::kEdgeSet, ReportFixture::kQuotedSet};
        const ReportRows rows = DemographicsReport::build(fx.ado, TestRegistry::irb(), both, {"", ""});
        QVERIFY(m_errors.isEmpty());
        const QMap<QString, int> counts = reportedSummary(rows);
        QCOMPARE(counts.value("total"), 6);
        // Ann started the quoted set at 18 (calendar years) and the edge set at 19.
        QCOMPARE(counts.value("ped|Female"), 1);
        QCOMPARE(counts.value("adult|Female"), 1);
        QCOMPARE(counts,
                 expectedSummary(readRaw(fx.dir()), TestRegistry::irb(), both, QDate(1900, 1, 1), QDate()));
    }

    void subjectListOfTheIrbsParticipants() {
        ReportFixture fx;
        QVERIFY(fx.isValid());
        const QDate today(2026, 12, 17);
        const ReportRows rows = SubjectReport::build(
            fx.ado, TestRegistry::irb(), {ReportFixture::kEdgeSet, ReportFixture::kQuotedSet}, today);
        QVERIFY(m_errors.isEmpty());
        QCOMPARE(rows.first(), (QStringList{"NAME", "AGE", "GENDER", "ETHNICITY", "DATASET"}));

        // Expected: every participation (code 0) of the IRB in the two sets, whatever its
        // date, ordered by last name, first name, dataset; ages from birth to today.
        QList<QStringList> expected;
        for (const RawRow& r : readRaw(fx.dir())) {
            if (!included(r, TestRegistry::irb(), {ReportFixture::kEdgeSet, ReportFixture::kQuotedSet}))
                continue;
            const QString age = r.birth.isValid()
                                    ? QString::number(std::lround(r.birth.daysTo(today) / 365.25))
                                    : QString("0");
            expected << QStringList{r.last + ", " + r.first, age, r.sex, r.ethnicity, r.dataset};
        }
        std::sort(expected.begin(), expected.end(), [](const QStringList& a, const QStringList& b) {
            return std::tie(a[0], a[4]) < std::tie(b[0], b[4]);
        });
        QCOMPARE(rows.mid(1), expected);
        QCOMPARE(expected.size(), 6);
        // Not the one who did not take part, nor the other IRB's participant.
        for (const QStringList& row : rows) {
            QVERIFY(row.first() != "Evans, Ed");
            QVERIFY(row.first() != "Fox, Flo");
        }
        QVERIFY(rows.contains(QStringList{"Dunn, Di", "0", "Female", "", "Edge Set"}));
        QVERIFY(rows.contains(QStringList{"Clark, Cy", "47", "Male", "Hispanic or Latino", "Edge Set"}));
    }

    void subjectListMatchesIndependentListOnSharedRegistry() {
        const TestRegistry& reg = TestRegistry::shared();
        MyADO ado;
        QVERIFY(reg.connect(ado));
        const QStringList datasets = readDatasets(reg.dir(), reg.irb());
        const ReportRows rows = SubjectReport::build(ado, reg.irb(), datasets, QDate::currentDate());
        QStringList expected;
        for (const RawRow& r : readRaw(reg.dir()))
            if (included(r, reg.irb(), datasets))
                expected << r.last + ", " + r.first + "|" + r.dataset;
        QStringList got;
        for (const QStringList& row : rows.mid(1))
            got << row.at(0) + "|" + row.at(4);
        QVERIFY(!expected.isEmpty());
        QCOMPARE(got.size(), expected.size());
        QStringList sortedGot = got;
        sortedGot.sort();
        expected.sort();
        QCOMPARE(sortedGot, expected);
    }

    void quotesInValuesReachTheStatementSafely() {
        ReportFixture fx;
        QVERIFY(fx.isValid());
        const ReportRows rows =
            DemographicsReport::build(fx.ado, TestRegistry::irb(), {ReportFixture::kQuotedSet}, {"", ""});
        QVERIFY(m_errors.isEmpty());
        QCOMPARE(rows.first(), (QStringList{"Total Subjects", "2"}));
        // An IRB text built to break out of a literal finds nothing and breaks nothing.
        const ReportRows none =
            SubjectReport::build(fx.ado, "x' OR '1'='1", {ReportFixture::kEdgeSet}, QDate(2026, 1, 1));
        QVERIFY(m_errors.isEmpty());
        QCOMPARE(none.size(), 1);
        const ReportQuery q =
            ReportStatements::demographic(ReportStatements::Count::Race, "I'RB", {"A'B"}, {"1/1/2000", ""});
        QVERIFY(!q.sql.contains("I'RB"));
        QVERIFY(!q.sql.contains("A'B"));
        QCOMPARE(q.values, (QStringList{"1/1/2000", "I'RB", "A'B"}));
    }

    void failingStatementStopsWithoutStaleRows() {
        ReportFixture fx;
        QVERIFY(fx.isValid());
        QVERIFY(fx.exec("ALTER TABLE Subjects RENAME COLUMN Race TO RaceGone"));
        bool complete = true;
        const ReportRows rows = DemographicsReport::build(fx.ado, TestRegistry::irb(),
                                                          {ReportFixture::kEdgeSet}, {"", ""}, &complete);
        QVERIFY(!complete);
        QVERIFY(!m_errors.isEmpty());
        // Everything up to the race title, nothing after it: the ethnicity rows of the
        // result set still current must not be read again as race rows.
        QCOMPARE(rows.last(), QStringList{"RACE"});
        QVERIFY(!rows.contains(QStringList{"HISPANIC ENROLLMENT"}));
        QVERIFY(rows.contains(QStringList{"ETHNICITY"}));

        // The subject list: only the heading, not the rows of the previous statement.
        m_errors.clear();
        QVERIFY(!loadAvailableDatasets(fx.ado, TestRegistry::irb()).isEmpty());
        QVERIFY(fx.exec("ALTER TABLE ParticipationHistory RENAME TO ParticipationGone"));
        const ReportRows subjects = SubjectReport::build(
            fx.ado, TestRegistry::irb(), {ReportFixture::kEdgeSet}, QDate(2026, 1, 1), &complete);
        QVERIFY(!complete);
        QVERIFY(!m_errors.isEmpty());
        QCOMPARE(subjects, ReportRows{SubjectReport::heading()});
    }

    void typedDatesAreCheckedAndNormalised_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("normalised");
        QTest::newRow("empty") << "" << true << "";
        QTest::newRow("padded") << "03/05/2020" << true << "03/05/2020";
        QTest::newRow("unpadded") << "3/5/2020" << true << "03/05/2020";
        QTest::newRow("dashes") << "3-5-2020" << true << "03/05/2020";
        QTest::newRow("blanks around") << " 12/31/2025 " << true << "12/31/2025";
        QTest::newRow("no such day") << "02/30/2020" << false << "";
        QTest::newRow("month 13") << "13/01/2020" << false << "";
        QTest::newRow("two-digit year") << "1/1/20" << false << "";
        QTest::newRow("text") << "yesterday" << false << "";
        QTest::newRow("quote") << "1/1/2020'" << false << "";
    }
    void typedDatesAreCheckedAndNormalised() {
        QFETCH(QString, typed);
        QFETCH(bool, valid);
        QFETCH(QString, normalised);
        const std::optional<QString> result = ReportDateRange::normalizedDate(typed);
        QCOMPARE(result.has_value(), valid);
        if (valid)
            QCOMPARE(*result, normalised);
    }

    // The table of report kinds: each kind once, found by its command-line
    // word, with the title its pages carry and whether it takes dates and is
    // audited; a value outside the table reads as the default kind.
    void reportKindsTable_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("takesDates");
        QTest::addColumn<bool>("audited");
        QTest::newRow("subjects") << int(ReportKind::Subjects) << "subjects"
                                  << "Subject Summary" << false << true;
        QTest::newRow("demographics") << int(ReportKind::Demographics) << "demographics"
                                      << "Demographics" << true << true;
        QTest::newRow("inclusion") << int(ReportKind::Inclusion) << "inclusion"
                                   << "Inclusion Enrollment" << false << false;
    }
    void reportKindsTable() {
        QFETCH(int, kind);
        QFETCH(QString, name);
        QFETCH(QString, title);
        QFETCH(bool, takesDates);
        QFETCH(bool, audited);
        const ReportKindInfo* named = reportkinds::named(name);
        QVERIFY(named);
        QCOMPARE(int(named->kind), kind);
        QCOMPARE(&reportkinds::info(named->kind), named);
        QCOMPARE(QString(named->title), title);
        QCOMPARE(named->takesDates, takesDates);
        QCOMPARE(named->audited, audited);
        QVERIFY(named->read);
        QVERIFY(!reportkinds::named(name.toUpper()));
    }
    void reportKindNames() {
        QCOMPARE(reportkinds::all().size(), size_t(3));
        QCOMPARE(reportkinds::names("|"), QString("subjects|demographics|inclusion"));
        QCOMPARE(reportkinds::names(", ", " or "), QString("subjects, demographics or inclusion"));
        QVERIFY(!reportkinds::named(""));
        QCOMPARE(reportkinds::info(static_cast<ReportKind>(7)).kind, ReportKind::Demographics);
        QCOMPARE(reportkinds::info(static_cast<ReportKind>(-1)).kind, ReportKind::Demographics);
    }
};

QTEST_GUILESS_MAIN(TestDatasetReports)
#include "tst_DatasetReports.moc"
