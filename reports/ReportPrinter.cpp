#include "reports/ReportPrinter.h"

#include "query/OutputFile.h"
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>

#include <QPdfWriter>

namespace {

// Fractions of the printable area.
constexpr double kTitleHeight = 0.04;
constexpr double kTitleTop = 0.04;
constexpr double kLineHeight = 0.02;
constexpr double kHeadingTop = 0.12;
constexpr double kBodyTop = 0.14;
constexpr double kRuleEndY = 0.138;
constexpr double kPenWidth = 0.001;
constexpr double kLeft = 0.04;
constexpr double kColumnStep = 0.14;
constexpr double kColumnGap = 0.01;
constexpr double kFooterTop = 0.955;
constexpr double kFooterHeight = 0.015;
// Every other body row lies on a light band, to guide the eye along a line.
const QColor kBand(0xEE, 0xEE, 0xEE);

// A font whose line (ascent plus descent) is the given height in device
// units, as a printer font of that height is.
QFont fontWithLineHeight(const QString& family, bool bold, double height) {
    QFont font(family);
    font.setStyleHint(family.startsWith(QLatin1String("Times")) ? QFont::Serif : QFont::SansSerif);
    font.setBold(bold);
    const int first = std::max(1, qRound(height));
    font.setPixelSize(first);
    const double measured = QFontMetricsF(font).height();
    if (measured > 0)
        font.setPixelSize(std::max(1, qRound(first * height / measured)));
    return font;
}

// Tables of up to this many columns keep the fixed column step; wider ones
// (the inclusion enrollment table) share the width, the first column (the
// row labels) taking kLabelExtra steps more than the others.
constexpr int kFixedStepColumns = 7;
constexpr double kLabelExtra = 2.5;

struct PageGeometry {
    double H;
    double V;
    int columns = 0; // of the widest row

