#include "app/Doc.h"

#include "records/AudiogramReport.h"

#include <QPainter>

bool CDoc::PrintAudiogram(QPagedPaintDevice* device) {
    if (!device)
        return false;
    QPainter painter;
    if (!painter.begin(device))
        return false;
    CAudiogramReport::Paint(painter, m_audRelease, m_subject);
    return painter.end();
}
