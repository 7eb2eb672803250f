/*
 * Draws the criteria grid: a blue left-ear panel, a red right-ear panel, titles, a key and one
 * symbol per criteria point. Positions come from the CriteriaGrid passed to paint(), apart from
 * some fixed pixel offsets, while fonts, pens and brushes are built once in the constructor and
 * reused. The parts are painted back to front, so later ones cover earlier ones. The key and the
 * points share paintSymbol(), which keeps their shapes and colours the same.
 */
#include "query/ui/CriteriaGridPainter.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

#include <algorithm>

namespace {
// Heights are cell heights (ascent plus descent), as the grid's layout was
// measured with them; Arial's em is 0.895 of its cell.
QFont arial(int height) {
    QFont font(QStringLiteral("Arial"));
    // Converts cell height to em size, rounded to whole pixels: 15 gives 13.425, so 13; 13 gives
    // 11.635, so 12.
    font.setPixelSize(qRound(height * 0.895));
    font.setWeight(QFont::Normal);
    return font;
}

QPen pen(const QColor& color, Qt::PenStyle style) {
    QPen pen(color, 1, style);
    // A cosmetic pen stays one pixel wide even when the painter is scaled.
    pen.setCosmetic(true);
    return pen;
}

// Indexed by type - AC_MIN in paintKey(), so the order must follow the type constants from AC_MIN
// to BC_MAX.
const char* const kKeyLabels[4] = {"AC Min", "AC Max", "BC Min", "BC Max"};
constexpr int kKeyRow = 16;
} // namespace

CriteriaGridPainter::CriteriaGridPainter()
    : m_titleFont(arial(15)), m_verticalFont(arial(14)), m_labelFont(arial(13)), m_keyFont(arial(12)),
      m_leftSolid(pen(QColor(0, 0, 255), Qt::SolidLine)), m_leftDotted(pen(QColor(0, 0, 255), Qt::DotLine)),
      m_rightSolid(pen(QColor(255, 0, 0), Qt::SolidLine)), m_rightDotted(pen(QColor(255, 0, 0), Qt::DotLine)),
      m_black(pen(Qt::black, Qt::SolidLine)), m_minBrush(symbolFill(AC_MIN)), m_maxBrush(symbolFill(AC_MAX)) {
}

// The key must follow the panels because it blanks part of the right one, and the points come last
// so that no line or key box hides them. The outer save and restore give the caller back its pen,
// brush, font and render hints.
void CriteriaGridPainter::paint(QPainter& painter, const CriteriaGrid& grid,
                                const CriteriaPointList& points) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::black);
    paintPanel(painter, grid, EAR_LEFT);
    paintPanel(painter, grid, EAR_RIGHT);
    paintTitles(painter, grid);
    paintKey(painter, grid);
    const int s = grid.symbolHalfSize();
    // m_x and m_y are used directly as painter coordinates, so the points must already be placed
    // for this grid's size.
    for (const CCriteriaPoint& point : points)
        paintSymbol(painter, point.m_nType, point.m_x, point.m_y, s);
    painter.restore();
}

void CriteriaGridPainter::paintPanel(QPainter& painter, const CriteriaGrid& grid, int ear) const {
    const bool left = ear == EAR_LEFT;
    const QPen& solid = left ? m_leftSolid : m_rightSolid;
    const QPen& dotted = left ? m_leftDotted : m_rightDotted;
    const int x0 = grid.panelOrigin(ear);
    const int x1 = grid.panelEnd(ear);
    const int bottom = grid.lineY(CriteriaGrid::kLines - 1);
    // The right edge of the level labels, which are right-aligned and so grow leftwards from here.
    const int labelX = left ? 40 : grid.halfWidth() - 5;
    // Lifts a label's top above its line so that the text sits beside the line; a row step of 20
    // lifts it by 6 pixels.
    const int raise = static_cast<int>(0.3 * grid.rowStep());

    // The frame: top line and the two sides; then the 10 dB lines.
    painter.setPen(solid);
    painter.drawLine(x0, grid.top(), x1, grid.top());
    painter.drawLine(x0, grid.top(), x0, bottom);
    painter.drawLine(x1, grid.top(), x1, bottom);
    for (int i = 0; i < CriteriaGrid::kLines; ++i) {
        const int y = grid.lineY(i);
        // Set again on each pass because the label below switches the pen to black.
        painter.setPen(solid);
        painter.drawLine(x0, y, x1, y);
        painter.setPen(Qt::black);
        text(painter, m_labelFont, labelX, y - raise, QString::asprintf("%d", 10 * i), Align::Right);
    }

    const int h14 = grid.height() / 14;
    for (int f = 1; f <= CriteriaGrid::kFrequencies; ++f) {
        const int x = grid.columnX(ear, f);
        const bool half = CriteriaGrid::isHalfOctave(f);
        painter.setPen(half ? dotted : solid);
        painter.drawLine(x, grid.top(), x, bottom);
        painter.setPen(Qt::black);
        // Half-octave labels sit half a step lower, so neighbouring labels are staggered: with a
        // height of 420, h14 is 30 and the tops are at 30 and 45.
        text(painter, m_labelFont, x, half ? static_cast<int>(1.5 * h14) : h14,
             CriteriaGrid::frequencyLabel(f), Align::Center);
    }
}

