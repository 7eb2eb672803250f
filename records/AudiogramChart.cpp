#include "records/AudiogramChart.h"

#include "query/HearingSummary.h"
#include "query/MatchCount.h"
#include "records/Audiogram.h"
#include "records/LevelCode.h"
#include "records/Subject.h"
#include "records/SymbolPainter.h"
#include "records/TestDates.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>

namespace {

constexpr double kPositions[LevelCode::kFrequencyCount] = {1.0, 3.0,  5.0,  6.2,  7.0, 8.2,
                                                           9.0, 10.2, 11.0, 12.2, 13.0};

struct AxisMark {
    double position;
    const char* label;
};
constexpr AxisMark kOctaves[] = {{1, "125"},  {3, "250"},   {5, "500"},  {7, "1000"},
                                 {9, "2000"}, {11, "4000"}, {13, "8000"}};
constexpr AxisMark kHalfOctaves[] = {{6.2, "750"}, {8.2, "1500"}, {10.2, "3000"}, {12.2, "6000"}};

// The key: its texts at x = K + 10, and one sample of each symbol.
struct KeyText {
    int dx;
    int y;
    const char* text;
};
constexpr KeyText kKeyTexts[] = {
    {10, 40, "KEY TO AUDIOGRAM"},
    {10, 56, "Ear"},
    {10, 72, "AC (TDH-49)"},
    {10, 88, "AC (ER-3A)"},
    {10, 104, "BC (masked)"},
    {10, 120, "NR"},
    {10, 136, "Unmasked BC"},
    {10, 152, "SF Warble Tones"},
    {10, 168, "Single Response"},
    {10, 184, "Vibrotactile"},
    {110, 56, "R"},
    {140, 56, "L"},
};
// One sample of each symbol, in the column of its ear (R at K + 110, L at
// K + 140, the rest between them), in the row of the text it stands for:
// rows are 16 pixels from the text's top; the NR row ends at the line across
// the key, the last one at the key's frame.
struct KeySample {
    int code;
    int dx;
    int rowTop;
    int rowBottom; // exclusive
};
constexpr KeySample kKeySamples[] = {
    {1, 110, 72, 88},    {3, 140, 72, 88},   // AC (TDH-49)
    {2, 110, 88, 104},   {4, 140, 88, 104},  // AC (ER-3A)
    {5, 115, 104, 120},  {7, 135, 104, 120}, // BC (masked)
    {8, 110, 120, 134},  {9, 140, 120, 134}, // NR
    {6, 125, 135, 152},                      // Unmasked BC
    {10, 125, 152, 168},                     // SF Warble Tones
    {11, 125, 168, 184},                     // Single Response
    {12, 125, 184, 200},                     // Vibrotactile
};
constexpr int kKeyLineY = 134;
constexpr int kKeyRight = 180;
constexpr int kKeyBottom = 200;

int truncToInt(double value) {
    return static_cast<int>(std::trunc(value));
}

QFont chartFont(int cellHeight) {
    return fontForCellHeight(QStringLiteral("Arial"), cellHeight);
}

// The grid's lines are as many device pixels wide as the display's scale
// rounds to, wherever they fall: a pen one logical pixel wide would cover one
// or two device pixels by position at a scale of 1.5.
QPen linePen(const QPainter& painter, Qt::PenStyle style) {
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    QPen pen(Qt::black, std::max(1, qRound(ratio)), style, Qt::FlatCap);
    pen.setCosmetic(true);
    return pen;
}

} // namespace

// Writes the chart's texts in the current font and colour and keeps a note
// of each when asked to.
class CAudiogramChart::Writer {
public:
    Writer(QPainter& painter, QList<ChartText>* log) : m_painter(painter), m_log(log) {}

    void setFont(const QFont& font) { m_painter.setFont(font); }
    void setColour(const QColor& colour) { m_colour = colour; }

