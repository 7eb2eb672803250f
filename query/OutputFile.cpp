#include "query/OutputFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

OutputFile::OutputFile(const QString& path, Access access) : m_path(path), m_access(access), m_file(path) {}

bool OutputFile::isLink() const {
    struct stat st {};
    return ::lstat(QFile::encodeName(m_path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

qint64 OutputFile::CheckedDevice::writeData(const char* data, qint64 size) {
    return m_owner.write(QByteArray::fromRawData(data, size)) ? size : -1;
}

OutputFile::~OutputFile() {
    if (m_file.isOpen())
        m_file.cancelWriting();
}

bool OutputFile::fail(const QString& reason) {
    if (!m_failed) {
        m_failed = true;
        m_error = QStringLiteral("cannot write %1: %2").arg(m_path, reason);
    }
    if (m_file.isOpen())
        m_file.cancelWriting();
    return false;
}

bool OutputFile::open() {
    if (m_path.isEmpty())
        return fail(QStringLiteral("no file name"));
    const bool isPrivate = m_access == Access::Private;
    if (isPrivate && isLink())
        return fail(QStringLiteral("it is a symbolic link"));
    // Whether the target is new, asked before the temporary file exists.
    const bool ownerOnly =
        isPrivate || (m_access == Access::Protected && !QFile::exists(m_path) && !isLink());
    // Unbuffered: a write that the system refuses fails at once, instead of in
    // a flush whose failure the rename would not see.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(m_file.errorString());
    if (ownerOnly && ::fchmod(m_file.handle(), S_IRUSR | S_IWUSR) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    // A link put in place while the file was opened would have been followed.
    // One put there later is harmless: the rename replaces the link itself.
    if (isPrivate && isLink())
        return fail(QStringLiteral("it is a symbolic link"));
    m_checked.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    return true;
}

bool OutputFile::write(const QByteArray& bytes) {
    if (m_failed || !m_file.isOpen())
        return false;
    // A write that fills the disk or reaches a size limit half-way returns a
    // short count without any error: only the count tells.
    if (m_file.write(bytes) != bytes.size())
        return fail(m_file.error() != QFileDevice::NoError
                        ? m_file.errorString()
                        : QStringLiteral("not every byte could be written (is the disk full?)"));
    return true;
}

bool OutputFile::commit(const std::function<bool()>& beforeRename) {
    if (m_checked.isOpen())
        m_checked.close();
    if (m_failed || !m_file.isOpen())
        return false;
    if (m_file.error() != QFileDevice::NoError)
        return fail(m_file.errorString());
    if (!m_file.flush())
        return fail(m_file.errorString());
    // Blocks the file system has not yet placed can still fail for want of
    // space: only a successful sync means the content is on the disk.
    if (::fsync(m_file.handle()) != 0 && errno != EINVAL && errno != EROFS)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    if (beforeRename && !beforeRename())
        return fail(QStringLiteral("it was not completed"));
    if (!m_file.commit())
        return fail(m_file.errorString());
    return true;
}

bool OutputFile::writeAll(const QString& path, const QByteArray& bytes, QString* error, Access access,
                          const std::function<bool()>& beforeRename) {
    OutputFile file(path, access);
    const bool ok = file.open() && file.write(bytes) && file.commit(beforeRename);
    if (!ok && error)
        *error = file.errorString();
    return ok;
}
