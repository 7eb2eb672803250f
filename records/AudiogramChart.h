#pragma once

#include "records/SymbolPainter.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

class CAudiogram;
class CSubject;
class QPainter;

// What an audiogram view shows besides the chart itself; the view fills it
// from the document at each paint.
struct ChartInput {
    // The audiogram to draw (header, "NO AUDIOGRAM" when its m_bFound is 0,
    // the history counter and the points); nullptr draws grid and key only,
    // as the result view does before a subject is picked.
    const CAudiogram* audiogram = nullptr;
    // The red header line, see CAudiogramChart::resultHeader / releaseHeader.
    QString header;
    // The result view writes "%d Records Found" (or how many of how many are
    // listed, see MatchCount::Text) under the grid; the released view does not.
    bool showRecordsFound = false;
    int recordsFound = 0; // the document's m_nLastResultIndex + 1
    // "Audiogram %d of %d" once the history is loaded (m_bHistoryLoaded).
    bool historyLoaded = false;
    int audiogramNumber = 1; // m_nAudiogramNumber
    int historyCount = 0;    // m_nHistoryCount: earlier audiograms; the counter shows it + 1
    // How many subjects match in all (MatchCount): the records-found line
    // says so when the list holds fewer, or when nobody matches.
    int matchCount = -1;
};

// One text the chart wrote, with the rectangle its cell covers, so that
// callers and tests can find what was written where.
struct ChartText {
    QString text;
    QRect cell;
    QColor colour;
};

// The audiogram chart of the two audiogram views: a grid of frequency against
// hearing level, the symbol key at its right, the header and the points. All
// of it is scaled from the size of the area painted into (W x H pixels), so the
// chart follows the view; it stays readable from 640 x 480 up.
class CAudiogramChart {
public:
    static constexpr int kOrigin = 60; // top-left corner of the grid, pixels

    CAudiogramChart(int width, int height);

    int unitX() const { return m_unitX; }
    int unitY() const { return m_unitY; }
    int gridRight() const { return m_gridRight; }
    int gridBottom() const { return m_gridBottom; }

    // Position of a frequency index on the frequency axis in units of unitX
    // (125 Hz at 1, octaves 2 apart, half octaves 1.2 above their octave); 0
    // for an index outside 0..10.
    static double frequencyPosition(int frequencyIndex);
    // Pixel column of a frequency index and pixel row of a level index
    // (level index k is 5k - 5 dB HL; the grid's top edge is -10 dB).
    int pixelX(int frequencyIndex) const;
    int pixelY(int levelIndex) const;
    QPoint pointPixel(int frequencyIndex, int levelIndex) const {
        return {pixelX(frequencyIndex), pixelY(levelIndex)};
    }
    // The size s of a symbol code (1..12) at this chart height.
    int symbolSize(int code) const;

    // The key's left edge: the grid's right edge in whole units.
    int keyX() const;
    // One sample symbol of the key: its code, where it is drawn, and the row
    // of the text it stands for, which holds it whole.
    struct KeySymbol {
        int code;
        QPoint at;
        QRect row;
    };
    QList<KeySymbol> keySymbols() const;
    // The symbols' sizes in the key: the chart's, made smaller where a
    // symbol would not fit its row.
    SymbolStyle keyStyle() const;

    // Colours of the chart.
    static QColor rightColour() { return {255, 0, 0}; }
    static QColor leftColour() { return {0, 0, 255}; }
    static QColor neutralColour() { return {0, 0, 0}; }
    static QColor oldPointColour() { return {150, 150, 150}; }
    // The colour a point of this code is drawn in when it belongs to the test
    // (recent); codes with 128 added (no response) take their base code's.
    static QColor symbolColour(int code);

    // Paints the whole chart on a white background at the painter's origin.
    // When texts is given, every text written is appended to it.
    void paint(QPainter& painter, const ChartInput& input, QList<ChartText>* texts = nullptr) const;
    // Paints the white background and the grid alone: no key, no records-found
    // line (the cohort picture draws its own marks on it).
    void paintGridOnly(QPainter& painter, QList<ChartText>* texts = nullptr) const;
    // The chart as a picture of the chart's size (for saving as PNG).
    QImage renderImage(const ChartInput& input) const;

    // Header of the result view: "%d   Age at Test: %d" with the subject id
    // and the whole years from the subject's birth date to the test date.
    static QString resultHeader(const CSubject& subject, const CAudiogram& audiogram);
    // Header of the released view: "%s %s   Age at Test: %d" with the first
    // and last name.
    static QString releaseHeader(const CSubject& subject, const CAudiogram& audiogram);
    // Whole years of age at the test, -1 when either date is empty; the
    // headers then show no age, as the data form does.
    static int testAge(const CSubject& subject, const CAudiogram& audiogram);
    static QString testAgeText(const CSubject& subject, const CAudiogram& audiogram);

private:
    class Writer;

    void paintGrid(QPainter& painter, Writer& writer, const ChartInput& input) const;
    void paintKey(QPainter& painter, Writer& writer) const;
    void paintAudiogram(QPainter& painter, Writer& writer, const ChartInput& input) const;
    void paintHearing(Writer& writer, const CAudiogram& audiogram) const;

    int m_width;
    int m_height;
    int m_unitX;
    int m_unitY;
    int m_gridRight;
    int m_gridBottom;
};
