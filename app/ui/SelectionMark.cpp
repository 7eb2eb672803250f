#include "app/ui/SelectionMark.h"

#include <QTreeWidget>

int selectionMark(const QTreeWidget* list) {
    const QTreeWidgetItem* item = list ? list->currentItem() : nullptr;
    if (!item || !item->isSelected())
        return -1;
    return list->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item));
}
