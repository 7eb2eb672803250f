#include "records/ui/ResultIcons.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>

namespace {

int smallIconSize() {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return app->style()->pixelMetric(QStyle::PM_SmallIconSize);
    return 16;
}

QPixmap canvas(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A red pennant on a dark pole: "this subject is taking part in a study now".
QIcon markerIcon(int size) {
    QPixmap pixmap = canvas(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 16.0, size / 16.0);
    p.setPen(QPen(QColor(60, 60, 60), 1.5));
    p.drawLine(QPointF(4, 2), QPointF(4, 15));
    QPainterPath flag;
    flag.moveTo(4.5, 2.5);
    flag.lineTo(13.5, 5.5);
    flag.lineTo(4.5, 8.5);
    flag.closeSubpath();
    p.setPen(QPen(QColor(150, 0, 0), 1));
    p.setBrush(QColor(220, 30, 30));
    p.drawPath(flag);
    return QIcon(pixmap);
}

} // namespace

const QList<QIcon>& ResultIcons::images() {
    static const QList<QIcon> list = [] {
        const int size = smallIconSize();
        return QList<QIcon>{QIcon(canvas(size)), markerIcon(size)};
    }();
    return list;
}
