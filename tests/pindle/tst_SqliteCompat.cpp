// The T-SQL compatibility layer of the embedded registry: the rewrite, the
// functions (with the aggregate group_min_counts) and the TDATE collation, run as statements through MyADO;
// and the login password hashing.

#include "PindleFixture.h"

#include <QtTest>

class TestSqliteCompat : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void rewrite_data();
    void rewrite();
    void statements_data();
    void statements();
    void failingStatements_data();
    void failingStatements();
    void tdateOrdersChronologically();
    void passwordHashes();

private:
    std::unique_ptr<PindleFixture> m_fx;
    MyADO m_core;
};

void TestSqliteCompat::initTestCase() {
    m_fx = std::make_unique<PindleFixture>();
    QVERIFY(m_fx->build());
    QVERIFY(m_fx->connect(m_core, "Core"));
}

void TestSqliteCompat::cleanupTestCase() {
    m_core.Close();
    m_fx.reset();
}

void TestSqliteCompat::rewrite_data() {
    QTest::addColumn<QString>("tsql");
    QTest::addColumn<QString>("sqlite");

    QTest::newRow("datediff part") << "datediff(mm,birthdate,GetDate())"
                                   << "datediff('mm',birthdate,GetDate())";
    QTest::newRow("upper case, blanks") << "DATEDIFF( yy , a, b)"
                                        << "DATEDIFF('yy' , a, b)";
    QTest::newRow("convert type") << "CONVERT(Char, calldate, 101)"
                                  << "CONVERT('Char', calldate, 101)";
    QTest::newRow("convert sized type") << "convert(varchar(10), d, 101)"
                                        << "convert('varchar(10)', d, 101)";
    QTest::newRow("convert sized, blanks") << "convert( varchar ( 10 ) , d)"
                                           << "convert('varchar(10)' , d)";
    QTest::newRow("convert int") << "convert(int, '5')"
                                 << "convert('int', '5')";
    QTest::newRow("two in one") << "select datediff(dd,a,b), convert(char,c,100) from t"
                                << "select datediff('dd',a,b), convert('char',c,100) from t";
    QTest::newRow("inside a literal") << "select 'datediff(mm,x,y)' from t"
                                      << "select 'datediff(mm,x,y)' from t";
    QTest::newRow("literal with quote") << "select 'it''s convert(char,x)' , datediff(m,a,b)"
                                        << "select 'it''s convert(char,x)' , datediff('m',a,b)";
    QTest::newRow("bracketed name") << "select [datediff(mm,] from t"
                                    << "select [datediff(mm,] from t";
    QTest::newRow("quoted name") << "select \"convert(char,\" from t"
                                 << "select \"convert(char,\" from t";
    QTest::newRow("line comment") << "-- datediff(mm,a,b)\nselect 1"
                                  << "-- datediff(mm,a,b)\nselect 1";
    QTest::newRow("block comment") << "/* convert(int,x) */ select 1"
                                   << "/* convert(int,x) */ select 1";
    QTest::newRow("already quoted") << "datediff('mm',a,b)"
                                    << "datediff('mm',a,b)";
    QTest::newRow("other function") << "mydatediff(mm,a,b)"
                                    << "mydatediff(mm,a,b)";
    QTest::newRow("column, not keyword") << "datediff(mm) + convert(x)"
                                         << "datediff(mm) + convert(x)";
    QTest::newRow("no change") << "SELECT distinct idno from Certification where type=0 order by idno"
                               << "SELECT distinct idno from Certification where type=0 order by idno";
}

void TestSqliteCompat::rewrite() {
    QFETCH(QString, tsql);
    QFETCH(QString, sqlite);
    QCOMPARE(pindle::rewriteTsql(tsql), sqlite);
}

