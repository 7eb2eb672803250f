#include "reports/ui/ReportListDlg.h"

#include "reports/ReportPrinter.h"

#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTreeWidget>

CReportListDlg::CReportListDlg(const QString& title, const QList<int>& widths, QWidget* parent)
    : QDialog(parent), m_strTitle(title), m_widths(widths) {}

void CReportListDlg::attach(QTreeWidget* list, QLabel* datasets, QPushButton* ok, QPushButton* print) {
    m_list = list;
    m_list->setAccessibleName(m_strTitle);
    m_datasets = datasets;
    // Blank headings: the list's first row carries the column titles.
    QStringList blanks;
    for (qsizetype c = 0; c < m_widths.size(); ++c)
        blanks << QStringLiteral(" ");
    m_list->setColumnCount(static_cast<int>(m_widths.size()));
    m_list->setHeaderLabels(blanks);
    for (int c = 0; c < m_widths.size(); ++c)
        m_list->setColumnWidth(c, m_widths.at(c));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(print, &QPushButton::clicked, this, [this] { OnPrint(); });
}

void CReportListDlg::setDatasets(const QStringList& datasets) {
    m_datasets->setText(reportrows::datasetsText(datasets));
}

void CReportListDlg::setRows(const ReportRows& rows) {
    m_rows = rows;
    m_list->clear();
    m_nRows = 0;
    for (const QStringList& row : rows) {
        auto* item = new QTreeWidgetItem(row);
        if (m_nRows == 0) {
            // The first row is what the printout uses as its heading.
            QFont bold = item->font(0);
            bold.setBold(true);
            for (int c = 0; c < m_widths.size(); ++c)
                item->setFont(c, bold);
        }
        m_list->addTopLevelItem(item);
        ++m_nRows;
    }
    // The set widths, or more where a column's texts need it.
    for (int c = 0; c < m_widths.size(); ++c) {
        m_list->resizeColumnToContents(c);
        m_list->setColumnWidth(c, std::max(m_widths.at(c), m_list->columnWidth(c)));
    }
}

void CReportListDlg::OnPrint() {
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    // Printing to a PDF file stays offered, for a desk without a printer.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    if (dialog.exec() != QDialog::Accepted)
        return;
    printOrTell(printer);
}

const QString CReportListDlg::kCannotStart =
    QStringLiteral("The printout could not be started: the printer is not available.\n"
                   "Choose another printer, or print to a PDF file.");

bool CReportListDlg::printOrTell(QPrinter& printer) {
    if (printTo(printer))
        return true;
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Query"), kCannotStart, QMessageBox::Ok, this);
    box.exec();
    return false;
}

bool CReportListDlg::printTo(QPrinter& printer) {
    printer.setDocName(ReportPrinter::documentName());
    printer.setPrintRange(QPrinter::AllPages);
    return ReportPrinter::print(printer, m_strTitle, m_rows);
}