    double step() const {
        return columns <= kFixedStepColumns ? kColumnStep : (1.0 - kLeft) / (columns + kLabelExtra);
    }
    double columnX(int c) const {
        const double extra = columns <= kFixedStepColumns || c == 0 ? 0.0 : kLabelExtra;
        return kLeft * H + (c + extra) * step() * H;
    }
    // Room for column c before the next one starts; the last runs to the edge.
    double columnWidth(int c, int rowColumns) const {
        return c + 1 < rowColumns ? columnX(c + 1) - columnX(c) - kColumnGap * H : H - columnX(c);
    }
    // The fixed layout cuts every cell to ReportPrinter::kCellChars characters;
    // a wide table's cells keep their text and are condensed to their room.
    QString cellText(const QString& cell) const {
        return columns <= kFixedStepColumns ? ReportPrinter::cellText(cell) : cell;
    }
};

int widestRow(const ReportRows& rows) {
    int widest = 0;
    for (const QStringList& row : rows)
        widest = std::max(widest, static_cast<int>(row.size()));
    return widest;
}

// The widest a cell may be drawn condensed before it is shortened instead.
constexpr int kMinStretch = 75;

// One row of cells with its top at y, each cut to kCellChars characters. A
// cell that would run into the next column is set condensed to fit, and only
// shortened with an ellipsis when even that is too wide.
void paintRow(QPainter& painter, const PageGeometry& g, const QStringList& cells, double y) {
    const QFont font = painter.font();
    const double height = QFontMetricsF(font).height();
    for (int c = 0; c < cells.size(); ++c) {
        // A cell runs on over the empty cells after it (a heading over the
        // columns it names).
        int last = c;
        while (last + 1 < cells.size() && cells.at(last + 1).isEmpty())
            ++last;
        const double width =
            last + 1 < cells.size()
                ? g.columnX(last) + g.columnWidth(last, static_cast<int>(cells.size())) - g.columnX(c)
                : g.H - g.columnX(c);
        QString text = g.cellText(cells.at(c));
        QFont cellFont = font;
        const double natural = QFontMetricsF(font).horizontalAdvance(text);
        if (natural > width) {
            cellFont.setStretch(std::max(kMinStretch, static_cast<int>(100.0 * width / natural)));
            text = QFontMetricsF(cellFont).elidedText(text, Qt::ElideRight, width);
        }
        painter.setFont(cellFont);
        painter.drawText(QRectF(g.columnX(c), y, width, height),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    }
    painter.setFont(font);
}

} // namespace

QList<ReportPrinter::PageSpan> ReportPrinter::pageSpans(int bodyRows) {
    QList<PageSpan> pages;
    for (int first = 0; first < bodyRows; first += kRowsPerPage)
        pages.append({first, std::min(kRowsPerPage, bodyRows - first)});
    if (pages.isEmpty())
        pages.append({0, 0});
    return pages;
}

void ReportPrinter::paintPage(QPainter& painter, const QSizeF& area, const QString& title,
                              const ReportRows& rows, PageSpan span, int pageNumber, int pageCount,
                              const QString& footerText) {
    const PageGeometry g{area.width(), area.height(), widestRow(rows)};
    const QFont titleFont = fontWithLineHeight(QStringLiteral("Times New Roman"), false, kTitleHeight * g.V);
    const QFont headingFont = fontWithLineHeight(QStringLiteral("Arial"), true, kLineHeight * g.V);
    const QFont bodyFont = fontWithLineHeight(QStringLiteral("Times New Roman"), false, kLineHeight * g.V);

    painter.save();
    painter.setPen(QPen(Qt::black, kPenWidth * g.V, Qt::SolidLine));

    painter.setFont(titleFont);
    painter.drawText(QRectF(0, kTitleTop * g.V, g.H, QFontMetricsF(titleFont).height()),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, title);

    if (!rows.isEmpty()) {
        painter.setFont(headingFont);
        paintRow(painter, g, rows.first(), kHeadingTop * g.V);
    }
    painter.drawLine(QPointF(kLeft * g.H, kBodyTop * g.V), QPointF(g.H, kRuleEndY * g.V));

    painter.setFont(bodyFont);
    for (int k = 0; k < span.count; ++k) {
        const qsizetype row = 1 + span.first + k;
        if (row >= rows.size())
            break;
        const double top = (kBodyTop + k * kLineHeight) * g.V;
        if (k % 2 == 1)
            painter.fillRect(QRectF(kLeft * g.H, top, g.H - kLeft * g.H, kLineHeight * g.V), kBand);
        paintRow(painter, g, rows.at(row), top);
    }

    // The date printed and the page number, so that a loose sheet can be dated
    // and put back in order.
    const QFont footerFont = fontWithLineHeight(QStringLiteral("Arial"), false, kFooterHeight * g.V);
    painter.setFont(footerFont);
    const QRectF footer(kLeft * g.H, kFooterTop * g.V, g.H - kLeft * g.H, QFontMetricsF(footerFont).height());
    painter.drawText(footer, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, footerText);
    painter.drawText(footer, Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine,
                     QStringLiteral("Page %1 of %2").arg(pageNumber).arg(pageCount));
    painter.restore();
}

bool ReportPrinter::print(QPagedPaintDevice& device, const QString& title, const ReportRows& rows) {
    if (rows.isEmpty())
        return false;
    device.setPageOrientation(QPageLayout::Landscape);
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const QSizeF area(device.width(), device.height());
    const QString printed =
        QStringLiteral("Printed %1").arg(QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")));
    const QList<PageSpan> pages = pageSpans(static_cast<int>(rows.size()) - 1);
    for (int p = 0; p < pages.size(); ++p) {
        if (p > 0)
            device.newPage();
        paintPage(painter, area, title, rows, pages.at(p), p + 1, static_cast<int>(pages.size()), printed);
    }
    return painter.end();
}

bool ReportPrinter::writePdf(const QString& path, const QString& title, const ReportRows& rows,
                             QString* error) {
    auto failed = [error](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (rows.isEmpty())
        return failed(QStringLiteral("there is nothing to print"));
    // Subjects' names and ages: a new file is the owner's alone.
    OutputFile file(path, OutputFile::Access::Protected);
    if (!file.open())
        return failed(file.errorString());
    QPdfWriter writer(file.device());
    writer.setTitle(documentName());
    writer.setCreator(QStringLiteral("Query"));
    writer.setResolution(300);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape,
                                     QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch));
    if (!print(writer, title, rows))
        return failed(QStringLiteral("cannot write %1").arg(path));
    if (!file.commit())
        return failed(file.errorString());
    return true;
}
