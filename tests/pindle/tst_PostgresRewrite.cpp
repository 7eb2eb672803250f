// The rewrite of the program's T-SQL statements for a PostgreSQL registry:
// only what PostgreSQL cannot parse changes.
#include "pindle/PostgresServer.h"

#include <QtTest>

class TestPostgresRewrite : public QObject {
    Q_OBJECT

private slots:
    void rewrite_data();
    void rewrite();
};

void TestPostgresRewrite::rewrite_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");
    QTest::newRow("datediff part") << "select datediff(mm,birthdate,GetDate())as age"
                                   << "select datediff('mm',birthdate,GetDate())as age";
    QTest::newRow("convert type") << "SELECT CONVERT(Char, calldate, 101) as cdate"
                                  << "SELECT CONVERT('Char', calldate, 101) as cdate";
    QTest::newRow("convert sized type") << "convert(varchar(10), s.Birthdate, 101)"
                                        << "convert('varchar(10)', s.Birthdate, 101)";
    QTest::newRow("bracketed name") << "SELECT Info.[Date] FROM Info"
                                    << "SELECT Info.\"date\" FROM Info";
    QTest::newRow("bracketed name with a blank") << "select [My Col] from t"
                                                 << "select \"my col\" from t";
    QTest::newRow("quote inside brackets") << "select [a\"b] from t"
                                           << "select \"a\"\"b\" from t";
    QTest::newRow("brackets in a literal stay") << "where x = '[Date]'"
                                                << "where x = '[Date]'";
    QTest::newRow("doubled quote in a literal") << "where x = 'O''[B]rien' and [y] = 1"
                                                << "where x = 'O''[B]rien' and \"y\" = 1";
    QTest::newRow("quoted name stays") << "select \"[x]\" from t"
                                       << "select \"[x]\" from t";
    QTest::newRow("comment stays") << "select 1 -- [x]\nfrom [t]"
                                   << "select 1 -- [x]\nfrom \"t\"";
    QTest::newRow("date literal stays") << "BirthDate between '1/1/1900' and '12/31/1950'"
                                        << "BirthDate between '1/1/1900' and '12/31/1950'";
    QTest::newRow("parameters stay") << "where irb = ? order by title"
                                     << "where irb = ? order by title";
    QTest::newRow("unclosed bracket") << "select [x"
                                      << "select [x";
}

void TestPostgresRewrite::rewrite() {
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    QCOMPARE(pindle::rewriteTsqlForPostgres(sql), expected);
}

QTEST_GUILESS_MAIN(TestPostgresRewrite)
#include "tst_PostgresRewrite.moc"
