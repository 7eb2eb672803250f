#include "records/CohortChart.h"

#include "query/MatchCount.h"
#include "records/CohortSummary.h"
#include "records/LevelCode.h"
#include "records/SymbolPainter.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kRowHeight = 14;   // pixels of a count row under the grid
constexpr int kBottomLevel = 27; // 130 dB HL, the grid's bottom line
constexpr int kPanelGap = 16;

int gridWidth(int width) {
    return std::max(200, width * 66 / 100);
}

int gridHeight(int height) {
    return std::max(120, height - CCohortChart::kCountRows * kRowHeight - 8);
}

QFont font(int cellHeight, int weight = 400) {
    return fontForCellHeight(QStringLiteral("Arial"), cellHeight, weight);
}

QColor earColour(int ear) {
    return ear == CohortSummary::Right ? CAudiogramChart::rightColour() : CAudiogramChart::leftColour();
}

// The right ear's median is its air-conduction circle, the left ear's its cross.
int earSymbol(int ear) {
    return ear == CohortSummary::Right ? AudSymbol::AirRightTdh : AudSymbol::AirLeftTdh;
}

} // namespace

// Writes texts in the current font and colour and keeps a note of each.
class CCohortChart::Writer {
public:
    Writer(QPainter& painter, QList<ChartText>* log) : m_painter(painter), m_log(log) {}

    void setFont(const QFont& font) { m_painter.setFont(font); }
    void setColour(const QColor& colour) { m_colour = colour; }

    int text(QPoint at, const QString& text, TextH h = TextH::Left) {
        m_painter.setPen(m_colour);
        paintAnchoredText(m_painter, at, text, h, TextV::Top);
        const QFontMetrics metrics = m_painter.fontMetrics();
        const int width = metrics.horizontalAdvance(text);
        if (m_log) {
            int left = at.x();
            if (h == TextH::Centre)
                left -= width / 2;
            else if (h == TextH::Right)
                left -= width;
            m_log->append({text, QRect(left, at.y(), width, metrics.height()), m_colour});
        }
        return width;
    }

private:
    QPainter& m_painter;
    QList<ChartText>* m_log;
    QColor m_colour = Qt::black;
};

CCohortChart::CCohortChart(int width, int height)
    : m_width(width), m_height(height), m_rowHeight(kRowHeight),
      m_grid(gridWidth(width), gridHeight(height)) {
    const int left = gridWidth(width) + kPanelGap;
    const int panelWidth = std::max(40, width - left - 10);
    // Ages above, then genders (a few rows), then the grades' table.
    const int split = height * 38 / 100;
    const int gradeTop = height * 58 / 100;
    m_ageArea = QRect(left, 10, panelWidth, split - 20);
    m_genderArea = QRect(left, split + 4, panelWidth, std::max(40, gradeTop - split - 8));
    m_gradeArea = QRect(left, gradeTop, panelWidth, std::max(40, height - gradeTop - 6));
}

QColor CCohortChart::bandColour(int ear) {
    QColor colour = earColour(ear);
    colour.setAlpha(56);
    return colour;
}

int CCohortChart::levelY(int levelIndex) const {
    return m_grid.pixelY(levelIndex == LevelHistogram::kNoResponse ? kBottomLevel
                                                                   : std::min(levelIndex, kBottomLevel));
}

void CCohortChart::paint(QPainter& painter, const CohortSummary* summary, QList<ChartText>* texts) const {
    painter.save();
    painter.fillRect(QRect(0, 0, m_width, m_height), Qt::white);
    m_grid.paintGridOnly(painter, texts);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    Writer writer(painter, texts);
    writer.setFont(font(14));
    writer.setColour(CAudiogramChart::rightColour());
    if (!summary) {
        writer.text({10, 0}, QStringLiteral("Run a query to see its cohort."));
    } else if (summary->total == 0) {
        writer.text({10, 0}, MatchCount::text(0, 0));
        writer.setColour(CAudiogramChart::neutralColour());
        writer.text({(CAudiogramChart::kOrigin + m_grid.gridRight()) / 2,
                     (CAudiogramChart::kOrigin + m_grid.gridBottom()) / 2},
                    QStringLiteral("No subject matches: nothing to show."), TextH::Centre);
    } else {
        writer.text({10, 0}, QStringLiteral("%1 subjects match").arg(MatchCount::Number(summary->total)));
        paintThresholds(painter, *summary);
        paintCounts(writer, *summary);
    }
    if (summary) {
        paintLegend(painter, writer, *summary);
        paintAges(painter, writer, *summary);
        paintGenders(painter, writer, *summary);
        paintGrades(writer, *summary);
    }
    painter.restore();
}

