// The inclusion enrollment table: the mapping of registry values to the
// table's categories, the table over released subjects checked against the
// registry's own rows, and the listing of values the mapping does not know.

#include "support/TestRegistry.h"

#include "pindle/MyADO.h"
#include "reports/InclusionReport.h"
#include "reports/ReportText.h"
#include "reports/ReportTexts.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <algorithm>

namespace {
QStringList g_errors;
} // namespace

class TestInclusionReport : public QObject {
    Q_OBJECT
    TestRegistryCopy m_copy;
    MyADO m_ado;
    QSqlDatabase m_raw;

    int scalar(const QString& sql) {
        QSqlQuery q(m_raw);
        const bool ok = q.exec(sql) && q.next();
        if (!ok)
            qWarning() << q.lastError().text() << sql;
        return ok ? q.value(0).toInt() : -1;
    }

    // The datasets of the test IRB that released subjects, largest first.
    QStringList releasedDatasets() {
        QSqlQuery q(m_raw);
        QStringList names;
        if (q.exec(QString("select Title from release where Irb = '%1' group by Title order by count(*) desc")
                       .arg(TestRegistry::irb())))
            while (q.next())
                names << q.value(0).toString();
        return names;
    }

    static int cell(const ReportRows& rows, int race, int column) {
        return rows.at(2 + race).at(column).toInt();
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
    }
    void init() { g_errors.clear(); }
    void cleanup() { QCOMPARE(g_errors, QStringList()); }
    void cleanupTestCase() {
        m_raw.close();
        m_raw = QSqlDatabase();
        QSqlDatabase::removeDatabase("raw");
        m_ado.Close();
    }

