// The printed report pages: 35 body rows a page with title and heading
// repeated, positions as fractions of the printable area, landscape, the job
// name, cells cut to 25 characters; and the plain-text form of batch mode.

#include "PdfTools.h"

#include "reports/ReportPrinter.h"
#include "reports/ReportText.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A heading and n numbered body rows.
ReportRows numberedRows(int n) {
    ReportRows rows{{"NAME", "AGE", "GENDER", "ETHNICITY", "DATASET"}};
    for (int i = 1; i <= n; ++i)
        rows.append({QString("Subject%1, Ann").arg(i, 3, 10, QChar('0')), QString::number(20 + i % 50),
                     "Female", "Not Hispanic or Latino", "Spring recruitment"});
    return rows;
}

// Letter landscape with quarter-inch margins, in points.
constexpr double kMargin = 18.0;
constexpr double kH = 792.0 - 2 * kMargin;
constexpr double kV = 612.0 - 2 * kMargin;

const pdftools::Word* find(const QList<pdftools::Word>& words, const QString& text) {
    for (const auto& w : words)
        if (w.text == text)
            return &w;
    return nullptr;
}

} // namespace

class TestReportPrinter : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString writePdf(const QString& name, const QString& title, const ReportRows& rows) {
        const QString path = m_dir.filePath(name);
        QString error;
        if (!ReportPrinter::writePdf(path, title, rows, &error))
            qWarning("%s", qPrintable(error));
        return path;
    }