void CriteriaGridPainter::paintTitles(QPainter& painter, const CriteriaGrid& grid) const {
    const int halfW = grid.halfWidth();
    const int rightCentre = halfW + 6 * grid.colStep();
    const int bottom = grid.lineY(CriteriaGrid::kLines - 1);
    painter.setPen(Qt::black);
    const QString frequency = QStringLiteral("Frequency in Hertz (Hz)");
    text(painter, m_titleFont, halfW / 2, 10, frequency, Align::Center);
    text(painter, m_titleFont, rightCentre, 10, frequency, Align::Center);
    // The y passed is the top of the text, so the ear names hang just below the last level line.
    text(painter, m_titleFont, halfW / 2, bottom, QStringLiteral("Left Ear"), Align::Center);
    text(painter, m_titleFont, rightCentre, bottom, QStringLiteral("Right Ear"), Align::Center);

    // The level titles read upwards; their top edge faces the left.
    const QString level = QStringLiteral("Hearing Level (HL) in dB");
    for (int x : {10, halfW - 35}) {
        // Saved on each pass so that the second title does not inherit the first one's shift and
        // rotation. Translating first makes the rotation turn about the title's own anchor point.
        painter.save();
        painter.translate(x, grid.height() / 2);
        painter.rotate(-90);
        text(painter, m_verticalFont, 0, 0, level, Align::Center);
        painter.restore();
    }
}

void CriteriaGridPainter::paintKey(QPainter& painter, const CriteriaGrid& grid) const {
    const int x = grid.keyX();
    // The key's box reaches over the right panel's corner: keep it clean.
    const QRect box(QPoint(x + 100, 56), QPoint(x + 180, 120));
    painter.fillRect(box, Qt::white);
    painter.setPen(Qt::black);
    text(painter, m_keyFont, x + 100, 40, QStringLiteral("KEY TO MIN/MAX"), Align::Left);
    // The rows are 16 pixels: a symbol 2s + 1 high keeps a white pixel above
    // and below it (the frame, the next row's symbol), however large the
    // grid's symbols grow.
    const int s = std::min(grid.symbolHalfSize(), (kKeyRow - 4) / 2);
    for (int type = AC_MIN; type <= BC_MAX; ++type) {
        const int row = type - AC_MIN;
        painter.setPen(Qt::black);
        text(painter, m_keyFont, x + 110, 58 + kKeyRow * row, QString::fromLatin1(kKeyLabels[row]),
             Align::Left);
        paintSymbol(painter, type, x + 160, 64 + kKeyRow * row, s);
    }
    painter.setPen(m_black);
    // paintSymbol() leaves its fill brush set; without clearing it, this last rectangle would
    // paint over the finished rows.
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box);
}

// Gives the outline centred on (x, y) and reaching s pixels each way; y grows downwards, so y + s
// is the lower edge. Both BC types yield the same diamond, traced in opposite directions, and
// differ on screen only by fill colour. An unknown type gives an empty polygon, which
// paintSymbol() skips.
QPolygon CriteriaGridPainter::symbolShape(int type, int x, int y, int s) {
    switch (type) {
    case AC_MIN: // triangle pointing down
        return QPolygon({QPoint(x, y + s), QPoint(x - s, y - s), QPoint(x + s, y - s)});
    case AC_MAX: // triangle pointing up
        return QPolygon({QPoint(x, y - s), QPoint(x - s, y + s), QPoint(x + s, y + s)});
    case BC_MIN:
        return QPolygon({QPoint(x - s, y), QPoint(x, y - s), QPoint(x + s, y), QPoint(x, y + s)});
    case BC_MAX:
        return QPolygon({QPoint(x - s, y), QPoint(x, y + s), QPoint(x + s, y), QPoint(x, y - s)});
    default:
        return {};
    }
}

// Green for the minimum types, yellow for everything else. The constructor makes its two brushes
// from this, and paintSymbol() repeats the same test to pick one, so both must change together.
QColor CriteriaGridPainter::symbolFill(int type) {
    return (type == AC_MIN || type == BC_MIN) ? QColor(0, 255, 0) : QColor(255, 255, 0);
}

void CriteriaGridPainter::paintSymbol(QPainter& painter, int type, int x, int y, int s) const {
    const QPolygon shape = symbolShape(type, x, y, s);
    if (shape.isEmpty())
        return;
    painter.setPen(m_black);
    painter.setBrush((type == AC_MIN || type == BC_MIN) ? m_minBrush : m_maxBrush);
    painter.drawPolygon(shape, Qt::OddEvenFill);
}

// Here x is the left edge, centre or right edge depending on align, and y is the top of the text.
// For a width of 31 at x = 100, the text starts at 85 when centred and at 69 when right-aligned.
void CriteriaGridPainter::text(QPainter& painter, const QFont& font, int x, int y, const QString& text,
                               Align align) {
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(text);
    int left = x;
    if (align == Align::Center)
        left = x - width / 2;
    else if (align == Align::Right)
        left = x - width;
    // drawText() expects the baseline, so the ascent is added to the top position.
    painter.drawText(left, y + metrics.ascent(), text);
}
