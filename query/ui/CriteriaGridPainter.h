#pragma once

#include "query/CriteriaGrid.h"
#include "query/CriteriaPoint.h"

#include <QBrush>
#include <QFont>
#include <QPen>
#include <QString>

class QPainter;

// Paints the criteria editor: the two audiogram grids (left ear blue on the
// left, right ear red on the right) with their labels and titles, the key,
// and the placed minimum and maximum symbols.
class CriteriaGridPainter {
public:
    CriteriaGridPainter();

    void paint(QPainter& painter, const CriteriaGrid& grid, const CriteriaPointList& points) const;

    // The outline of a symbol of the given type centred on (x, y) with half
    // size s; its fill is that of minima (green) or maxima (yellow).
    static QPolygon symbolShape(int type, int x, int y, int s);
    static QColor symbolFill(int type);

private:
    enum class Align { Left, Center, Right };

    void paintPanel(QPainter& painter, const CriteriaGrid& grid, int ear) const;
    void paintTitles(QPainter& painter, const CriteriaGrid& grid) const;
    void paintKey(QPainter& painter, const CriteriaGrid& grid) const;
    void paintSymbol(QPainter& painter, int type, int x, int y, int s) const;
    // Text whose top edge is at y, placed on x by the alignment.
    static void text(QPainter& painter, const QFont& font, int x, int y, const QString& text, Align align);

    QFont m_titleFont;    // Arial 15
    QFont m_verticalFont; // Arial 14, drawn turned a quarter left
    QFont m_labelFont;    // Arial 13
    QFont m_keyFont;      // Arial 12
    QPen m_leftSolid;
    QPen m_leftDotted;
    QPen m_rightSolid;
    QPen m_rightDotted;
    QPen m_black;
    QBrush m_minBrush;
    QBrush m_maxBrush;
};
