#include "query/CriteriaGrid.h"

#include "query/CriteriaPoint.h"

namespace {
const double kColumnMultiples[CriteriaGrid::kFrequencies] = {1, 3, 4.2, 5, 6.2, 7, 8.2, 9, 10.2, 11};
const char* const kFrequencyLabels[CriteriaGrid::kFrequencies] = {"250",  "500",  "750",  "1000", "1500",
                                                                  "2000", "3000", "4000", "6000", "8000"};
} // namespace

CriteriaGrid::CriteriaGrid(int width, int height)
    : m_width(width), m_height(height), m_halfW(width / 2), m_colStep(m_halfW / 16), m_top(height / 7),
      m_rowStep((height - height / 14 - height / 7) / 14) {
    for (int ear : {EAR_LEFT, EAR_RIGHT})
        for (int f = 1; f <= kFrequencies; ++f)
            m_columns.append(columnX(ear, f));
    int previous = m_top;
    for (int i = 0; i < kLines; ++i) {
        const int line = lineY(i);
        m_rows.append((previous + line) / 2);
        m_rows.append(line);
        previous = line;
    }
}

int CriteriaGrid::panelOrigin(int ear) const {
    return ear == EAR_RIGHT ? m_halfW : kLeftOrigin;
}

int CriteriaGrid::panelEnd(int ear) const {
    return panelOrigin(ear) + 12 * m_colStep;
}

int CriteriaGrid::lineY(int i) const {
    return m_top + (i + 1) * m_rowStep;
}

double CriteriaGrid::columnMultiple(int f) {
    return (f >= 1 && f <= kFrequencies) ? kColumnMultiples[f - 1] : 0.0;
}

bool CriteriaGrid::isHalfOctave(int f) {
    const double m = columnMultiple(f);
    return m != static_cast<int>(m);
}

QString CriteriaGrid::frequencyLabel(int f) {
    return (f >= 1 && f <= kFrequencies) ? QString::fromLatin1(kFrequencyLabels[f - 1]) : QString();
}

int CriteriaGrid::columnX(int ear, int f) const {
    return static_cast<int>(panelOrigin(ear) + columnMultiple(f) * m_colStep);
}

int CriteriaGrid::snapValue(const QList<int>& positions, int v) {
    if (positions.isEmpty())
        return 0;
    const int first = positions.first();
    if (v <= first)
        return (v < first - v) ? 0 : first;
    if (v >= positions.last())
        return positions.last();
    for (int c = 1; c < positions.size(); ++c) {
        if (positions[c] > v) {
            const int before = positions[c - 1];
            // At equal distance the later (right, lower) one.
            return (v - before < positions[c] - v) ? before : positions[c];
        }
    }
    return positions.last();
}

QPoint CriteriaGrid::snap(int x, int y) const {
    return {snapValue(m_columns, x), snapValue(m_rows, y)};
}

bool CriteriaGrid::beyondRight(int x) const {
    return x > columnX(EAR_RIGHT, kFrequencies) + 25;
}

int CriteriaGrid::earAt(int x) const {
    return x >= columnX(EAR_RIGHT, 1) ? EAR_RIGHT : EAR_LEFT;
}

int CriteriaGrid::frequencyAt(int x) const {
    const int ear = earAt(x);
    for (int f = 1; f <= kFrequencies; ++f)
        if (columnX(ear, f) == x)
            return f;
    return 0;
}

int CriteriaGrid::rowAt(int y) const {
    // Tiny views can give equal rows: the deepest one is the point's row, so
    // that the No Response row wins over the line it shares a pixel with.
    for (int r = kRows - 1; r >= 0; --r)
        if (m_rows[r] == y)
            return r;
    return -1;
}

int CriteriaGrid::rowOfLevelIndex(int k) {
    if (k >= 0 && k <= kNoResponseRow)
        return k;
    return k == kNoResponseLevelIndex ? kNoResponseRow : -1;
}

int CriteriaGrid::codeAt(int x, int y, int* response) const {
    const int row = rowAt(y);
    const bool level = row >= 0 && row < kNoResponseRow;
    if (response)
        *response = level ? RESPONSE_LEVEL : RESPONSE_NONE;
    return 100 * frequencyAt(x) + (level ? row : kNoResponseLevelIndex);
}

bool CriteriaGrid::positionOf(int ear, int code, QPoint* pos) const {
    const int f = code / 100;
    const int row = rowOfLevelIndex(code - 100 * f);
    if (f < 1 || f > kFrequencies || row < 0 || (ear != EAR_LEFT && ear != EAR_RIGHT))
        return false;
    if (pos)
        *pos = QPoint(columnX(ear, f), m_rows[row]);
    return true;
}
