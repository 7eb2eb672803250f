#include "app/ui/Icons.h"

#include "app/CommandIds.h"

#include <QCoreApplication>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

#include <initializer_list>

namespace {
// The few colours every picture shares.
const QColor kInk(40, 40, 48);
const QColor kPaper(255, 255, 255);
const QColor kFolder(240, 196, 72);
const QColor kFolderBack(206, 156, 40);
const QColor kBlue(38, 98, 196);
const QColor kGreen(34, 150, 52);
const QColor kMinFill(0, 255, 0);   // minima, as the criteria editor fills them
const QColor kMaxFill(255, 255, 0); // maxima

QPolygonF poly(std::initializer_list<QPointF> points) {
    return QPolygonF(QList<QPointF>(points));
}

void fillOutlined(QPainter& p, const QPolygonF& shape, const QColor& fill, qreal width = 1.0) {
    p.setPen(QPen(kInk, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(fill);
    p.drawPolygon(shape);
}

void stroke(QPainter& p, const QColor& color, qreal width) {
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
}

void tick(QPainter& p, QPointF at, qreal size, const QColor& color, qreal width = 1.6) {
    stroke(p, color, width);
    p.drawPolyline(
        poly({at + QPointF(0, size * 0.5), at + QPointF(size * 0.35, size * 0.85), at + QPointF(size, 0)}));
}

void page(QPainter& p, qreal left, qreal top, qreal right, qreal bottom) {
    const qreal fold = 3.0;
    fillOutlined(
        p, poly({{left, top}, {right - fold, top}, {right, top + fold}, {right, bottom}, {left, bottom}}),
        kPaper);
    p.setBrush(QColor(220, 220, 228));
    p.drawPolygon(poly({{right - fold, top}, {right - fold, top + fold}, {right, top + fold}}));
}

void folder(QPainter& p, qreal dx = 0, qreal dy = 0) {
    p.save();
    p.translate(dx, dy);
    fillOutlined(p, poly({{1.5, 3.5}, {5.5, 3.5}, {7, 5}, {13.5, 5}, {13.5, 12.5}, {1.5, 12.5}}),
                 kFolderBack);
    fillOutlined(p, poly({{3.5, 7.5}, {15, 7.5}, {13.5, 12.5}, {1.5, 12.5}}), kFolder);
    p.restore();
}

void textLines(QPainter& p, qreal left, qreal right, std::initializer_list<qreal> ys) {
    stroke(p, QColor(140, 140, 150), 1.0);
    for (qreal y : ys)
        p.drawLine(QPointF(left, y), QPointF(right, y));
}

void letter(QPainter& p, const QRectF& box, const QString& text, const QColor& color, qreal pixelSize) {
    QFont font("Arial");
    font.setBold(true);
    font.setPixelSize(int(pixelSize));
    p.setFont(font);
    p.setPen(color);
    p.drawText(box, Qt::AlignCenter, text);
}

// --- toolbar pictures, 16 x 15 ---

void paintNew(QPainter& p) {
    page(p, 3.5, 1.5, 12.5, 13.5);
}

void paintOpen(QPainter& p) {
    folder(p);
}

void paintSave(QPainter& p) {
    p.setPen(QPen(kInk, 1.0));
    p.setBrush(kBlue);
    p.drawRoundedRect(QRectF(1.5, 1.5, 13, 12), 1.5, 1.5);
    p.setBrush(kPaper);
    p.drawRect(QRectF(4, 1.5, 8, 5));
    p.setBrush(QColor(190, 196, 206));
    p.drawRect(QRectF(4.5, 9, 7, 4.5));
    p.fillRect(QRectF(9, 10, 1.5, 2.5), kInk);
}

void paintPrint(QPainter& p) {
    fillOutlined(p, poly({{4.5, 1.5}, {11.5, 1.5}, {11.5, 6}, {4.5, 6}}), kPaper);
    p.setBrush(QColor(168, 172, 182));
    p.drawRoundedRect(QRectF(1.5, 5.5, 13, 6), 1, 1);
    fillOutlined(p, poly({{4.5, 9.5}, {11.5, 9.5}, {11.5, 13.5}, {4.5, 13.5}}), kPaper);
    p.fillRect(QRectF(12, 7, 1.5, 1.5), kGreen);
}

void paintQuery(QPainter& p) {
    fillOutlined(p, poly({{9.5, 0.5}, {3, 8}, {7.5, 8}, {5, 14.5}, {13, 5.5}, {8.5, 5.5}, {11.5, 0.5}}),
                 QColor(255, 206, 40));
}

void paintSelectAll(QPainter& p) {
    p.setPen(QPen(kInk, 1.0));
    p.setBrush(kPaper);
    p.drawRect(QRectF(5.5, 0.5, 9, 9));
    tick(p, QPointF(7.5, 2.5), 5, kGreen);
    p.setPen(QPen(kInk, 1.0));
    p.setBrush(kPaper);
    p.drawRect(QRectF(1.5, 4.5, 9, 9));
    tick(p, QPointF(3.5, 6.5), 5, kGreen);
}

void paintSend(QPainter& p) {
    fillOutlined(p, poly({{0.5, 7}, {15, 1}, {10.5, 14}, {7, 9.5}}), QColor(150, 196, 240));
    stroke(p, kInk, 1.0);
    p.drawLine(QPointF(15, 1), QPointF(7, 9.5));
    p.drawLine(QPointF(7, 9.5), QPointF(7, 13.5));
}

void plus(QPainter& p, QPointF centre, qreal half) {
    stroke(p, kPaper, 4.0);
    p.drawLine(centre - QPointF(half, 0), centre + QPointF(half, 0));
    p.drawLine(centre - QPointF(0, half), centre + QPointF(0, half));
    stroke(p, kGreen, 2.0);
    p.drawLine(centre - QPointF(half, 0), centre + QPointF(half, 0));
    p.drawLine(centre - QPointF(0, half), centre + QPointF(0, half));
}

void paintNewDataset(QPainter& p) {
    folder(p, -1, 0);
    plus(p, QPointF(12, 4), 3);
}

void paintReturnDataset(QPainter& p) {
    QPainterPath path(QPointF(12.5, 13.5));
    path.lineTo(12.5, 7);
    path.cubicTo(12.5, 2, 4.5, 2, 4.5, 7);
    path.lineTo(4.5, 8.5);
    stroke(p, kBlue, 2.0);
    p.drawPath(path);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawPolygon(poly({{1, 8}, {8, 8}, {4.5, 13}}));
}

void paintQueryParams(QPainter& p) {
    page(p, 1.5, 0.5, 10.5, 13.5);
    textLines(p, 3.5, 8.5, {4.5, 6.5, 8.5});
    p.setPen(QPen(kInk, 1.0));
    p.setBrush(kBlue);
    p.drawEllipse(QPointF(11.5, 10.5), 4, 4);
    stroke(p, kPaper, 1.6);
    p.drawLine(QPointF(11.5, 10), QPointF(11.5, 12.8));
    p.drawPoint(QPointF(11.5, 8.2));
}

// The four criteria symbols as the criteria editor draws them: minima filled
// green, maxima yellow; air conduction a triangle, bone conduction a diamond.
void paintAcMin(QPainter& p) {
    fillOutlined(p, poly({{8, 13.5}, {1.5, 2}, {14.5, 2}}), kMinFill);
}
void paintAcMax(QPainter& p) {
    fillOutlined(p, poly({{8, 1.5}, {1.5, 13}, {14.5, 13}}), kMaxFill);
}
void paintBcMin(QPainter& p) {
    fillOutlined(p, poly({{1.5, 7.5}, {8, 1}, {14.5, 7.5}, {8, 14}}), kMinFill);
}
void paintBcMax(QPainter& p) {
    fillOutlined(p, poly({{1.5, 7.5}, {8, 14}, {14.5, 7.5}, {8, 1}}), kMaxFill);
}

void paintEraser(QPainter& p) {
    p.save();
    p.translate(8, 7);
    p.rotate(-35);
    p.setPen(QPen(kInk, 1.0));
    p.setBrush(QColor(246, 140, 160));
    p.drawRect(QRectF(-6.5, -3, 6.5, 6));
    p.setBrush(QColor(170, 200, 236));
    p.drawRect(QRectF(0, -3, 6.5, 6));
    p.restore();
    stroke(p, QColor(140, 140, 150), 1.0);
    p.drawLine(QPointF(1, 14), QPointF(15, 14));
}

void arrow(QPainter& p, bool left) {
    QPolygonF shape = poly({{1, 7.5}, {7.5, 1.5}, {7.5, 5}, {14.5, 5}, {14.5, 10}, {7.5, 10}, {7.5, 13.5}});
    if (!left)
        for (QPointF& point : shape)
            point.setX(16 - point.x());
    fillOutlined(p, shape, kBlue);
}
void paintPrev(QPainter& p) {
    arrow(p, true);
}
void paintNext(QPainter& p) {
    arrow(p, false);
}

void paintHome(QPainter& p) {
    fillOutlined(p, poly({{3.5, 7}, {12.5, 7}, {12.5, 14}, {3.5, 14}}), QColor(250, 236, 200));
    p.fillRect(QRectF(6.5, 9.5, 3, 4.5), QColor(150, 90, 50));
    fillOutlined(p, poly({{0.5, 8}, {8, 1}, {15.5, 8}}), QColor(200, 60, 48));
}

void paintAbout(QPainter& p) {
    p.setPen(QPen(kInk, 1.0));
    p.setBrush(kBlue);
    p.drawEllipse(QPointF(8, 7.5), 6.5, 6.5);
    letter(p, QRectF(1, 0.5, 14, 14), "?", kPaper, 12);
}

// --- tab icons, 16 x 16 ---

void paintMagnifier(QPainter& p) { // 128: the program
    stroke(p, QColor(120, 72, 32), 3.0);
    p.drawLine(QPointF(10.5, 10.5), QPointF(14.5, 14.5));
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(QColor(186, 220, 250));
    p.drawEllipse(QPointF(6.5, 6.5), 5, 5);
}

void paintResultList(QPainter& p) { // 131: the results
    p.setPen(QPen(kInk, 1.0));
    p.setBrush(kPaper);
    p.drawRect(QRectF(0.5, 1.5, 15, 13));
    for (int row = 0; row < 3; ++row) {
        const qreal y = 3.5 + row * 4;
        p.setPen(QPen(kInk, 1.0));
        p.setBrush(kPaper);
        p.drawRect(QRectF(2.5, y, 3, 3));
        if (row != 1)
            tick(p, QPointF(2.5, y - 0.5), 3.5, kGreen);
        textLines(p, 7.5, 13.5, {y + 1.5});
    }
}

void paintAudiogram(QPainter& p) { // 137: a subject's data
    p.setPen(QPen(kInk, 1.0));
    p.setBrush(kPaper);
    p.drawRect(QRectF(0.5, 0.5, 15, 15));
    stroke(p, QColor(210, 210, 220), 1.0);
    for (qreal v : {5.5, 10.5}) {
        p.drawLine(QPointF(v, 1), QPointF(v, 15));
        p.drawLine(QPointF(1, v), QPointF(15, v));
    }
    const QPolygonF curve = poly({{3.5, 4}, {8, 6}, {12.5, 11.5}});
    stroke(p, QColor(220, 30, 30), 1.3);
    p.drawPolyline(curve);
    p.setBrush(kPaper);
    for (QPointF point : curve)
        p.drawEllipse(point, 2, 2);
}

void paintFunnel(QPainter& p) { // 143: the query forms
    fillOutlined(p, poly({{1, 2}, {15, 2}, {9.5, 8.5}, {9.5, 14.5}, {6.5, 12.5}, {6.5, 8.5}}), kBlue);
    stroke(p, QColor(186, 220, 250), 1.0);
    p.drawLine(QPointF(3, 3.5), QPointF(13, 3.5));
}

void paintReleased(QPainter& p) { // 152: the released data
    folder(p, 0, 0.5);
    tick(p, QPointF(8.5, 1.5), 6, kPaper, 3.6); // a light rim keeps the tick apart from the folder
    tick(p, QPointF(8.5, 1.5), 6, kGreen);
}

struct Picture {
    int id;
    Icons::Paint paint;
};

const Picture kResourcePictures[] = {
    {128, paintMagnifier}, {131, paintResultList}, {137, paintAudiogram},
    {143, paintFunnel},    {152, paintReleased},
};

const Picture kCommandPictures[] = {
    {cmd::FileNew, paintNew},
    {cmd::FileOpen, paintOpen},
    {cmd::FileSave, paintSave},
    {cmd::FilePrint, paintPrint},
    {cmd::Query, paintQuery},
    {cmd::SelectAll, paintSelectAll},
    {cmd::Request, paintSend},
    {cmd::NewDataset, paintNewDataset},
    {cmd::ReturnDataset, paintReturnDataset},
    {cmd::ViewQueryParams, paintQueryParams},
    {cmd::SymbolAcMin, paintAcMin},
    {cmd::SymbolAcMax, paintAcMax},
    {cmd::SymbolBcMin, paintBcMin},
    {cmd::SymbolBcMax, paintBcMax},
    {cmd::SymbolErase, paintEraser},
    {cmd::Prev, paintPrev},
    {cmd::Home, paintHome},
    {cmd::Next, paintNext},
    {cmd::AppAbout, paintAbout},
};

QHash<int, QIcon>& resourceCache() {
    static QHash<int, QIcon> cache;
    return cache;
}

QHash<int, QIcon>& commandCache() {
    static QHash<int, QIcon> cache;
    return cache;
}

QPixmap render(Icons::Paint paint, QSize size, qreal ratio) {
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paint(painter);
    return pixmap;
}

template <size_t N> QIcon lookup(const Picture (&table)[N], QHash<int, QIcon>& cache, int id, QSize size) {
    if (auto it = cache.constFind(id); it != cache.constEnd())
        return *it;
    static const bool cleanup = [] {
        // Pixmaps must go before the application object does.
        qAddPostRoutine([] {
            resourceCache().clear();
            commandCache().clear();
        });
        return true;
    }();
    (void)cleanup;
    for (const Picture& picture : table) {
        if (picture.id != id)
            continue;
        QIcon icon;
        for (qreal ratio : {1.0, 2.0})
            icon.addPixmap(render(picture.paint, size, ratio));
        cache.insert(id, icon);
        return icon;
    }
    return QIcon();
}
} // namespace

QImage Icons::image(int resourceId, int side) {
    for (const Picture& picture : kResourcePictures) {
        if (picture.id != resourceId)
            continue;
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(side / qreal(kResourceSize.width()), side / qreal(kResourceSize.height()));
        picture.paint(painter);
        return image;
    }
    return QImage();
}

QIcon Icons::get(int resourceId) {
    return lookup(kResourcePictures, resourceCache(), resourceId, kResourceSize);
}

QIcon Icons::command(int commandId) {
    return lookup(kCommandPictures, commandCache(), commandId, kCommandSize);
}