QImage CCohortChart::renderImage(const CohortSummary* summary) const {
    QImage image(std::max(1, m_width), std::max(1, m_height), QImage::Format_RGB32);
    QPainter painter(&image);
    paint(painter, summary);
    painter.end();
    return image;
}

void CCohortChart::paintThresholds(QPainter& painter, const CohortSummary& summary) const {
    const SymbolStyle style = SymbolStyle::screen(m_grid.gridBottom() + 30);
    for (int ear : {CohortSummary::Right, CohortSummary::Left}) {
        QList<QPoint> low, median, high;
        QList<bool> noResponse;
        for (int f = 0; f < LevelCode::kFrequencyCount; ++f) {
            const LevelHistogram& h = summary.thresholds[ear][f];
            if (h.Count() == 0)
                continue;
            const int x = m_grid.pixelX(f);
            low.append({x, levelY(h.percentile(10))});
            median.append({x, levelY(h.percentile(50))});
            high.append({x, levelY(h.percentile(90))});
            noResponse.append(h.percentile(50) == LevelHistogram::kNoResponse);
        }
        if (median.isEmpty())
            continue;
        painter.setRenderHint(QPainter::Antialiasing, true);
        QPolygon band(low);
        for (auto it = high.crbegin(); it != high.crend(); ++it)
            band.append(*it);
        painter.setPen(Qt::NoPen);
        painter.setBrush(bandColour(ear));
        painter.drawPolygon(band);
        // The band's edges and a whisker per frequency, so that a band of one
        // frequency or of no height still shows.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(bandColour(ear).darker(110), 1));
        for (qsizetype i = 0; i < low.size(); ++i)
            painter.drawLine(low[i], high[i]);
        painter.setPen(QPen(earColour(ear), 2));
        painter.drawPolyline(QPolygon(median));
        painter.setRenderHint(QPainter::Antialiasing, false);
        for (qsizetype i = 0; i < median.size(); ++i)
            SymbolPainter::paint(painter, median[i], earSymbol(ear), earColour(ear), noResponse[i], style);
    }
}

namespace {

// A count that fits the room between two frequencies: in full, or in
// thousands ("8.0k", "82k") when the full number would run into its neighbour.
QString countText(int n, int room, const QFontMetrics& metrics) {
    const QString full = QString::number(n);
    if (n < 1000 || metrics.horizontalAdvance(full) < room)
        return full;
    return QString::number(n / 1000.0, 'f', n < 10000 ? 1 : 0) + QLatin1Char('k');
}

} // namespace

void CCohortChart::paintCounts(Writer& writer, const CohortSummary& summary) const {
    writer.setFont(font(12));
    // The narrowest gap between two frequencies that show a count.
    int room = m_width;
    int previous = -1;
    for (int f = 0; f < LevelCode::kFrequencyCount; ++f) {
        if (summary.thresholds[CohortSummary::Right][f].Count() +
                summary.thresholds[CohortSummary::Left][f].Count() ==
            0)
            continue;
        if (previous >= 0)
            room = std::min(room, m_grid.pixelX(f) - m_grid.pixelX(previous));
        previous = f;
    }
    const QFontMetrics metrics(font(12));
    struct Row {
        int ear;
        bool noResponse;
        const char* label;
    };
    const Row rows[kCountRows] = {{CohortSummary::Right, false, "n R"},
                                  {CohortSummary::Right, true, "NR R"},
                                  {CohortSummary::Left, false, "n L"},
                                  {CohortSummary::Left, true, "NR L"}};
    int y = m_grid.gridBottom() + 24;
    for (const Row& row : rows) {
        writer.setColour(earColour(row.ear));
        writer.text({10, y}, QString::fromLatin1(row.label));
        for (int f = 0; f < LevelCode::kFrequencyCount; ++f) {
            const LevelHistogram& h = summary.thresholds[row.ear][f];
            if (h.Count() > 0)
                writer.text({m_grid.pixelX(f), y},
                            countText(row.noResponse ? h.noResponse() : h.Count(), room - 4, metrics),
                            TextH::Centre);
        }
        y += m_rowHeight;
    }
}

