#include "app/Doc.h"

#include "records/AudiogramReport.h"
#include "release/AuditTrail.h"

#include <QPainter>

bool CDoc::PrintAudiogram(QPagedPaintDevice* device) {
    if (!device)
        return false;
    QPainter painter;
    if (!painter.begin(device))
        return false;
    CAudiogramReport::paint(painter, m_audRelease, m_subject);
    if (!painter.end())
        return false;
    AuditTrail::record(m_adoCore, m_frontend, AuditTrail::Action::Print, m_strIrb, QString(),
                       {m_subject.m_nSubjectId});
    return true;
}
