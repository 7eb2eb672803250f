#include "query/TraceFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QString TraceFile::Path() {
    const QString configured = QSettings().value("query/traceFile").toString();
    if (!configured.isEmpty())
        return configured;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/query.txt");
}

bool TraceFile::Write(const QString& sql) {
    return Write(Path(), sql);
}

bool TraceFile::Write(const QString& path, const QString& sql) {
    if (path.isEmpty())
        return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    // A link in place of the trace file would have the statement written over
    // whatever it points to: refuse it, and open without following one that
    // appears in between.
    if (QFileInfo(path).isSymLink())
        return false;
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return false;
    // A file left by an earlier version may have wider permissions.
    ::fchmod(fd, S_IRUSR | S_IWUSR);
    QFile file;
    if (!file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    const QByteArray bytes = sql.toUtf8();
    return file.write(bytes) == bytes.size() && file.flush();
}
