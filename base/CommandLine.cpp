#include "base/CommandLine.h"

#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace cli {

QDate parseDate(const QString& text) {
    static const QRegularExpression us(QStringLiteral(R"(^(\d{1,2})/(\d{1,2})/(\d{4})$)"));
    static const QRegularExpression iso(QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2})$)"));
    const QString typed = text.trimmed();
    if (const QRegularExpressionMatch m = us.match(typed); m.hasMatch())
        return {m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt()};
    if (const QRegularExpressionMatch m = iso.match(typed); m.hasMatch())
        return {m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()};
    return {};
}

QString flushFailure(QTextStream& out) {
    out.flush();
    auto* file = qobject_cast<QFile*>(out.device());
    QString reason;
    if (file && file->error() != QFileDevice::NoError)
        reason = file->errorString();
    else if (out.status() == QTextStream::WriteFailed)
        reason = QStringLiteral("write error");
    // A stream over a C file leaves the last bytes in the C library's buffer.
    if (file && file->handle() == fileno(stdout)) {
        errno = 0;
        if (std::fflush(stdout) != 0 && reason.isEmpty())
            reason = QString::fromLocal8Bit(std::strerror(errno));
        if (std::ferror(stdout) && reason.isEmpty())
            reason = QStringLiteral("write error");
    }
    return reason;
}

} // namespace cli
