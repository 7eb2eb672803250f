#pragma once

#include "reports/ReportRows.h"

#include <QList>
#include <QSizeF>
#include <QString>

class QPagedPaintDevice;
class QPainter;

// The printed pages of a dataset report, in landscape. Every position and font
// size is a fraction of the printable area (H wide, V high, device units):
// the title centred at the top, the list's first row as a bold heading, a
// rule, then 35 body rows a page; every page repeats title and heading.
class ReportPrinter {
public:
    static constexpr int kRowsPerPage = 35;
    // A longer cell is shortened to this many characters.
    static constexpr int kCellChars = 25;

    // The name of the print job.
    static QString documentName() { return QStringLiteral("CORE"); }

    // The body rows (indexes into the rows after the heading) of one page.
    struct PageSpan {
        int first = 0;
        int count = 0;
    };
    // Pages for this many body rows: full pages of kRowsPerPage and the rest;
    // one page (heading only) when there is no body row.
    static QList<PageSpan> pageSpans(int bodyRows);

    // Paints one page with the painter's origin at the top-left corner of the
    // printable area of the given size. rows.first() is the heading. The
    // footer shows footerText on the left and "Page n of m" on the right.
    static void paintPage(QPainter& painter, const QSizeF& area, const QString& title, const ReportRows& rows,
                          PageSpan span, int pageNumber, int pageCount, const QString& footerText = {});

    // Prints every page on the device in landscape orientation; the caller
    // names the job (QPrinter::setDocName, QPdfWriter::setTitle). False when
    // nothing could be painted (no rows, or the device would not start).
    static bool print(QPagedPaintDevice& device, const QString& title, const ReportRows& rows);

    // The printed pages as a PDF of US Letter landscape pages with quarter-inch
    // margins, titled documentName(). False with the reason in error.
    static bool writePdf(const QString& path, const QString& title, const ReportRows& rows,
                         QString* error = nullptr);

    // The text printed for a cell: the cell, or when it is longer than
    // kCellChars characters its first kCellChars - 1 and an ellipsis, so that
    // a reader sees it was shortened.
    static QString cellText(const QString& cell) {
        return cell.size() <= kCellChars ? cell : cell.left(kCellChars - 1) + QChar(0x2026);
    }
};
