#include "release/ui/FollowUpColumns.h"

#include <QTreeWidget>

namespace followup {

void buildColumns(QTreeWidget* list, const QList<Column>& columns) {
    QStringList headings;
    for (const Column& c : columns)
        headings << QString::fromLatin1(c.heading);
    list->setColumnCount(headings.size());
    list->setHeaderLabels(headings);
    for (int i = 0; i < columns.size(); ++i)
        list->setColumnWidth(i, columns.at(i).width);
}

void fitColumns(QTreeWidget* list, const QList<Column>& columns) {
    // The last column takes the rest of the row anyway.
    for (int i = 0; i + 1 < columns.size(); ++i) {
        list->resizeColumnToContents(i);
        list->setColumnWidth(i, qMax(columns.at(i).width, list->columnWidth(i)));
    }
}

} // namespace followup
