#pragma once

#include <QSize>

class QPainter;
class QPoint;

// The program's logo: a small audiogram (grid, right-ear circles joined by a
// sloping line, left-ear crosses) drawn with no background of its own, so the
// surface beneath shows through. Painted by the login dialog and the About box.
QSize logoSize();
void paintLogo(QPainter& painter, const QPoint& topLeft);
