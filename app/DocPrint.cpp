#include "app/Doc.h"

#include "records/AudiogramReport.h"
#include "release/AuditTrail.h"

#include <QPainter>

bool CDoc::PrintAudiogram(QPagedPaintDevice* device) {
    if (!device)
        return false;
    // Recorded before anything reaches the printer; not recorded, not printed.
    if (!AuditTrail::record(m_adoCore, m_frontend, AuditTrail::Action::Print, m_strIrb, QString(),
                            {m_subject.m_nSubjectId}))
        return false;
    QPainter painter;
    if (!painter.begin(device))
        return false;
    CAudiogramReport::paint(painter, m_audRelease, m_subject);
    return painter.end();
}
