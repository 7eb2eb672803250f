#include "query/ui/ViewQuery.h"

#include "query/CriteriaDescription.h"
#include "query/CriteriaEditor.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVariantList>

namespace {
struct ToolCommand {
    int id;
    int tool;
};
const ToolCommand kToolCommands[] = {{cmd::SymbolAcMin, AC_MIN},
                                     {cmd::SymbolAcMax, AC_MAX},
                                     {cmd::SymbolBcMin, BC_MIN},
                                     {cmd::SymbolBcMax, BC_MAX},
                                     {cmd::SymbolErase, ERASER}};
} // namespace

CViewQuery::CViewQuery(CDoc* doc, QWidget* parent) : QWidget(parent), CView(doc) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::CrossCursor);
    setFocusPolicy(Qt::ClickFocus);
    setMinimumSize(400, 300);
    setAccessibleName(QStringLiteral("Audiometric criteria"));
    connectDocument(this);
    describe();
}

CViewQuery::~CViewQuery() = default;

CriteriaGrid CViewQuery::grid() const {
    return CriteriaGrid(width(), height());
}

int CViewQuery::toolOfCommand(int id) {
    for (const ToolCommand& c : kToolCommands)
        if (c.id == id)
            return c.tool;
    return 0;
}

bool CViewQuery::OnCmdMsg(int id) {
    const int tool = toolOfCommand(id);
    if (!tool)
        return false;
    m_nTool = tool;
    return true;
}

bool CViewQuery::OnUpdateCmdUI(int id, CmdUI& ui) {
    const int tool = toolOfCommand(id);
    if (!tool)
        return false;
    ui.enabled = true;
    ui.checked = tool == m_nTool;
    return true;
}

void CViewQuery::OnUpdate(QObject* sender, int hint) {
    (void)sender;
    (void)hint;
    // A query file brings points laid out for another size.
    relayout();
    describe();
    update();
}

void CViewQuery::describe() {
    static const CriteriaPointList kNoPoints;
    setAccessibleDescription(describeCriteria(m_pDocument ? m_pDocument->m_criteriaPoints : kNoPoints));
}

void CViewQuery::relayout() {
    if (m_pDocument)
        CriteriaEditor::relayout(m_pDocument->m_criteriaPoints, grid());
}

void CViewQuery::keepCriteriaFlag() {
    // The flag follows the list: erasing the last point leaves no criteria.
    m_pDocument->updateQueryContent();
}

void CViewQuery::paintEvent(QPaintEvent* event) {
    (void)event;
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    static const CriteriaPointList kNoPoints;
    m_painter.paint(painter, grid(), m_pDocument ? m_pDocument->m_criteriaPoints : kNoPoints);
}

void CViewQuery::placeAt(int x, int y) {
    if (!m_pDocument)
        return;
    relayout();
    if (CriteriaEditor::click(m_pDocument->m_criteriaPoints, grid(), x, y, m_nTool))
        keepCriteriaFlag();
}

void CViewQuery::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        placeAt(at.x(), at.y());
    QWidget::mousePressEvent(event);
    if (event->button() == Qt::RightButton)
        OnTextAudiogram();
}

void CViewQuery::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton) {
        describe();
        update();
    }
}

void CViewQuery::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

void CViewQuery::OnTextAudiogram() {
    if (!m_pDocument || !m_pDocument->frontend())
        return;
    CriteriaPointList& points = m_pDocument->m_criteriaPoints;
    const TextAudiogramFields shown = CriteriaEditor::toTextFields(points);
    QList<int> fields(shown.begin(), shown.end());
    if (m_pDocument->frontend()->textAudiogram(fields)) {
        TextAudiogramFields result;
        for (int i = 0; i < static_cast<int>(result.size()); ++i)
            result[i] = i < fields.size() ? fields.at(i) : -1;
        CriteriaEditor::fromTextFields(points, grid(), result, m_pDocument->frontend());
    }
    m_pDocument->updateQueryContent();
    describe();
    update();
}