void CCohortChart::paintLegend(QPainter& painter, Writer& writer, const CohortSummary& summary) const {
    const int x = m_grid.gridRight() + 10;
    int y = 60;
    const int line = 16;
    writer.setFont(font(13, 700));
    writer.setColour(CAudiogramChart::neutralColour());
    writer.text({x, y}, QStringLiteral("Latest audiograms"));
    y += line;
    writer.setFont(font(13));
    const QString lines[] = {
        QStringLiteral("%1 subjects").arg(MatchCount::Number(summary.total)),
        QStringLiteral("%1 with an audiogram").arg(MatchCount::Number(summary.withAudiogram)),
        QStringLiteral("%1 without (not in").arg(MatchCount::Number(summary.withoutAudiogram())),
        QStringLiteral("the thresholds)"),
    };
    for (const QString& text : lines) {
        writer.text({x, y}, text);
        y += line;
    }
    y += line / 2;
    const SymbolStyle style = SymbolStyle::screen(m_grid.gridBottom() + 30);
    for (int ear : {CohortSummary::Right, CohortSummary::Left}) {
        const QString side = QLatin1String(ear == CohortSummary::Right ? "Right" : "Left");
        painter.fillRect(QRect(x, y + 2, 18, 10), bandColour(ear));
        writer.setColour(earColour(ear));
        writer.text({x + 24, y}, side + QStringLiteral(" 10th-90th"));
        y += line;
        SymbolPainter::paint(painter, {x + 9, y + 7}, earSymbol(ear), earColour(ear), false, style);
        writer.text({x + 24, y}, side + QStringLiteral(" median"));
        y += line;
    }
    writer.setColour(CAudiogramChart::neutralColour());
    writer.text({x, y + line / 2}, QStringLiteral("NR: no response,"));
    writer.text({x, y + line / 2 + line}, QStringLiteral("drawn on 130 dB"));
}

void CCohortChart::paintAges(QPainter& painter, Writer& writer, const CohortSummary& summary) const {
    const QRect area = m_ageArea;
    writer.setFont(font(14, 700));
    writer.setColour(CAudiogramChart::neutralColour());
    writer.text(area.topLeft(), QStringLiteral("Age in years"));
    writer.setFont(font(12));
    const QList<CohortAgeBin> bins = summary.ageBins();
    int peak = 0;
    for (const CohortAgeBin& bin : bins)
        peak = std::max(peak, bin.n);
    const int top = area.top() + 36;
    const int bottom = area.bottom() - 16;
    if (peak == 0 || bottom <= top) {
        writer.text({area.left(), top}, QStringLiteral("No ages known"));
        return;
    }
    writer.text(
        {area.left(), area.top() + 18},
        QStringLiteral("tallest bar: %1").arg(MatchCount::Number(peak)) +
            (summary.ageUnknown ? QStringLiteral(", age unknown: %1").arg(summary.ageUnknown) : QString()));
    const double slot = double(area.width()) / bins.size();
    const int labelEvery = std::max<int>(1, int(std::ceil(40.0 / slot)));
    painter.setPen(Qt::NoPen);
    for (qsizetype i = 0; i < bins.size(); ++i) {
        const int left = area.left() + int(i * slot);
        const int right = area.left() + int((i + 1) * slot) - 1;
        const int height = int(double(bins[i].n) / peak * (bottom - top));
        painter.fillRect(QRect(QPoint(left, bottom - height), QPoint(std::max(left, right - 1), bottom)),
                         QColor(110, 110, 110));
        if (i % labelEvery == 0)
            writer.text({left, bottom + 2}, QString::number(bins[i].from));
    }
    painter.setPen(QPen(Qt::black, 1));
    painter.drawLine(area.left(), bottom + 1, area.right(), bottom + 1);
}