void TestSqliteCompat::statements_data() {
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("expected"); // the value read as text; "<null>" for NULL

    // datediff counts the boundaries crossed, as SQL Server does.
    QTest::newRow("year boundary") << "datediff(yy,'12/31/2000','1/1/2001')"
                                   << "1";
    QTest::newRow("year, same year") << "datediff(year,'1/1/2000','12/31/2000')"
                                     << "0";
    QTest::newRow("yyyy") << "datediff(yyyy,'2000-06-30','2010-01-01')"
                          << "10";
    QTest::newRow("month boundary") << "datediff(mm,'1/31/2000','2/1/2000')"
                                    << "1";
    QTest::newRow("month, same month") << "datediff(month,'2/1/2000','2/29/2000')"
                                       << "0";
    QTest::newRow("month backwards") << "datediff(m,'3/1/2000','1/31/2000')"
                                     << "-2";
    QTest::newRow("day over leap day") << "datediff(dd,'2/28/2000','3/1/2000')"
                                       << "2";
    QTest::newRow("day boundary at midnight") << "datediff(day,'2000-01-01 23:59','2000-01-02 00:01')"
                                              << "1";
    QTest::newRow("day, mixed forms") << "datediff(d,'2000-01-01','1/11/2000')"
                                      << "10";
    QTest::newRow("day, style 100 form") << "datediff(dd,'Dec 31 1999 11:30PM','1/1/2000')"
                                         << "1";
    QTest::newRow("NULL date") << "datediff(mm,NULL,'1/1/2000')"
                               << "<null>";
    QTest::newRow("age in months")
        << "(select datediff(mm,birthdate,'2026-12-17') from Subjects where SubjectId = 1)"
        << "322";

    QTest::newRow("getdate form")
        << "length(GetDate()) || substr(getdate(), 5, 1) || substr(GETDATE(), 14, 1)"
        << "19-:";
    QTest::newRow("getdate is local now")
        << "abs(strftime('%s', GetDate()) - strftime('%s', 'now', 'localtime')) <= 2"
        << "1";

    QTest::newRow("style 101") << "CONVERT(char, '2026-12-17', 101)"
                               << "12/17/2026";
    QTest::newRow("style 101 from M/D/YYYY") << "convert(varchar(10), '1/2/2003', 101)"
                                             << "01/02/2003";
    QTest::newRow("style 100 afternoon") << "CONVERT(Char, '2026-12-17 18:21:00', 100)"
                                         << "Dec 17 2026  6:21PM";
    QTest::newRow("style 100 midnight") << "convert(char, '2026-01-05', 100)"
                                        << "Jan  5 2026 12:00AM";
    QTest::newRow("style 100 noon") << "convert(char, '2026-01-05 12:00', 100)"
                                    << "Jan  5 2026 12:00PM";
    QTest::newRow("style on a non-date text") << "convert(char, 'plain', 101)"
                                              << "plain";
    QTest::newRow("char without style") << "convert(char, 'plain')"
                                        << "plain";
    QTest::newRow("varchar(3) cuts") << "convert(varchar(3), 12345)"
                                     << "123";
    QTest::newRow("int from text") << "convert(int, ' 42 ') + 1"
                                   << "43";
    QTest::newRow("int from real") << "convert(int, 2.9)"
                                   << "2";
    QTest::newRow("float from text") << "convert(float, '2.5') * 2"
                                     << "5";
    QTest::newRow("datetime from text") << "convert(datetime, '12/17/2026 6:21 PM')"
                                        << "2026-12-17 18:21:00";
    QTest::newRow("date drops time") << "convert(date, '12/17/2026 6:21 PM')"
                                     << "2026-12-17";
    QTest::newRow("convert NULL") << "convert(int, NULL)"
                                  << "<null>";

    QTest::newRow("iso M/D/YYYY") << "tdate_iso('1/2/2003')"
                                  << "2003-01-02";
    QTest::newRow("iso MM/DD/YYYY") << "tdate_iso('01/02/2003')"
                                    << "2003-01-02";
    QTest::newRow("iso YYYY-MM-DD") << "tdate_iso('2003-01-02')"
                                    << "2003-01-02";
    QTest::newRow("iso YYYY-MM-DD HH:MM") << "tdate_iso('2003-01-02 07:08')"
                                          << "2003-01-02 07:08:00";
    QTest::newRow("iso YYYY-MM-DD HH:MM:SS") << "tdate_iso('2003-01-02 07:08:09')"
                                             << "2003-01-02 07:08:09";
    QTest::newRow("iso h:mm PM") << "tdate_iso('1/2/2003 6:21 PM')"
                                 << "2003-01-02 18:21:00";
    QTest::newRow("iso 12:05 AM") << "tdate_iso('1/2/2003 12:05 AM')"
                                  << "2003-01-02 00:05:00";
    QTest::newRow("iso 0:05 AM") << "tdate_iso('1/2/2003 0:05 AM')"
                                 << "2003-01-02 00:05:00";
    QTest::newRow("iso 12:30 pm") << "tdate_iso('1/2/2003 12:30 pm')"
                                  << "2003-01-02 12:30:00";
    QTest::newRow("iso HH:MM:SS") << "tdate_iso('1/2/2003 23:59:58')"
                                  << "2003-01-02 23:59:58";
    QTest::newRow("iso style 100") << "tdate_iso('Dec 17 2026  6:21PM')"
                                   << "2026-12-17 18:21:00";
    QTest::newRow("iso blanks around") << "tdate_iso('  1/2/2003  ')"
                                       << "2003-01-02";
    QTest::newRow("iso leap day") << "tdate_iso('2/29/2000')"
                                  << "2000-02-29";
    QTest::newRow("iso NULL") << "tdate_iso(NULL)"
                              << "<null>";

    // group_min_counts: the smallest value per key within each group, then
    // how many groups had each key and smallest value.
    const auto groupMin = [](const char* args, const char* rows) {
        return QStringLiteral("(select group_min_counts(%1) from (values %2))")
            .arg(QLatin1String(args), QLatin1String(rows));
    };
    QTest::newRow("group minimum, one key")
        << groupMin("column1, column2, column3", "(1, 30, 4), (1, 20, 4), (1, 7, 5), (2, 20, 4), (3, 25, 4)")
        << "[[4,20,2],[4,25,1],[5,7,1]]";
    QTest::newRow("group minimum, three keys")
        << groupMin("column1, column2, column3, column4, column5",
                    "(9, 5, 1, 0, 7), (9, 3, 1, 0, 7), (9, 8, 1, 1, 7), (4, 3, 1, 0, 7), (4, 2, 2, 0, 7)")
        << "[[1,0,7,3,2],[1,1,7,8,1],[2,0,7,2,1]]";
    QTest::newRow("group minimum, negative numbers")
        << groupMin("column1, column2, column3", "(-1, -5, -2), (-1, 4, -2), (0, -5, -2)") << "[[-2,-5,2]]";
    QTest::newRow("group minimum, NULL rows count for nothing")
        << groupMin("column1, column2, column3",
                    "(1, NULL, 4), (1, 9, 4), (NULL, 1, 4), (2, 5, NULL), (3, NULL, NULL)")
        << "[[4,9,1]]";
    QTest::newRow("group minimum, no rows") << "(select group_min_counts(1, 2, 3) where 0)"
                                            << "[]";
    QTest::newRow("login") << "suser_sname()"
                           << "Investigator";
    QTest::newRow("rewrite leaves literals") << "'datediff(mm,'"
                                             << "datediff(mm,";
}

