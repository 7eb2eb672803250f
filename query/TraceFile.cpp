#include "query/TraceFile.h"

#include "query/OutputFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

QString TraceFile::path() {
    const QString configured = QSettings().value("query/traceFile").toString();
    if (!configured.isEmpty())
        return configured;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/query.txt");
}

bool TraceFile::write(const QString& sql) {
    return write(path(), sql);
}

bool TraceFile::write(const QString& path, const QString& sql) {
    if (path.isEmpty())
        return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Owner-only, also over a file an earlier version left with wider
    // permissions; a link in place of the trace file would have the statement
    // written over whatever it points to, so it is refused.
    return OutputFile::writeAll(path, sql.toUtf8(), nullptr, OutputFile::Access::Private);
}
