// Output files replace their target only when complete: a write that the
// system refuses (here a file-size limit, as a full disk would) leaves the
// previous file and no temporary file behind, and says so.
#include "query/OutputFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QByteArray kOld = "the previous content\n";

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// How an output is written: all at once, or streamed by a writer that does
// not look at what each write returns (as the PDF and image writers do).
enum class Way { WriteAll, Streamed };

bool writeOutput(const QString& path, const QByteArray& bytes, Way way) {
    if (way == Way::WriteAll)
        return OutputFile::writeAll(path, bytes);
    OutputFile file(path);
    if (!file.open())
        return false;
    for (qsizetype at = 0; at < bytes.size(); at += 100)
        file.device()->write(bytes.mid(at, 100)); // unchecked, on purpose
    return file.commit();
}

// Writes in a child process whose files may not grow beyond limit bytes;
// returns what the write returned there (-1 when the child did not finish).
int writeUnderSizeLimit(const QString& path, const QByteArray& bytes, rlim_t limit, Way way) {
    const pid_t child = fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN); // a refused write, not a killed process
        const rlimit r{limit, limit};
        setrlimit(RLIMIT_FSIZE, &r);
        _exit(writeOutput(path, bytes, way) ? 1 : 0);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// The permission bits of the files this process has open in a directory.
QList<mode_t> openFileModesUnder(const QString& dir) {
    QList<mode_t> modes;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd :
         fds.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (!QFileInfo(fds.filePath(fd)).symLinkTarget().startsWith(dir + u'/'))
            continue;
        struct stat st {};
        if (::fstat(fd.toInt(), &st) == 0)
            modes << (st.st_mode & 0777);
    }
    return modes;
}

} // namespace

class TestOutputFile : public QObject {
    Q_OBJECT

private slots:
    void failedWriteKeepsThePreviousFile_data() {
        QTest::addColumn<Way>("way");
        QTest::addColumn<int>("size");
        QTest::newRow("all at once") << Way::WriteAll << 200000;
        QTest::newRow("streamed") << Way::Streamed << 200000;
        // Small enough to sit in a write buffer until the final flush.
        QTest::newRow("small, all at once") << Way::WriteAll << 3000;
        QTest::newRow("small, streamed") << Way::Streamed << 3000;
    }
    void failedWriteKeepsThePreviousFile() {
        QFETCH(Way, way);
        QFETCH(int, size);
        QTemporaryDir dir;
        const QString path = dir.filePath("out.csv");
        writeFile(path, kOld);
        const QByteArray bytes(size, 'x');
        QCOMPARE(writeUnderSizeLimit(path, bytes, 1024, way), 0);
        QCOMPARE(readAll(path), kOld);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"out.csv"});
        // Without the limit the same write replaces the file.
        QCOMPARE(writeUnderSizeLimit(path, bytes, RLIM_INFINITY, way), 1);
        QCOMPARE(readAll(path), bytes);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"out.csv"});
    }

    void failureNamesTheFile() {
        QString error;
        QVERIFY(!OutputFile::writeAll("/nonexistent-directory/out.csv", "x", &error));
        QVERIFY2(error.contains("/nonexistent-directory/out.csv"), qPrintable(error));
        QVERIFY(!OutputFile::writeAll("", "x", &error));
    }

    void unfinishedFileLeavesTheTargetAlone() {
        QTemporaryDir dir;
        const QString path = dir.filePath("report.pdf");
        writeFile(path, kOld);
        {
            OutputFile file(path);
            QVERIFY(file.open());
            QVERIFY(file.write("half a report"));
        } // never committed, as when the painting failed
        QCOMPARE(readAll(path), kOld);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"report.pdf"});
    }

    void ownerOnlyNarrowsAWiderFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath("trace.txt");
        writeFile(path, kOld);
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadGroup | QFileDevice::ReadOther));
        QVERIFY(OutputFile::writeAll(path, "select 1", nullptr, OutputFile::Access::Private));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0600));
        QCOMPARE(readAll(path), QByteArray("select 1"));
    }

    // Protected health information: a new file is the owner's alone, from its
    // temporary file on; a file that exists keeps the mode its owner gave it.
    void protectedFilesAreOwnerOnlyWhenNew_data() {
        QTest::addColumn<int>("existing"); // the target's mode, or -1 when there is none
        QTest::addColumn<int>("expected");
        QTest::newRow("a new file") << -1 << 0600;
        QTest::newRow("a file the owner shares") << 0644 << 0644;
        QTest::newRow("a file the owner keeps") << 0600 << 0600;
    }
    void protectedFilesAreOwnerOnlyWhenNew() {
        QFETCH(int, existing);
        QFETCH(int, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath("export.csv");
        if (existing >= 0) {
            writeFile(path, kOld);
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(existing)), 0);
        }
        const mode_t umaskBefore = ::umask(0022);
        OutputFile file(path, OutputFile::Access::Protected);
        QVERIFY(file.open());
        QVERIFY(file.write("LastName,FirstName\r\n"));
        // The temporary file beside the target, while the content is written
        // (named or not: found among the process's open files).
        if (existing < 0)
            QCOMPARE(openFileModesUnder(dir.path()), QList<mode_t>{0600});
        struct stat st {};
        QVERIFY(file.commit());
        ::umask(umaskBefore);
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, mode_t(expected));
        QCOMPARE(readAll(path), QByteArray("LastName,FirstName\r\n"));
    }

    // What runs before the rename (the audit record of an export) decides
    // whether the output replaces its target at all.
    void refusalBeforeTheRenameKeepsThePreviousFile_data() {
        QTest::addColumn<bool>("allowed");
        QTest::newRow("recorded") << true;
        QTest::newRow("not recorded") << false;
    }
    void refusalBeforeTheRenameKeepsThePreviousFile() {
        QFETCH(bool, allowed);
        QTemporaryDir dir;
        const QString path = dir.filePath("export.csv");
        writeFile(path, kOld);
        QByteArray seenBeforeRename;
        const auto beforeRename = [&] {
            seenBeforeRename = readAll(path); // the target is still the old file
            return allowed;
        };
        QString error;
        QCOMPARE(OutputFile::writeAll(path, "new rows", &error, OutputFile::Access::Protected, beforeRename),
                 allowed);
        QCOMPARE(seenBeforeRename, kOld);
        QCOMPARE(readAll(path), allowed ? QByteArray("new rows") : kOld);
        QCOMPARE(error.isEmpty(), allowed);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"export.csv"});
    }
};

QTEST_GUILESS_MAIN(TestOutputFile)
#include "tst_OutputFile.moc"
