#include "records/SymbolPainter.h"

#include "records/Audiogram.h"
#include "records/LevelCode.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QPolygon>

#include <cmath>
#include <initializer_list>
#include <vector>

namespace {

// A length along one axis as a sum of the style's lengths: plain pixels, the
// symbol size s, the arrowhead leg a, the bracket arrow's tail t and the half
// base h of the triangle's arrowhead. The shape table below is written with it
// in the same terms as the drawings it comes from, e.g. (2 - S, -S).
struct Len {
    double px = 0, s = 0, a = 0, t = 0, h = 0;
    constexpr Len() = default;
    constexpr Len(double pixels) : px(pixels) {} // NOLINT: plain pixels convert
    constexpr Len(double p, double ss, double aa, double tt, double hh) : px(p), s(ss), a(aa), t(tt), h(hh) {}
};
constexpr Len operator+(Len x, Len y) {
    return {x.px + y.px, x.s + y.s, x.a + y.a, x.t + y.t, x.h + y.h};
}
constexpr Len operator-(Len x) {
    return {-x.px, -x.s, -x.a, -x.t, -x.h};
}
constexpr Len operator-(Len x, Len y) {
    return x + (-y);
}
constexpr Len operator*(double k, Len x) {
    return {k * x.px, k * x.s, k * x.a, k * x.t, k * x.h};
}

constexpr Len kS{0, 1, 0, 0, 0};
constexpr Len kA{0, 0, 1, 0, 0};
constexpr Len kT{0, 0, 0, 1, 0};
constexpr Len kH{0, 0, 0, 0, 1};

struct Vec {
    Len x, y;
};

enum class Prim {
    Polyline,      // open line through the points
    Polygon,       // closed and filled with the colour
    OpenEllipse,   // box of two points, filled white
    FilledEllipse, // box of two points, filled with the colour
};

struct Stroke {
    Prim prim;
    std::vector<Vec> points;
};

enum class SizeSlot { Main, SoundField, Single, Vibrotactile };

struct Shape {
    SizeSlot size = SizeSlot::Main;
    std::vector<Stroke> body;
    std::vector<Stroke> arrow; // no-response arrow; empty when the symbol has none
};

// The mirror image across the vertical through the point: the left ear's
// brackets and arrows are the right ear's, turned over.
Shape mirrored(Shape shape) {
    for (std::vector<Stroke>* part : {&shape.body, &shape.arrow})
        for (Stroke& stroke : *part)
            for (Vec& v : stroke.points)
                v.x = -v.x;
    return shape;
}

// Right-ear circles sit 2 pixels right of the point, left-ear symbols 2
// pixels left, so that both ears at one level stay readable.
std::vector<Shape> makeShapes() {
    const Stroke circleArrowLine{Prim::Polyline, {{0, 0}, {-kS, 2 * kS}}};
    const Stroke circleArrowHead{Prim::Polygon, {{-kS, 2 * kS}, {-kS, 2 * kS - kA}, {-kS + kA, 2 * kS}}};
    const Shape leftBracket{
        SizeSlot::Main,
        {{Prim::Polyline, {{-kS, -kS}, {-2 * kS, -kS}, {-2 * kS, kS}}},
         {Prim::Polyline, {{-kS, kS}, {-2 * kS, kS}, {-2 * kS, -kS}}}},
        {{Prim::Polyline, {{-2 * kS, kS}, {-2 * kS - kT, kS + kT}}},
         {Prim::Polygon,
          {{-2 * kS - kT, kS + kT}, {-2 * kS - kT, kS + kT - kA}, {-2 * kS - kT + kA, kS + kT}}}}};
    const Shape rightArrow{SizeSlot::Main,
                           {{Prim::Polyline, {{0, kS}, {-kS, 2 * kS}, {-kS, kS}}},
                            {Prim::Polyline, {{-kS, 2 * kS}, {0, 2 * kS}}}},
                           {}};
    return {
        // 1 open circle, right air (TDH-49)
        {SizeSlot::Main,
         {{Prim::OpenEllipse, {{2 - kS, -kS}, {2 + kS, kS}}}},
         {circleArrowLine, circleArrowHead}},
        // 2 filled circle, right air (ER-3A)
        {SizeSlot::Main,
         {{Prim::FilledEllipse, {{2 - kS, -kS}, {2 + kS, kS}}}},
         {circleArrowLine, circleArrowHead}},
        // 3 cross, left air (TDH-49)
        {SizeSlot::Main,
         {{Prim::Polyline, {{-2, 0}, {-2 - kS, -kS}}},
          {Prim::Polyline, {{-2, 0}, {-2 - kS, kS}}},
          {Prim::Polyline, {{-2, 0}, {-2 + kS, -kS}}},
          {Prim::Polyline, {{-2, 0}, {-2 + kS, kS}}}},
         {{Prim::Polyline, {{-2 + kS, kS}, {-2 + kS + kA, kS + kA}}},
          {Prim::Polygon, {{-2 + kS + kA, kS + kA}, {-2 + kS + kA, kS}, {-2 + kS, kS + kA}}}}},
        // 4 filled triangle, left air (ER-3A)
        {SizeSlot::Main,
         {{Prim::Polygon, {{-2, -kS}, {-2 - kS, kS}, {-2 + kS, kS}}}},
         {{Prim::Polyline, {{0, 0}, {kS, 2 * kS}}},
          {Prim::Polygon, {{kS + kH, 2 * kS}, {kS - kH, 2 * kS}, {kS + kH, 2 * kS - kA}}}}},
        // 5 bracket opening to the right, right bone masked
        leftBracket,
        // 6 bracket opening downwards above the point, unmasked bone
        {SizeSlot::Main,
         {{Prim::Polyline, {{-kS, 0}, {-kS, -kS}, {kS, -kS}}},
          {Prim::Polyline, {{kS, 0}, {kS, -kS}, {-kS, -kS}}}},
         {{Prim::Polyline, {{-kS, 0}, {-kS, kA}, {-kS - kA, kA - kS}}},
          {Prim::Polyline, {{-kS, kA}, {-kS + kA, kA - kS}}}}},
        // 7 bracket opening to the left, left bone masked
        mirrored(leftBracket),
        // 8 arrow down and to the left, right no response
        rightArrow,
        // 9 arrow down and to the right, left no response
        mirrored(rightArrow),
        // 10 square with two corner cuts, sound field
        {SizeSlot::SoundField,
         {{Prim::Polyline, {{-kS, -kS}, {kS, -kS}, {kS, kS}, {-kS, kS}, {-kS, -kS}}},
          {Prim::Polyline, {{0, -kS}, {-kS, 0}}},
          {Prim::Polyline, {{kS, 0}, {0, kS}}}},
         {}},
        // 11 plus, single response
        {SizeSlot::Single,
         {{Prim::Polyline, {{0, -kS}, {0, kS + 1}}}, {Prim::Polyline, {{-kS - 1, 1}, {kS, 1}}}},
         {}},
        // 12 comb of three teeth under a bar, vibrotactile
        {SizeSlot::Vibrotactile,
         {{Prim::Polyline, {{0, -kS}, {kS, -kS}}},
          {Prim::Polyline, {{0, -kS}, {0, -0.75 * kS}}},
          {Prim::Polyline, {{1, -kS}, {1, -0.25 * kS}}},
          {Prim::Polyline, {{3, -kS}, {3, -0.5 * kS}}}},
         {}},
    };
}

const std::vector<Shape>& shapes() {
    static const std::vector<Shape> shapes = makeShapes();
    return shapes;
}

struct Metrics {
    int s, a, t, h;
};

int resolve(int base, const Len& len, const Metrics& m) {
    // The whole coordinate is truncated once, as the drawings compute it.
    return static_cast<int>(
        std::trunc(base + len.px + len.s * m.s + len.a * m.a + len.t * m.t + len.h * m.h));
}

QPolygon resolve(QPoint at, const Stroke& stroke, const Metrics& m) {
    QPolygon polygon;
    for (const Vec& v : stroke.points)
        polygon << QPoint(resolve(at.x(), v.x, m), resolve(at.y(), v.y, m));
    return polygon;
}

void draw(QPainter& painter, const Stroke& stroke, const QPolygon& p, const QColor& colour) {
    switch (stroke.prim) {
    case Prim::Polyline:
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(p);
        break;
    case Prim::Polygon:
        painter.setBrush(colour);
        painter.drawPolygon(p, Qt::OddEvenFill);
        break;
    case Prim::OpenEllipse:
    case Prim::FilledEllipse:
        // The box excludes its right and bottom edges.
        painter.setBrush(stroke.prim == Prim::OpenEllipse ? QColor(Qt::white) : colour);
        painter.drawEllipse(QRect(p[0], p[1] - QPoint(1, 1)));
        break;
    }
}

} // namespace

