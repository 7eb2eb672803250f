#pragma once

#include <QString>

#include <functional>

class CDoc;
class QPrinter;
class QWidget;

// The Print command (File > Print) of the two views that show the released
// subject: the print dialog, then the document's audiogram report. Each of the
// two views keeps one.
class ReleasePrint {
public:
    // The printer the command prints on; by default one printer kept for the
    // whole run. The program hands over the main frame's, shared with Print Setup.
    using PrinterSource = std::function<QPrinter*()>;
    // Shows the print dialog for the printer over parent; true when the user
    // chose to print. Tests replace it to answer without a modal loop.
    using DialogRunner = std::function<bool(QPrinter* printer, QWidget* parent)>;

    ReleasePrint();

    // An empty source or runner puts the default back.
    void setPrinterSource(PrinterSource source);
    void setDialogRunner(DialogRunner runner);

    // Runs the command: nothing without a released subject; otherwise the
    // print dialog and, unless cancelled, doc->PrintAudiogram on the printer.
    // Returns whether something was sent to the printer.
    // The job is named "Zelvar Audiogram"; a print that cannot start says so.
    bool run(CDoc* doc, QWidget* parent);
    static const QString kCannotStart;

    // Print preview and other direct printing: the report on the given printer.
    static bool printTo(CDoc* doc, QPrinter* printer);

private:
    PrinterSource m_printerSource;
    DialogRunner m_dialogRunner;
};
