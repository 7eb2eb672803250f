// Creating registries: the same seed gives the same data, an existing registry
// is kept unless replacing it is asked for, and the query-registry tool reports
// every error in one line with a non-zero exit.
#include "support/TestRegistry.h"

#include "pindle/SqliteCompat.h"
#include "registry/Registry.h"

#include <QCryptographicHash>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "pindle/MyADO.h"

#include <sqlite3.h>
#include <sys/stat.h>

namespace {

registry::CreateOptions options(const QString& dir, quint32 seed, int subjects = 150) {
    registry::CreateOptions o;
    o.dir = dir;
    o.subjects = subjects;
    o.seed = seed;
    o.user = "someone";
    o.password = "Tool-test-pass-1";
    return o;
}

// A digest of every row of every table of one database file, table by table in
// storage order.
QByteArray digest(const QString& file) {
    sqlite3* db = nullptr;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return {};
    QStringList tables;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "select name from sqlite_master where type = 'table' order by name", -1, &st,
                       nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        tables << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    for (const QString& table : tables) {
        if (table.startsWith(u"sqlite_stat"))
            continue;
        hash.addData(table.toUtf8());
        sqlite3_prepare_v2(db, QStringLiteral("select * from \"%1\"").arg(table).toUtf8().constData(), -1,
                           &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
                hash.addData(text ? QByteArray(text) : QByteArray("\x01NULL"));
                hash.addData("\x02");
            }
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return hash.result();
}

// The permission bits of a file or directory, -1 when it does not exist.
int modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Runs statements on a database file directly, beside the program.
bool execOn(const QString& file, const QString& sql) {
    sqlite3* db = nullptr;
    const bool ok =
        sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
        pindle::installSqliteCompat(db, QString(), QString()) &&
        sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

QString tool() {
    return QDir(qEnvironmentVariable("QUERY_BUILD_DIR")).filePath("query-registry");
}

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

Run runTool(const QStringList& args,
            const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.setStandardInputFile(QProcess::nullDevice()); // no terminal: a password is never asked
    p.start(tool(), args);
    Run run;
    if (!p.waitForFinished(120000))
        return run;
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = QString::fromUtf8(p.readAllStandardOutput());
    run.err = QString::fromUtf8(p.readAllStandardError());
    return run;
}

} // namespace

class TestRegistryTool : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void sameSeedSameData();
    void existingRegistryIsKept();
    void invalidOptionsAreRefused_data();
    void invalidOptionsAreRefused();
    void toolCreatesAndListsProcedures();
    void toolErrors_data();
    void toolErrors();
    void toolHelp_data();
    void toolHelp();
    void sqlServerScriptIsPrinted();
    void registryIsOwnerOnly();
    void toolListsTheAuditTrail_data();
    void toolListsTheAuditTrail();
};

void TestRegistryTool::initTestCase() {
    QVERIFY2(QFileInfo(tool()).isExecutable(), qPrintable(tool()));
}

void TestRegistryTool::sameSeedSameData() {
    QTemporaryDir a, b, c;
    QString error;
    QVERIFY2(registry::create(options(a.path(), 3), &error), qPrintable(error));
    QVERIFY2(registry::create(options(b.path(), 3), &error), qPrintable(error));
    QVERIFY2(registry::create(options(c.path(), 4), &error), qPrintable(error));
    for (const char* file : {"Core.sqlite", "Aud.sqlite"}) {
        const QByteArray first = digest(QDir(a.path()).filePath(file));
        QVERIFY(!first.isEmpty());
        QCOMPARE(digest(QDir(b.path()).filePath(file)), first);
        QVERIFY(digest(QDir(c.path()).filePath(file)) != first);
    }
    // The logins differ only in the salt of the hash; both accept the password.
    sqlite3* db = nullptr;
    QVERIFY(sqlite3_open_v2(QDir(a.path()).filePath("master.sqlite").toUtf8().constData(), &db,
                            SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "select username, pwhash from logins", -1, &st, nullptr);
    QCOMPARE(sqlite3_step(st), SQLITE_ROW);
    QCOMPARE(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))),
             QStringLiteral("someone"));
    const QString hash = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
    QVERIFY(!hash.contains(u"Tool-test-pass-1"));
    QVERIFY(pindle::verifyPassword(hash, "Tool-test-pass-1"));
    QCOMPARE(sqlite3_step(st), SQLITE_DONE);
    sqlite3_finalize(st);
    sqlite3_close(db);
}

