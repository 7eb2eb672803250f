#pragma once

#include "reports/ReportRows.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

class QLabel;
class QPrinter;
class QPushButton;
class QTreeWidget;

// What the three result dialogs share: the datasets line, the report's rows in
// a list whose first row holds the heading, OK, and "Print", which prints the
// rows under the report's title.
class CReportListDlg : public QDialog {
    Q_OBJECT
public:
    void setDatasets(const QStringList& datasets);
    // Fills the list; the first row is the heading of the printed pages.
    void setRows(const ReportRows& rows);
    const ReportRows& rows() const { return m_rows; }
    int rowCount() const { return m_nRows; }
    const QString& title() const { return m_strTitle; }

    // "Print": the print dialog (no selection, no print to file, no page
    // range: every row is printed), then printTo. Cancel prints nothing.
    void OnPrint();
    // Prints every row on the printer in landscape as the job "CORE"; false
    // when nothing could be printed.
    bool printTo(QPrinter& printer);
    // printTo, and a message box when the printout could not be started.
    bool printOrTell(QPrinter& printer);
    static const QString kCannotStart;

protected:
    CReportListDlg(const QString& title, const QList<int>& widths, QWidget* parent);
    // Called by the subclass once its controls exist.
    void attach(QTreeWidget* list, QLabel* datasets, QPushButton* ok, QPushButton* print);

private:
    QString m_strTitle;
    QList<int> m_widths;
    QTreeWidget* m_list = nullptr;
    QLabel* m_datasets = nullptr;
    ReportRows m_rows;
    int m_nRows = 0;
};
