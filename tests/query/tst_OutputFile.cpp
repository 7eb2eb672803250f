// Output files replace their target only when complete: a write that the
// system refuses (here a file-size limit, as a full disk would) leaves the
// previous file and no temporary file behind, and says so.
#include "query/OutputFile.h"

#include <QDir>
#include <QFile>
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
};

QTEST_GUILESS_MAIN(TestOutputFile)
#include "tst_OutputFile.moc"
