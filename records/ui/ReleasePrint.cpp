#include "records/ui/ReleasePrint.h"

#include "app/Doc.h"

#include <QPrintDialog>
#include <QPrinter>

#include <memory>

namespace {

QPrinter* DefaultPrinter() {
    static std::unique_ptr<QPrinter> printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return printer.get();
}

bool RunPrintDialog(QPrinter* printer, QWidget* parent) {
    QPrintDialog dialog(printer, parent);
    // One page of one subject: no selection to print, and no print-to-file box.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace

ReleasePrint::PrinterSource& ReleasePrint::printerSource() {
    static PrinterSource source = DefaultPrinter;
    return source;
}

ReleasePrint::DialogRunner& ReleasePrint::dialogRunner() {
    static DialogRunner runner = RunPrintDialog;
    return runner;
}

void ReleasePrint::setPrinterSource(PrinterSource source) {
    printerSource() = source ? std::move(source) : PrinterSource(DefaultPrinter);
}

void ReleasePrint::setDialogRunner(DialogRunner runner) {
    dialogRunner() = runner ? std::move(runner) : DialogRunner(RunPrintDialog);
}

bool ReleasePrint::Run(CDoc* doc, QWidget* parent) {
    if (!doc || doc->m_nReleaseSubjectId <= 0)
        return false;
    QPrinter* printer = printerSource()();
    if (!printer || !dialogRunner()(printer, parent))
        return false;
    return doc->PrintAudiogram(printer);
}

bool ReleasePrint::PrintTo(CDoc* doc, QPrinter* printer) {
    if (!doc || !printer || doc->m_nReleaseSubjectId <= 0)
        return false;
    return doc->PrintAudiogram(printer);
}