int& SymbolStyle::sizeFor(int code) {
    const int base = AudSymbol::base(code);
    const bool known = base >= 1 && base <= static_cast<int>(shapes().size());
    switch (known ? shapes()[static_cast<size_t>(base - 1)].size : SizeSlot::Main) {
    case SizeSlot::SoundField:
        return soundField;
    case SizeSlot::Single:
        return single;
    case SizeSlot::Vibrotactile:
        return vibrotactile;
    case SizeSlot::Main:
        break;
    }
    return size;
}

SymbolStyle SymbolStyle::screen(int viewHeight) {
    SymbolStyle style;
    style.size = viewHeight / 76;
    style.soundField = viewHeight / 110;
    style.single = viewHeight / 84;
    style.vibrotactile = viewHeight / 60;
    style.antialias = true;
    return style;
}

SymbolStyle SymbolStyle::print(double pxPerMmX) {
    const auto X = [pxPerMmX](double mm) { return static_cast<int>(mm * pxPerMmX + 0.5); };
    SymbolStyle style;
    style.size = X(1.5);
    style.soundField = style.size;
    style.single = style.size;
    style.vibrotactile = style.size;
    style.arrowLeg = X(1.0);
    style.bracketTail = style.arrowLeg;
    style.headHalf = style.arrowLeg;
    style.penWidth = {5, 2, 5, 2, 5, 5, 5, 5, 5, 5, 5, 5};
    style.vibrotactileText = true;
    style.vtFont = QFont(QStringLiteral("Times New Roman"));
    style.vtFont.setPixelSize(std::max(1, X(2.4)));
    style.vtFont.setWeight(QFont::Bold);
    return style;
}

