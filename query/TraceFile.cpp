#include "query/TraceFile.h"

#include "query/OutputFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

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
    // Owner-only, also over a file an earlier version left with wider
    // permissions; a link in place of the trace file would have the statement
    // written over whatever it points to, so it is refused.
    return OutputFile::WriteAll(path, sql.toUtf8(), nullptr, OutputFile::Access::Private);
}