void TestRegistryTool::existingRegistryIsKept() {
    QTemporaryDir dir;
    QString error;
    QVERIFY(registry::create(options(dir.path(), 5, 40), &error));
    const QByteArray before = digest(QDir(dir.path()).filePath("Core.sqlite"));
    QVERIFY(!registry::create(options(dir.path(), 6, 40), &error));
    QVERIFY2(error.contains(u"already holds a registry"), qPrintable(error));
    QCOMPARE(digest(QDir(dir.path()).filePath("Core.sqlite")), before);
    registry::CreateOptions replace = options(dir.path(), 6, 40);
    replace.force = true;
    QVERIFY2(registry::create(replace, &error), qPrintable(error));
    QVERIFY(digest(QDir(dir.path()).filePath("Core.sqlite")) != before);
}

void TestRegistryTool::invalidOptionsAreRefused_data() {
    QTest::addColumn<int>("subjects");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");
    QTest::newRow("no subjects") << 0 << "u"
                                 << "p"
                                 << "subjects";
    QTest::newRow("no user") << 10 << " "
                             << "p"
                             << "user";
    QTest::newRow("empty password") << 10 << "u"
                                    << ""
                                    << "password";
}

void TestRegistryTool::invalidOptionsAreRefused() {
    QFETCH(int, subjects);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, message);
    QTemporaryDir dir;
    registry::CreateOptions o = options(dir.path(), 1, subjects);
    o.user = user;
    o.password = password;
    QString error;
    QVERIFY(!registry::create(o, &error));
    QVERIFY2(error.contains(message), qPrintable(error));
    QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

void TestRegistryTool::toolCreatesAndListsProcedures() {
    QTemporaryDir dir;
    const QString target = QDir(dir.path()).filePath("reg");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("REGISTRY_TEST_PASSWORD", "Tool-test-pass-2");
    Run run = runTool({"create", target, "--subjects", "25", "--seed", "9", "--user", "alice", "--irb",
                       "2020-0001", "--password-env", "REGISTRY_TEST_PASSWORD"},
                      env);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY(!run.out.contains(u"Tool-test-pass-2"));
    static const QRegularExpression subjects(QStringLiteral("Core\\.Subjects\\s+25\\b"));
    QVERIFY2(subjects.match(run.out).hasMatch(), qPrintable(run.out));
    QVERIFY(run.out.contains(u"Aud.newpoints"));

    // The second time the registry is kept.
    run = runTool({"create", target, "--subjects", "25", "--password-env", "REGISTRY_TEST_PASSWORD"}, env);
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.err.contains(u"already holds a registry"));

    run = runTool({"procedures", target});
    QCOMPARE(run.exitCode, 0);
    const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines, registry::procedureSignatures());
    static const QRegularExpression line(
        QStringLiteral("^usp\\w+( @\\w+ \\w+(\\((\\d+|max)\\))?(, @\\w+ \\w+(\\((\\d+|max)\\))?)*)?$"));
    for (const QString& l : lines)
        QVERIFY2(line.match(l).hasMatch(), qPrintable(l));
}

