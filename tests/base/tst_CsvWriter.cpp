// The comma-delimited writer every CSV output uses: which text fields are
// quoted and guarded, that numbers stay numbers, and the records' line ends.

#include "base/CsvWriter.h"

#include <QTest>

class TestCsvWriter : public QObject {
    Q_OBJECT

private slots:
    void fields_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("field");
        QTest::newRow("plain") << "Smith"
                               << "Smith";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("comma") << "a,b"
                               << "\"a,b\"";
        QTest::newRow("quote") << "say \"hi\""
                               << "\"say \"\"hi\"\"\"";
        QTest::newRow("line feed") << "a\nb"
                                   << "\"a\nb\"";
        QTest::newRow("carriage return") << "a\rb"
                                         << "\"a\rb\"";
        QTest::newRow("formula") << "=1+2"
                                 << "'=1+2";
        QTest::newRow("registry formula") << "=1+1"
                                          << "'=1+1";
        QTest::newRow("plus") << "+1 608"
                              << "'+1 608";
        // A text that looks like a negative number is still text: guarded.
        QTest::newRow("minus") << "-2"
                               << "'-2";
        QTest::newRow("minus formula") << "-1+cmd|' /C calc'!A0"
                                       << "'-1+cmd|' /C calc'!A0";
        QTest::newRow("at") << "@SUM(A1)"
                            << "'@SUM(A1)";
        QTest::newRow("tab") << "\tx"
                             << "'\tx";
        QTest::newRow("leading carriage return") << "\r=1"
                                                 << "\"'\r=1\"";
        QTest::newRow("formula with comma") << "=A1,B1"
                                            << "\"'=A1,B1\"";
        QTest::newRow("formula with quote") << "=\"a\""
                                            << "\"'=\"\"a\"\"\"";
        QTest::newRow("inner equals is data") << "a=b"
                                              << "a=b";
        QTest::newRow("leading blank is data") << " =1"
                                               << " =1";
        QTest::newRow("non-ASCII") << "Espa\u00f1ol \u00e9t\u00e9"
                                   << "Espa\u00f1ol \u00e9t\u00e9";
        QTest::newRow("non-ASCII with comma") << "M\u00fcller, J\u00fcrgen"
                                              << "\"M\u00fcller, J\u00fcrgen\"";
    }
    void fields() {
        QFETCH(QString, value);
        QFETCH(QString, field);
        QCOMPARE(CsvWriter::field(value), field);
        CsvWriter csv;
        csv.text(value);
        QCOMPARE(csv.toString(), field);
    }

    // Numbers the program computed are written as numbers, negative ones too.
    void numbersStayNumbers_data() {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QString>("field");
        QTest::newRow("zero") << qint64(0) << "0";
        QTest::newRow("negative") << qint64(-5) << "-5";
        QTest::newRow("large") << qint64(9876543210) << "9876543210";
    }
    void numbersStayNumbers() {
        QFETCH(qint64, value);
        QFETCH(QString, field);
        CsvWriter csv(CsvWriter::LineEnd::Lf);
        csv.number(value).text("-5").endRecord();
        QCOMPARE(csv.toString(), field + ",'-5\n");
    }

    void recordsAndLineEnds() {
        CsvWriter crlf;
        crlf.texts({"a", "b,c"}).number(3).endRecord().endRecord().text("").endRecord().text("x").endRecord();
        QCOMPARE(crlf.toString(), QString("a,\"b,c\",3\r\n\r\n\r\nx\r\n"));

        CsvWriter lf(CsvWriter::LineEnd::Lf);
        lf.texts({"a", "b"}).endRecord().number(1).number(-2).decimal(49.5).decimal(-20.0).endRecord();
        QCOMPARE(lf.toString(), QString("a,b\n1,-2,49.5,-20\n"));

        QCOMPARE(CsvWriter::record({"x", "=y", ""}), QString("x,'=y,"));
        CsvWriter utf8;
        utf8.text("\u00f1").endRecord();
        QCOMPARE(utf8.toUtf8(), QByteArray("\xc3\xb1\r\n"));
    }
};

QTEST_GUILESS_MAIN(TestCsvWriter)
#include "tst_CsvWriter.moc"
