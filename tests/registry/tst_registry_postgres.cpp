// A PostgreSQL registry server made by the registry tool: logging in through
// ODBC, bad server texts and logins, the investigator's least rights, the
// password change, a connection that the server drops, and creating a registry
// in a database that is not empty.
#include "RegistryTestSupport.h"
#include "support/PgTestServer.h"
#include "support/TestRegistry.h"

#include "pindle/MyADO.h"
#include "pindle/PostgresServer.h"
#include "registry/PostgresRegistry.h"

#include <QProcess>
#include <QtTest>

namespace {

int login(MyADO& ado, const QString& server, const QString& user, const QString& password,
          const char* database = "Core") {
    return ado.SetDataSource(server.toUtf8().constData(), user.toUtf8().constData(),
                             password.toUtf8().constData(), database);
}

} // namespace

class TestRegistryPostgres : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void serverTexts_data();
    void serverTexts();
    void loginAndPerson();
    void badLogins_data();
    void badLogins();
    void investigatorHasLeastRights_data();
    void investigatorHasLeastRights();
    void auditTrailOnlyThroughItsProcedure();
    void passwordChange();
    void passwordChangeSendsNoPassword();
    void textWithNulIsRefusedOnBothBackEnds();
    void procedureLookUpAnswersOnlyWhatItKnows();
    void noAnswerAfterTheLoginIsNoMissingRegistry();
    void droppedConnectionFailsThenLogsInAgain();
    void createRefusesANonEmptyDatabase();
    void toolListsTheProcedures();
    void scramVerifierMatchesTheServer();
    void datediffCountsBoundaries_data();
    void datediffCountsBoundaries();

private:
    ErrorRecorder* m_errors = nullptr;
    QString m_database;
};

void TestRegistryPostgres::initTestCase() {
    m_errors = new ErrorRecorder;
    m_database = PgTestServer::shared().registry();
}

void TestRegistryPostgres::init() {
    m_errors->take();
}

void TestRegistryPostgres::serverTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("database");
    QTest::newRow("host and database") << "postgresql://db.example/registry" << true << ""
                                       << "db.example" << 5432 << "registry";
    QTest::newRow("port") << "postgresql://127.0.0.1:6543/reg" << true << ""
                          << "127.0.0.1" << 6543 << "reg";
    QTest::newRow("administrator") << "PostgreSQL://admin@host:1/reg" << true << "admin"
                                   << "host" << 1 << "reg";
    QTest::newRow("IPv6") << "postgresql://[::1]:5433/reg" << true << ""
                          << "::1" << 5433 << "reg";
    QTest::newRow("no database") << "postgresql://host:5432/" << false << ""
                                 << "" << 0 << "";
    QTest::newRow("port too large") << "postgresql://host:70000/reg" << false << ""
                                    << "" << 0 << "";
    QTest::newRow("option smuggled in") << "postgresql://host;sslmode=disable/reg" << false << ""
                                        << "" << 0 << "";
    QTest::newRow("path") << "postgresql://host/reg/other" << false << ""
                          << "" << 0 << "";
}

void TestRegistryPostgres::serverTexts() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    pindle::PostgresServer server;
    QString error;
    QCOMPARE(pindle::PostgresServer::parse(text, &server, &error), valid);
    QCOMPARE(error.isEmpty(), valid);
    if (!valid)
        return;
    QTEST(server.user, "user");
    QTEST(server.host, "host");
    QTEST(server.port, "port");
    QTEST(server.database, "database");
    const QString connection = server.connectionString("u;x", "p}w");
    QVERIFY2(connection.contains(";server=" + server.host + ";uid={u;x};pwd={p}}w};database="),
             qPrintable(connection));
    QVERIFY2(connection.endsWith(QStringLiteral(";port=%1;sslmode=prefer").arg(server.port)),
             qPrintable(connection));
}

