#pragma once

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QString>

#include <array>
#include <optional>

class CAudPoint;
class QPainter;

// Sizes and pens of the audiogram symbols on one kind of device. The screen
// chart and the printed report draw the same twelve shapes; they differ only in
// these numbers (and the printed report writes "VT" for the vibrotactile mark).
struct SymbolStyle {
    int size = 7;          // s of the symbols 1 to 9 (pixels)
    int soundField = 5;    // s of the sound-field square (10)
    int single = 7;        // s of the single-response plus (11)
    int vibrotactile = 10; // s of the vibrotactile comb (12)
    int arrowLeg = 2;      // a: legs of the no-response arrowheads
    int bracketTail = 3;   // length of the bone brackets' no-response arrow
    int headHalf = 1;      // half the base of the filled triangle's arrowhead
    std::array<int, 12> penWidth{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1}; // per code 1..12
    bool vibrotactileText = false; // print: "VT" in vtFont instead of the comb
    QFont vtFont;
    bool antialias =
        false; // smooth edges (else the painter's own setting); the shapes keep their pixel geometry

    // The size s that symbols of the code (1..12, or with 128 added) are
    // drawn with: soundField, single, vibrotactile or size.
    int& sizeFor(int code);
    int sizeFor(int code) const { return const_cast<SymbolStyle*>(this)->sizeFor(code); }

    // The chart in a view of height H pixels.
    static SymbolStyle screen(int viewHeight);
    // The printed report: s and a from the millimetre scale of the device.
    static SymbolStyle print(double pxPerMmX);
};

// How a stored point is drawn: its measurement (1..12) and whether it carries
// the no-response mark.
struct PlottedSymbol {
    int code = 0;
    bool noResponse = false;
};

// The twelve audiogram symbols (codes 1..12 of AudSymbol), drawn from one
// table of shapes. Coordinates are device pixels of the painter.
class SymbolPainter {
public:
    // Draws the symbol of code (1..12; other codes draw nothing) at the
    // point, in colour, with its no-response arrow when noResponse is set and
    // the symbol has one. Leaves the painter's pen, brush and hints as found.
    static void paint(QPainter& painter, QPoint at, int code, const QColor& colour, bool noResponse,
                      const SymbolStyle& style);

    // The pixels Paint may cover for the symbol of code drawn at (0, 0), pen
    // included; empty for a code that draws nothing.
    static QRect extent(int code, bool noResponse, const SymbolStyle& style);

    // The symbol a stored point draws; empty for a point of no known
    // frequency (it has no place on the axis: leaving it out is better than
    // drawing it at the left edge as if it were one) or of an unknown symbol.
    static std::optional<PlottedSymbol> plotted(const CAudPoint& point);
};

// Where a text stands relative to its anchor point, as the form and chart
// layouts give it: left/centre/right edge and top edge or bottom edge of the
// text cell (ascent plus descent) at the point.
enum class TextH { Left, Centre, Right };
enum class TextV { Top, Bottom };

// Draws text with the painter's font so that the given corner or edge of its
// cell lies on the point. With upwards set the text runs upwards and the
// alignment is taken in the text's own direction.
void paintAnchoredText(QPainter& painter, QPointF at, const QString& text, TextH h, TextV v,
                       bool upwards = false);

// The font of a family whose cell height (ascent plus descent) is at most
// cellHeight pixels on the screen, the nearest to it from below.
QFont fontForCellHeight(const QString& family, int cellHeight, int weight = 400);
