#pragma once

class QTreeWidget;

// The look of a report-style list: flat rows of uniform height, full-row
// single selection, no editing.
void styleReportList(QTreeWidget* list);
