#pragma once

#include <QString>

// The trace file that holds the last generated statement: "query.txt" in the
// per-user application data directory, or the path of the setting
// "query/traceFile". Created readable by the user only, since a statement
// carries the values of a query on subjects' data.
class TraceFile {
public:
    static QString path();
    // Replaces the file's content with the statement; false when the file
    // cannot be written (the caller goes on without it).
    static bool write(const QString& sql);
    static bool write(const QString& path, const QString& sql);
};
