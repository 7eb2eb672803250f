#include "release/WidestCells.h"

#include <QFontMetrics>

#include <algorithm>

WidestCells::WidestCells(int columns) : m_columns(columns) {}

void WidestCells::clear() {
    for (Widest& w : m_columns)
        w = Widest();
    m_advances.clear();
}

QList<int> WidestCells::measure(int row, const QStringList& cells, const QFontMetrics& metrics) {
    QList<int> grew;
    const int n = static_cast<int>(std::min(cells.size(), m_columns.size()));
    for (int c = 0; c < n; ++c) {
        const QString& text = cells.at(c);
        Widest& widest = m_columns[c];
        if (text.isEmpty())
            continue;
        auto known = m_advances.constFind(text);
        if (known == m_advances.constEnd())
            known = m_advances.insert(text, metrics.horizontalAdvance(text));
        const int advance = known.value();
        if (advance > widest.advance) {
            widest = {advance, row};
            grew.append(c);
        }
    }
    return grew;
}

int WidestCells::row(int column) const {
    return column >= 0 && column < m_columns.size() ? m_columns.at(column).row : -1;
}
