// `query report subjects|demographics` in batch mode, run as a process on the
// built program: text on standard output, printed pages with --pdf, one-line
// errors with a non-zero exit.

#include "PdfTools.h"
#include "ReportFixture.h"

#include "reports/DemographicsReport.h"
#include "reports/ReportText.h"
#include "reports/SubjectReport.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Result {
    int code = -1;
    QString out;
    QString err;
};

}; // namespace

class TestReportBatch : public QObject {
    Q_OBJECT

    ReportFixture m_fx;
    QTemporaryDir m_tmp;

    Result run(const QStringList& args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QUERY_PASSWORD", TestRegistry::password());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.start(QDir(qEnvironmentVariable("QUERY_BUILD_DIR")).filePath("query"),
                QStringList{"report"} + args +
                    QStringList{"--server", m_fx.dir(), "--user", TestRegistry::user()});
        Result r;
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
            return r;
        r.code = p.exitCode();
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

private slots:
    void initTestCase() {
        QVERIFY2(qEnvironmentVariableIsSet("QUERY_BUILD_DIR"),
                 "QUERY_BUILD_DIR names the build with `query`");
        QVERIFY(QFile::exists(QDir(qEnvironmentVariable("QUERY_BUILD_DIR")).filePath("query")));
        QVERIFY(m_fx.isValid());
    }