private slots:
    void pageSpans_data() {
        QTest::addColumn<int>("bodyRows");
        QTest::addColumn<QList<int>>("counts");
        QTest::newRow("none") << 0 << QList<int>{0};
        QTest::newRow("one") << 1 << QList<int>{1};
        QTest::newRow("35") << 35 << QList<int>{35};
        QTest::newRow("36") << 36 << QList<int>{35, 1};
        QTest::newRow("70") << 70 << QList<int>{35, 35};
        QTest::newRow("71") << 71 << QList<int>{35, 35, 1};
    }
    void pageSpans() {
        QFETCH(int, bodyRows);
        QFETCH(QList<int>, counts);
        const auto pages = ReportPrinter::pageSpans(bodyRows);
        QCOMPARE(pages.size(), counts.size());
        int first = 0;
        for (int p = 0; p < pages.size(); ++p) {
            QCOMPARE(pages[p].first, first);
            QCOMPARE(pages[p].count, counts[p]);
            first += counts[p];
        }
    }

    void pageBreakAfter35Rows_data() {
        QTest::addColumn<int>("bodyRows");
        QTest::addColumn<int>("pages");
        QTest::newRow("35 rows, one page") << 35 << 1;
        QTest::newRow("36 rows, two pages") << 36 << 2;
    }
    void pageBreakAfter35Rows() {
        QFETCH(int, bodyRows);
        QFETCH(int, pages);
        const QString pdf =
            writePdf(QString("rows%1.pdf").arg(bodyRows), "Subject Summary", numberedRows(bodyRows));
        QCOMPARE(pdftools::info(pdf, "Pages"), QString::number(pages));
        const QStringList text = pdftools::pages(pdf);
        QCOMPARE(text.size(), pages);
        // Every page repeats the title and the heading.
        for (const QString& page : text) {
            QVERIFY(page.contains("Subject Summary"));
            QVERIFY(page.contains(QRegularExpression("NAME +AGE +GENDER +ETHNICITY +DATASET")));
        }
        QVERIFY(text.first().contains("Subject001, Ann"));
        QVERIFY(text.first().contains("Subject035, Ann"));
        QVERIFY(!text.first().contains("Subject036"));
        if (pages == 2) {
            QVERIFY(text.at(1).contains("Subject036, Ann"));
            QVERIFY(!text.at(1).contains("Subject035"));
            QVERIFY(text.at(1).contains("Page 2 of 2"));
        }
    }

    void landscapeJobCore() {
        const QString pdf =
            writePdf("info.pdf", "Demographics", {{"Total Subjects", "3"}, {"Adult Male", "3"}});
        QCOMPARE(pdftools::info(pdf, "Title"), QString("CORE"));
        QVERIFY(pdftools::info(pdf, "Page size").startsWith("792 x 612"));
        QCOMPARE(pdftools::info(pdf, "Pages"), QString("1"));
        // The first row is the heading, "Total Subjects" included.
        const QString text = pdftools::pages(pdf).value(0);
        QVERIFY(text.contains(QRegularExpression("Total Subjects +3")));
        QVERIFY(text.contains(QRegularExpression("Adult Male +3")));
    }

    void positionsAreFractionsOfThePage() {
        const QString pdf = writePdf("positions.pdf", "Subject Summary", numberedRows(35));
        const QList<pdftools::Word> words = pdftools::words(pdf);
        QVERIFY(!words.isEmpty());
        const double tolerance = 0.012 * kV;

        // Title centred on the page, its top at 0.04 V.
        const auto* title1 = find(words, "Subject");
        const auto* title2 = find(words, "Summary");
        QVERIFY(title1 && title2);
        QVERIFY(qAbs((title1->xMin + title2->xMax) / 2 - (kMargin + 0.5 * kH)) < 2.0);
        QVERIFY(qAbs(title1->yMin - (kMargin + 0.04 * kV)) < tolerance);
        // Title font 0.04 V high, body 0.02 V: the title's box is about twice a body word's.
        const auto* body = find(words, "Subject001,");
        QVERIFY(body);
        const double ratio = (title1->yMax - title1->yMin) / (body->yMax - body->yMin);
        QVERIFY2(ratio > 1.7 && ratio < 2.3, qPrintable(QString::number(ratio)));

        // Heading cells at 0.04 H + c x 0.14 H, top at 0.12 V.
        const QStringList heading{"NAME", "AGE", "GENDER", "ETHNICITY", "DATASET"};
        for (int c = 0; c < heading.size(); ++c) {
            const auto* w = find(words, heading[c]);
            QVERIFY2(w, qPrintable(heading[c]));
            QVERIFY2(qAbs(w->xMin - (kMargin + (0.04 + c * 0.14) * kH)) < 2.0, qPrintable(heading[c]));
            QVERIFY(qAbs(w->yMin - (kMargin + 0.12 * kV)) < tolerance);
        }
        // Body row k with its top at 0.14 V + k x 0.02 V.
        for (int k : {0, 1, 17, 34}) {
            const auto* w = find(words, QString("Subject%1,").arg(k + 1, 3, 10, QChar('0')));
            QVERIFY(w);
            QVERIFY2(qAbs(w->yMin - (kMargin + (0.14 + k * 0.02) * kV)) < tolerance,
                     qPrintable(QString::number(k)));
            QVERIFY(qAbs(w->xMin - (kMargin + 0.04 * kH)) < 2.0);
        }
    }

    void ruleUnderTheHeading() {
        // Painted on an image the size of a printable area: the rule runs from
        // (0.04 H, 0.14 V) to (H, 0.138 V), black.
        QImage image(1000, 760, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            ReportPrinter::paintPage(painter, image.size(), "Demographics", {{"Total Subjects", "1"}}, {0, 0},
                                     1, 1);
        }
        auto darkNear = [&](double fx, double fy) {
            const int x = qRound(fx * image.width());
            const int y = qRound(fy * image.height());
            for (int dy = -2; dy <= 2; ++dy)
                if (qGray(image.pixel(x, y + dy)) < 100)
                    return true;
            return false;
        };
        QVERIFY(darkNear(0.05, 0.14));
        QVERIFY(darkNear(0.5, 0.139));
        QVERIFY(darkNear(0.99, 0.138));
        QVERIFY(!darkNear(0.02, 0.14)); // starts at 0.04 H
        QVERIFY(!darkNear(0.5, 0.3));   // no body rows
    }

    void cellsCutTo25CharactersWithAnEllipsis_data() {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("printed");
        QTest::newRow("short") << "Asian"
                               << "Asian";
        QTest::newRow("exactly 25") << "ABCDEFGHIJKLMNOPQRSTUVWXY"
                                    << "ABCDEFGHIJKLMNOPQRSTUVWXY";
        QTest::newRow("26") << "ABCDEFGHIJKLMNOPQRSTUVWXYZ" << QString("ABCDEFGHIJKLMNOPQRSTUVWX\u2026");
        QTest::newRow("ethnicity") << "American Indian or Alaskan Native"
                                   << QString("American Indian or Alask\u2026");
    }

    void cellsCutTo25CharactersWithAnEllipsis() {
        QFETCH(QString, cell);
        QFETCH(QString, printed);
        QCOMPARE(ReportPrinter::cellText(cell), printed);
        QVERIFY(ReportPrinter::cellText(cell).size() <= ReportPrinter::kCellChars);
    }

    void longCellPrintsShortenedWithAnEllipsis() {
        const QString longCell = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        const QString pdf = writePdf("long.pdf", "Subject Summary",
                                     {{"NAME", "AGE", "GENDER", "ETHNICITY", "DATASET"},
                                      {"Short, Ann", "20", "Female", "", longCell}});
        const QString text = pdftools::pages(pdf).value(0);
        QVERIFY(text.contains(QString("ABCDEFGHIJKLMNOPQRSTUVWX\u2026")));
        QVERIFY(!text.contains("XY"));
    }

    void unwritablePdfFails() {
        QString error;
        QVERIFY(
            !ReportPrinter::writePdf(m_dir.filePath("no/such/dir/x.pdf"), "Demographics", {{"a"}}, &error));
        QVERIFY(error.contains("cannot write"));
        QVERIFY(!ReportPrinter::writePdf(m_dir.filePath("empty.pdf"), "Demographics", {}, &error));
    }

    void textFormLinesUpColumns() {
        const QString text = ReportText::format("Demographics", {"A", "B's"},
                                                {{"Total Subjects", "12"},
                                                 {""},
                                                 {"ETHNICITY"},
                                                 {"Hispanic or Latino", "Female", "3"},
                                                 {"No Data", "Male", "10"}});
        QCOMPARE(text, QString("Demographics\n"
                               "Datasets: A, B's\n"
                               "\n"
                               "Total Subjects      12\n"
                               "\n"
                               "ETHNICITY\n"
                               "Hispanic or Latino  Female  3\n"
                               "No Data             Male    10\n"));
    }
};

QTEST_MAIN(TestReportPrinter)
#include "tst_ReportPrinter.moc"
