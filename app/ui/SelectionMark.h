#pragma once

class QTreeWidget;

// The row a list's row commands act on: the current row while it is selected,
// -1 when nothing is marked.
int selectionMark(const QTreeWidget* list);
