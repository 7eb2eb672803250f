// MyADO's ODBC back end through the real unixODBC driver manager, with the
// SQLite ODBC driver standing in for SQL Server; and the connection string.

#include "pindle/MyADO.h"
#include "pindle/SqlServerEncryption.h"

#include <QDir>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

class TestMyADOOdbc : public QObject {
    Q_OBJECT

private slots:
    void sqlServerConnectionsAreEncrypted_data();
    void sqlServerConnectionsAreEncrypted();
    void initTestCase();
    void init();
    void cleanup();

    void connectionString_data();
    void connectionString();

    void readsColumns_data();
    void readsColumns();
    void parametersAndWrites();
    void failedStatementIsReported();
    void procedureCallFailureIsReported();
    void unknownDriverFailsQuietly();
    void pendingRowsAreClosedBeforeTheNextStatement();
    void batchOnOdbcSource();
    void remainingRowsAreNotCountedByFetching();

private:
    bool connect(MyADO& ado);

    QTemporaryDir m_settingsDir;
    QTemporaryDir m_dataDir;
    QString m_file;
    QStringList m_reports;
};

void TestMyADOOdbc::initTestCase() {
    QVERIFY(m_settingsDir.isValid() && m_dataDir.isValid());
    QCoreApplication::setOrganizationName(QStringLiteral("PindleTests"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_MyADOOdbc"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsDir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());

    m_file = QDir(m_dataDir.path()).filePath(QStringLiteral("odbc.sqlite"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("setup"));
        db.setDatabaseName(m_file);
        QVERIFY(db.open());
        QSqlQuery q(db);
        for (const char* sql :
             {"CREATE TABLE People(Id INTEGER PRIMARY KEY, Name VARCHAR(30), Nick VARCHAR(30), Born DATE, "
              "Visit TIMESTAMP, Score DOUBLE, Age INTEGER)",
              "INSERT INTO People VALUES(1, 'Smith   ', '  Al', '2000-02-29', '2026-12-17 18:21:00', 1.5, "
              "26)",
              "INSERT INTO People VALUES(2, 'Jones', NULL, '1900-01-01', '2026-12-17 00:00:00', NULL, NULL)",
              "INSERT INTO People VALUES(3, 'Brown', '01/01/1900  ', NULL, NULL, 2.5, 7)"})
            QVERIFY2(q.exec(QString::fromLatin1(sql)), sql);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("setup"));
}

void TestMyADOOdbc::init() {
    QSettings().setValue(QStringLiteral("odbc/driver"), QStringLiteral("SQLite3"));
    m_reports.clear();
    MyADO::setErrorSink([this](const QString& text) { m_reports.append(text); });
}

void TestMyADOOdbc::cleanup() {
    MyADO::setErrorSink(nullptr);
}

bool TestMyADOOdbc::connect(MyADO& ado) {
    // Not a path: the server text picks the ODBC back end. The SQLite driver
    // ignores server, uid and pwd and opens the file named by database.
    return ado.SetDataSource("registry-server", "investigator", "unused", m_file.toUtf8().constData()) == 1;
}

void TestMyADOOdbc::connectionString_data() {
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain") << "ODBC Driver 18 for SQL Server"
                           << "srv"
                           << "u"
                           << "p"
                           << "Core"
                           << "driver={ODBC Driver 18 for SQL Server}; server=srv;uid=u;pwd=p;database=Core";
    QTest::newRow("named instance") << "FreeTDS"
                                    << "HOST\\SQLEXPRESS"
                                    << "u"
                                    << "p"
                                    << "Aud"
                                    << "driver={FreeTDS}; server=HOST\\SQLEXPRESS;uid=u;pwd=p;database=Aud";
    QTest::newRow("semicolon") << "D"
                               << "s"
                               << "u"
                               << "a;b"
                               << "Core"
                               << "driver={D}; server=s;uid=u;pwd={a;b};database=Core";
    QTest::newRow("closing brace doubled") << "D"
                                           << "s"
                                           << "u"
                                           << "a}b"
                                           << "Core"
                                           << "driver={D}; server=s;uid=u;pwd={a}}b};database=Core";
    QTest::newRow("opening brace") << "D"
                                   << "s"
                                   << "u"
                                   << "{x"
                                   << "Core"
                                   << "driver={D}; server=s;uid=u;pwd={{x};database=Core";
    QTest::newRow("injection attempt") << "D"
                                       << "s"
                                       << "u;database=master"
                                       << "p"
                                       << "Core"
                                       << "driver={D}; server=s;uid={u;database=master};pwd=p;database=Core";
    QTest::newRow("equals sign as it is") << "D"
                                          << "s"
                                          << "u"
                                          << "a=b"
                                          << "Core"
                                          << "driver={D}; server=s;uid=u;pwd=a=b;database=Core";
    QTest::newRow("blanks at the ends") << "D"
                                        << "s"
                                        << "u"
                                        << " p "
                                        << "Core"
                                        << "driver={D}; server=s;uid=u;pwd={ p };database=Core";
    QTest::newRow("empty values") << "D"
                                  << ""
                                  << ""
                                  << ""
                                  << ""
                                  << "driver={D}; server=;uid=;pwd=;database=";
    QTest::newRow("brace in driver name") << "A}B"
                                          << "s"
                                          << "u"
                                          << "p"
                                          << "d"
                                          << "driver={A}}B}; server=s;uid=u;pwd=p;database=d";
}

void TestMyADOOdbc::connectionString() {
    QFETCH(QString, driver);
    QFETCH(QString, server);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, database);
    QFETCH(QString, expected);
    QCOMPARE(MyADO::odbcConnectionString(driver, server, user, password, database), expected);
}

void TestMyADOOdbc::readsColumns_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number");

    QTest::newRow("trailing blanks trimmed") << 1 << "Name"
                                             << "Smith" << -2;
    QTest::newRow("leading blanks kept") << 1 << "nick"
                                         << "  Al" << -2;
    QTest::newRow("NULL text") << 2 << "Nick"
                               << "" << -2;
    QTest::newRow("placeholder text") << 3 << "Nick"
                                      << "" << -2;
    QTest::newRow("date") << 1 << "Born"
                          << "02/29/2000" << -2;
    QTest::newRow("date 1900-01-01") << 2 << "BORN"
                                     << "" << -2;
    QTest::newRow("datetime with time") << 1 << "Visit"
                                        << "12/17/2026 6:21:00 PM" << -2;
    QTest::newRow("datetime at midnight") << 2 << "Visit"
                                          << "12/17/2026" << -2;
    QTest::newRow("integer") << 1 << "Age"
                             << "26" << 26;
    QTest::newRow("NULL integer") << 2 << "Age"
                                  << "" << -1;
    QTest::newRow("real rounds half to even") << 3 << "Score"
                                              << "2.5" << 2;
}

