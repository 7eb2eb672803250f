#pragma once

#include <QList>

class QTreeWidget;

// The columns of the follow-up dialogs' lists.
namespace followup {

// A column: heading and width in pixels.
struct Column {
    const char* heading;
    int width;
};

// Sets the list's columns with their headings and widths.
void buildColumns(QTreeWidget* list, const QList<Column>& columns);

// Keeps each column but the last at least its width and widens it when its
// heading or cells need more room with the fonts in use, so that no date or
// name is cut.
void fitColumns(QTreeWidget* list, const QList<Column>& columns);

} // namespace followup