void TestRegistryPostgres::loginAndPerson() {
    MyADO core;
    QVERIFY(PgTestServer::shared().connect(core, m_database));
    core.BindStringParam("@name", TestRegistry::user());
    QVERIFY(core.RunStoredProcedure("uspLoadPersbyUsername"));
    core.RemoveParams();
    QVERIFY(!core.IsEOF());
    QVERIFY(core.GetIntField("PersId") > 0);
    QCOMPARE(core.GetStringField("Irb"), TestRegistry::irb());
    // "Aud" is the legacy schema of the same database.
    MyADO aud;
    QVERIFY(PgTestServer::shared().connect(aud, m_database, "Aud"));
    QVERIFY(lookupInt(aud, "select count(*) as v from Info") > 0);
    QVERIFY(m_errors->take().isEmpty());
}

void TestRegistryPostgres::badLogins_data() {
    PgTestServer& server = PgTestServer::shared();
    const QString empty = server.createDatabase();
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("database");
    const QString good = server.serverText(m_database);
    QTest::newRow("wrong password") << good << TestRegistry::user() << "not-the-password"
                                    << "Core";
    QTest::newRow("unknown login") << good << "nobody" << TestRegistry::password() << "Core";
    QTest::newRow("wrong port") << QStringLiteral("postgresql://%1:%2/%3")
                                       .arg(server.host())
                                       .arg(server.port() == 65535 ? 65534 : server.port() + 1)
                                       .arg(m_database)
                                << TestRegistry::user() << TestRegistry::password() << "Core";
    QTest::newRow("unreachable host") << "postgresql://no-such-host.invalid/" + m_database
                                      << TestRegistry::user() << TestRegistry::password() << "Core";
    QTest::newRow("missing database") << server.serverText("no_such_database") << TestRegistry::user()
                                      << TestRegistry::password() << "Core";
    QTest::newRow("database without the registry")
        << server.serverText(empty) << TestRegistry::user() << TestRegistry::password() << "Core";
    QTest::newRow("schema that is not there")
        << good << TestRegistry::user() << TestRegistry::password() << "Nothing";
    QTest::newRow("schema that is no name")
        << good << TestRegistry::user() << TestRegistry::password() << "core; drop";
}

void TestRegistryPostgres::badLogins() {
    QFETCH(QString, server);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, database);
    MyADO ado;
    QCOMPARE(login(ado, server, user, password, database.toUtf8().constData()), 0);
    QCOMPARE(ado.IsConnected(), 0);
    // A first attempt reports nothing itself: the login dialog says "Login Failed!".
    QCOMPARE(m_errors->take(), QStringList());
    // The same object logs in afterwards.
    QVERIFY(PgTestServer::shared().connect(ado, m_database));
}

void TestRegistryPostgres::investigatorHasLeastRights_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("read subjects") << "select count(*) as v from Subjects" << true;
    QTest::newRow("read the call log") << "select count(*) as v from CallLog" << true;
    QTest::newRow("read persons") << "select count(*) as v from Persons" << false;
    QTest::newRow("read feedback") << "select count(*) as v from feedback" << false;
    QTest::newRow("read requests") << "select count(*) as v from request" << false;
    QTest::newRow("write feedback") << "delete from feedback" << false;
    QTest::newRow("write subjects") << "update Subjects set Status = 1" << false;
    QTest::newRow("write the subjects' table") << "update core.Subjects set Notes = 'x'" << false;
    QTest::newRow("write the legacy audiograms") << "delete from aud.newpoints" << false;
    QTest::newRow("read the audit trail") << "select count(*) as v from AuditTrail" << false;
    QTest::newRow("write the audit trail") << "insert into AuditTrail (AuditTime, Login, Action) values "
                                              "(getdate(), 'someone', 'export')"
                                           << false;
    QTest::newRow("remove the audit trail") << "delete from AuditTrail" << false;
    QTest::newRow("create a table") << "create table core.mine (x int)" << false;
    QTest::newRow("create in public") << "create table public.mine (x int)" << false;
}

void TestRegistryPostgres::investigatorHasLeastRights() {
    QFETCH(QString, sql);
    QFETCH(bool, allowed);
    MyADO core;
    QVERIFY(PgTestServer::shared().connect(core, PgTestServer::shared().copyRegistry()));
    QCOMPARE(core.RunTextQuery(sql.toUtf8().constData()) != 0, allowed);
    const QStringList errors = m_errors->take();
    if (!allowed)
        QVERIFY2(errors.join(u' ').contains("permission denied"), qPrintable(errors.join(u' ')));
}