void TestMyADOOdbc::readsColumns() {
    QFETCH(int, id);
    QFETCH(QString, column);
    QFETCH(QString, text);
    QFETCH(int, number);
    MyADO ado;
    QVERIFY(connect(ado));
    QCOMPARE(
        ado.RunTextQuery(QStringLiteral("select * from People where Id = %1").arg(id).toUtf8().constData()),
        1);
    QCOMPARE(ado.IsEOF(), 0);
    const QByteArray name = column.toUtf8();
    QCOMPARE(ado.GetStringField(name.constData()), text);
    if (number != -2)
        QCOMPARE(ado.GetIntField(name.constData()), number);
    QCOMPARE(m_reports, QStringList());
    ado.MoveNext();
    QCOMPARE(ado.IsEOF(), -1);
    ado.Close();
}

void TestMyADOOdbc::parametersAndWrites() {
    MyADO ado;
    QVERIFY(connect(ado));
    ado.BindIntParam(QStringLiteral("@id"), 10);
    ado.BindStringParam(QStringLiteral("@name"), QStringLiteral("O'Hara"));
    ado.BindFloatParam(QStringLiteral("@score"), 0.75f);
    QCOMPARE(ado.RunTextQuery("insert into People(Id, Name, Score) values(?, ?, ?)"), 1);
    QCOMPARE(ado.IsEOF(), -1);
    ado.RemoveParams();

    ado.BindStringParam(QStringLiteral("@name"), QStringLiteral("O'Hara"));
    QCOMPARE(ado.RunTextQuery("select Id, Name, Score from People where Name = ?"), 1);
    QCOMPARE(ado.GetIntField("id"), 10);
    QCOMPARE(ado.GetStringField("name"), QStringLiteral("O'Hara"));
    QCOMPARE(ado.GetFloatField("score"), 0.75f);
    ado.RemoveParams();

    QCOMPARE(ado.RunTextQuery("delete from People where Id = 10"), 1);
    QCOMPARE(ado.RunTextQuery("select count(*) as n from People"), 1);
    QCOMPARE(ado.GetIntField("n"), 3);
    QCOMPARE(m_reports, QStringList());
    ado.Close();
}

