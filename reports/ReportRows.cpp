#include "reports/ReportRows.h"

namespace reportrows {

QString datasetsText(const QStringList& datasets) {
    QString text;
    for (const QString& name : datasets)
        text += name + QStringLiteral("   ");
    return text;
}

} // namespace reportrows