    void text(QPoint at, const QString& text, TextH h, bool upwards = false) {
        m_painter.setPen(m_colour);
        paintAnchoredText(m_painter, at, text, h, TextV::Top, upwards);
        if (!m_log)
            return;
        const QFontMetrics metrics = m_painter.fontMetrics();
        const int width = metrics.horizontalAdvance(text);
        int left = at.x();
        if (h == TextH::Centre)
            left -= width / 2;
        else if (h == TextH::Right)
            left -= width;
        QRect cell(left, at.y(), width, metrics.height());
        if (upwards) // the cell turned a quarter left about the anchor
            cell = QRect(at.x(), at.y() - (cell.right() - at.x()), metrics.height(), width);
        m_log->append({text, cell, m_colour});
    }

private:
    QPainter& m_painter;
    QList<ChartText>* m_log;
    QColor m_colour = Qt::black;
};

CAudiogramChart::CAudiogramChart(int width, int height)
    : m_width(width), m_height(height), m_unitX((width - 190) / 16), m_unitY((height - 90) / 14),
      m_gridRight(truncToInt(14.0 * m_unitX + kOrigin)), m_gridBottom(truncToInt(14.0 * m_unitY + kOrigin)) {}

double CAudiogramChart::frequencyPosition(int frequencyIndex) {
    if (frequencyIndex < 0 || frequencyIndex >= LevelCode::kFrequencyCount)
        return 0.0;
    return kPositions[frequencyIndex];
}

int CAudiogramChart::pixelX(int frequencyIndex) const {
    return truncToInt(frequencyPosition(frequencyIndex) * static_cast<float>(m_unitX) + kOrigin);
}

int CAudiogramChart::pixelY(int levelIndex) const {
    // Half a grid step per level index, kept fractional so that every 10 dB
    // falls on its grid line also when unitY is odd.
    const float levelStep = static_cast<float>(m_unitY) / 2.0f;
    return truncToInt((levelIndex + 1) * levelStep + kOrigin);
}

int CAudiogramChart::symbolSize(int code) const {
    return SymbolStyle::screen(m_height).sizeFor(code);
}

QColor CAudiogramChart::symbolColour(int code) {
    switch (AudSymbol::base(code)) {
    case AudSymbol::AirRightTdh:
    case AudSymbol::AirRightInsert:
    case AudSymbol::BoneRightMasked:
    case AudSymbol::NoResponseRight:
        return rightColour();
    case AudSymbol::AirLeftTdh:
    case AudSymbol::AirLeftInsert:
    case AudSymbol::BoneLeftMasked:
    case AudSymbol::NoResponseLeft:
        return leftColour();
    default:
        return neutralColour();
    }
}

void CAudiogramChart::paint(QPainter& painter, const ChartInput& input, QList<ChartText>* texts) const {
    painter.save();
    painter.fillRect(QRect(0, 0, m_width, m_height), Qt::white);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    Writer writer(painter, texts);
    paintGrid(painter, writer, input);
    paintKey(painter, writer);
    if (input.audiogram)
        paintAudiogram(painter, writer, input);
    painter.restore();
}

void CAudiogramChart::paintGridOnly(QPainter& painter, QList<ChartText>* texts) const {
    painter.save();
    painter.fillRect(QRect(0, 0, m_width, m_height), Qt::white);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    Writer writer(painter, texts);
    paintGrid(painter, writer, ChartInput());
    painter.restore();
}

QImage CAudiogramChart::renderImage(const ChartInput& input) const {
    QImage image(std::max(1, m_width), std::max(1, m_height), QImage::Format_RGB32);
    QPainter painter(&image);
    paint(painter, input);
    painter.end();
    return image;
}

