#include "app/ui/Logo.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <array>

namespace {

constexpr int kWidth = 101;
constexpr int kHeight = 140;

// The chart inside the logo's area, leaving room for the caption below it.
const QRectF kChart(14.5, 10.5, 78, 96);
constexpr int kColumns = 6; // 250 ... 8000 Hz, one octave per column
constexpr int kRows = 8;    // 0 ... 120 dB HL in steps of 15

// Hearing levels of a gently sloping loss, in rows from the top, per column.
constexpr std::array<double, kColumns + 1> kRightEar{0.7, 0.9, 1.3, 2.4, 3.8, 4.6, 5.1};
constexpr std::array<double, kColumns + 1> kLeftEar{1.0, 1.1, 1.6, 2.8, 4.1, 5.0, 5.6};

QPointF chartPoint(int column, double row) {
    return {kChart.left() + kChart.width() * column / kColumns, kChart.top() + kChart.height() * row / kRows};
}

void paintGrid(QPainter& p) {
    p.setPen(QPen(QColor(150, 160, 175), 1));
    for (int c = 0; c <= kColumns; ++c)
        p.drawLine(chartPoint(c, 0), chartPoint(c, kRows));
    for (int r = 0; r <= kRows; ++r)
        p.drawLine(chartPoint(0, r), chartPoint(kColumns, r));
    // The edge of normal hearing, a little heavier.
    p.setPen(QPen(QColor(90, 100, 120), 1.5));
    p.drawLine(chartPoint(0, 1.67), chartPoint(kColumns, 1.67));
}

template <std::size_t N> QPolygonF curve(const std::array<double, N>& levels) {
    QPolygonF curve;
    for (std::size_t c = 0; c < N; ++c)
        curve << chartPoint(int(c), levels[c]);
    return curve;
}

void paintEar(QPainter& p, const QPolygonF& curve, const QColor& colour, bool circles) {
    p.setPen(QPen(colour, 1.6, circles ? Qt::SolidLine : Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(curve);
    p.setPen(QPen(colour, 1.6));
    constexpr double r = 3.2;
    for (const QPointF& pt : curve) {
        if (circles) {
            p.drawEllipse(pt, r, r);
        } else {
            p.drawLine(pt + QPointF(-r, -r), pt + QPointF(r, r));
            p.drawLine(pt + QPointF(-r, r), pt + QPointF(r, -r));
        }
    }
}

void paintCaption(QPainter& p) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(15);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(30, 60, 110));
    p.drawText(QRectF(0, kChart.bottom() + 6, kWidth, kHeight - kChart.bottom() - 8), Qt::AlignCenter,
               QStringLiteral("Query"));
}

} // namespace

QSize logoSize() {
    return {kWidth, kHeight};
}

void paintLogo(QPainter& painter, const QPoint& topLeft) {
    painter.save();
    painter.translate(topLeft);
    painter.setClipRect(QRect(0, 0, kWidth, kHeight));
    painter.setRenderHint(QPainter::Antialiasing, true);
    paintGrid(painter);
    paintEar(painter, curve(kLeftEar), QColor(30, 80, 200), false);
    paintEar(painter, curve(kRightEar), QColor(200, 30, 30), true);
    paintCaption(painter);
    painter.restore();
}