void SymbolPainter::paint(QPainter& painter, QPoint at, int code, const QColor& colour, bool noResponse,
                          const SymbolStyle& style) {
    if (code < 1 || code > static_cast<int>(shapes().size()))
        return;
    painter.save();
    if (code == 12 && style.vibrotactileText) {
        // Printed as letters, always in black: the colour argument is not used.
        painter.setFont(style.vtFont);
        painter.setPen(Qt::black);
        paintAnchoredText(painter, at, QStringLiteral("VT"), TextH::Left, TextV::Bottom);
        painter.restore();
        return;
    }
    const Shape& shape = shapes()[static_cast<size_t>(code - 1)];
    const Metrics m{style.sizeFor(code), style.arrowLeg, style.bracketTail, style.headHalf};
    const int width = style.penWidth[static_cast<size_t>(code - 1)];
    QPen pen(colour, width, Qt::SolidLine, width > 1 ? Qt::RoundCap : Qt::FlatCap,
             width > 1 ? Qt::RoundJoin : Qt::MiterJoin);
    painter.setPen(pen);
    if (style.antialias) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        if (width % 2 == 1)
            painter.translate(0.5, 0.5); // odd-width strokes centred on the pixels they cover unsmoothed
    }
    for (const Stroke& stroke : shape.body)
        draw(painter, stroke, resolve(at, stroke, m), colour);
    if (noResponse)
        for (const Stroke& stroke : shape.arrow)
            draw(painter, stroke, resolve(at, stroke, m), colour);
    painter.restore();
}

QRect SymbolPainter::extent(int code, bool noResponse, const SymbolStyle& style) {
    if (code < 1 || code > static_cast<int>(shapes().size()))
        return {};
    if (code == 12 && style.vibrotactileText) {
        const QFontMetrics metrics(style.vtFont);
        return QRect(0, -metrics.height(), metrics.horizontalAdvance(QStringLiteral("VT")), metrics.height());
    }
    const Shape& shape = shapes()[static_cast<size_t>(code - 1)];
    const Metrics m{style.sizeFor(code), style.arrowLeg, style.bracketTail, style.headHalf};
    QRect extent;
    auto add = [&](const std::vector<Stroke>& strokes) {
        for (const Stroke& stroke : strokes)
            extent |= resolve(QPoint(0, 0), stroke, m).boundingRect();
    };
    add(shape.body);
    if (noResponse)
        add(shape.arrow);
    // A stroke of odd width is centred on the pixels of its points; an even
    // one, and its round caps, reach half its width beyond them.
    const int width = style.penWidth[static_cast<size_t>(code - 1)];
    const int grow = width / 2;
    return extent.adjusted(-grow, -grow, grow, grow);
}

void paintAnchoredText(QPainter& painter, QPointF at, const QString& text, TextH h, TextV v, bool upwards) {
    const QFontMetricsF metrics = painter.fontMetrics();
    const double width = metrics.horizontalAdvance(text);
    double dx = 0;
    if (h == TextH::Centre)
        dx = -width / 2;
    else if (h == TextH::Right)
        dx = -width;
    const double baseline = v == TextV::Top ? metrics.ascent() : -metrics.descent();
    if (!upwards) {
        painter.drawText(QPointF(at.x() + dx, at.y() + baseline), text);
        return;
    }
    painter.save();
    painter.translate(at);
    painter.rotate(-90);
    painter.drawText(QPointF(dx, baseline), text);
    painter.restore();
}

QFont fontForCellHeight(const QString& family, int cellHeight, int weight) {
    QFont font(family);
    font.setWeight(static_cast<QFont::Weight>(weight));
    int size = std::max(1, cellHeight);
    font.setPixelSize(size);
    while (size > 1 && QFontMetrics(font).height() > cellHeight) {
        font.setPixelSize(--size);
    }
    return font;
}

std::optional<PlottedSymbol> SymbolPainter::plotted(const CAudPoint& point) {
    if (point.x < 0 || point.x >= LevelCode::kFrequencyCount)
        return std::nullopt;
    const PlottedSymbol plotted{AudSymbol::base(point.symbol), AudSymbol::isNoResponse(point.symbol)};
    if (plotted.code < 1 || plotted.code > AudSymbol::kCount)
        return std::nullopt;
    return plotted;
}