void CCohortChart::paintGenders(QPainter& painter, Writer& writer, const CohortSummary& summary) const {
    const QRect area = m_genderArea;
    writer.setFont(font(14, 700));
    writer.setColour(CAudiogramChart::neutralColour());
    writer.text(area.topLeft(), QStringLiteral("Gender"));
    writer.setFont(font(12));
    int y = area.top() + 22;
    if (summary.total == 0) {
        writer.text({area.left(), y}, QStringLiteral("No subjects"));
        return;
    }
    const int labelWidth = std::min(area.width() / 3, 90);
    const int barWidth = std::max(10, area.width() - labelWidth - 80);
    for (const CohortGender& g : summary.genders) {
        if (y + 14 > area.bottom())
            break;
        writer.text({area.left(), y}, CohortSummary::genderText(g.sex));
        const int length = int(double(g.n) / summary.total * barWidth);
        painter.fillRect(QRect(area.left() + labelWidth, y + 2, std::max(1, length), 10),
                         QColor(110, 110, 110));
        writer.text({area.left() + labelWidth + length + 4, y},
                    QStringLiteral("%1 (%2%)")
                        .arg(MatchCount::Number(g.n))
                        .arg(100.0 * g.n / summary.total, 0, 'f', 0));
        y += 18;
    }
}

void CCohortChart::paintGrades(Writer& writer, const CohortSummary& summary) const {
    const QRect area = m_gradeArea;
    writer.setFont(font(14, 700));
    writer.setColour(CAudiogramChart::neutralColour());
    writer.text(area.topLeft(), QStringLiteral("WHO grade (PTA4)"));
    writer.setFont(font(12));
    const QFontMetrics metrics(font(12));
    const int line = std::max(12, std::min(16, (area.height() - 20) / (Hearing::kGradeCount + 3)));
    const int column = std::max(30, (area.width() - 112) / 3);
    const int first = area.left() + 112 + column / 2;
    int y = area.top() + 20;
    const auto row = [&](const QString& label, const QString(&cells)[3]) {
        writer.setColour(CAudiogramChart::neutralColour());
        writer.text({area.left(), y}, label);
        for (int i = 0; i < 3; ++i) {
            writer.setColour(i == 0 ? CAudiogramChart::neutralColour()
                                    : earColour(i == 1 ? CohortSummary::Right : CohortSummary::Left));
            writer.text({first + i * column, y}, cells[i], TextH::Centre);
        }
        y += line;
    };
    const auto count = [&](int n) { return countText(n, column - 4, metrics); };
    row(QString(), {QStringLiteral("better"), QStringLiteral("R"), QStringLiteral("L")});
    int bounds[3] = {0, 0, 0};
    for (int g = 0; g < Hearing::kGradeCount; ++g) {
        const CohortSummary::Band& b = summary.grades[g];
        const CohortSummary::Band& r = summary.pta4[CohortSummary::Right][g];
        const CohortSummary::Band& l = summary.pta4[CohortSummary::Left][g];
        bounds[0] += b.lowerBound;
        bounds[1] += r.lowerBound;
        bounds[2] += l.lowerBound;
        row(Hearing::gradeName(static_cast<Hearing::Grade>(g)), {count(b.n), count(r.n), count(l.n)});
    }
    row(QStringLiteral("no PTA4"), {count(summary.ungraded), count(summary.pta4Absent[CohortSummary::Right]),
                                    count(summary.pta4Absent[CohortSummary::Left])});
    row(QStringLiteral("\u2265 (NR in PTA4)"), {count(bounds[0]), count(bounds[1]), count(bounds[2])});
    if (y + line <= area.bottom() + 4)
        row(QStringLiteral("unilateral"), {count(summary.unilateral), QString(), QString()});
}
