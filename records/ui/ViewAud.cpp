#include "records/ui/ViewAud.h"

#include "app/AudChartInputs.h"
#include "records/PictureDescription.h"

#include <QPainter>

CViewAud::CViewAud(CDoc* doc, QWidget* parent) : QWidget(parent), CView(doc) {
    setAttribute(Qt::WA_OpaquePaintEvent); // the chart paints every pixel
    setMinimumSize(200, 120);
    setAccessibleName(QStringLiteral("Audiogram"));
    connectDocument(this);
    describe();
}

void CViewAud::OnUpdate(QObject*, int) {
    describe();
    update();
}

void CViewAud::describe() {
    const CDoc* doc = GetDocument();
    setAccessibleDescription(
        PictureDescription::audiogram(doc && doc->m_bResultSubjectLoaded == 1 ? &doc->m_audResult : nullptr));
}

void CViewAud::OnDraw(QPainter& painter, QSize size) {
    ChartInput input;
    if (CDoc* doc = GetDocument()) {
        AudChartInputs::prepareResult(*doc);
        input = AudChartInputs::result(*doc);
    }
    CAudiogramChart(size.width(), size.height()).paint(painter, input);
}

void CViewAud::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    OnDraw(painter, size());
}
