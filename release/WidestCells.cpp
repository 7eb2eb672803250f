#include "release/WidestCells.h"

#include <QFontMetrics>

WidestCells::WidestCells(int columns) : m_columns(columns) {}

void WidestCells::clear() {
    for (Widest& w : m_columns)
        w = Widest();
}

bool WidestCells::measure(int row, const QStringList& cells, const QFontMetrics& metrics) {
    bool grew = false;
    const int n = static_cast<int>(std::min(cells.size(), m_columns.size()));
    for (int c = 0; c < n; ++c) {
        const QString& text = cells.at(c);
        Widest& widest = m_columns[c];
        if (text.isEmpty())
            continue;
        const int advance = metrics.horizontalAdvance(text);
        if (advance > widest.advance) {
            widest = {advance, row};
            grew = true;
        }
    }
    return grew;
}

int WidestCells::advance(int column) const {
    return column >= 0 && column < m_columns.size() ? m_columns.at(column).advance : 0;
}

int WidestCells::row(int column) const {
    return column >= 0 && column < m_columns.size() ? m_columns.at(column).row : -1;
}
