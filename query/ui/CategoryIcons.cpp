#include "query/ui/CategoryIcons.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>

namespace {

// Both pictures are drawn on a 16 x 16 logical canvas and scaled.
void paintClosed(QPainter& p) {
    p.setPen(QPen(QColor(140, 100, 20), 1));
    p.setBrush(QColor(230, 180, 60));
    p.drawRect(QRectF(1.5, 3.5, 6, 3)); // tab
    p.setBrush(QColor(250, 205, 90));
    p.drawRect(QRectF(1.5, 5.5, 13, 8.5)); // body
}

void paintChosen(QPainter& p) {
    p.setPen(QPen(QColor(140, 100, 20), 1));
    p.setBrush(QColor(230, 180, 60));
    p.drawRect(QRectF(1.5, 3.5, 6, 3));
    p.drawRect(QRectF(1.5, 5.5, 12, 8.5)); // back of the open folder
    // The front flap, tilted open.
    QPainterPath flap;
    flap.moveTo(1.5, 14);
    flap.lineTo(4.5, 8.5);
    flap.lineTo(15.5, 8.5);
    flap.lineTo(12.5, 14);
    flap.closeSubpath();
    p.setBrush(QColor(255, 225, 120));
    p.drawPath(flap);
    // A blue mark telling the chosen category at a glance.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 90, 200));
    p.drawEllipse(QRectF(10, 1, 5, 5));
}

QPixmap render(CategoryIcons::Image image, int size, qreal ratio) {
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 16.0, size / 16.0);
    if (image == CategoryIcons::Chosen)
        paintChosen(painter);
    else
        paintClosed(painter);
    return pixmap;
}

} // namespace

QIcon CategoryIcons::get(Image image) {
    const int size = QApplication::style()->pixelMetric(QStyle::PM_SmallIconSize);
    QIcon icon;
    for (qreal ratio : {1.0, 2.0})
        icon.addPixmap(render(image, size, ratio));
    return icon;
}
