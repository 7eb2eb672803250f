// Batch commands that meet a failure say so in their exit code: a database
// error on the way, and an output file that cannot be written completely (a
// file-size limit stands in for a full disk), which also leaves the previous
// file in place.
#include "pindle/MyADO.h"
#include "support/PgTestServer.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

namespace {

// The owner's, the group's and the others' permission bits of QFile::permissions.
constexpr int kModeBits = 0x7077;

struct Run {
    int code = -1;
    QString out;
    QString err;
};

// Runs the query program on the registry with the test login; with a limit,
// no file of the process may grow beyond that many bytes.
Run runQuery(const QString& registry, const QStringList& args, rlim_t fileSizeLimit = RLIM_INFINITY) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QUERY_PASSWORD", TestRegistry::password());
    p.setProcessEnvironment(env);
    p.setChildProcessModifier([fileSizeLimit] {
        std::signal(SIGXFSZ, SIG_IGN); // a refused write, as on a full disk
        const rlimit r{fileSizeLimit, fileSizeLimit};
        setrlimit(RLIMIT_FSIZE, &r);
    });
    p.start(qEnvironmentVariable("QUERY_BUILD_DIR") + "/query",
            args + QStringList{"--server", registry, "--user", TestRegistry::user()});
    Run run;
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit)
        return run;
    run.code = p.exitCode();
    run.out = QString::fromUtf8(p.readAllStandardOutput());
    run.err = QString::fromUtf8(p.readAllStandardError());
    return run;
}

// Keeps every database of a registry open, so that its shared-memory files
// exist before a program with a small file-size limit opens them too.
class OpenRegistry {
public:
    explicit OpenRegistry(const QString& dir) {
        for (const QString& file : QDir(dir).entryList({"*.sqlite"}, QDir::Files)) {
            const QString name = QString("keep-open-%1").arg(m_names.size());
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
            db.setDatabaseName(QDir(dir).filePath(file));
            if (db.open())
                QSqlQuery(db).exec("select count(*) from sqlite_master");
            m_names.append(name);
        }
    }
    ~OpenRegistry() {
        for (const QString& name : m_names) {
            QSqlDatabase::database(name, false).close();
            QSqlDatabase::removeDatabase(name);
        }
    }

private:
    QStringList m_names;
};

// Runs statements on one database of a registry, outside the program.
bool damage(const QString& dir, const QString& file, const QStringList& statements) {
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "damage");
        db.setDatabaseName(QDir(dir).filePath(file));
        ok = db.open();
        for (const QString& sql : statements)
            ok = QSqlQuery(db).exec(sql) && ok;
        db.close();
    }
    QSqlDatabase::removeDatabase("damage");
    return ok;
}

} // namespace

class TestBatchFailures : public QObject {
    Q_OBJECT

    QString m_dataset;     // a released dataset of the test IRB
    int m_subject = 0;     // a subject with an audiogram, released to the IRB
    int m_unitSubject = 0; // a subject with an audiogram and a legacy unit
    QTemporaryDir m_tmp;
    QString m_queryFile;
    TestRegistryCopy m_quietRegistry;

private slots:
    void initTestCase() {
        QVERIFY(QFile::exists(qEnvironmentVariable("QUERY_BUILD_DIR") + "/query"));
        MyADO core;
        QVERIFY(TestRegistry::shared().connect(core));
        core.BindStringParam("@Irb", TestRegistry::irb());
        QVERIFY(core.RunTextQuery("select Title from release where Irb = ? and ReturnDate is null "
                                  "order by Title limit 1"));
        m_dataset = core.GetStringField("Title");
        core.RemoveParams();
        // Printed reports are of subjects released to the IRB only.
        core.BindStringParam("@Irb", TestRegistry::irb());
        QVERIFY(core.RunTextQuery("select min(SubjectId) as id from Subjects s "
                                  "where exists (select 1 from aud a where a.SubjectId = s.SubjectId) "
                                  "and exists (select 1 from release r where r.SubjectId = s.SubjectId "
                                  "and r.Irb = ? and r.ReturnDate is null)"));
        core.RemoveParams();
        m_subject = core.GetIntField("id");
        QVERIFY(core.RunTextQuery("select min(SubjectId) as id from Subjects s where s.Unit >= 0 and "
                                  "exists (select 1 from aud a where a.SubjectId = s.SubjectId)"));
        m_unitSubject = core.GetIntField("id");
        core.Close();
        QVERIFY(!m_dataset.isEmpty() && m_subject > 0 && m_unitSubject > 0);

        QVERIFY(damage(m_quietRegistry.dir(), "Core.sqlite",
                       {"delete from sys_procedures where name = 'uspWriteAudit'"}));

        m_queryFile = m_tmp.filePath("female.qry");
        QFile qry(m_queryFile);
        QVERIFY(qry.open(QIODevice::WriteOnly));
        qry.write("V1.1\n0;1;Subjects.Sex;Gender;;;Female;\nDATA POINTS\n.\n");
    }

