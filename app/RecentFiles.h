#pragma once

#include <QString>
#include <QStringList>

// The recent-file list of the File menu, kept in the per-user settings as
// "Recent File List/File1" to "File4", newest first.
class RecentFiles {
public:
    static constexpr int kCount = 4;

    static QStringList list();
    // Puts the file at the top of the list (as an absolute path), removing an
    // earlier entry of the same file and the oldest beyond kCount.
    static void add(const QString& path);
};
