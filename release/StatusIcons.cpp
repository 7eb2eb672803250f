#include "release/StatusIcons.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

const QColor kRed(200, 24, 24);
const QColor kBlue(30, 70, 200);

enum Mark { NoMark, RedCheck, BlueCheck };

struct StatusPicture {
    int resourceId;
    Mark mark;
    bool plus;
};

// In image-list order: the row's status is the index.
const StatusPicture kPictures[StatusIcons::kCount] = {
    {156, NoMark, false}, {152, RedCheck, false}, {161, BlueCheck, false},
    {168, NoMark, true},  {167, RedCheck, true},  {169, BlueCheck, true},
};

void paintCheck(QPainter& p, const QColor& color) {
    QPainterPath path;
    path.moveTo(2.5, 8.5);
    path.lineTo(6.0, 12.5);
    path.lineTo(13.0, 3.5);
    p.setPen(QPen(color, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
}

void paintPlus(QPainter& p) {
    p.setPen(QPen(Qt::black, 1.6, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(12.5, 0.5), QPointF(12.5, 6.5));
    p.drawLine(QPointF(9.5, 3.5), QPointF(15.5, 3.5));
}

QPixmap render(const StatusPicture& picture, qreal ratio) {
    QPixmap pixmap(StatusIcons::kSize * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    if (picture.mark != NoMark)
        paintCheck(p, picture.mark == RedCheck ? kRed : kBlue);
    if (picture.plus)
        paintPlus(p);
    return pixmap;
}

} // namespace

QIcon StatusIcons::icon(int index) {
    if (index < 0 || index >= kCount)
        return {};
    static QHash<int, QIcon> cache;
    auto it = cache.find(index);
    if (it == cache.end()) {
        QIcon made;
        made.addPixmap(render(kPictures[index], 1.0));
        made.addPixmap(render(kPictures[index], 2.0));
        it = cache.insert(index, made);
    }
    return *it;
}

QIcon StatusIcons::resource(int resourceId) {
    for (int i = 0; i < kCount; ++i)
        if (kPictures[i].resourceId == resourceId)
            return icon(i);
    return {};
}

int StatusIcons::resourceAt(int index) {
    return index >= 0 && index < kCount ? kPictures[index].resourceId : -1;
}