void TestRegistryPostgres::auditTrailOnlyThroughItsProcedure() {
    PgTestServer& server = PgTestServer::shared();
    const QString database = server.copyRegistry();
    const qint64 before = server.adminValue(database, "select count(*) from core.AuditTrail");
    MyADO core;
    QVERIFY(server.connect(core, database));
    QVERIFY(core.hasProcedure("uspWriteAudit"));
    core.BindStringParam("@Action", "export");
    core.BindStringParam("@Irb", TestRegistry::irb());
    core.BindStringParam("@Dataset", "Some set");
    core.BindStringParam("@SubjectIds", "12,40,7");
    QVERIFY(core.RunStoredProcedure("uspWriteAudit"));
    core.RemoveParams();
    QCOMPARE(server.adminValue(database, "select count(*) from core.AuditTrail"), before + 1);
    // The login and the time are the server's.
    QCOMPARE(
        server.adminValue(
            database, QStringLiteral("select count(*) from core.AuditTrail where Login = '%1' and Action = "
                                     "'export' and SubjectIds = '12,40,7' and Dataset = 'Some set' and "
                                     "AuditTime >= localtimestamp - interval '1 hour'")
                          .arg(TestRegistry::user())),
        1);
    // The administrator lists it with the registry tool.
    QProcess tool;
    tool.start(qEnvironmentVariable("QUERY_BUILD_DIR") + "/query-registry",
               {"audit", server.adminServerText(database), "--user", TestRegistry::user().toUpper(), "--from",
                QDate::currentDate().toString(Qt::ISODate)});
    QVERIFY(tool.waitForFinished(60000));
    const QStringList lines = QString::fromUtf8(tool.readAllStandardOutput()).trimmed().split(u'\n');
    QCOMPARE(tool.exitCode(), 0);
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[1].endsWith(QStringLiteral("\t%1\t%2\texport\tSome set\t12,40,7")
                                   .arg(TestRegistry::user(), TestRegistry::irb())),
             qPrintable(lines[1]));
    // Not even the registry's owner changes it.
    QString error;
    QVERIFY(!server.adminExec(database, "update core.AuditTrail set Login = 'x'", &error));
    QVERIFY2(error.contains("The audit trail cannot be changed."), qPrintable(error));
    QVERIFY(!server.adminExec(database, "delete from core.AuditTrail", &error));
    QVERIFY(m_errors->take().isEmpty());
}

void TestRegistryPostgres::passwordChange() {
    PgTestServer& server = PgTestServer::shared();
    const QString database = server.copyRegistry();
    QVERIFY(server.adminExec(database,
                             "CREATE ROLE changer LOGIN PASSWORD 'first-secret'; GRANT "
                             "EXECUTE ON FUNCTION core.uspSetPassword(varchar, varchar) TO changer; "
                             "GRANT USAGE ON SCHEMA core, tsql TO changer"));
    const QString text = server.serverText(database);
    MyADO ado;
    QVERIFY(login(ado, text, "changer", "first-secret"));
    ado.BindStringParam("@pwd", "second-secret");
    ado.BindStringParam("@old", "not-the-old-one");
    QCOMPARE(ado.RunStoredProcedure("uspSetPassword"), 0);
    ado.RemoveParams();
    QVERIFY(m_errors->take().join(u' ').contains("Old (current) password incorrect"));
    // The refused change is in the server's log, but neither password is.
    const QString log = server.serverLog();
    QVERIFY(log.contains("Old (current) password incorrect"));
    QVERIFY2(!log.contains("second-secret") && !log.contains("not-the-old-one"), qPrintable(log.right(600)));
    ado.BindStringParam("@pwd", "second-secret");
    ado.BindStringParam("@old", "first-secret");
    QVERIFY(ado.RunStoredProcedure("uspSetPassword"));
    ado.RemoveParams();
    QCOMPARE(ado.GetIntField("changed"), 1);
    MyADO again;
    QCOMPARE(login(again, text, "changer", "first-secret"), 0);
    QVERIFY(login(again, text, "changer", "second-secret"));
    QVERIFY(m_errors->take().isEmpty());
}

