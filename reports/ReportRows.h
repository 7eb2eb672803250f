#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The rows of a dataset report, one list of cell texts per row. The first row
// is the heading of the printed pages, the rest is the body.
using ReportRows = QList<QStringList>;

namespace reportrows {

// "You selected Datasets:" text: every name followed by three blanks, in order.
QString datasetsText(const QStringList& datasets);

} // namespace reportrows
