#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QTreeWidget;
class QWidget;

// Helpers shared by the subject forms.

// Fills the view with a scroll area (a form larger than its tab scrolls, as
// form views do) and returns the widget to build the form's controls on.
QWidget* createFormPage(QWidget* view);

// Makes every check box under form display-only: neither the mouse nor the
// keyboard toggles it, since nothing shown in these forms is written back.
void makeChecksDisplayOnly(QWidget* form);

// A column of a report-style list: its title and width in pixels. A column of
// width 0 is hidden.
struct ListColumn {
    QString title;
    int width;
};

// Sets up a display-only report list with full-row selection and the given
// columns. A column is never narrower than its title, so every heading stays
// readable.
void setupReportList(QTreeWidget* list, const QList<ListColumn>& columns);

// Appends a row (or inserts it at the top) with one text per column.
void addReportRow(QTreeWidget* list, const QStringList& texts, bool atTop = false);

// Widens each shown column to its longest text after a fill, never below
// the width it was set up with.
void fitReportColumns(QTreeWidget* list);
