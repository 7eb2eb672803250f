#pragma once

#include <QHash>
#include <QList>
#include <QStringList>

class QFontMetrics;

// The widest cell text of each column of a list, kept up to date as rows
// arrive: each row is measured once when it is added, never while painting,
// so that a list of 500 rows fits its columns in a few milliseconds.
class WidestCells {
public:
    explicit WidestCells(int columns);

    // Forgets every row measured.
    void clear();
    // Measures the row's cells in the font (the same font for every row
    // until the next clear); returns the columns whose widest text grew.
    QList<int> measure(int row, const QStringList& cells, const QFontMetrics& metrics);

    // The row that holds the column's widest text so far (-1 for none).
    int row(int column) const;

private:
    struct Widest {
        int advance = 0;
        int row = -1;
    };
    QList<Widest> m_columns;
    // Advances of the texts met so far: most columns repeat a few values
    // (Y/N, languages, impressions), which are then shaped only once.
    QHash<QString, int> m_advances;
};
