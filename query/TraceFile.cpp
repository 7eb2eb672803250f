#include "query/TraceFile.h"

#include <QDir>
#include <QFile>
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
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate, ownerOnly))
        return false;
    // A file left by an earlier version may have wider permissions.
    file.setPermissions(ownerOnly);
    const QByteArray bytes = sql.toUtf8();
    return file.write(bytes) == bytes.size() && file.flush();
}
