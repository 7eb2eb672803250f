#include "records/ui/ListResults.h"

#include "app/ui/HotItemDelegate.h"
#include "app/ui/ListStyle.h"
#include "records/CurrentStudy.h"
#include "records/TextNumber.h"
#include "records/ui/ResultIcons.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

CListResults::CListResults(CDoc* doc, QWidget* parent) : QTreeWidget(parent), CView(doc) {
    setAccessibleName(QStringLiteral("Results"));
    setColumnCount(2);
    setHeaderLabels({QStringLiteral("Subj. ID#"), QStringLiteral("Age")});
    styleReportList(this);
    setMouseTracking(true);
    setItemDelegate(new HotItemDelegate(this));
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    // The first column holds the check box and the marker besides the id.
    const int idWidth = QFontMetrics(font()).horizontalAdvance(QStringLiteral("000000")) +
                        iconSize().width() + 2 * style()->pixelMetric(QStyle::PM_IndicatorWidth) + 8;
    setColumnWidth(0, std::max(70, idWidth));
    setColumnWidth(1, std::max(65, QFontMetrics(font()).horizontalAdvance(QStringLiteral("100y,11m")) + 16));
    connectDocument(this);
}

void CListResults::OnInitialUpdate() {
    OnUpdate(nullptr, HINT_PLAIN);
}

void CListResults::OnUpdate(QObject*, int hint) {
    CDoc* doc = GetDocument();
    if (!doc)
        return;
    if (doc->m_nResultCount < 1)
        clear();
    if (hint == HINT_COLLECT_CHECKED) {
        collectChecked();
        return;
    }
    if (hint == HINT_SELECT_ALL)
        ToggleAllChecks();
    if (doc->m_bResultsChanged)
        refill();
}

void CListResults::ToggleAllChecks() {
    CDoc* doc = GetDocument();
    const int rows = std::min(doc ? doc->m_nResultCount : 0, topLevelItemCount());
    if (rows < 1)
        return;
    const Qt::CheckState state = topLevelItem(0)->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked;
    for (int i = 0; i < rows; ++i)
        topLevelItem(i)->setCheckState(0, state);
}

void CListResults::collectChecked() {
    CDoc* doc = GetDocument();
    const int rows = std::min({doc->m_nResultCount, topLevelItemCount(), kResultCapacity});
    int count = 0;
    for (int i = 0; i < rows; ++i) {
        const QTreeWidgetItem* row = topLevelItem(i);
        if (row->checkState(0) == Qt::Checked)
            doc->m_checkedIds[count++] = leadingInt(row->text(0));
    }
    doc->m_nCheckedCount = count;
}

void CListResults::refill() {
    CDoc* doc = GetDocument();
    doc->m_bResultsChanged = 0;
    setUpdatesEnabled(false);
    clear();
    doc->m_nLastResultIndex = -1;
    const QList<QIcon>& images = ResultIcons::images();
    const int count = std::min(doc->m_nResultCount, kResultCapacity);
    QList<int> ids;
    ids.reserve(count);
    for (int i = 0; i < count; ++i)
        ids.append(doc->m_results[i].m_nSubjectId);
    // The Query command has read the markers with the results, off the window's thread.
    const QList<bool> inStudy = doc->m_resultInStudy.size() == count
                                    ? doc->m_resultInStudy
                                    : CurrentStudy::marks(doc->m_adoCore, ids);
    QList<QTreeWidgetItem*> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        const ResultEntry& entry = doc->m_results[i];
        auto* row = new QTreeWidgetItem({QString::number(entry.m_nSubjectId),
                                         QStringLiteral("%1y,%2m").arg(entry.m_nYears).arg(entry.m_nMonths)});
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        row->setCheckState(0, Qt::Unchecked);
        row->setIcon(0, images.at(inStudy.at(i) ? ResultIcons::CurrentStudy : ResultIcons::Blank));
        rows.append(row);
        doc->m_nLastResultIndex = i;
    }
    addTopLevelItems(rows);
    setUpdatesEnabled(true);
}

void CListResults::LoadSelectedSubject() {
    const QModelIndex current = currentIndex();
    CDoc* doc = GetDocument();
    if (!doc || !current.isValid() || current.row() < 0)
        return;
    const QTreeWidgetItem* row = topLevelItem(current.row());
    if (!row)
        return;
    if (doc->SelectResultSubject(row->text(0)))
        m_loadedRow = current;
    else if (m_loadedRow.isValid())
        setCurrentIndex(m_loadedRow);
    else
        setCurrentIndex(QModelIndex());
}

void CListResults::mouseReleaseEvent(QMouseEvent* event) {
    QTreeWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        LoadSelectedSubject();
}

void CListResults::keyReleaseEvent(QKeyEvent* event) {
    // Only the final release of a held key: loading on every auto-repeat
    // would load each subject passed over.
    if ((event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) && !event->isAutoRepeat())
        LoadSelectedSubject();
    QTreeWidget::keyReleaseEvent(event);
}
