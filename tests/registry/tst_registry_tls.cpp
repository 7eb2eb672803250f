// Encrypted connections to a PostgreSQL registry server: the server text's
// ?sslmode= and sslrootcert=, read as a URL; "prefer" by default; the site's
// setting that makes "require" the minimum. The private test server first runs
// without TLS, then with a certificate made for this run by openssl (a test
// authority of its own, the server's certificate for "localhost" only).
#include "RegistryTestSupport.h"
#include "support/PgTestServer.h"
#include "support/TestRegistry.h"

#include "pindle/MyADO.h"
#include "pindle/PostgresServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <pwd.h>
#include <unistd.h>

namespace {

bool openssl(const QString& dir, const QStringList& args) {
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start(QStringLiteral("openssl"), args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning("openssl %s: %s", qPrintable(args.join(u' ')), p.readAllStandardError().constData());
        return false;
    }
    return true;
}

// A certificate authority, and a server certificate it signed for "localhost".
bool makeCertificates(const QString& dir) {
    QFile ext(QDir(dir).filePath("server.ext"));
    if (!ext.open(QIODevice::WriteOnly) || ext.write("subjectAltName=DNS:localhost\n") < 0)
        return false;
    ext.close();
    const QString days = QStringLiteral("2");
    return openssl(dir, {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out",
                         "ca.crt", "-days", days, "-subj", "/CN=Query test authority"}) &&
           openssl(dir, {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "other.key", "-out",
                         "other.crt", "-days", days, "-subj", "/CN=Some other authority"}) &&
           openssl(dir, {"req", "-newkey", "rsa:2048", "-nodes", "-keyout", "server.key", "-out",
                         "server.csr", "-subj", "/CN=localhost"}) &&
           openssl(dir, {"x509", "-req", "-in", "server.csr", "-CA", "ca.crt", "-CAkey", "ca.key",
                         "-CAcreateserial", "-out", "server.crt", "-days", days, "-extfile", "server.ext"});
}

int login(MyADO& ado, const QString& server) {
    return ado.SetDataSource(server.toUtf8().constData(), TestRegistry::user().toUtf8().constData(),
                             TestRegistry::password().toUtf8().constData(), "Core");
}

} // namespace

class TestRegistryTls : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void serverTexts_data();
    void serverTexts();
    void requireRefusesAServerWithoutTls();
    void encryptedSessions_data();
    void encryptedSessions();
    void refusedServers_data();
    void refusedServers();
    void cleanupTestCase();

private:
    // "postgresql://HOST:PORT/DATABASE" with the options after it.
    QString server(const QString& host, const QString& options = QString()) const;

    ErrorRecorder* m_errors = nullptr;
    QTemporaryDir m_settingsDir;
    QTemporaryDir m_certs;
    QString m_database;
};

void TestRegistryTls::initTestCase() {
    m_errors = new ErrorRecorder;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsDir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
    m_database = PgTestServer::shared().registry();
    QVERIFY(m_certs.isValid());
    QVERIFY(makeCertificates(m_certs.path()));
}

void TestRegistryTls::cleanupTestCase() {
    delete m_errors;
}

QString TestRegistryTls::server(const QString& host, const QString& options) const {
    return QStringLiteral("postgresql://%1:%2/%3%4")
        .arg(host)
        .arg(PgTestServer::shared().port())
        .arg(m_database, options);
}

