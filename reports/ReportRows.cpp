#include "reports/ReportRows.h"

namespace reportrows {

QVariant ToVariant(const ReportRows& rows) {
    QVariantList list;
    list.reserve(rows.size());
    for (const QStringList& row : rows)
        list.append(row);
    return list;
}

ReportRows FromVariant(const QVariant& value) {
    ReportRows rows;
    const QVariantList list = value.toList();
    rows.reserve(list.size());
    for (const QVariant& row : list)
        rows.append(row.toStringList());
    return rows;
}

QString DatasetsText(const QStringList& datasets) {
    QString text;
    for (const QString& name : datasets)
        text += name + QStringLiteral("   ");
    return text;
}

} // namespace reportrows
