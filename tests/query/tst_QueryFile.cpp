// Query files: the exact format, round trips, malformed files and the file
// errors; the trace file and the viewer's text.

#include "QueryTestHelpers.h"
#include "support/FakeFrontend.h"

#include "query/QueryFile.h"
#include "query/QueryParamsText.h"
#include "query/SqlBuilder.h"
#include "query/TraceFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace qt;

namespace {
const QueryFieldList& catalogue() {
    return FieldCatalogue::reference();
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class TestQueryFile : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName("QueryTests");
        QCoreApplication::setApplicationName("tst_QueryFile");
        QVERIFY(m_dir.isValid());
    }

    void exactFormat() {
        QueryFieldList params;
        add(params, "Subjects.Sex", text("Female"));
        add(params, "Aud.Method", index(0));
        add(params, "datediff(mm,birthdate,GetDate())", range("2,6", "3"));
        CriteriaPointList points;
        points.append(point(AC_MIN, EAR_RIGHT, 405, 655));
        points.append(point(AC_MAX, EAR_RIGHT, 413, 655));
        const QByteArray expected(
            "V1.1\n"
            "0;1;Subjects.Sex;Gender;;;Female;\n"
            "1;2;Aud.Method;Method;;;0;VRA;CPA - Traditional;CPA - Computer;Conventional;ABR;OAE;\n"
            "0;3;datediff(mm,birthdate,GetDate());Current Age (Years, Months);30;36;\n"
            "DATA POINTS\n"
            "1;405;1;1;655;26;\n"
            "1;413;2;1;655;66;\n"
            ".\n");
        QCOMPARE(QueryFile::format(params, points), expected);

        // With NOT on one parameter the file is "V1.2", every parameter line
        // holding its NOT flag after the upper value.
        params[0].m_bNot = 1;
        QCOMPARE(
            QueryFile::format(params, points),
            QByteArray(
                "V1.2\n"
                "0;1;Subjects.Sex;Gender;;;1;Female;\n"
                "1;2;Aud.Method;Method;;;0;0;VRA;CPA - Traditional;CPA - Computer;Conventional;ABR;OAE;\n"
                "0;3;datediff(mm,birthdate,GetDate());Current Age (Years, Months);30;36;0;\n"
                "DATA POINTS\n"
                "1;405;1;1;655;26;\n"
                "1;413;2;1;655;66;\n"
                ".\n"));
        // Both versions read back to the same query, NOT included.
        for (const bool negate : {false, true}) {
            params[0].m_bNot = negate ? 1 : 0;
            QueryFieldList read;
            CriteriaPointList readPoints;
            QVERIFY(QueryFile::parse(QueryFile::format(params, points), catalogue(), read, readPoints));
            QCOMPARE(read.size(), 3);
            QCOMPARE(read[0].m_bNot, negate ? 1 : 0);
            QCOMPARE(read[1].m_bNot, 0);
            QCOMPARE(read[1].m_values, params[1].m_values);
            QCOMPARE(SqlBuilder::build(read, readPoints).sql, SqlBuilder::build(params, points).sql);
        }
    }

    // A reader of the first version alone refuses the second (its version
    // line) instead of reading the NOT flag as a value.
    void notFieldIsNoValueOfTheFirstVersion() {
        QueryFieldList params;
        CriteriaPointList points;
        QVERIFY(!QueryFile::parse("V1.1\n0;1;Subjects.Sex;Gender;;;1;Female;\nDATA POINTS\n.\n", catalogue(),
                                  params, points));
        QVERIFY(!QueryFile::parse("V1.2\n0;1;Subjects.Sex;Gender;;;Female;\nDATA POINTS\n.\n", catalogue(),
                                  params, points));
        QVERIFY(QueryFile::parse("V1.2\n0;1;Subjects.Sex;Gender;;;1;Female;\nDATA POINTS\n.\n", catalogue(),
                                 params, points));
        QCOMPARE(params.size(), 1);
        QCOMPARE(params[0].m_bNot, 1);
        QCOMPARE(params[0].m_values, QStringList{"Female"});
    }