void TestRegistryTls::serverTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("requireSite"); // the site's setting
    QTest::addColumn<QString>("mode");     // empty: refused
    QTest::addColumn<QString>("rootCert");
    QTest::addColumn<QString>("database");
    QTest::newRow("default") << "postgresql://db.example/reg" << false << "prefer"
                             << ""
                             << "reg";
    QTest::newRow("require, once part of the name")
        << "postgresql://db.example/reg?sslmode=require" << false << "require"
        << ""
        << "reg";
    QTest::newRow("verify-full with the authority")
        << "postgresql://db.example:6000/reg?sslmode=verify-full&sslrootcert=/etc/ssl/site%20ca.crt" << false
        << "verify-full"
        << "/etc/ssl/site ca.crt"
        << "reg";
    QTest::newRow("unknown mode") << "postgresql://h/reg?sslmode=sometimes" << false << ""
                                  << ""
                                  << "";
    QTest::newRow("unknown option") << "postgresql://h/reg?sslcompression=1" << false << ""
                                    << ""
                                    << "";
    QTest::newRow("a password in the text") << "postgresql://u:secret@h/reg" << false << ""
                                            << ""
                                            << "";
    // Texts that QUrl itself refuses: its message quotes the text it was given.
    QTest::newRow("a password and a bad port") << "postgresql://u:secret@h:99x/reg" << false << ""
                                               << ""
                                               << "";
    QTest::newRow("a password holding a slash") << "postgresql://u:secret/x@h/reg" << false << ""
                                                << ""
                                                << "";
    QTest::newRow("a password and a blank") << "postgresql://u:secret@h/re g" << false << ""
                                            << ""
                                            << "";
    QTest::newRow("the site raises prefer") << "postgresql://h/reg" << true << "require"
                                            << ""
                                            << "reg";
    QTest::newRow("the site raises disable") << "postgresql://h/reg?sslmode=disable" << true << "require"
                                             << ""
                                             << "reg";
    QTest::newRow("the site keeps verify-ca") << "postgresql://h/reg?sslmode=verify-ca" << true << "verify-ca"
                                              << ""
                                              << "reg";
}

void TestRegistryTls::serverTexts() {
    QFETCH(QString, text);
    QFETCH(bool, requireSite);
    QFETCH(QString, mode);
    QFETCH(QString, rootCert);
    QFETCH(QString, database);
    QSettings().setValue("odbc/postgresRequireSsl", requireSite);
    pindle::PostgresServer pg;
    QString error;
    const bool valid = pindle::PostgresServer::parse(text, &pg, &error);
    QSettings().remove("odbc/postgresRequireSsl");
    QCOMPARE(valid, !mode.isEmpty());
    QCOMPARE(error.isEmpty(), valid);
    if (!valid) {
        QVERIFY(!error.contains("secret"));
        return;
    }
    QCOMPARE(pg.sslMode, mode);
    QCOMPARE(pg.sslRootCert, rootCert);
    QCOMPARE(pg.database, database);
    const QString connection = pg.connectionString("u", "p");
    QVERIFY2(connection.contains(";sslmode=" + mode), qPrintable(connection));
    QCOMPARE(connection.contains("pqopt={sslrootcert='" + rootCert + "'}"), !rootCert.isEmpty());
}

