#include "app/RecentFiles.h"

#include <QFileInfo>
#include <QSettings>

namespace {
const char* const kGroup = "Recent File List";

QString key(int i) {
    return QStringLiteral("File%1").arg(i + 1);
}
} // namespace

QStringList RecentFiles::list() {
    QSettings settings;
    settings.beginGroup(kGroup);
    QStringList files;
    for (int i = 0; i < kCount; ++i) {
        const QString file = settings.value(key(i)).toString();
        if (!file.isEmpty())
            files.append(file);
    }
    return files;
}

void RecentFiles::add(const QString& path) {
    if (path.isEmpty())
        return;
    const QString file = QFileInfo(path).absoluteFilePath();
    QStringList files = list();
    files.removeAll(file);
    files.prepend(file);
    QSettings settings;
    settings.beginGroup(kGroup);
    for (int i = 0; i < kCount; ++i) {
        if (i < files.size())
            settings.setValue(key(i), files[i]);
        else
            settings.remove(key(i));
    }
}