void TestRegistryPostgres::passwordChangeSendsNoPassword() {
    // The program's password change on a server that logs every statement:
    // the old password is checked by logging in, the new one is sent as a
    // verifier, and neither appears in the log.
    PgTestServer& server = PgTestServer::shared();
    const QString database = server.copyRegistry();
    QVERIFY(server.adminExec(database, "CREATE ROLE logged LOGIN PASSWORD 'first-Secret-1'; "
                                       "ALTER ROLE logged SET log_statement = 'all'; "
                                       "GRANT USAGE ON SCHEMA core, tsql TO logged"));
    const QString text = server.serverText(database);
    MyADO ado;
    QVERIFY(login(ado, text, "logged", "first-Secret-1"));
    QCOMPARE(ado.setOwnPassword("wrong-Old-1", "second-Secret-2"), 0);
    const QString refused = m_errors->take().join(u' ');
    QVERIFY2(refused.contains("Old (current) password incorrect"), qPrintable(refused));
    QCOMPARE(ado.setOwnPassword("first-Secret-1", "second-Secret-2"), 1);
    QVERIFY(m_errors->take().isEmpty());
    MyADO again;
    QCOMPARE(login(again, text, "logged", "first-Secret-1"), 0);
    QVERIFY(login(again, text, "logged", "second-Secret-2"));
    const QString log = server.serverLog();
    QVERIFY2(log.contains("ALTER ROLE CURRENT_USER PASSWORD 'SCRAM-SHA-256$"), qPrintable(log.right(800)));
    for (const char* secret : {"first-Secret-1", "second-Secret-2", "wrong-Old-1"})
        QVERIFY2(!log.contains(secret), secret);
    // The embedded registry keeps its own way (its procedure).
    MyADO embedded;
    QVERIFY(TestRegistry::shared().connect(embedded));
    QCOMPARE(embedded.setOwnPassword(TestRegistry::password(), "x"), -1);
    m_errors->take();
}

void TestRegistryPostgres::textWithNulIsRefusedOnBothBackEnds() {
    // PostgreSQL would keep the text up to the NUL, the embedded registry all
    // of it: both refuse it, alone and in a batch, and nothing is written.
    PgTestServer& server = PgTestServer::shared();
    const QString database = server.copyRegistry();
    TestRegistryCopy copy;
    QVERIFY(copy.isValid());
    MyADO pg, embedded;
    QVERIFY(server.connect(pg, database));
    QVERIFY(copy.connect(embedded));
    const QString text = QStringLiteral("before") + QChar(u'\0') + QStringLiteral("after");
    for (MyADO* ado : {&pg, &embedded}) {
        const int calls = lookupInt(*ado, "select count(*) as v from CallLog");
        ado->BindStringParam("@Irb", TestRegistry::irb());
        ado->BindStringParam("@Result", text);
        QCOMPARE(ado->RunTextQuery("Insert into CallLog (irb, dataset, SubjectId, Caller, CallDate, Result) "
                                   "values (?, 'Some set', 1001, 'me', '12/5/2026 3:07 PM', ?)"),
                 0);
        ado->RemoveParams();
        const QString refused = m_errors->take().join(u' ');
        QVERIFY2(refused.contains("holds a NUL character") && refused.contains("@Result"),
                 qPrintable(refused));
        ado->BindStringParam("@Irb", TestRegistry::irb());
        ado->BindStringParam("@Result", text);
        ado->addBatchText("Insert into CallLog (irb, dataset, SubjectId, Caller, CallDate, Result) "
                          "values (?, 'Some set', 1001, 'me', '12/5/2026 3:07 PM', ?)");
        QCOMPARE(ado->runBatch(), 0);
        QVERIFY(m_errors->take().join(u' ').contains("holds a NUL character"));
        QCOMPARE(lookupInt(*ado, "select count(*) as v from CallLog"), calls);
    }
}