void TestRegistryTls::requireRefusesAServerWithoutTls() {
    MyADO ado;
    QCOMPARE(login(ado, server("127.0.0.1", "?sslmode=require")), 0);
    QVERIFY2(ado.connectFailureCause().contains("SSL", Qt::CaseInsensitive),
             qPrintable(ado.connectFailureCause()));
    // The default still connects, unencrypted, to a server that offers nothing else.
    QVERIFY(login(ado, server("127.0.0.1")));
    QCOMPARE(lookupInt(ado, "select ssl::int as v from pg_stat_ssl where pid = pg_backend_pid()"), 0);

    // From here on the server offers TLS with the test authority's certificate.
    PgTestServer& pg = PgTestServer::shared();
    const QString key = QDir(m_certs.path()).filePath("server.key");
    QFile::setPermissions(m_certs.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                              QFile::ExeGroup | QFile::ExeOther);
    QFile::setPermissions(QDir(m_certs.path()).filePath("server.crt"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    QFile::setPermissions(key, QFile::ReadOwner | QFile::WriteOwner);
    // A server run for root by the user postgres reads its key as that user.
    if (getuid() == 0) {
        const passwd* owner = getpwnam("postgres");
        QVERIFY(owner);
        QCOMPARE(chown(QFile::encodeName(key).constData(), owner->pw_uid, owner->pw_gid), 0);
    }
    QString error;
    QVERIFY2(pg.adminExec("postgres",
                          QStringLiteral("ALTER SYSTEM SET ssl_cert_file = '%1'")
                              .arg(QDir(m_certs.path()).filePath("server.crt")),
                          &error),
             qPrintable(error));
    QVERIFY2(
        pg.adminExec("postgres", QStringLiteral("ALTER SYSTEM SET ssl_key_file = '%1'").arg(key), &error),
        qPrintable(error));
    QVERIFY2(pg.adminExec("postgres", "ALTER SYSTEM SET ssl = on", &error), qPrintable(error));
    QVERIFY2(pg.adminExec("postgres", "SELECT pg_reload_conf()", &error), qPrintable(error));
    for (int tries = 0; tries < 50; ++tries) {
        if (pg.adminValue("postgres", "select case when current_setting('ssl') = 'on' then 1 else 0 end") ==
            1)
            break;
        QTest::qWait(100);
    }
    QCOMPARE(pg.adminValue("postgres", "select case when current_setting('ssl') = 'on' then 1 else 0 end"),
             1);
    m_errors->take();
}

void TestRegistryTls::encryptedSessions_data() {
    const QString ca = QDir(m_certs.path()).filePath("ca.crt");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("requireSite");
    QTest::addColumn<int>("encrypted");
    QTest::newRow("prefer, the default") << server("127.0.0.1") << false << 1;
    QTest::newRow("require") << server("127.0.0.1", "?sslmode=require") << false << 1;
    QTest::newRow("verify-full with the right authority")
        << server("localhost", "?sslmode=verify-full&sslrootcert=" + ca) << false << 1;
    QTest::newRow("verify-ca by address")
        << server("127.0.0.1", "?sslmode=verify-ca&sslrootcert=" + ca) << false << 1;
    QTest::newRow("disable") << server("127.0.0.1", "?sslmode=disable") << false << 0;
    QTest::newRow("disable on a site that requires TLS")
        << server("127.0.0.1", "?sslmode=disable") << true << 1;
}

void TestRegistryTls::encryptedSessions() {
    QFETCH(QString, text);
    QFETCH(bool, requireSite);
    QFETCH(int, encrypted);
    QSettings().setValue("odbc/postgresRequireSsl", requireSite);
    MyADO ado;
    const int connected = login(ado, text);
    QSettings().remove("odbc/postgresRequireSsl");
    QVERIFY2(connected, qPrintable(ado.connectFailureCause()));
    QCOMPARE(lookupInt(ado, "select ssl::int as v from pg_stat_ssl where pid = pg_backend_pid()"), encrypted);
    QCOMPARE(lookupInt(ado, "select count(*) as v from Subjects"), TestRegistry::kSubjects);
    QCOMPARE(m_errors->take(), QStringList());
}

void TestRegistryTls::refusedServers_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reason");
    const QString ca = QDir(m_certs.path()).filePath("ca.crt");
    const QString other = QDir(m_certs.path()).filePath("other.crt");
    QTest::newRow("verify-full, another host name")
        << server("127.0.0.1", "?sslmode=verify-full&sslrootcert=" + ca) << "does not match host name";
    QTest::newRow("verify-full, another authority")
        << server("localhost", "?sslmode=verify-full&sslrootcert=" + other) << "certificate verify failed";
    QTest::newRow("verify-ca, another authority")
        << server("127.0.0.1", "?sslmode=verify-ca&sslrootcert=" + other) << "certificate verify failed";
    QTest::newRow("verify-full, no authority file")
        << server("localhost", "?sslmode=verify-full&sslrootcert=" + m_certs.path() + "/missing.crt")
        << "root certificate file";
}

void TestRegistryTls::refusedServers() {
    QFETCH(QString, text);
    QFETCH(QString, reason);
    MyADO ado;
    QCOMPARE(login(ado, text), 0);
    QVERIFY2(ado.connectFailureCause().contains(reason), qPrintable(ado.connectFailureCause()));
    m_errors->take();
}

QTEST_GUILESS_MAIN(TestRegistryTls)
#include "tst_registry_tls.moc"