void TestRegistryTool::toolErrors_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("code"); // 2: the command line cannot run, and the help is named
    const QString dir = QDir::temp().filePath("query-registry-test-never-created");
    QTest::newRow("no command") << QStringList{} << "Usage" << 2;
    QTest::newRow("unknown command") << QStringList{"frobnicate"} << "unknown command" << 2;
    QTest::newRow("no directory") << QStringList{"create", "--password-env", "PATH"} << "directory" << 2;
    QTest::newRow("unknown option") << QStringList{"create", dir, "--colour"} << "colour" << 2;
    QTest::newRow("subjects not a number")
        << QStringList{"create", dir, "--subjects", "many", "--password-env", "PATH"} << "--subjects" << 2;
    QTest::newRow("negative seed") << QStringList{"create", dir, "--seed", "-1", "--password-env", "PATH"}
                                   << "--seed" << 2;
    QTest::newRow("password variable unset")
        << QStringList{"create", dir, "--password-env", "REGISTRY_TEST_UNSET_VARIABLE"}
        << "REGISTRY_TEST_UNSET_VARIABLE" << 1;
    QTest::newRow("no password without terminal") << QStringList{"create", dir} << "password" << 1;
    QTest::newRow("procedures of nothing") << QStringList{"procedures", dir} << "no registry" << 1;
    QTest::newRow("audit of nothing") << QStringList{"audit", dir} << "no registry" << 1;
    QTest::newRow("audit with a bad date")
        << QStringList{"audit", dir, "--from", "yesterday"} << "--from" << 2;
}

void TestRegistryTool::toolErrors() {
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    QFETCH(int, code);
    const Run run = runTool(args);
    QCOMPARE(run.exitCode, code);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    if (!args.isEmpty()) {
        // One line, and for a command line that cannot run a second naming the help.
        const QStringList lines = run.err.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), code == 2 ? 2 : 1);
        QVERIFY(run.err.startsWith(u"query-registry: "));
        if (code == 2)
            QVERIFY2(lines.last().startsWith("Try 'query-registry ") && lines.last().endsWith("--help'."),
                     qPrintable(run.err));
    }
    QVERIFY(!QFileInfo::exists(QDir::temp().filePath("query-registry-test-never-created")));
}

void TestRegistryTool::toolHelp_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("mentions");
    QTest::newRow("create") << QStringList{"create", "--help"} << "--password-env";
    QTest::newRow("procedures") << QStringList{"procedures", "--help"} << "DIR";
    QTest::newRow("general") << QStringList{"--help"} << "procedures DIR";
    QTest::newRow("audit") << QStringList{"audit", "--help"} << "--user";
    QTest::newRow("sqlserver-script") << QStringList{"sqlserver-script", "--help"} << "T-SQL";
}

void TestRegistryTool::toolHelp() {
    QFETCH(QStringList, args);
    QFETCH(QString, mentions);
    const Run run = runTool(args);
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.contains(mentions), qPrintable(run.out));
}

void TestRegistryTool::sqlServerScriptIsPrinted() {
    // The script for an SQL Server site: printed whole, for review; it names
    // each protection of a PostgreSQL registry.
    const Run run = runTool({"sqlserver-script"});
    QCOMPARE(run.exitCode, 0);
    for (const char* part :
         {"DENY SELECT ON dbo.Subjects (Lastname", "CREATE VIEW masked.Subjects",
          "CREATE PROCEDURE dbo.CheckIrb", "CREATE TRIGGER dbo.CallLog_own_irb", "INSERT INTO dbo.AuditTrail",
          "SELECT 1 AS Audited", "CREATE TRIGGER dbo.AuditTrail_keep"})
        QVERIFY2(run.out.contains(part), part);
    QVERIFY(run.out.trimmed().endsWith("GO"));
    QCOMPARE(runTool({"sqlserver-script", "extra"}).exitCode, 2); // a usage error
}

QTEST_GUILESS_MAIN(TestRegistryTool)
#include "tst_registry_tool.moc"