void TestRegistryPostgres::procedureLookUpAnswersOnlyWhatItKnows() {
    // "No such procedure" only when the registry says so: a procedure the login
    // may no longer run is still there (its call will fail, not be skipped), and
    // a lost connection is no answer at all.
    PgTestServer& server = PgTestServer::shared();
    const QString database = server.copyRegistry();
    QVERIFY(
        server.adminExec(database, QStringLiteral("REVOKE EXECUTE ON FUNCTION core.uspWriteAudit(varchar, "
                                                  "varchar, varchar, varchar) FROM %1")
                                       .arg(TestRegistry::user())));
    MyADO core;
    QVERIFY(server.connect(core, database));
    QCOMPARE(core.hasProcedure("uspWriteAudit"), 1);
    QCOMPARE(core.hasProcedure("uspNoSuchProcedure"), 0);
    QVERIFY(
        server.adminExec(database, QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                                  "WHERE datname = '%1' AND usename = '%2'")
                                       .arg(database, TestRegistry::user())));
    QCOMPARE(core.hasProcedure("uspWriteAudit"), -1);
    QCOMPARE(m_errors->take(), QStringList()); // asked without a report
}

void TestRegistryPostgres::noAnswerAfterTheLoginIsNoMissingRegistry() {
    // The registry's look-up after the login fails (here: the catalogue is
    // refused): the cause is said as it is, never "holds no registry", which
    // would invite re-creating it with --force.
    PgTestServer& server = PgTestServer::shared();
    const QString database = server.copyRegistry();
    QVERIFY(server.adminExec(database, "REVOKE SELECT ON pg_catalog.pg_namespace FROM PUBLIC"));
    MyADO core;
    QCOMPARE(server.connect(core, database), 0);
    const QString cause = core.connectFailureCause();
    QVERIFY2(cause.contains("did not answer") && cause.contains("permission denied"), qPrintable(cause));
    QVERIFY(!cause.contains("holds no registry"));
    m_errors->take();
}

void TestRegistryPostgres::droppedConnectionFailsThenLogsInAgain() {
    PgTestServer& server = PgTestServer::shared();
    const QString database = server.copyRegistry();
    MyADO core;
    QVERIFY(server.connect(core, database));
    QCOMPARE(lookupInt(core, "select count(*) as v from Subjects"), TestRegistry::kSubjects);
    // The server ends the session (as when it restarts).
    QVERIFY(
        server.adminExec(database, QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                                  "WHERE datname = '%1' AND usename = '%2'")
                                       .arg(database, TestRegistry::user())));
    QCOMPARE(core.RunTextQuery("select count(*) as v from Subjects"), 0);
    QVERIFY(!m_errors->take().isEmpty()); // the server's message reached the error sink
    QVERIFY(server.connect(core, database));
    QCOMPARE(lookupInt(core, "select count(*) as v from Subjects"), TestRegistry::kSubjects);
}

void TestRegistryPostgres::createRefusesANonEmptyDatabase() {
    PgTestServer& server = PgTestServer::shared();
    const QString database = server.createDatabase();
    QVERIFY(server.adminExec(database, "CREATE TABLE public.kept (x int)"));
    registry::CreateOptions options;
    options.dir = server.adminServerText(database);
    options.subjects = 20;
    options.seed = 3;
    options.user = "second";
    options.password = "Second-pass-1";
    QString error;
    QVERIFY(!registry::createOnPostgres(options, &error));
    QVERIFY2(error.contains("not empty") && error.contains("--force"), qPrintable(error));
    options.force = true;
    QVERIFY2(registry::createOnPostgres(options, &error), qPrintable(error));
    // Again over the registry itself, replacing it.
    QVERIFY2(registry::createOnPostgres(options, &error), qPrintable(error));
    QCOMPARE(server.adminValue(database, "select count(*) from core.Subjects"), 20);
    QCOMPARE(server.adminValue(database, "select count(*) from public.kept"), 0);
    MyADO ado;
    QVERIFY(login(ado, server.serverText(database), "second", "Second-pass-1"));
    // Without an administrator in the text nothing is tried.
    options.dir = server.serverText(database);
    QVERIFY(!registry::createOnPostgres(options, &error));
    QVERIFY2(error.contains("ADMIN@"), qPrintable(error));
}

