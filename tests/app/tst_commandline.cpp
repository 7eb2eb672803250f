// The command lines of query and query-registry follow the conventions of the
// system's own tools: --version without a display, -h and --help on every
// command, exit code 2 and a pointer to the help for a command line that
// cannot run, errors that name the file and the reason, a failed write to
// standard output as an error (an export that did not reach its reader
// fails; it was recorded before it was written), and the same date forms everywhere.
#include "app/Batch.h"
#include "base/CommandLine.h"
#include "base/Version.h"
#include "pindle/MyADO.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QString binary(const QString& program) {
    return QDir(qEnvironmentVariable("QUERY_BUILD_DIR")).filePath(program);
}

struct Run {
    int code = -1;
    QString out;
    QString err;
};

// Runs a program without a display; with login, as the test login on the
// registry. Standard output goes to outputFile when one is given.
Run run(const QString& program, const QStringList& args, const QString& outputFile = {}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    env.insert("QUERY_PASSWORD", TestRegistry::password());
    p.setProcessEnvironment(env);
    p.setStandardInputFile(QProcess::nullDevice());
    if (!outputFile.isEmpty())
        p.setStandardOutputFile(outputFile);
    p.start(binary(program), args);
    Run r;
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    if (p.exitStatus() == QProcess::NormalExit)
        r.code = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

QStringList login(const QString& dir = TestRegistry::shared().dir()) {
    return {"--server", dir, "--user", TestRegistry::user()};
}

QStringList lines(const QString& text) {
    return text.split('\n', Qt::SkipEmptyParts);
}

// A dataset released to the test login's IRB.
QString releasedDataset(const QString& dir) {
    MyADO core;
    const QByteArray server = dir.toUtf8(), user = TestRegistry::user().toUtf8(),
                     password = TestRegistry::password().toUtf8();
    if (!core.SetDataSource(server.constData(), user.constData(), password.constData(), "Core") ||
        !core.RunTextQuery("select Title from release where Irb = 'TEST-IRB' and ReturnDate is null "
                           "order by Title limit 1"))
        return {};
    const QString title = core.GetStringField("Title");
    core.Close();
    return title;
}

int exportRecords(const QString& dir) {
    MyADO core;
    const QByteArray server = dir.toUtf8(), user = TestRegistry::user().toUtf8(),
                     password = TestRegistry::password().toUtf8();
    if (!core.SetDataSource(server.constData(), user.constData(), password.constData(), "Core") ||
        !core.RunTextQuery("select count(*) as N from AuditTrail where Action = 'export'"))
        return -1;
    const int n = core.GetIntField("N");
    core.Close();
    return n;
}

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

} // namespace