void TestMyADOOdbc::failedStatementIsReported() {
    MyADO ado;
    QVERIFY(connect(ado));
    QCOMPARE(ado.RunTextQuery("select Id from People order by Id"), 1);
    QCOMPARE(ado.RunTextQuery("select Id from NoSuchTable"), 0);
    QCOMPARE(m_reports.size(), 2);
    QVERIFY2(m_reports[0].startsWith(QLatin1String("Error number: ")) &&
                 m_reports[0].contains(QLatin1String("no such table")),
             qPrintable(m_reports[0]));
    QVERIFY2(
        m_reports[1].startsWith(QLatin1String("Error\nCode = 80040e14\nIDispatch error #3092Pindle ODBC")),
        qPrintable(m_reports[1]));
    // The previous rows stay current.
    QCOMPARE(ado.GetIntField("Id"), 1);
    ado.MoveNext();
    QCOMPARE(ado.GetIntField("Id"), 2);
    ado.Close();
}

void TestMyADOOdbc::procedureCallFailureIsReported() {
    MyADO ado;
    QVERIFY(connect(ado));
    ado.BindIntParam(QStringLiteral("@subjectid"), 1);
    // The SQLite driver knows no procedures: the call fails on the server side.
    QCOMPARE(ado.RunStoredProcedure("uspLoadSubjectbyId"), 0);
    QCOMPARE(m_reports.size(), 2);
    // A name that is no identifier never reaches the server.
    m_reports.clear();
    QCOMPARE(ado.RunStoredProcedure("x(1)}; drop table People; --"), 0);
    QCOMPARE(m_reports.size(), 2);
    QVERIFY(m_reports[0].contains(QLatin1String("Could not find stored procedure")));
    ado.RemoveParams();
    QCOMPARE(ado.RunTextQuery("select count(*) as n from People"), 1);
    QCOMPARE(ado.GetIntField("n"), 3);
    ado.Close();
}

void TestMyADOOdbc::unknownDriverFailsQuietly() {
    QSettings().setValue(QStringLiteral("odbc/driver"),
                         QStringLiteral("No Such Driver %1").arg(QUuid::createUuid().toString()));
    MyADO ado;
    QVERIFY(!connect(ado));
    QCOMPARE(ado.IsConnected(), 0);
    QCOMPARE(ado.RunTextQuery("select 1"), 0);
    QCOMPARE(m_reports, QStringList());
}

void TestMyADOOdbc::pendingRowsAreClosedBeforeTheNextStatement() {
    // A server without multiple active result sets refuses a statement while
    // another's rows are pending: the rows are read to their end and the first
    // statement closed before the second one is sent.
    MyADO ado;
    QVERIFY(connect(ado));
    QStringList events;
    MyADO::setStatementTrace([&events](const char* event) { events.append(QString::fromLatin1(event)); });
    QCOMPARE(ado.RunTextQuery("select Id, Name from People order by Id"), 1);
    QCOMPARE(ado.GetIntField("Id"), 1);
    ado.MoveNext();
    QCOMPARE(ado.RunTextQuery("select count(*) as n from People"), 1);
    QCOMPARE(ado.GetIntField("n"), 3);
    ado.MoveNext();
    // Read to its end: nothing is pending, nothing to close before the next one.
    QCOMPARE(ado.RunTextQuery("select Name from People where Id = 3"), 1);
    MyADO::setStatementTrace(nullptr);
    QCOMPARE(events, (QStringList{"run", "settle", "run", "run"}));

    // A failed statement leaves the settled rows of the previous one readable.
    QCOMPARE(ado.RunTextQuery("select Id from People order by Id"), 1);
    ado.MoveNext();
    QCOMPARE(ado.RunTextQuery("select * from NoSuchTable"), 0);
    QCOMPARE(ado.GetIntField("Id"), 2);
    ado.MoveNext();
    QCOMPARE(ado.GetIntField("Id"), 3);
    ado.MoveNext();
    QCOMPARE(ado.IsEOF(), -1);
    ado.Close();
}