    void mapping_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("category");
        QTest::addColumn<bool>("known");
        QTest::newRow("registry spelling") << "American Indian or Alaskan Native"
                                           << "American Indian or Alaska Native" << true;
        QTest::newRow("case and blanks") << " white "
                                         << "White" << true;
        QTest::newRow("more than one") << "More Than One"
                                       << "More than One Race" << true;
        QTest::newRow("other") << "Other"
                               << "Unknown or Not Reported" << true;
        QTest::newRow("not given") << ""
                                   << "Unknown or Not Reported" << true;
        QTest::newRow("unknown value") << "Martian"
                                       << "Unknown or Not Reported" << false;
    }
    void mapping() {
        QFETCH(QString, value);
        QFETCH(QString, category);
        QFETCH(bool, known);
        bool isKnown = !known;
        const int index = InclusionReport::category(InclusionReport::raceMapping(),
                                                    InclusionReport::raceCategories(), value, &isKnown);
        QCOMPARE(InclusionReport::raceCategories().value(index), category);
        QCOMPARE(isKnown, known);
        // Every mapping leads to a category of the table.
        for (const auto* mapping : {&InclusionReport::raceMapping(), &InclusionReport::ethnicityMapping()})
            for (const InclusionReport::Mapping& m : *mapping)
                QVERIFY2(InclusionReport::raceCategories().contains(m.category) ||
                             InclusionReport::ethnicityCategories().contains(m.category),
                         m.category);
    }

    // The README lists the mapping: every registry value with its category.
    void readmeListsTheMapping() {
        QFile readme(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../README.md"));
        QVERIFY(readme.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(readme.readAll()).split('\n');
        const struct {
            const char* axis;
            const QList<InclusionReport::Mapping>& mapping;
        } axes[] = {{"Race", InclusionReport::raceMapping()},
                    {"Ethnicity", InclusionReport::ethnicityMapping()},
                    {"Gender", InclusionReport::sexMapping()}};
        for (const auto& axis : axes) {
            for (const InclusionReport::Mapping& m : axis.mapping) {
                const QString value = QStringLiteral("\"%1\"").arg(QLatin1String(m.registryValue));
                const QString category = QStringLiteral("| %1 |").arg(QLatin1String(m.category));
                const bool listed = std::any_of(lines.begin(), lines.end(), [&](const QString& line) {
                    return line.startsWith(QStringLiteral("| %1 ").arg(QLatin1String(axis.axis))) &&
                           line.contains(value) && line.endsWith(category);
                });
                QVERIFY2(listed, qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(axis.axis), value)));
            }
        }
    }

    void cellsAddUpToTheReleasedSubjects() {
        const QStringList datasets = releasedDatasets();
        QVERIFY(datasets.size() >= 2);
        const QStringList chosen = datasets.mid(0, 2);
        const int subjects = scalar(
            QString(
                "select count(distinct SubjectId) from release where Irb = '%1' and Title in ('%2', '%3')")
                .arg(TestRegistry::irb(), QString(chosen[0]).replace("'", "''"),
                     QString(chosen[1]).replace("'", "''")));
        QVERIFY(subjects > 0);
        bool complete = false;
        const InclusionReport::Table table =
            InclusionReport::Count(m_ado, TestRegistry::irb(), chosen, &complete);
        QVERIFY(complete);
        QCOMPARE(table.total(), subjects);
        QVERIFY(table.unmapped.isEmpty()); // the demo registry's values are all mapped

        const ReportRows rows = InclusionReport::rows(table);
        QCOMPARE(rows.size(), 2 + InclusionReport::kRaces + 1);
        QCOMPARE(rows[1].first(), QStringLiteral("Racial Categories"));
        QCOMPARE(rows[0][1], QStringLiteral("Not Hispanic or Latino"));
        QCOMPARE(rows[0][4], QStringLiteral("Hispanic or Latino"));
        QCOMPARE(rows[0][7], QStringLiteral("Unknown or Not Reported"));
        const int columns = InclusionReport::kEthnicities * InclusionReport::kSexes;
        int sum = 0;
        for (int r = 0; r < InclusionReport::kRaces; ++r) {
            int rowSum = 0;
            for (int c = 1; c <= columns; ++c)
                rowSum += cell(rows, r, c);
            QCOMPARE(cell(rows, r, columns + 1), rowSum);
            sum += rowSum;
        }
        QCOMPARE(sum, subjects);
        const QStringList& totals = rows.last();
        QCOMPARE(totals.first(), QStringLiteral("Total"));
        QCOMPARE(totals.last().toInt(), subjects);
        for (int c = 1; c <= columns; ++c) {
            int column = 0;
            for (int r = 0; r < InclusionReport::kRaces; ++r)
                column += cell(rows, r, c);
            QCOMPARE(totals[c].toInt(), column);
        }
        // One cell against the registry: White, Hispanic or Latino, Female.
        const int whiteHispanicWomen = scalar(
            QString("select count(*) from Subjects where SubjectId in (select SubjectId from release where "
                    "Irb = '%1' and Title in ('%2', '%3')) and Race = 'White' and Ethnicity = "
                    "'Hispanic or Latino' and Sex = 'Female'")
                .arg(TestRegistry::irb(), QString(chosen[0]).replace("'", "''"),
                     QString(chosen[1]).replace("'", "''")));
        QCOMPARE(cell(rows, 4, 4), whiteHispanicWomen);
    }

    void unknownValuesAreCountedAndListed() {
        // Written through the program's connection: the registry's date columns need its functions.
        QVERIFY(m_ado.RunTextQuery(
            "insert into Subjects (SubjectId, Status, Race, Ethnicity, Sex) values "
            "(970001, 0, 'Pacific', 'Latinx', 'Female'), (970002, 0, 'Pacific', NULL, 'X'), "
            "(970003, 0, 'Asian', 'Not Hispanic or Latino', 'Male')"));
        const QByteArray release =
            QString(
                "insert into release (Irb, Title, SubjectId) values ('%1', 'Odd Values', 970001), "
                "('%1', 'Odd Values', 970002), ('%1', 'Odd Values', 970003), ('%1', 'Odd Values', 970003)")
                .arg(TestRegistry::irb())
                .toUtf8();
        QVERIFY(m_ado.RunTextQuery(release.constData()));
        bool complete = false;
        const InclusionReport::Table table =
            InclusionReport::Count(m_ado, TestRegistry::irb(), {"Odd Values"}, &complete);
        QVERIFY(complete);
        QCOMPARE(table.total(), 3); // released twice, counted once
        const int unknown = InclusionReport::kRaces - 1;
        QCOMPARE(table.cells[unknown][2][0], 1); // Pacific, Latinx, Female
        QCOMPARE(table.cells[unknown][2][2], 1); // Pacific, not given, X
        QCOMPARE(table.cells[1][0][1], 1);       // Asian, Not Hispanic or Latino, Male
        const QMap<QString, int> unmapped{{"Race: Pacific", 2}, {"Ethnicity: Latinx", 1}, {"Gender: X", 1}};
        QCOMPARE(table.unmapped, unmapped);

        const ReportRows rows = InclusionReport::rows(table);
        const qsizetype heading = rows.indexOf(QStringList{InclusionReport::unmappedHeading(), "Subjects"});
        QVERIFY(heading > 0);
        QCOMPARE(rows.mid(heading + 1),
                 (ReportRows{{"Ethnicity: Latinx", "1"}, {"Gender: X", "1"}, {"Race: Pacific", "2"}}));
        const QString text = ReportText::format(reporttexts::kInclusionTitle, {"Odd Values"}, rows);
        QVERIFY(text.contains("Race: Pacific"));
        QVERIFY(text.contains("Inclusion Enrollment"));
    }
};

QTEST_GUILESS_MAIN(TestInclusionReport)
#include "tst_InclusionReport.moc"
