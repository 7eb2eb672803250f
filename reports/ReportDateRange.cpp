#include "reports/ReportDateRange.h"

#include <QDate>
#include <QRegularExpression>

std::optional<QString> ReportDateRange::normalizedDate(const QString& text) {
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return QString();
    static const QRegularExpression form(QStringLiteral(R"(^(\d{1,2})[/\\-](\d{1,2})[/\\-](\d{4})$)"));
    const QRegularExpressionMatch m = form.match(typed);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
    if (!date.isValid())
        return std::nullopt;
    return date.toString(QStringLiteral("MM/dd/yyyy"));
}

bool ReportDateRange::normalize() {
    const std::optional<QString> first = normalizedDate(from);
    const std::optional<QString> last = normalizedDate(to);
    if (!first || !last)
        return false;
    from = *first;
    to = *last;
    return true;
}