void CAudiogramChart::paintGrid(QPainter& painter, Writer& writer, const ChartInput& input) const {
    const QPen solid = linePen(painter, Qt::SolidLine);
    const QPen dotted = linePen(painter, Qt::DotLine);
    painter.setPen(solid);
    writer.setFont(chartFont(17));
    writer.text({m_width / 2, 10}, QStringLiteral("Frequency in Hertz (Hz)"), TextH::Centre);
    writer.setFont(chartFont(16));
    writer.text({10, m_height / 2}, QStringLiteral("Hearing Level (HL) in dB"), TextH::Centre, true);

    writer.setFont(chartFont(15));
    for (int i = 1; i <= 14; ++i) {
        const int y = truncToInt(i * m_unitY + kOrigin);
        painter.setPen(solid);
        painter.drawLine(kOrigin, y, m_gridRight, y);
        writer.text({50, truncToInt(y - 0.3 * m_unitY)}, QString::number(10 * (i - 1)), TextH::Right);
    }
    if (input.showRecordsFound) {
        writer.setColour(rightColour());
        writer.text({50, truncToInt(14.5 * m_unitY + kOrigin)},
                    MatchCount::text(input.recordsFound, input.matchCount), TextH::Left);
        writer.setColour(neutralColour());
    }
    for (const AxisMark& mark : kOctaves) {
        const int x = truncToInt(mark.position * m_unitX + kOrigin);
        painter.setPen(solid);
        painter.drawLine(x, kOrigin, x, m_gridBottom);
        writer.text({x, 30}, QString::fromLatin1(mark.label), TextH::Centre);
    }
    painter.setPen(solid);
    painter.drawLine(m_gridRight, kOrigin, m_gridRight, m_gridBottom);
    painter.drawLine(kOrigin, kOrigin, m_gridRight, kOrigin);
    painter.drawLine(kOrigin, kOrigin, kOrigin, m_gridBottom);
    for (const AxisMark& mark : kHalfOctaves) {
        const int x = truncToInt(mark.position * m_unitX + kOrigin);
        painter.setPen(dotted);
        painter.drawLine(x, kOrigin, x, m_gridBottom);
        writer.text({x, 45}, QString::fromLatin1(mark.label), TextH::Centre);
    }
    painter.setPen(solid);
}

int CAudiogramChart::keyX() const {
    return 14 * ((m_width - 190) / 16) + kOrigin;
}

SymbolStyle CAudiogramChart::keyStyle() const {
    // The chart's symbols, made smaller where they would not fit their row
    // (with a pixel to spare towards the next row) at this window size.
    SymbolStyle style = SymbolStyle::screen(m_height);
    for (const KeySample& sample : kKeySamples) {
        int& size = style.sizeFor(sample.code);
        while (size > 1 && SymbolPainter::extent(sample.code, false, style).height() >
                               sample.rowBottom - sample.rowTop - 1)
            --size;
    }
    return style;
}

QList<CAudiogramChart::KeySymbol> CAudiogramChart::keySymbols() const {
    const int k = keyX();
    const SymbolStyle style = keyStyle();
    QList<KeySymbol> symbols;
    for (const KeySample& sample : kKeySamples) {
        const QRect extent = SymbolPainter::extent(sample.code, false, style);
        const int height = sample.rowBottom - sample.rowTop;
        // The symbol's own extent centred in its row.
        const int y = sample.rowTop + (height - extent.height()) / 2 - extent.top();
        symbols.append(
            {sample.code, QPoint(k + sample.dx, y), QRect(k + 8, sample.rowTop, kKeyRight - 8, height)});
    }
    return symbols;
}

