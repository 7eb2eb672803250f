#pragma once

#include <QList>
#include <QPoint>
#include <QString>

// The geometry of the criteria editor's two audiogram grids for a view of a
// given size: 28 rows (level index 0 = -5 dB to the 130 dB line, which is the
// No Response row) and 10 columns per panel (250 to 8000 Hz), the left ear on
// the left. All divisions are integer divisions, as the drawing uses them.
class CriteriaGrid {
public:
    static constexpr int kRows = 28;
    static constexpr int kLines = 14;       // the labelled 10 dB lines, 0 to 130
    static constexpr int kFrequencies = 10; // per panel
    static constexpr int kNoResponseRow = 27;
    static constexpr int kNoResponseLevelIndex = 28;
    static constexpr int kLeftOrigin = 45;

    CriteriaGrid(int width, int height);

    int width() const { return m_width; }
    int height() const { return m_height; }
    int halfWidth() const { return m_halfW; }
    int colStep() const { return m_colStep; }
    int top() const { return m_top; }
    int rowStep() const { return m_rowStep; }

    // Panel origin: 45 for the left ear, halfWidth for the right ear.
    int panelOrigin(int ear) const;
    // Right end of a panel's horizontal lines (origin + 12 columns).
    int panelEnd(int ear) const;
    // y of the labelled line i (0 to 13, 10 * i dB).
    int lineY(int i) const;
    // y of row r (0 to 27).
    int rowY(int r) const { return m_rows.at(r); }
    // x of the column of frequency index f (1 to 10) in the ear's panel.
    int columnX(int ear, int f) const;
    // Column multiple of frequency index f (1, 3, 4.2, 5, ...).
    static double columnMultiple(int f);
    // Half-octave columns (750, 1500, 3000, 6000 Hz) are drawn dotted.
    static bool isHalfOctave(int f);
    // "250" ... "8000" for f 1 to 10, empty otherwise.
    static QString frequencyLabel(int f);

    // The 20 column x positions, left panel first, and the 28 row y positions.
    const QList<int>& columns() const { return m_columns; }
    const QList<int>& rows() const { return m_rows; }

    // The nearest grid point to a click; a coordinate nearer to 0 than to the
    // first column or row snaps to 0 (which places nothing).
    QPoint snap(int x, int y) const;
    static int snapValue(const QList<int>& positions, int v);

    // True when a click lies more than 25 pixels right of the right ear's
    // 8000 Hz column (such clicks are ignored).
    bool beyondRight(int x) const;

    // Ear (1 right, 2 left) of a snapped column x: right when at or right of
    // the right ear's 250 Hz column.
    int earAt(int x) const;
    // Frequency index 1..10 of a snapped column x, 0 when x is no column.
    int frequencyAt(int x) const;
    // Row number 0..27 of a snapped row y, -1 when y is no row.
    int rowAt(int y) const;

    // Row of a level index: k for 0 to 27, the No Response row for 28; -1 otherwise.
    static int rowOfLevelIndex(int k);
    // Level code 100 * f + k of a snapped position, with the response it
    // denotes (1 a level, 2 No Response).
    int codeAt(int x, int y, int* response) const;
    // The pixel position of a level code on the ear's panel; false when the
    // code names no grid point.
    bool positionOf(int ear, int code, QPoint* pos) const;

    // x of the key ("KEY TO MIN/MAX") and the half size of a drawn symbol.
    int keyX() const { return 14 * ((m_width - 190) / 16) + 60; }
    int symbolHalfSize() const { return m_height / 76; }

    // Level in dB of a level index (5 * k - 5).
    static int levelOfIndex(int k) { return 5 * k - 5; }

private:
    int m_width;
    int m_height;
    int m_halfW;
    int m_colStep;
    int m_top;
    int m_rowStep;
    QList<int> m_columns;
    QList<int> m_rows;
};
