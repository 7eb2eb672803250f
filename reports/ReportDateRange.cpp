#include "reports/ReportDateRange.h"

#include <QDate>
#include <QRegularExpression>

std::optional<QString> ReportDateRange::NormalizedDate(const QString& text) {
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

bool ReportDateRange::Normalize() {
    const std::optional<QString> first = NormalizedDate(from);
    const std::optional<QString> last = NormalizedDate(to);
    if (!first || !last)
        return false;
    from = *first;
    to = *last;
    return true;
}