    void failedOutputKeepsThePreviousFile_data() {
        QTest::addColumn<QStringList>("args"); // OUT stands for the output file
        QTest::newRow("run --csv") << QStringList{"run", m_queryFile, "--csv", "OUT"};
        QTest::newRow("export --csv") << QStringList{"export", m_dataset, "--csv", "OUT"};
        QTest::newRow("print --pdf") << QStringList{"print", QString::number(m_subject), "--pdf", "OUT"};
        QTest::newRow("print --dataset --pdf")
            << QStringList{"print", "--dataset", m_dataset, "--pdf", "OUT"};
        QTest::newRow("report --pdf")
            << QStringList{"report", "subjects", "--datasets", m_dataset, "--pdf", "OUT"};
        QTest::newRow("audiogram --png")
            << QStringList{"audiogram", QString::number(m_subject), "--png", "OUT"};
    }
    void failedOutputKeepsThePreviousFile() {
        QFETCH(QStringList, args);
        // No file may grow here, the registry's journal neither: the copy has
        // no audit procedure, so that the commands write nothing but their output.
        QVERIFY(m_quietRegistry.isValid());
        const QString registry = m_quietRegistry.dir();
        const OpenRegistry open(registry);
        QTemporaryDir dir;
        const QString out = dir.filePath("output");
        const QByteArray old = "the file as it was before\n";
        {
            QFile f(out);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(old);
        }
        args.replaceInStrings("OUT", out);

        const Run limited = runQuery(registry, args, 1024);
        QVERIFY2(limited.code > 0, qPrintable(limited.err));
        QVERIFY2(limited.err.contains(out), qPrintable(limited.err));
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), old);
        f.close();
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"output"});

        // The same command without the limit replaces the file.
        const Run free = runQuery(registry, args);
        QVERIFY2(free.code == 0, qPrintable(free.err));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray written = f.readAll();
        QVERIFY(written.size() > 1024 && written != old);
    }

    void databaseErrorFailsTheCommand_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QStringList>("args");
        QTest::newRow("datasets without the release table")
            << "Core.sqlite" << QStringList{"drop table release"} << QStringList{"datasets"};
        QTest::newRow("export without the feedback table")
            << "Core.sqlite" << QStringList{"drop table feedback"} << QStringList{"export", m_dataset};
        QTest::newRow("whoami without the login's person")
            << "Core.sqlite" << QStringList{"delete from Persons"} << QStringList{"whoami"};
        const QStringList audiogram{"audiogram", QString::number(m_unitSubject), "--prev", "1", "--png",
                                    "OUT"};
        QTest::newRow("audiogram with a damaged Aud")
            << "Aud.sqlite" << QStringList{"drop table Info"} << audiogram;
        // An empty statement list: the database is gone.
        QTest::newRow("audiogram without Aud") << "Aud.sqlite" << QStringList{} << audiogram;
    }
    void databaseErrorFailsTheCommand() {
        QFETCH(QString, file);
        QFETCH(QStringList, statements);
        QFETCH(QStringList, args);
        TestRegistryCopy copy;
        QVERIFY(copy.isValid());
        if (statements.isEmpty()) {
            for (const char* suffix : {"", "-wal", "-shm"})
                QFile::remove(QDir(copy.dir()).filePath(file + suffix));
            QVERIFY(!QFile::exists(QDir(copy.dir()).filePath(file)));
        } else {
            QVERIFY(damage(copy.dir(), file, statements));
        }
        QTemporaryDir dir;
        args.replaceInStrings("OUT", dir.filePath("out.png"));
        const Run run = runQuery(copy.dir(), args);
        QVERIFY2(run.code > 0, qPrintable(run.out + run.err));
        QVERIFY(!run.err.trimmed().isEmpty());
    }

    // A command that meets a database error on the way leaves the previous
    // output as it was: no header-only export, no report without its
    // audiograms, no picture of another audiogram.
    void failedCommandLeavesThePreviousFile_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QStringList>("args");
        QTest::newRow("export without the feedback table")
            << "Core.sqlite"
            << "drop table feedback" << QStringList{"export", m_dataset, "--csv", "OUT"};
        QTest::newRow("print --dataset without the audiogram points")
            << "Core.sqlite"
            << "drop table audpts" << QStringList{"print", "--dataset", m_dataset, "--pdf", "OUT"};
        QTest::newRow("print of a subject without the audiograms")
            << "Core.sqlite"
            << "drop table audpts" << QStringList{"print", QString::number(m_subject), "--pdf", "OUT"};
        QTest::newRow("audiogram with a damaged Aud")
            << "Aud.sqlite"
            << "drop table Info"
            << QStringList{"audiogram", QString::number(m_unitSubject), "--prev", "1", "--png", "OUT"};
    }
    void failedCommandLeavesThePreviousFile() {
        QFETCH(QString, file);
        QFETCH(QString, statement);
        QFETCH(QStringList, args);
        TestRegistryCopy copy;
        QVERIFY(copy.isValid());
        QVERIFY(damage(copy.dir(), file, {statement}));
        QTemporaryDir dir;
        const QString out = dir.filePath("output");
        const QByteArray old = "the file as it was before\n";
        {
            QFile f(out);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(old);
        }
        args.replaceInStrings("OUT", out);
        const Run run = runQuery(copy.dir(), args);
        QVERIFY2(run.code > 0, qPrintable(run.out + run.err));
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), old);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"output"});
    }

    // The audit trail fails closed: when the access cannot be recorded, no
    // contact data is written or printed, and the command exits 1 with the
    // cause. Only a registry that answers that it has no audit procedure goes
    // on without recording (see failedOutputKeepsThePreviousFile).
    void unrecordedAccessWritesNothing_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QStringList>("args"); // OUT: an output file; none: standard output
        const QStringList damages = {"drop table AuditTrail",
                                     "update sys_procedures set body = 'SELECT * FROM gone' "
                                     "where name = 'uspWriteAudit'"};
        const QList<QPair<QString, QStringList>> commands = {
            {"export --csv", {"export", m_dataset, "--csv", "OUT"}},
            {"export", {"export", m_dataset}},
            {"print", {"print", QString::number(m_subject), "--pdf", "OUT"}},
            {"print --dataset", {"print", "--dataset", m_dataset, "--pdf", "OUT"}},
            {"report --pdf", {"report", "subjects", "--datasets", m_dataset, "--pdf", "OUT"}},
            {"report", {"report", "subjects", "--datasets", m_dataset}}};
        for (int d = 0; d < damages.size(); ++d)
            for (const auto& [name, args] : commands)
                QTest::addRow("%s, %s", d == 0 ? "no audit table" : "a failing audit procedure",
                              qPrintable(name))
                    << damages[d] << args;
    }
    void unrecordedAccessWritesNothing() {
        QFETCH(QString, damage);
        QFETCH(QStringList, args);
        TestRegistryCopy copy;
        QVERIFY(copy.isValid());
        QVERIFY(::damage(copy.dir(), "Core.sqlite", {damage}));
        QTemporaryDir dir;
        const QString out = dir.filePath("output");
        const bool toFile = args.contains("OUT");
        args.replaceInStrings("OUT", out);
        const Run run = runQuery(copy.dir(), args);
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains("could not be recorded in the registry's audit trail"),
                 qPrintable(run.err));
        if (toFile)
            QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
        else
            QCOMPARE(run.out, QString());
    }

    // The same on a PostgreSQL registry: a login whose EXECUTE on the audit
    // procedure was revoked, or a registry whose trail is gone, records nothing
    // and so shows nothing.
    void unrecordedAccessWritesNothingOnAServer_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QStringList>("args");
        const QStringList damages = {
            QStringLiteral(
                "REVOKE EXECUTE ON FUNCTION core.uspWriteAudit(varchar, varchar, varchar, varchar) "
                "FROM %1")
                .arg(TestRegistry::user()),
            "DROP TABLE core.AuditTrail CASCADE"};
        const QList<QPair<QString, QStringList>> commands = {
            {"export --csv", {"export", m_dataset, "--csv", "OUT"}},
            {"print --dataset", {"print", "--dataset", m_dataset, "--pdf", "OUT"}},
            {"report", {"report", "subjects", "--datasets", m_dataset}}};
        for (int d = 0; d < damages.size(); ++d)
            for (const auto& [name, args] : commands)
                QTest::addRow("%s, %s", d == 0 ? "EXECUTE revoked" : "no audit table", qPrintable(name))
                    << damages[d] << args;
    }
    void unrecordedAccessWritesNothingOnAServer() {
        QFETCH(QString, damage);
        QFETCH(QStringList, args);
        PgTestServer& server = PgTestServer::shared();
        const QString database = server.copyRegistry();
        QVERIFY(!database.isEmpty());
        QString error;
        QVERIFY2(server.adminExec(database, damage, &error), qPrintable(error));
        QTemporaryDir dir;
        const QString out = dir.filePath("output");
        const bool toFile = args.contains("OUT");
        args.replaceInStrings("OUT", out);
        const Run run = runQuery(server.serverText(database), args);
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains("could not be recorded in the registry's audit trail"),
                 qPrintable(run.err));
        if (toFile)
            QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
        else
            QCOMPARE(run.out, QString());
    }

    // Outputs that hold subjects' data are the owner's alone when new; a file
    // that exists keeps the permissions its owner gave it.
    void newOutputsAreOwnerOnly_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("export") << QStringList{"export", m_dataset, "--csv", "OUT"};
        QTest::newRow("print") << QStringList{"print", QString::number(m_subject), "--pdf", "OUT"};
        QTest::newRow("report") << QStringList{"report", "subjects", "--datasets", m_dataset, "--pdf", "OUT"};
        QTest::newRow("audiogram") << QStringList{"audiogram", QString::number(m_subject), "--png", "OUT"};
        QTest::newRow("run") << QStringList{"run", m_queryFile, "--csv", "OUT"};
        QTest::newRow("cohort") << QStringList{"cohort", m_queryFile, "--csv", "OUT"};
    }
    void newOutputsAreOwnerOnly() {
        QFETCH(QStringList, args);
        QTemporaryDir dir;
        const QString out = dir.filePath("output");
        args.replaceInStrings("OUT", out);
        const Run created = runQuery(TestRegistry::shared().dir(), args);
        QVERIFY2(created.code == 0, qPrintable(created.err));
        QCOMPARE(QFile::permissions(out) & kModeBits, QFile::ReadOwner | QFile::WriteOwner);
        const QFile::Permissions shared = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
        QVERIFY(QFile::setPermissions(out, shared));
        const Run again = runQuery(TestRegistry::shared().dir(), args);
        QVERIFY2(again.code == 0, qPrintable(again.err));
        QCOMPARE(QFile::permissions(out) & kModeBits, shared);
    }
};

QTEST_GUILESS_MAIN(TestBatchFailures)
#include "tst_batchfailures.moc"
