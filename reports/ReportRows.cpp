#include "reports/ReportRows.h"

#include "base/DialogMaps.h"

namespace reportrows {

QVariant ToVariant(const ReportRows& rows) {
    return dialogmap::rowsToVariant(rows);
}

ReportRows FromVariant(const QVariant& value) {
    return dialogmap::rowsFromVariant(value);
}

QString DatasetsText(const QStringList& datasets) {
    QString text;
    for (const QString& name : datasets)
        text += name + QStringLiteral("   ");
    return text;
}

} // namespace reportrows