    // Files that are not valid UTF-8 come from older systems: Windows-1252.
    void eightBitText_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("value");
        QTest::newRow("UTF-8") << QByteArray("Caf\xc3\xa9 District")
                               << QString::fromUtf8("Caf\u00e9 District");
        QTest::newRow("Windows-1252 e acute")
            << QByteArray("Caf\xe9 District") << QString::fromUtf8("Caf\u00e9 District");
        QTest::newRow("Windows-1252 quotes and euro")
            << QByteArray("\x93O\x92Neil\x94 \x80") << QString::fromUtf8("\u201cO\u2019Neil\u201d \u20ac");
        QTest::newRow("undefined byte keeps its number")
            << QByteArray("A\x81") << QString::fromUtf8("A\u0081");
        QTest::newRow("cut UTF-8 sequence") << QByteArray("Caf\xc3") << QString::fromUtf8("Caf\u00c3");
    }
    void eightBitText() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, value);
        QueryFieldList params;
        CriteriaPointList points;
        QVERIFY(
            QueryFile::parse("V1.1\n0;1;Subjects.School;School District;;;" + bytes + ";\nDATA POINTS\n.\n",
                             catalogue(), params, points));
        QCOMPARE(params[0].m_values, QStringList{value});
        QVERIFY(SqlBuilder::build(params, points).sql.contains("Subjects.School = '" + value + "'"));
    }

    void emptyQuery() {
        const QString path = m_dir.filePath("empty.qry");
        QVERIFY(QueryFile::write(path, QueryFieldList(), CriteriaPointList(), nullptr));
        QCOMPARE(readAll(path), QByteArray("V1.1\nDATA POINTS\n.\n"));
    }

    void roundTrip() {
        QueryFieldList params;
        add(params, "cidevice.Device", text("Nucleus 22", true));
        add(params, "Aud.Reliability", index(4));
        add(params, "Subjects.Zip", text("53705"));
        add(params, "speech.SD", range("", "2"));
        add(params, "Aud.PcL", range("10", "90"));
        CriteriaPointList points;
        points.append(point(AC_MIN, EAR_LEFT, 305, 175));
        points.append(point(AC_MAX, EAR_LEFT, 328, 175));
        const QString path = m_dir.filePath("round.qry");
        FakeFrontend fe;
        QVERIFY(QueryFile::write(path, params, points, &fe));

        QByteArray text;
        QVERIFY(QueryFile::load(path, &text, &fe));
        QueryFieldList readParams;
        CriteriaPointList readPoints;
        QVERIFY(QueryFile::read(text, catalogue(), readParams, readPoints, &fe));
        QVERIFY(fe.messages.isEmpty());
        QCOMPARE(readParams.size(), params.size());
        for (int i = 0; i < params.size(); ++i) {
            const CQueryField& a = params[i];
            const CQueryField& b = readParams[i];
            QCOMPARE(b.m_strSqlExpr, a.m_strSqlExpr);
            QCOMPARE(b.m_strLabel, a.m_strLabel);
            QCOMPARE(b.m_nKind, a.m_nKind);
            QCOMPARE(b.m_strMin, a.m_strMin);
            QCOMPARE(b.m_strMax, a.m_strMax);
            QCOMPARE(b.m_values, a.m_values);
            QCOMPARE(b.m_bNot, a.m_bNot);
        }
        // Join needs and category come from the catalogue entry.
        QCOMPARE(readParams[0].m_bNeedsCi, 1);
        QCOMPARE(readParams[0].m_strCategory, QString("Cochlear Implant"));
        QCOMPARE(readParams[3].m_bNeedsSpeech, 1);
        QCOMPARE(readPoints.size(), 2);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(readPoints[i].m_nCode, points[i].m_nCode);
            QCOMPARE(readPoints[i].m_nType, points[i].m_nType);
            QCOMPARE(readPoints[i].m_nEar, points[i].m_nEar);
            QCOMPARE(readPoints[i].m_nResponse, points[i].m_nResponse);
            QCOMPARE(readPoints[i].m_x, points[i].m_x);
            QCOMPARE(readPoints[i].m_y, points[i].m_y);
        }
        // A query read back builds the statement of the original.
        QCOMPARE(SqlBuilder::build(readParams, readPoints).sql, SqlBuilder::build(params, points).sql);
    }

    void joinNeedsComeFromTheCatalogue() {
        // The file's aud flag says 0, and a CI field says nothing about its join.
        const QByteArray text = "V1.1\n0;2;Aud.Method;Method;;;1;VRA;CPA - Traditional;\n"
                                "1;1;cidata.EtiologyL;Etiology - Left Ear;;;CMV;\nDATA POINTS\n.\n";
        QueryFieldList params;
        CriteriaPointList points;
        QVERIFY(QueryFile::parse(text, catalogue(), params, points));
        QCOMPARE(params[0].m_bNeedsAud, 1);
        QCOMPARE(params[1].m_bNeedsAud, 0);
        QCOMPARE(params[1].m_bNeedsCi, 1);
        QCOMPARE(SqlBuilder::build(params, points).joins.m_bJoinCi, 1);
    }

    void lastLineWithoutLineFeed() {
        QueryFieldList params;
        CriteriaPointList points;
        QVERIFY(QueryFile::parse("V1.1\nDATA POINTS\n.", catalogue(), params, points));
        QVERIFY(
            QueryFile::parse("V1.1\nDATA POINTS\n.\nignored after the end\n", catalogue(), params, points));
    }

    void malformed_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("paramsKept");
        QTest::addColumn<int>("pointsKept");
        QTest::newRow("empty file") << QByteArray() << 0 << 0;
        QTest::newRow("wrong version") << QByteArray("V1.0\nDATA POINTS\n.\n") << 0 << 0;
        QTest::newRow("carriage returns") << QByteArray("V1.1\r\nDATA POINTS\r\n.\r\n") << 0 << 0;
        QTest::newRow("carriage return inside") << QByteArray("V1.1\nDATA POINTS\n.\r\n") << 0 << 0;
        QTest::newRow("no DATA POINTS") << QByteArray("V1.1\n0;1;Subjects.Sex;Gender;;;Female;\n") << 1 << 0;
        QTest::newRow("no end line") << QByteArray("V1.1\nDATA POINTS\n1;405;1;1;10;20;\n") << 0 << 1;
        QTest::newRow("unknown expression")
            << QByteArray("V1.1\n0;1;Subjects.Sex;Gender;;;Female;\n0;1;1=1 or Subjects.Sex;Gender;;;x;\n"
                          "DATA POINTS\n.\n")
            << 1 << 0;
        QTest::newRow("too few fields")
            << QByteArray("V1.1\n0;1;Subjects.Sex;Gender;\nDATA POINTS\n.\n") << 0 << 0;
        QTest::newRow("empty parameter line") << QByteArray("V1.1\n\nDATA POINTS\n.\n") << 0 << 0;
        QTest::newRow("kind not a number")
            << QByteArray("V1.1\n0;x;Subjects.Sex;Gender;;;Female;\nDATA POINTS\n.\n") << 0 << 0;
        QTest::newRow("kind of another field")
            << QByteArray("V1.1\n0;8;Subjects.Sex;Gender;Female;;\nDATA POINTS\n.\n") << 0 << 0;
        QTest::newRow("text choice without value")
            << QByteArray("V1.1\n0;1;Subjects.Sex;Gender;;;\nDATA POINTS\n.\n") << 0 << 0;
        QTest::newRow("value held a semicolon")
            << QByteArray("V1.1\n0;8;Subjects.Zip;Zipcode;12;34;;\nDATA POINTS\n.\n") << 0 << 0;
        QTest::newRow("text after the last field")
            << QByteArray("V1.1\n0;1;Subjects.Sex;Gender;;;Female;x\nDATA POINTS\n.\n") << 0 << 0;
        QTest::newRow("index beyond the list")
            << QByteArray("V1.1\n1;2;Aud.OAEL;OAE: Left Ear;;;2;Pass;Fail;\nDATA POINTS\n.\n") << 0 << 0;
        QTest::newRow("index not a number")
            << QByteArray("V1.1\n1;2;Aud.OAEL;OAE: Left Ear;;;0 or 1;Pass;Fail;\nDATA POINTS\n.\n") << 0 << 0;
        QTest::newRow("same field twice")
            << QByteArray("V1.1\n0;1;Subjects.Sex;Gender;;;Female;\n0;1;Subjects.Sex;Gender;;;Male;\n"
                          "DATA POINTS\n.\n")
            << 1 << 0;
        QTest::newRow("point field not a number")
            << QByteArray("V1.1\nDATA POINTS\n1;405;1;1;x;20;\n.\n") << 0 << 0;
        QTest::newRow("point with five fields")
            << QByteArray("V1.1\nDATA POINTS\n1;405;1;1;20;\n.\n") << 0 << 0;
        QTest::newRow("point with seven fields")
            << QByteArray("V1.1\nDATA POINTS\n1;405;1;1;20;30;4;\n.\n") << 0 << 0;
        QTest::newRow("point off the grid")
            << QByteArray("V1.1\nDATA POINTS\n1;405;1;1;10;20;\n1;1205;2;1;10;20;\n.\n") << 0 << 1;
        QTest::newRow("point of an unknown type")
            << QByteArray("V1.1\nDATA POINTS\n1;405;5;1;10;20;\n.\n") << 0 << 0;
        QTest::newRow("point of no ear") << QByteArray("V1.1\nDATA POINTS\n1;405;1;0;10;20;\n.\n") << 0 << 0;
        QTest::newRow("binary junk") << QByteArray("V1.1\n\xff\xfe;\x01;\nDATA POINTS\n.\n") << 0 << 0;
        // Every number is checked against its range before use.
        QTest::newRow("largest index (overflowed index + 1)")
            << QByteArray("V1.1\n1;2;Aud.ImpressL;Left Ear Impression;;;2147483647;Normal;\nDATA POINTS\n.\n")
            << 0 << 0;
        QTest::newRow("index beyond the int range")
            << QByteArray("V1.1\n1;2;Aud.OAEL;OAE: Left Ear;;;4294967296;Pass;Fail;\nDATA POINTS\n.\n") << 0
            << 0;
        QTest::newRow("negative index")
            << QByteArray("V1.1\n1;2;Aud.OAEL;OAE: Left Ear;;;-1;Pass;Fail;\nDATA POINTS\n.\n") << 0 << 0;
        QTest::newRow("index list without entries")
            << QByteArray("V1.1\n1;2;Aud.OAEL;OAE: Left Ear;;;0;\nDATA POINTS\n.\n") << 0 << 0;
        QTest::newRow("aud flag not 0 or 1")
            << QByteArray("V1.1\n7;1;Subjects.Sex;Gender;;;Female;\nDATA POINTS\n.\n") << 0 << 0;
        QTest::newRow("kind beyond the int range")
            << QByteArray("V1.1\n0;4294967297;Subjects.Sex;Gender;;;Female;\nDATA POINTS\n.\n") << 0 << 0;
        QTest::newRow("months not a number")
            << QByteArray("V1.1\n0;3;datediff(mm,birthdate,GetDate());Current Age (Years, Months);x;36;\n"
                          "DATA POINTS\n.\n")
            << 0 << 0;
        QTest::newRow("months beyond the int range")
            << QByteArray("V1.1\n0;3;datediff(mm,birthdate,GetDate());Current Age (Years, Months);0;"
                          "99999999999;\nDATA POINTS\n.\n")
            << 0 << 0;
        QTest::newRow("NOT flag not 0 or 1")
            << QByteArray("V1.2\n0;1;Subjects.Sex;Gender;;;2;Female;\nDATA POINTS\n.\n") << 0 << 0;
        QTest::newRow("code beyond the int range")
            << QByteArray("V1.1\nDATA POINTS\n1;4294967701;1;1;10;20;\n.\n") << 0 << 0;
        QTest::newRow("negative pixel") << QByteArray("V1.1\nDATA POINTS\n1;405;1;1;-10;20;\n.\n") << 0 << 0;
        QTest::newRow("pixel beyond any window")
            << QByteArray("V1.1\nDATA POINTS\n1;405;1;1;10;2147483647;\n.\n") << 0 << 0;
        QTest::newRow("level index 27")
            << QByteArray("V1.1\nDATA POINTS\n1;405;1;1;10;20;\n1;427;2;1;10;30;\n.\n") << 0 << 1;
        QTest::newRow("No Response code read as a level")
            << QByteArray("V1.1\nDATA POINTS\n1;405;1;1;10;20;\n1;428;2;1;10;30;\n.\n") << 0 << 1;
        QTest::newRow("level code read as No Response")
            << QByteArray("V1.1\nDATA POINTS\n2;413;2;1;10;30;\n.\n") << 0 << 0;
        QTest::newRow("unknown response") << QByteArray("V1.1\nDATA POINTS\n3;405;1;1;10;20;\n.\n") << 0 << 0;
        QTest::newRow("pair at two frequencies")
            << QByteArray("V1.1\nDATA POINTS\n1;405;1;1;655;26;\n1;1020;2;1;655;66;\n.\n") << 0 << 2;
        QTest::newRow("two minima in one column")
            << QByteArray("V1.1\nDATA POINTS\n1;405;1;1;655;26;\n1;409;1;1;655;46;\n.\n") << 0 << 2;
    }
    void malformed() {
        QFETCH(QByteArray, text);
        QFETCH(int, paramsKept);
        QFETCH(int, pointsKept);
        QueryFieldList params;
        CriteriaPointList points;
        FakeFrontend fe;
        QVERIFY(!QueryFile::read(text, catalogue(), params, points, &fe));
        QCOMPARE(fe.texts(), QStringList{"Invalid File Format!"});
        QCOMPARE(fe.messages.first().icon, Frontend::Error);
        QCOMPARE(params.size(), paramsKept);
        QCOMPARE(points.size(), pointsKept);
    }

    void nextToken() {
        QString line = "a;;b";
        QString token = "unchanged";
        QVERIFY(QueryFile::NextToken(line, token));
        QCOMPARE(token, QString("a"));
        QCOMPARE(line, QString(";b"));
        QVERIFY(QueryFile::NextToken(line, token));
        QCOMPARE(token, QString());
        QCOMPARE(line, QString("b"));
        QVERIFY(!QueryFile::NextToken(line, token));
        QCOMPARE(token, QString());
        QCOMPARE(line, QString("b"));
    }

    void cannotOpen() {
        FakeFrontend fe;
        QByteArray text = "before";
        QVERIFY(!QueryFile::load(m_dir.filePath("missing.qry"), &text, &fe));
        QCOMPARE(text, QByteArray("before"));
        QVERIFY(!QueryFile::write(m_dir.filePath("no/such/dir/x.qry"), QueryFieldList(), CriteriaPointList(),
                                  &fe));
        QCOMPARE(fe.texts(),
                 QStringList({"Error: Can't open input file.", "Error: Can't open output file."}));
        QCOMPARE(fe.messages[0].icon, Frontend::Error);
        QCOMPARE(fe.messages[1].icon, Frontend::Error);
    }

    void valueThatCannotBeStored() {
        const QString path = m_dir.filePath("kept.qry");
        QVERIFY(QueryFile::write(path, QueryFieldList(), CriteriaPointList(), nullptr));
        QueryFieldList params;
        add(params, "Subjects.Zip", text("12;34"));
        FakeFrontend fe;
        QVERIFY(!QueryFile::write(path, params, CriteriaPointList(), &fe));
        QCOMPARE(fe.texts().size(), 1);
        QVERIFY(fe.texts().first().contains("cannot hold"));
        QCOMPARE(readAll(path), QByteArray("V1.1\nDATA POINTS\n.\n")); // the old file stays whole
    }

    void traceFile() {
        const QString path = m_dir.filePath("trace/query.txt");
        QSettings().setValue("query/traceFile", path);
        QCOMPARE(TraceFile::path(), path);
        QVERIFY(TraceFile::write("select 1"));
        QVERIFY(TraceFile::write("select 2"));
        QCOMPARE(readAll(path), QByteArray("select 2"));
        QCOMPARE(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                             QFileDevice::WriteGroup | QFileDevice::WriteOther),
                 QFileDevice::Permissions());
        QSettings().remove("query/traceFile");
        QVERIFY(
            TraceFile::path().startsWith(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)));
        QVERIFY(!TraceFile::write(m_dir.filePath("trace/query.txt/below a file"), "x"));
    }

    void traceFileNeverFollowsALink() {
        // A link in place of the trace file leaves its target as it was.
        const QString target = m_dir.filePath("precious.txt");
        QFile precious(target);
        QVERIFY(precious.open(QIODevice::WriteOnly));
        precious.write("keep me");
        precious.close();
        const QFileDevice::Permissions before = QFile::permissions(target) | QFileDevice::ReadOther;
        QVERIFY(QFile::setPermissions(target, before));
        const QString link = m_dir.filePath("linked-trace.txt");
        QVERIFY(QFile::link(target, link));
        QVERIFY(!TraceFile::write(link, "select 3"));
        QCOMPARE(readAll(target), QByteArray("keep me"));
        QCOMPARE(QFile::permissions(target), before);
        QVERIFY(QFileInfo(link).isSymLink());
        // Nor does a dangling link create the file it names.
        const QString dangling = m_dir.filePath("dangling-trace.txt");
        QVERIFY(QFile::link(m_dir.filePath("nowhere.txt"), dangling));
        QVERIFY(!TraceFile::write(dangling, "select 4"));
        QVERIFY(!QFile::exists(m_dir.filePath("nowhere.txt")));
    }

    void viewerText() {
        QCOMPARE(QueryParamsText::displayText("QUERY PARAMETERS\r\nGender = Female\r\nRace = Asian\r\n"),
                 QString("QUERY PARAMETERS\nGender = Female\nRace = Asian\n"));
        QCOMPARE(QueryParamsText::displayText("Query Error!\rPlease"), QString("Query Error!\nPlease"));
        QCOMPARE(QueryParamsText::displayText(QString()), QString());
    }
};

QTEST_GUILESS_MAIN(TestQueryFile)
#include "tst_QueryFile.moc"
