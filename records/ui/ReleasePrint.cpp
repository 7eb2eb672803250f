#include "records/ui/ReleasePrint.h"

#include "app/Doc.h"
#include "records/AudiogramReport.h"

#include <QPrintDialog>
#include <QPrinter>

#include <memory>

namespace {

QPrinter* defaultPrinter() {
    static std::unique_ptr<QPrinter> printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return printer.get();
}

bool runPrintDialog(QPrinter* printer, QWidget* parent) {
    QPrintDialog dialog(printer, parent);
    // One page of one subject: no selection to print. Printing to a PDF file
    // stays offered, so that the report can be kept where no printer is.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace

ReleasePrint::ReleasePrint() : m_printerSource(defaultPrinter), m_dialogRunner(runPrintDialog) {}

void ReleasePrint::setPrinterSource(PrinterSource source) {
    m_printerSource = source ? std::move(source) : PrinterSource(defaultPrinter);
}

void ReleasePrint::setDialogRunner(DialogRunner runner) {
    m_dialogRunner = runner ? std::move(runner) : DialogRunner(runPrintDialog);
}

bool ReleasePrint::run(CDoc* doc, QWidget* parent) {
    if (!doc || doc->m_nReleaseSubjectId <= 0)
        return false;
    QPrinter* printer = m_printerSource();
    if (!printer)
        return false;
    printer->setDocName(CAudiogramReport::documentName());
    if (!m_dialogRunner(printer, parent))
        return false;
    if (doc->PrintAudiogram(printer))
        return true;
    if (Frontend* fe = doc->frontend())
        fe->message(kCannotStart, Frontend::Error);
    return false;
}

const QString ReleasePrint::kCannotStart =
    QStringLiteral("The printout could not be started: the printer is not available.\r\n"
                   "Choose another printer, or print to a PDF file.");

bool ReleasePrint::printTo(CDoc* doc, QPrinter* printer) {
    if (!doc || !printer || doc->m_nReleaseSubjectId <= 0)
        return false;
    return doc->PrintAudiogram(printer);
}
