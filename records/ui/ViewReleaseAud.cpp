#include "records/ui/ViewReleaseAud.h"

#include "app/AudChartInputs.h"
#include "records/PictureDescription.h"
#include "records/ui/ReleasePrint.h"

#include <QPainter>

CViewReleaseAud::CViewReleaseAud(CDoc* doc, QWidget* parent) : QWidget(parent), CView(doc) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(200, 120);
    setAccessibleName(QStringLiteral("Released subject's audiogram"));
    connectDocument(this);
    describe();
}

void CViewReleaseAud::OnUpdate(QObject*, int) {
    describe();
    update();
}

void CViewReleaseAud::describe() {
    const CDoc* doc = GetDocument();
    setAccessibleDescription(
        PictureDescription::audiogram(doc && doc->m_nReleaseSubjectId > 0 ? &doc->m_audRelease : nullptr));
}

void CViewReleaseAud::prepareDocument() {
    CDoc* doc = GetDocument();
    // Loading updates every view, this one included: do not load twice.
    if (!doc || m_bLoading || doc->m_bReleaseAudActive != 0)
        return;
    m_bLoading = true;
    doc->SelectReleaseSubject();
    m_bLoading = false;
}

void CViewReleaseAud::OnDraw(QPainter& painter, QSize size) {
    ChartInput input;
    if (CDoc* doc = GetDocument()) {
        prepareDocument();
        // The result view shows no subject again until another one is picked.
        doc->m_bResultSubjectLoaded = 0;
        input = AudChartInputs::release(*doc);
    }
    CAudiogramChart(size.width(), size.height()).paint(painter, input);
}

void CViewReleaseAud::paintEvent(QPaintEvent*) {
    // The document is brought up to date before the painter opens, since
    // loading may switch tabs.
    prepareDocument();
    QPainter painter(this);
    OnDraw(painter, size());
}

bool CViewReleaseAud::OnCmdMsg(int id) {
    if (id != cmd::FilePrint)
        return false;
    m_print.run(GetDocument(), this);
    return true;
}

bool CViewReleaseAud::OnUpdateCmdUI(int id, CmdUI& ui) {
    if (id != cmd::FilePrint)
        return false;
    ui.enabled = true;
    return true;
}

bool CViewReleaseAud::printTo(QPrinter* printer) {
    return ReleasePrint::printTo(GetDocument(), printer);
}