void TestSqliteCompat::statements() {
    QFETCH(QString, expression);
    QFETCH(QString, expected);
    m_fx->reports.clear();
    const QByteArray sql = QStringLiteral("select coalesce(%1, '<null>') as v").arg(expression).toUtf8();
    QCOMPARE(m_core.RunTextQuery(sql.constData()), 1);
    QCOMPARE(m_core.GetStringField("v"), expected);
    QCOMPARE(m_fx->reports, QStringList());
}

void TestSqliteCompat::failingStatements_data() {
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("message");

    const QString date =
        QStringLiteral("Conversion failed when converting date and/or time from character string.");
    QTest::newRow("datediff of text") << "datediff(mm,'abc','1/1/2000')" << date;
    QTest::newRow("datediff unknown part") << "datediff(xx,'1/1/2000','1/1/2001')"
                                           << "'xx' is not a recognized datediff option.";
    QTest::newRow("int of text")
        << "convert(int,'abc')"
        << "Conversion failed when converting the varchar value 'abc' to data type int.";
    QTest::newRow("float of text") << "convert(float,'x1')"
                                   << "Error converting data type varchar to float.";
    QTest::newRow("unknown style")
        << "convert(char,'2026-12-17',999)"
        << "999 is not a valid style number when converting from datetime to a character "
           "string.";
    QTest::newRow("unknown type") << "convert(widget,'1')"
                                  << "Type widget is not a defined system type.";
    QTest::newRow("no 30th of February") << "tdate_iso('2/30/2001')" << date;
    QTest::newRow("month 13") << "tdate_iso('13/1/2000')" << date;
    QTest::newRow("two-digit year") << "tdate_iso('1/1/00')" << date;
    QTest::newRow("word") << "tdate_iso('hello')" << date;
    QTest::newRow("empty") << "tdate_iso('')" << date;
    QTest::newRow("hour 13 PM") << "tdate_iso('1/1/2000 13:00 PM')" << date;
    QTest::newRow("minute 60") << "tdate_iso('2000-01-01 10:60')" << date;
    QTest::newRow("trailing junk") << "tdate_iso('2000-01-01x')" << date;
    QTest::newRow("group coming back") << "(select group_min_counts(column1, column2, column3) from (values "
                                          "(1, 5, 4), (2, 5, 4), (1, 3, 4)))"
                                       << "group_min_counts(): the rows of a group must arrive together";
    QTest::newRow("group minimum of text")
        << "(select group_min_counts(column1, column2, column3) from (values (1, '5', 4)))"
        << "group_min_counts(): integers only";
    QTest::newRow("group minimum of a fraction")
        << "(select group_min_counts(column1, column2, column3) from (values (1, 5, 4.5)))"
        << "group_min_counts(): integers only";
}

