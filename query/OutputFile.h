#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QSaveFile>
#include <QString>

#include <functional>

// A file that replaces its target only when it is complete. Everything goes to
// a temporary file beside the target; every write is checked, and commit()
// flushes it to the disk and only then renames it over the target. Any failure
// (a full disk, a file-size limit, a process killed half-way) leaves the
// previous target as it was, and the temporary file is removed.
//
// Writers that stream (a PDF or image writer) write to device() and call
// commit() at the end; a single block of bytes can go through writeAll().
class OutputFile {
public:
    enum class Access {
        Plain,     // the target's permissions (new files: the user's default)
        Private,   // readable and writable by the owner alone, whatever the target's
                   // permissions were; a symbolic link in the target's place is refused,
                   // since what it points to would be written instead
        Protected, // protected health information: a new file (and the temporary
                   // file) readable and writable by the owner alone; an existing
                   // target keeps its permissions, which its owner chose
    };

    explicit OutputFile(const QString& path, Access access = Access::Plain);
    ~OutputFile(); // without a successful commit, the target stays untouched
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    bool open();
    // For writers that stream: every write is checked, also those whose result
    // the writer ignores (a short write is a failed one).
    QIODevice* device() { return &m_checked; }
    bool write(const QByteArray& bytes);
    // True only when every write, the flush to the disk and the rename succeeded.
    // beforeRename, when given, runs once the content is complete on the disk
    // and before it replaces the target: when it returns false, the target
    // stays as it was (used to record an output in the audit trail before it
    // becomes visible).
    bool commit(const std::function<bool()>& beforeRename = {});
    // Why open, write or commit failed: "cannot write PATH: REASON".
    QString errorString() const { return m_error; }

    // Writes the bytes to path; false (with the reason in error) when the
    // target could not be replaced.
    static bool writeAll(const QString& path, const QByteArray& bytes, QString* error = nullptr,
                         Access access = Access::Plain, const std::function<bool()>& beforeRename = {});

private:
    // Passes writes on to the file and remembers the first that fell short.
    class CheckedDevice : public QIODevice {
    public:
        explicit CheckedDevice(OutputFile& owner) : m_owner(owner) {}

    protected:
        qint64 readData(char*, qint64) override { return -1; }
        qint64 writeData(const char* data, qint64 size) override;

    private:
        OutputFile& m_owner;
    };

    bool fail(const QString& reason);

    bool isLink() const;

    QString m_path;
    Access m_access;
    QSaveFile m_file;
    CheckedDevice m_checked{*this};
    QString m_error;
    bool m_failed = false;
};