void TestMyADOOdbc::batchOnOdbcSource() {
    // A source that is no database server takes the calls one by one; the
    // outcome is the same as on a server. Its texts stand in for procedure
    // names here: the SQLite driver has no procedures, so each call fails.
    MyADO ado;
    QVERIFY(connect(ado));
    QCOMPARE(ado.RunTextQuery("select 'before' as v"), 1);
    ado.BindIntParam(QStringLiteral("@id"), 1);
    ado.addBatchCall("uspMissing");
    ado.addBatchCall("bad name;drop table People");
    QCOMPARE(ado.runBatch(), 0);
    QCOMPARE(m_reports.size(), 2);
    QVERIFY2(m_reports[0].contains(QStringLiteral("Call 1 of 2 (uspMissing)")), qPrintable(m_reports[0]));
    QVERIFY2(m_reports[1].contains(QStringLiteral("Call 2 of 2 (bad name;drop table People)")) &&
                 m_reports[1].contains(QStringLiteral("Could not find stored procedure")),
             qPrintable(m_reports[1]));
    QVERIFY(!ado.selectBatchResult(0));
    QCOMPARE(ado.GetStringField("v"), QStringLiteral("before"));
    QCOMPARE(ado.RunTextQuery("select count(*) as n from People"), 1);
    QCOMPARE(ado.GetIntField("n"), 3);
    ado.Close();
}

void TestMyADOOdbc::remainingRowsAreNotCountedByFetching() {
    // Counting a server's pending rows would fetch them over the network: the
    // number is "not known", and the caller asks the server to count instead.
    MyADO ado;
    QVERIFY(connect(ado));
    QCOMPARE(ado.RunTextQuery("select Id from People order by Id"), 1);
    QCOMPARE(ado.countRemainingRows(), qint64(-1));
}

void TestMyADOOdbc::sqlServerConnectionsAreEncrypted_data() {
    QTest::addColumn<QString>("encrypt"); // the settings; empty: not set
    QTest::addColumn<QString>("trust");
    QTest::addColumn<QString>("options");
    QTest::newRow("default: encrypted, certificate checked") << ""
                                                             << ""
                                                             << ";Encrypt=yes;TrustServerCertificate=no";
    QTest::newRow("a site with its own certificate") << "yes"
                                                     << "Yes"
                                                     << ";Encrypt=yes;TrustServerCertificate=yes";
    QTest::newRow("strict") << "Strict"
                            << ""
                            << ";Encrypt=strict;TrustServerCertificate=no";
    QTest::newRow("turned off") << "no"
                                << "no"
                                << ";Encrypt=no;TrustServerCertificate=no";
    QTest::newRow("unknown values count as unset") << "maybe;Server=evil"
                                                   << "always"
                                                   << ";Encrypt=yes;TrustServerCertificate=no";
}

void TestMyADOOdbc::sqlServerConnectionsAreEncrypted() {
    QFETCH(QString, encrypt);
    QFETCH(QString, trust);
    QSettings settings;
    for (const auto& [key, value] :
         {std::pair{"odbc/encrypt", encrypt}, {"odbc/trustServerCertificate", trust}}) {
        if (value.isEmpty())
            settings.remove(key);
        else
            settings.setValue(key, value);
    }
    settings.sync();
    QTEST(pindle::sqlServerEncryptionOptions(), "options");
    settings.remove("odbc/encrypt");
    settings.remove("odbc/trustServerCertificate");
}

QTEST_GUILESS_MAIN(TestMyADOOdbc)
#include "tst_MyADOOdbc.moc"