void TestRegistryPostgres::toolListsTheProcedures() {
    QProcess tool;
    tool.start(qEnvironmentVariable("QUERY_BUILD_DIR") + "/query-registry",
               {"procedures", PgTestServer::shared().adminServerText(m_database)});
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.exitCode(), 0);
    const QStringList lines = QString::fromUtf8(tool.readAllStandardOutput()).trimmed().split(u'\n');
    QCOMPARE(lines.size(), registry::procedureSignatures().size());
    QVERIFY(lines.contains("uspgetrelatives @id integer"));
    QVERIFY(lines.contains("uspcheckdataset @Dataset character varying, @Irb character varying"));
}

void TestRegistryPostgres::scramVerifierMatchesTheServer() {
    // The tool sends only the verifier; the server must accept the password with it.
    const QString verifier = registry::scramVerifier("a Pass'word", QByteArray("0123456789abcdef"));
    QVERIFY(verifier.startsWith("SCRAM-SHA-256$4096:MDEyMzQ1Njc4OWFiY2RlZg==$"));
    PgTestServer& server = PgTestServer::shared();
    QVERIFY(server.adminExec("postgres",
                             QStringLiteral("CREATE ROLE verified LOGIN PASSWORD '%1'").arg(verifier)));
    QCOMPARE(server.adminValue("postgres", "select count(*) from pg_authid where rolname = 'verified' and "
                                           "rolpassword like 'SCRAM-SHA-256$4096:MDEy%'"),
             1);
    MyADO ado;
    QVERIFY(server.adminExec(m_database, "GRANT CONNECT ON DATABASE " + m_database + " TO verified"));
    QVERIFY(login(ado, server.serverText(m_database), "verified", "a Pass'word"));
    QCOMPARE(login(ado, server.serverText(m_database), "verified", "a Pass'word!"), 0);
}

void TestRegistryPostgres::datediffCountsBoundaries_data() {
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("expected");
    // SQL Server counts the boundaries crossed, not whole periods.
    QTest::newRow("year, one day apart") << "yy"
                                         << "12/31/2019"
                                         << "1/1/2020" << 1;
    QTest::newRow("year, long name") << "year"
                                     << "1/1/2020"
                                     << "12/31/2020" << 0;
    QTest::newRow("quarter") << "qq"
                             << "3/31/2020"
                             << "4/1/2021" << 5;
    QTest::newRow("month, one day apart") << "mm"
                                          << "1/31/2020"
                                          << "2/1/2020" << 1;
    QTest::newRow("month, backwards") << "month"
                                      << "3/15/2020"
                                      << "1/20/2019" << -14;
    QTest::newRow("day across a leap day") << "dd"
                                           << "2/28/2020"
                                           << "3/1/2020" << 2;
    QTest::newRow("hour") << "hh"
                          << "1/1/2020 23:59"
                          << "1/2/2020 00:01" << 1;
    QTest::newRow("minute") << "mi"
                            << "1/1/2020 10:00:59"
                            << "1/1/2020 10:01:00" << 1;
    QTest::newRow("second") << "ss"
                            << "1/1/2020 10:00:00"
                            << "1/1/2020 10:01:30" << 90;
    QTest::newRow("upper-case part") << "MM"
                                     << "1/1/2020"
                                     << "3/1/2020" << 2;
    QTest::newRow("unknown part") << "xx"
                                  << "1/1/2020"
                                  << "1/1/2021" << -1;
}

void TestRegistryPostgres::datediffCountsBoundaries() {
    QFETCH(QString, part);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(int, expected);
    MyADO ado;
    QVERIFY(PgTestServer::shared().connect(ado, m_database));
    // As the program writes it: a bare part word, dates as bound texts.
    ado.BindStringParam("@from", from);
    ado.BindStringParam("@to", to);
    const QByteArray sql = QStringLiteral("SELECT datediff(%1, ?, ?) AS d").arg(part).toUtf8();
    const int ran = ado.RunTextQuery(sql.constData());
    const QStringList errors = m_errors->take();
    if (expected == -1) {
        QCOMPARE(ran, 0);
        QVERIFY2(errors.join(u' ').contains(QStringLiteral("'xx' is not a recognized datediff option.")),
                 qPrintable(errors.join(u' ')));
        return;
    }
    QVERIFY2(ran, qPrintable(errors.join(u' ')));
    QCOMPARE(ado.GetIntField("d"), expected);
}

QTEST_GUILESS_MAIN(TestRegistryPostgres)
#include "tst_registry_postgres.moc"