void TestRegistryTool::registryIsOwnerOnly() {
    // Even where new files would be world-readable, the registry is not.
    const mode_t saved = ::umask(0);
    QTemporaryDir dir;
    const QString target = QDir(dir.path()).filePath("reg");
    QString error;
    const bool created = registry::create(options(target, 5, 20), &error);
    QVERIFY2(created, qPrintable(error));
    QCOMPARE(modeOf(target), 0700);
    const QStringList files = QDir(target).entryList(QDir::Files | QDir::Hidden);
    QVERIFY(files.contains("master.sqlite") && files.contains("Core.sqlite") && files.contains("Aud.sqlite"));
    for (const QString& file : files)
        QVERIFY2(modeOf(QDir(target).filePath(file)) == 0600, qPrintable(file));

    // The journals the program's connections make are owner-only too.
    for (const QString& file : files)
        if (file.endsWith("-wal") || file.endsWith("-shm"))
            QVERIFY(QFile::remove(QDir(target).filePath(file)));
    {
        MyADO core;
        QVERIFY(core.SetDataSource(target.toUtf8().constData(), "someone", "Tool-test-pass-1", "Core"));
        QVERIFY(core.RunTextQuery("update Subjects set Lastname = Lastname where SubjectId = 1001"));
        for (const char* journal : {"Core.sqlite-wal", "Core.sqlite-shm", "master.sqlite-shm"}) {
            const QString path = QDir(target).filePath(journal);
            QVERIFY2(modeOf(path) == 0600 || (modeOf(path) == -1 && QString(journal).startsWith("master")),
                     journal);
        }
        core.Close();
    }
    ::umask(saved);
}

void TestRegistryTool::toolListsTheAuditTrail_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QList<int>>("rows"); // the records listed, by number
    QTest::newRow("everything") << QStringList{} << QList<int>{1, 2, 3, 4};
    QTest::newRow("from a day on") << QStringList{"--from", "2026-03-02"} << QList<int>{2, 3, 4};
    QTest::newRow("up to a day, US form") << QStringList{"--to", "03/02/2026"} << QList<int>{1, 2, 3};
    QTest::newRow("one day") << QStringList{"--from", "3/2/2026", "--to", "2026-03-02"} << QList<int>{2, 3};
    QTest::newRow("one login, any case") << QStringList{"--user", "ALICE"} << QList<int>{1, 3};
    QTest::newRow("login and day") << QStringList{"--user", "bob", "--from", "2026-03-02"}
                                   << QList<int>{2, 4};
    QTest::newRow("nothing matches") << QStringList{"--user", "carol"} << QList<int>{};
}

void TestRegistryTool::toolListsTheAuditTrail() {
    QFETCH(QStringList, options);
    QFETCH(QList<int>, rows);
    QTemporaryDir dir;
    QString error;
    QVERIFY2(registry::create(::options(dir.path(), 4, 10), &error), qPrintable(error));
    const QStringList records = {
        "2026-03-01 23:59:59\talice\tIRB-1\tprint\t\t7",
        "2026-03-02 00:00:00\tbob\tIRB-2\texport\tWinter, cohort\t7,8,9",
        "2026-03-02 23:59:59\talice\tIRB-1\trelease\tSpring\t10",
        "2026-03-03 00:00:00\tbob\tIRB-2\treport\tWinter, cohort\t",
    };
    QString insert;
    for (const QString& r : records) {
        QStringList quoted;
        for (const QString& f : r.split(u'\t'))
            quoted << "'" + f + "'";
        insert += "INSERT INTO AuditTrail (AuditTime, Login, Irb, Action, Dataset, SubjectIds) VALUES (" +
                  quoted.join(u',') + ");";
    }
    QVERIFY(execOn(QDir(dir.path()).filePath("Core.sqlite"), insert));

    const Run run = runTool(QStringList{"audit", dir.path()} + options);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QStringList expected{"Time\tLogin\tIRB\tAction\tDataset\tSubjects"};
    for (int n : rows)
        expected << records.at(n - 1);
    QCOMPARE(run.out.split(u'\n', Qt::SkipEmptyParts), expected);
}
