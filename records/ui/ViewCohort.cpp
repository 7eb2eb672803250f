#include "records/ui/ViewCohort.h"

#include "records/CohortChart.h"
#include "records/PictureDescription.h"

#include <QPainter>
#include <QTimer>

CViewCohort::CViewCohort(CDoc* doc, QWidget* parent) : QWidget(parent), CView(doc) {
    setAttribute(Qt::WA_OpaquePaintEvent); // the picture paints every pixel
    setMinimumSize(200, 120);
    setAccessibleName(QStringLiteral("Cohort"));
    connectDocument(this);
    describe();
}

void CViewCohort::describe() {
    const CDoc* doc = GetDocument();
    setAccessibleDescription(
        PictureDescription::cohort(doc && doc->m_bCohortLoaded ? &doc->m_cohort : nullptr));
}

void CViewCohort::OnUpdate(QObject*, int) {
    describe();
    if (isVisible())
        // After the update round, so that the other views show the query first.
        QTimer::singleShot(0, this, [this] { loadWhenStale(); });
    update();
}

void CViewCohort::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Once the tab has changed and painted: the numbers are read off the
    // window's thread meanwhile, with the status bar's Cancel.
    QTimer::singleShot(0, this, [this] { loadWhenStale(); });
}

void CViewCohort::loadWhenStale() {
    CDoc* doc = GetDocument();
    if (!doc || !isVisible() || doc->m_bCohortLoaded || doc->m_strMatchingSubjects.isEmpty())
        return;
    doc->loadCohort();
    describe();
    update();
}

void CViewCohort::OnDraw(QPainter& painter, QSize size) {
    const CDoc* doc = GetDocument();
    const CohortSummary* summary = doc && doc->m_bCohortLoaded ? &doc->m_cohort : nullptr;
    CCohortChart(size.width(), size.height()).paint(painter, summary);
}

void CViewCohort::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    OnDraw(painter, size());
}