void CAudiogramChart::paintKey(QPainter& painter, Writer& writer) const {
    const int k = keyX();
    writer.setFont(chartFont(14));
    writer.setColour(neutralColour());
    for (const KeyText& t : kKeyTexts)
        writer.text({k + t.dx, t.y}, QString::fromLatin1(t.text), TextH::Left);
    const SymbolStyle style = keyStyle();
    for (const KeySymbol& symbol : keySymbols())
        SymbolPainter::paint(painter, symbol.at, symbol.code, symbolColour(symbol.code), false, style);
    painter.setPen(linePen(painter, Qt::SolidLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(QPoint(k + 7, 56), QPoint(k + kKeyRight, kKeyBottom)));
    painter.drawLine(k + 7, kKeyLineY, k + kKeyRight, kKeyLineY);
}

void CAudiogramChart::paintAudiogram(QPainter& painter, Writer& writer, const ChartInput& input) const {
    const CAudiogram& audiogram = *input.audiogram;
    writer.setColour(rightColour());
    writer.text({10, 0}, input.header, TextH::Left);
    if (!audiogram.m_bFound)
        writer.text({200, 200}, QStringLiteral("NO AUDIOGRAM"), TextH::Left);
    writer.setColour(neutralColour());
    if (input.historyLoaded)
        writer.text(
            {10, 12},
            QStringLiteral("Audiogram %1 of %2").arg(input.audiogramNumber).arg(input.historyCount + 1),
            TextH::Left);

    const SymbolStyle style = SymbolStyle::screen(m_height);
    for (const CAudPoint& point : audiogram.m_points) {
        const std::optional<PlottedSymbol> plotted = SymbolPainter::plotted(point);
        if (!plotted)
            continue;
        const QColor colour = point.recent ? symbolColour(plotted->code) : oldPointColour();
        SymbolPainter::paint(painter, pointPixel(point.x, point.y), plotted->code, colour,
                             plotted->noResponse, style);
    }
    if (audiogram.m_bFound)
        paintHearing(writer, audiogram);
}

void CAudiogramChart::paintHearing(Writer& writer, const CAudiogram& audiogram) const {
    // The measures of this audiogram's own points (not the grey earlier ones),
    // under the key, where the chart leaves the room free.
    QList<Hearing::Point> points;
    for (const CAudPoint& p : audiogram.m_points)
        if (p.recent)
            points.append({p.symbol, 100 * p.x + p.y, p.mask > 0 ? p.mask : 0});
    const HearingSummary hearing = HearingSummary::fromPoints(points);
    using Hearing::Average;
    using Hearing::EarChoice;
    QStringList lines{QStringLiteral("HEARING SUMMARY (R / L)")};
    // Short names, so that the widest line stays within the key's width.
    const QList<QPair<Average, const char*>> averages = {{Average::Pta4, "PTA4"},
                                                         {Average::Pta3, "PTA3"},
                                                         {Average::HighFrequency, "HF PTA"},
                                                         {Average::AaoHns, "AAO-HNS"}};
    for (const auto& [a, name] : averages)
        lines.append(QStringLiteral("%1: %2 / %3")
                         .arg(QLatin1String(name), hearing.average(a, EarChoice::Right).text(),
                              hearing.average(a, EarChoice::Left).text()));
    Hearing::Grade grade{};
    bool bound = false;
    if (hearing.grade(&grade, &bound)) {
        const double right = hearing.average(Average::Pta4, EarChoice::Right).db;
        const double left = hearing.average(Average::Pta4, EarChoice::Left).db;
        lines.append(QStringLiteral("Better ear: %1")
                         .arg(right == left  ? QStringLiteral("equal")
                              : right < left ? QStringLiteral("right")
                                             : QStringLiteral("left")));
        lines.append(QStringLiteral("WHO grade: %1%2%3")
                         .arg(bound ? QStringLiteral("\u2265 ") : QString(), Hearing::gradeName(grade),
                              hearing.unilateral() ? QStringLiteral(", unilateral") : QString()));
        lines.append(QStringLiteral("Asymmetry: %1, %2 freq. \u2265 15 dB")
                         .arg(hearing.asymmetry().text())
                         .arg(std::max(0, hearing.asymmetricFrequencies())));
    } else {
        lines.append(QStringLiteral("WHO grade: no PTA4 in both ears"));
    }
    const int line = 15;
    const int top = kKeyBottom + 14;
    if (top + line * lines.size() > gridBottom())
        return; // too small a chart: the grid keeps its room
    writer.setFont(chartFont(12));
    writer.setColour(neutralColour());
    for (qsizetype i = 0; i < lines.size(); ++i)
        writer.text({keyX() + 7, top + int(i) * line}, lines[i], TextH::Left);
}

QString CAudiogramChart::resultHeader(const CSubject& subject, const CAudiogram& audiogram) {
    return QString::number(subject.m_nSubjectId) + QStringLiteral("   Age at Test: ") +
           testAgeText(subject, audiogram);
}

QString CAudiogramChart::releaseHeader(const CSubject& subject, const CAudiogram& audiogram) {
    // Concatenated, so that a name holding "%1" stays as typed.
    return subject.m_strFirstname + QLatin1Char(' ') + subject.m_strLastname +
           QStringLiteral("   Age at Test: ") + testAgeText(subject, audiogram);
}

int CAudiogramChart::testAge(const CSubject& subject, const CAudiogram& audiogram) {
    return ageAtTest(subject.m_strBirth, audiogram.m_testInfo.TestDate);
}

QString CAudiogramChart::testAgeText(const CSubject& subject, const CAudiogram& audiogram) {
    const int age = testAge(subject, audiogram);
    return age < 0 ? QString() : QString::number(age);
}