void TestSqliteCompat::failingStatements() {
    QFETCH(QString, expression);
    QFETCH(QString, message);
    m_fx->reports.clear();
    QCOMPARE(m_core.RunTextQuery(QStringLiteral("select %1 as v").arg(expression).toUtf8().constData()), 0);
    QCOMPARE(m_fx->reports.size(), 2);
    QCOMPARE(m_fx->reports[0], QStringLiteral("Error number: 1\t%1\n").arg(message));
}

void TestSqliteCompat::tdateOrdersChronologically() {
    m_fx->reports.clear();
    QCOMPARE(m_core.RunTextQuery("select d from TDates order by d"), 1);
    QStringList order;
    for (; m_core.IsEOF() == 0; m_core.MoveNext())
        order.append(m_core.GetStringField("d"));
    // Read back through a DATE column, every form reads as MM/DD/YYYY[ time].
    QCOMPARE(order, QStringList({"", "12/17/1999 6:00:00 PM", "12/31/1999 11:00:00 PM",
                                 "12/31/1999 11:30:00 PM", "01/01/2000", "03/04/2001"}));

    QCOMPARE(m_core.RunTextQuery("select count(*) as n from TDates where d > '1/1/2000'"), 1);
    QCOMPARE(m_core.GetIntField("n"), 1);
    QCOMPARE(m_core.RunTextQuery("select count(*) as n from TDates where d = '2000-01-01'"), 1);
    QCOMPARE(m_core.GetIntField("n"), 1);
    QCOMPARE(
        m_core.RunTextQuery("select count(*) as n from TDates where d between '12/17/1999' and 'Dec 31 1999 "
                            "11:00PM'"),
        1);
    QCOMPARE(m_core.GetIntField("n"), 2);
    // A text that is no date sorts after every date.
    QCOMPARE(
        m_core.RunTextQuery("select group_concat(x, '|') as v from (select column1 as x from (values('zzz'), "
                            "('1/1/1990'), ('aaa'), ('1989-12-31')) order by x collate TDATE)"),
        1);
    QCOMPARE(m_core.GetStringField("v"), QStringLiteral("1989-12-31|1/1/1990|aaa|zzz"));
    QCOMPARE(m_fx->reports, QStringList());
}

void TestSqliteCompat::passwordHashes() {
    const QString secret = QUuid::createUuid().toString();
    const QString hash = pindle::hashPassword(secret);
    QVERIFY(hash.startsWith(QLatin1String("$argon2id$")));
    QVERIFY(pindle::verifyPassword(hash, secret));
    QVERIFY(!pindle::verifyPassword(hash, secret.toUpper()));
    QVERIFY(!pindle::verifyPassword(hash, QString()));
    QVERIFY(!pindle::verifyPassword(QString(), secret));
    QVERIFY(!pindle::verifyPassword(QStringLiteral("not a hash"), secret));
    // Salted: the same password never hashes the same way twice.
    QVERIFY(pindle::hashPassword(secret) != hash);
}

QTEST_GUILESS_MAIN(TestSqliteCompat)
#include "tst_SqliteCompat.moc"