    void demographicsAsText_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("total");
        QTest::newRow("no range") << QStringList{} << ""
                                  << "" << 4;
        QTest::newRow("to 2025") << QStringList{"--to", "12/31/2025"} << ""
                                 << "12/31/2025" << 3;
        QTest::newRow("one day") << QStringList{"--from", "2/1/2020", "--to", "2/1/2020"} << "2/1/2020"
                                 << "2/1/2020" << 1;
    }
    void demographicsAsText() {
        QFETCH(QStringList, args);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, total);
        const Result r = run(QStringList{"demographics", "--datasets", ReportFixture::kEdgeSet} + args);
        QCOMPARE(r.code, 0);
        QCOMPARE(r.err, QString());
        ReportDateRange range{from, to};
        QVERIFY(range.normalize());
        const ReportRows rows =
            DemographicsReport::build(m_fx.ado, TestRegistry::irb(), {ReportFixture::kEdgeSet}, range);
        QCOMPARE(r.out, ReportText::format("Demographics", {ReportFixture::kEdgeSet}, rows));
        const QRegularExpression totalLine(QString("^Total Subjects +%1$").arg(total),
                                           QRegularExpression::MultilineOption);
        QVERIFY2(totalLine.match(r.out).hasMatch(), qPrintable(r.out));
    }

    void subjectsAsText() {
        const QString datasets = QString("%1,%2").arg(ReportFixture::kEdgeSet, ReportFixture::kQuotedSet);
        const Result r = run({"subjects", "--datasets", datasets});
        QCOMPARE(r.code, 0);
        const QStringList both{ReportFixture::kEdgeSet, ReportFixture::kQuotedSet};
        QCOMPARE(r.out, ReportText::format(
                            "Subject Summary", both,
                            SubjectReport::build(m_fx.ado, TestRegistry::irb(), both, QDate::currentDate())));
        QVERIFY(r.out.contains("O'Neil, Gus"));
        QVERIFY(r.out.contains("Clark, Cy")); // started after 2025: the list ignores dates
        QVERIFY(!r.out.contains("Fox, Flo")); // another IRB's participant
    }

    void datasetOptionTakesNamesWithCommas() {
        // A dataset whose name holds a comma, with one participant of the IRB.
        const QString comma = "Older adults, hearing aids";
        QVERIFY(m_fx.exec(QString("INSERT INTO dataset (Irb, Dataset) VALUES (%1, %2)")
                              .arg(ReportFixture::text(TestRegistry::irb()), ReportFixture::text(comma))));
        QVERIFY(m_fx.exec(QString("INSERT INTO ParticipationHistory (SubjectId, Irb, Dataset, Participate, "
                                  "Date1) VALUES (990004, %1, %2, 0, '2016-01-01')")
                              .arg(ReportFixture::text(TestRegistry::irb()), ReportFixture::text(comma))));
        const QStringList both{comma, ReportFixture::kQuotedSet};
        const Result r = run({"subjects", "--dataset", comma, "--dataset", ReportFixture::kQuotedSet});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, ReportText::format(
                            "Subject Summary", both,
                            SubjectReport::build(m_fx.ado, TestRegistry::irb(), both, QDate::currentDate())));
        QVERIFY(r.out.contains("Dunn, Di"));
        QVERIFY(r.out.contains("O'Neil, Gus"));
        QVERIFY(!r.out.contains("Baker, Ben")); // only in Edge Set

        // Both options together, in the order given.
        const Result mixed = run({"demographics", "--datasets", ReportFixture::kEdgeSet, "--dataset", comma});
        QCOMPARE(mixed.code, 0);
        const QStringList three{comma, ReportFixture::kEdgeSet};
        QCOMPARE(mixed.out, ReportText::format("Demographics", three,
                                               DemographicsReport::build(m_fx.ado, TestRegistry::irb(), three,
                                                                         ReportDateRange{})));

        // The comma list still splits: the halves are no datasets.
        const Result split = run({"subjects", "--datasets", comma});
        QCOMPARE(split.code, 1);
        QVERIFY2(split.err.contains("has no dataset \"Older adults\""), qPrintable(split.err));
    }

    void demographicsAsPdf() {
        const QString pdf = m_tmp.filePath("demographics.pdf");
        const Result r = run({"demographics", "--datasets", ReportFixture::kEdgeSet, "--pdf", pdf});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QString());
        QCOMPARE(pdftools::info(pdf, "Title"), QString("CORE"));
        QCOMPARE(pdftools::info(pdf, "Pages"), QString("1"));
        QVERIFY(pdftools::info(pdf, "Page size").startsWith("792 x 612"));
        const QString text = pdftools::pages(pdf).value(0);
        QVERIFY(text.contains("Demographics"));
        QVERIFY(text.contains(QRegularExpression("Total Subjects +4")));
        QVERIFY(text.contains(QRegularExpression("HISPANIC ENROLLMENT")));
        QVERIFY(text.contains(QRegularExpression("Asian +Male +1")));
    }

    // The enrollment table of the IRB's largest released dataset: as text its
    // total is the dataset's released subjects; printed, it fits one page.
    void inclusionAsTextAndPdf() {
        QVERIFY(m_fx.ado.RunTextQuery(
            qPrintable(QString("select Title, count(distinct SubjectId) as n from release where Irb = '%1' "
                               "group by Title order by count(distinct SubjectId) desc")
                           .arg(TestRegistry::irb()))));
        QVERIFY(!m_fx.ado.IsEOF());
        const QString dataset = m_fx.ado.GetStringField("Title");
        const int released = m_fx.ado.GetIntField("n");
        QVERIFY(released > 0);
        const Result r = run({"inclusion", "--datasets", dataset});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.err, QString());
        QVERIFY(r.out.contains("Inclusion Enrollment"));
        QVERIFY(r.out.contains("Racial Categories"));
        QVERIFY2(r.out.contains(QRegularExpression(QString("\\nTotal( +\\d+){9} +%1\\s*\\n").arg(released))),
                 qPrintable(r.out));

        const QString pdf = m_tmp.filePath("inclusion.pdf");
        QCOMPARE(run({"inclusion", "--datasets", dataset, "--pdf", pdf}).code, 0);
        QCOMPARE(pdftools::info(pdf, "Pages"), QString("1"));
        const QString page = pdftools::pages(pdf).value(0);
        QVERIFY(page.contains("Inclusion Enrollment"));
        QVERIFY(page.contains("Native Hawaiian"));
        QVERIFY(page.contains(QRegularExpression(QString("Total( +\\d+){9} +%1").arg(released))));
        QCOMPARE(run({"inclusion", "--datasets", dataset, "--from", "1/1/2000"}).code, 2);
    }

    // One line says why; a command line that cannot run exits 2 and names the help on a second.
    void errorsEndWithOneLine_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("code");
        QTest::newRow("unknown kind") << QStringList{"everything", "--datasets", "Edge Set"}
                                      << "subjects, demographics or inclusion expected" << 2;
        QTest::newRow("no datasets") << QStringList{"demographics"} << "--datasets A,B expected" << 2;
        QTest::newRow("unknown dataset") << QStringList{"demographics", "--datasets", "Edge Set,Nope"}
                                         << "IRB TEST-IRB has no dataset \"Nope\"" << 1;
        QTest::newRow("another IRB's dataset only")
            << QStringList{"subjects", "--datasets", "Cohort 2010"} << "has no dataset \"Cohort 2010\"" << 1;
        QTest::newRow("bad date") << QStringList{"demographics", "--datasets", "Edge Set", "--from",
                                                 "02/30/2020"}
                                  << "--from and --to take dates as MM/DD/YYYY or YYYY-MM-DD" << 2;
        QTest::newRow("dates on the subject list")
            << QStringList{"subjects", "--datasets", "Edge Set", "--to", "12/31/2025"}
            << "--from and --to apply to demographics only" << 2;
        QTest::newRow("unwritable pdf")
            << QStringList{"demographics", "--datasets", "Edge Set", "--pdf", "/no/such/dir/x.pdf"}
            << "cannot write /no/such/dir/x.pdf" << 1;
    }
    void errorsEndWithOneLine() {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        QFETCH(int, code);
        const Result r = run(args);
        QCOMPARE(r.code, code);
        QCOMPARE(r.out, QString());
        QCOMPARE(r.err.count('\n'), code == 2 ? 2 : 1);
        QVERIFY2(r.err.startsWith("query report: ") && r.err.contains(message), qPrintable(r.err));
        if (code == 2)
            QVERIFY2(r.err.endsWith("\nTry 'query report --help'.\n"), qPrintable(r.err));
    }
};

QTEST_GUILESS_MAIN(TestReportBatch)
#include "tst_ReportBatch.moc"