class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(QFileInfo::exists(TestRegistry::shared().dir())); }

    void versionIsPrintedWithoutADisplay_data() {
        QTest::addColumn<QString>("program");
        QTest::newRow("query") << "query";
        QTest::newRow("query-registry") << "query-registry";
    }
    void versionIsPrintedWithoutADisplay() {
        QFETCH(QString, program);
        QVERIFY(QRegularExpression("^\\d+\\.\\d+(\\.\\d+)?$").match(querybase::kVersion).hasMatch());
        const Run r = run(program, {"--version"});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, program + ' ' + querybase::kVersion + '\n');
        QCOMPARE(r.err, QString());
    }

    void everyCommandHasHelp_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("mentions");
        for (const char* flag : {"-h", "--help"}) {
            QTest::addRow("query %s", flag) << "query" << QStringList{flag} << "SUBCOMMAND";
            QTest::addRow("query-registry %s", flag) << "query-registry" << QStringList{flag} << "create";
            for (const batch::Command& c : batch::commands())
                QTest::addRow("query %s %s", qPrintable(c.name), flag)
                    << "query" << QStringList{c.name, flag} << QString("query " + c.name);
            for (const char* command : {"create", "procedures", "audit"})
                QTest::addRow("query-registry %s %s", command, flag)
                    << "query-registry" << QStringList{command, flag} << QString("--help");
        }
    }
    void everyCommandHasHelp() {
        QFETCH(QString, program);
        QFETCH(QStringList, args);
        QFETCH(QString, mentions);
        const Run r = run(program, args);
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.startsWith("Usage: "), qPrintable(r.out));
        QVERIFY2(r.out.contains(mentions), qPrintable(r.out));
        QCOMPARE(r.err, QString());
    }

    void unusableCommandLinesExitTwo_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("help");
        const QString dir = TestRegistry::shared().dir();
        const QString tryRun = "Try 'query run --help'.";
        QTest::newRow("run without a file")
            << "query" << QStringList{"run"} + login() << "exactly one query file expected" << tryRun;
        QTest::newRow("run with two files") << "query" << QStringList{"run", "a.qry", "b.qry"} + login()
                                            << "exactly one query file expected" << tryRun;
        QTest::newRow("export of two datasets")
            << "query" << QStringList{"export", "--dataset", "A", "--dataset", "B"} + login()
            << "exactly one dataset name expected"
            << "Try 'query export --help'.";
        QTest::newRow("audiogram of a word")
            << "query" << QStringList{"audiogram", "abc", "--png", "x.png"} + login() << "not a subject id"
            << "Try 'query audiogram --help'.";
        QTest::newRow("report of no kind")
            << "query" << QStringList{"report", "bogus", "--dataset", "X"} + login()
            << "subjects, demographics or inclusion expected"
            << "Try 'query report --help'.";
        QTest::newRow("report from no date")
            << "query"
            << QStringList{"report", "demographics", "--dataset", "X", "--from", "2020-13-01"} + login()
            << "take dates as MM/DD/YYYY or YYYY-MM-DD"
            << "Try 'query report --help'.";
        QTest::newRow("unknown option")
            << "query" << QStringList{"datasets", "--colour"} + login() << "colour"
            << "Try 'query datasets --help'.";
        QTest::newRow("no login") << "query" << QStringList{"whoami"} << "--server and --user are required"
                                  << "Try 'query whoami --help'.";
        QTest::newRow("unknown sub-command") << "query" << QStringList{"exprot"} << "unknown sub-command"
                                             << "Try 'query --help'.";
        QTest::newRow("create without a directory")
            << "query-registry" << QStringList{"create"} << "needs exactly one directory"
            << "Try 'query-registry create --help'.";
        QTest::newRow("audit from no date")
            << "query-registry" << QStringList{"audit", dir, "--from", "yesterday"}
            << "--from takes a date as MM/DD/YYYY or YYYY-MM-DD"
            << "Try 'query-registry audit --help'.";
        QTest::newRow("unknown registry option")
            << "query-registry" << QStringList{"procedures", "--colour"} << "colour"
            << "Try 'query-registry procedures --help'.";
        QTest::newRow("unknown registry command")
            << "query-registry" << QStringList{"frobnicate"} << "unknown command"
            << "Try 'query-registry --help'.";
    }
    void unusableCommandLinesExitTwo() {
        QFETCH(QString, program);
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        QFETCH(QString, help);
        const Run r = run(program, args);
        QCOMPARE(r.code, 2);
        const QStringList err = lines(r.err);
        QCOMPARE(err.size(), 2);
        QVERIFY2(err.first().startsWith(program + ' ') || err.first().startsWith(program + ':'),
                 qPrintable(r.err));
        QVERIFY2(err.first().contains(message), qPrintable(r.err));
        QCOMPARE(err.last(), help);
        QCOMPARE(r.out, QString());
    }

    // Standard output on a full disk: the command fails and says why.
    void fullStandardOutputFails_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("args");
        const QString dir = TestRegistry::shared().dir();
        const QString query =
            QString(QUERY_TESTS_SOURCE_DIR) + "/query/qry-regressions/valid-not-in-version-1.2.qry";
        QTest::newRow("query --version") << "query" << QStringList{"--version"};
        QTest::newRow("query --help") << "query" << QStringList{"--help"};
        QTest::newRow("query run --help") << "query" << QStringList{"run", "--help"};
        QTest::newRow("sql") << "query" << QStringList{"sql", query};
        QTest::newRow("run") << "query" << QStringList{"run", query} + login();
        QTest::newRow("datasets") << "query" << QStringList{"datasets"} + login();
        QTest::newRow("registry --version") << "query-registry" << QStringList{"--version"};
        QTest::newRow("procedures") << "query-registry" << QStringList{"procedures", dir};
        QTest::newRow("audit") << "query-registry" << QStringList{"audit", dir};
    }
    void fullStandardOutputFails() {
        QFETCH(QString, program);
        QFETCH(QStringList, args);
        // The same command line works on an ordinary output.
        QCOMPARE(run(program, args).code, 0);
        const Run r = run(program, args, "/dev/full");
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains("standard output: No space left on device"), qPrintable(r.err));
        QCOMPARE(lines(r.err).size(), args.contains("run") && !args.contains("--help") ? 2 : 1);
    }

    void exportThatDidNotArriveFails() {
        TestRegistryCopy copy;
        QVERIFY(copy.isValid());
        const QString dataset = releasedDataset(copy.dir());
        QVERIFY(!dataset.isEmpty());
        const int before = exportRecords(copy.dir());
        QVERIFY(before >= 0);

        Run r = run("query", QStringList{"export", dataset} + login(copy.dir()), "/dev/full");
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains("query export: standard output: No space left on device"), qPrintable(r.err));
        // Recorded before any of it was written, as every access to contact
        // data is: the trail may hold an access too many, never one too few.
        QCOMPARE(exportRecords(copy.dir()), before + 1);

        r = run("query", QStringList{"export", dataset} + login(copy.dir()));
        QCOMPARE(r.code, 0);
        QVERIFY(r.out.contains(dataset));
        QCOMPARE(exportRecords(copy.dir()), before + 2);
    }

    void errorsNameTheFileAndTheReason() {
        QTemporaryDir dir;
        const QString missing = dir.filePath("missing.qry");
        Run r = run("query", {"sql", missing});
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err, "query sql: " + missing + ": No such file or directory\n");

        const QString garbage = writeFile(dir, "garbage.qry", "not a query\n");
        QVERIFY(!garbage.isEmpty());
        for (const char* command : {"sql", "count"}) {
            r = run("query",
                    QStringList{command, garbage} + (command == QString("sql") ? QStringList() : login()));
            QCOMPARE(r.code, 1);
            QCOMPARE(r.err, QString("query %1: %2: Invalid File Format!\n").arg(command, garbage));
        }

        const QString dataset = releasedDataset(TestRegistry::shared().dir());
        const QString unwritable = dir.filePath("no/such/folder/out.csv");
        r = run("query", QStringList{"export", dataset, "--csv", unwritable} + login());
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.startsWith("query export: cannot write " + unwritable + ": "), qPrintable(r.err));
        QVERIFY2(r.err.contains("No such file or directory"), qPrintable(r.err));
    }

    void dateForms_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::newRow("MM/DD/YYYY") << "12/31/2024" << QDate(2024, 12, 31);
        QTest::newRow("M/D/YYYY") << "1/2/2024" << QDate(2024, 1, 2);
        QTest::newRow("ISO") << "2024-02-29" << QDate(2024, 2, 29);
        QTest::newRow("blanks around") << " 2024-01-05 " << QDate(2024, 1, 5);
        QTest::newRow("no such day") << "2023-02-29" << QDate();
        QTest::newRow("day first") << "31/12/2024" << QDate();
        QTest::newRow("ISO without zeros") << "2024-2-3" << QDate();
        QTest::newRow("two-digit year") << "12/31/24" << QDate();
        QTest::newRow("dashes the American way") << "12-31-2024" << QDate();
        QTest::newRow("word") << "yesterday" << QDate();
        QTest::newRow("empty") << "" << QDate();
    }
    void dateForms() {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        QCOMPARE(cli::parseDate(text), date);
    }

    // Both forms give the same answer in both programs.
    void bothDateFormsMeanTheSameDay() {
        const QString dir = TestRegistry::shared().dir();
        const QString dataset = releasedDataset(dir);
        QVERIFY(!dataset.isEmpty());
        const QStringList report{"report", "demographics", "--dataset", dataset};
        const Run us =
            run("query", report + QStringList{"--from", "01/01/1990", "--to", "12/31/2030"} + login());
        const Run iso =
            run("query", report + QStringList{"--from", "1990-01-01", "--to", "2030-12-31"} + login());
        QCOMPARE(us.code, 0);
        QCOMPARE(iso.code, 0);
        QVERIFY(!us.out.isEmpty());
        QCOMPARE(iso.out, us.out);
        const Run later = run("query", report + QStringList{"--from", "2031-01-01"} + login());
        QCOMPARE(later.code, 0);
        QVERIFY(later.out != us.out);

        const Run auditUs = run("query-registry", {"audit", dir, "--from", "01/01/1990"});
        const Run auditIso = run("query-registry", {"audit", dir, "--from", "1990-01-01"});
        QCOMPARE(auditUs.code, 0);
        QCOMPARE(auditIso.out, auditUs.out);
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
