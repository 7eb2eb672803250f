#include "release/ui/ListRelease.h"

#include "base/BusyScope.h"
#include "query/DatabaseWork.h"
#include "records/Subject.h"
#include "release/AuditTrail.h"
#include "release/CsvExport.h"
#include "release/ReleaseColumns.h"
#include "release/ReleaseRequest.h"
#include "release/ReleasedDatasetLoader.h"
#include "release/StatusIcons.h"
#include "release/ui/FollowUpCommands.h"

#include <QContextMenuEvent>
#include <QDate>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QToolTip>

const QString CListRelease::kMakeSelection = QStringLiteral("Please make a selection!");
const QString CListRelease::kUnableToClose =
    QStringLiteral("Unable to close dataset.\r\nYou must complete feedback on all dataset members!");
const QString CListRelease::kLoadingDataset = QStringLiteral("Loading the dataset...");
const QString CListRelease::kReadingDatasets = QStringLiteral("Reading the datasets...");
const QString CListRelease::kNoDatasetToReturn = QStringLiteral("There is no loaded dataset to return.");

CListRelease::CListRelease(CDoc* doc, QWidget* parent) : QTableView(parent), CView(doc), m_dataset(m_model) {
    setModel(&m_model);
    setAccessibleName(QStringLiteral("Released subjects"));
    setShowGrid(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setIconSize(StatusIcons::kSize);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QHeaderView* header = horizontalHeader();
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(8); // the Gender column is only 21 pixels wide
    header->setHighlightSections(false);
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(header, &QHeaderView::sectionClicked, this, &CListRelease::sortRowsByColumn);
    connect(&m_model, &QAbstractItemModel::modelReset, this, &CListRelease::refitColumns);
    connect(&m_model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { fitRows(first, last); });
    // Sorting and removing move rows: the widest cells are found again.
    connect(&m_model, &QAbstractItemModel::layoutChanged, this, &CListRelease::remeasureRows);
    connect(&m_model, &QAbstractItemModel::rowsRemoved, this, &CListRelease::remeasureRows);
    buildColumns();
    m_bColumnsBuilt = 0; // built for show; the first focus still asks for a dataset
    connectDocument(this);
}

CListRelease::~CListRelease() = default;

Frontend* CListRelease::frontend() const {
    return GetDocument() ? GetDocument()->frontend() : nullptr;
}

void CListRelease::buildColumns() {
    refitColumns();
    m_bColumnsBuilt = 1;
}

void CListRelease::refitColumns() {
    m_widest.clear();
    // The narrowest each column may be: its width in the column table, and
    // room for its heading.
    m_minimumWidths.clear();
    for (int c = 0; c < ReleaseColumns::Count; ++c) {
        m_minimumWidths.append(std::max(ReleaseColumns::width(c), horizontalHeader()->sectionSizeHint(c)));
        setColumnWidth(c, m_minimumWidths.last());
    }
    fitRows(0, m_model.rows() - 1);
}

void CListRelease::remeasureRows() {
    m_widest.clear();
    fitRows(0, m_model.rows() - 1);
}

void CListRelease::fitRows(int first, int last) {
    const QFontMetrics metrics = fontMetrics();
    QList<int> grown;
    for (int row = first; row <= last; ++row)
        for (int c : m_widest.measure(row, m_model.cells(row), metrics))
            if (!grown.contains(c))
                grown.append(c);
    // Only ever wider while rows arrive: a column the user widened stays so.
    for (int c : grown)
        if (const int width = fittedWidth(c); width > columnWidth(c))
            setColumnWidth(c, width);
}

int CListRelease::fittedWidth(int column) const {
    int width = m_minimumWidths.value(column, ReleaseColumns::width(column));
    // The widest text's cell as the list draws it: margins, and the status
    // icon in the first column.
    if (const int row = m_widest.row(column); row >= 0 && row < m_model.rows())
        width = std::max(width, std::min(kMaxFittedWidth, cellWidth(m_model.index(row, column))));
    return width;
}

int CListRelease::cellWidth(const QModelIndex& index) const {
    // The grid line is drawn inside the column, at its right edge.
    return sizeHintForIndex(index).width() + (showGrid() ? 1 : 0);
}

QString CListRelease::cutCellText(const QModelIndex& index) const {
    if (!index.isValid())
        return {};
    const QString text = m_model.cell(index.row(), index.column());
    if (text.isEmpty() || cellWidth(index) <= columnWidth(index.column()))
        return {};
    return text;
}

bool CListRelease::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip)
        return QTableView::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    const QString text = cutCellText(index);
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), text, viewport(), visualRect(index));
    return true;
}

void CListRelease::clearRows() {
    m_dataset.clear();
}

// --- rows for the follow-up dialogs ---

int CListRelease::selectedRow() const {
    // The view makes the first row current when it gets the focus; only a
    // selected row is one the user marked.
    const QModelIndex current = currentIndex();
    if (current.isValid() && selectionModel()->isRowSelected(current.row(), QModelIndex()))
        return current.row();
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

CSubject* CListRelease::rowSubject(int row) {
    return m_model.subject(row);
}

QString CListRelease::cellText(int row, int column) const {
    return m_model.cell(row, column);
}

void CListRelease::RefreshRow(int row) {
    const CSubject* subject = m_model.subject(row);
    if (!subject || !GetDocument())
        return;
    CDoc& doc = *GetDocument();
    ReleasedDatasetLoader loader(doc.m_adoCore, doc.m_strIrb);
    m_model.setRowStatus(row, loader.status(subject->m_nSubjectId, m_dataset.m_strDatasetName));
}

void CListRelease::removeRow(int row) {
    m_model.removeRow(row);
}

bool CListRelease::AddReleasedSubject(int subjectId) {
    if (IsInDataset(subjectId) || !GetDocument())
        return false;
    CDoc& doc = *GetDocument();
    // A subject whose request or release failed is not listed: the list shows
    // (and exports) released subjects only.
    if (!ReleaseRequest::releaseSubject(doc.m_adoCore, frontend(), doc.m_strIrb, doc.m_nPersId, subjectId,
                                        m_dataset.m_strDatasetName, QDate::currentDate()))
        return false;
    ReleasedDatasetLoader loader(doc.m_adoCore, doc.m_strIrb);
    m_dataset.Append(loader, subjectId);
    return true;
}

// --- loading ---

CListRelease::Asked CListRelease::AskNewDataset() {
    CDoc* doc = GetDocument();
    Frontend* fe = frontend();
    if (!doc || !fe)
        return Asked::NotChosen;
    ReleasedDatasetLoader loader(doc->m_adoCore, doc->m_strIrb);
    QList<DatasetSummary> summaries;
    if (!DatabaseWork::run(fe, doc->m_adoCore, kReadingDatasets, [&] { summaries = loader.datasetsByIrb(); }))
        return Asked::Cancelled;
    QList<DatasetChoice> datasets;
    for (const DatasetSummary& d : std::as_const(summaries))
        datasets.append({d.title, d.subjects});
    const std::optional<QString> chosen = fe->selectDataset(datasets);
    if (!chosen)
        return Asked::NotChosen;
    const QString previous = m_dataset.m_strDatasetName;
    m_dataset.m_strDatasetName = *chosen;
    if (LoadDataset())
        return Asked::Loaded;
    m_dataset.m_strDatasetName = previous;
    return Asked::Cancelled;
}

bool CListRelease::LoadDataset() {
    CDoc* doc = GetDocument();
    if (!doc)
        return false;
    {
        BusyScope busy(frontend());
        ReleasedDatasetLoader loader(doc->m_adoCore, doc->m_strIrb);
        ReleasedDataset::Fetched fetched;
        const QString name = m_dataset.m_strDatasetName;
        // Cancelled: the list keeps what it showed.
        if (!DatabaseWork::run(frontend(), doc->m_adoCore, kLoadingDataset,
                               [&] { fetched = ReleasedDataset::fetch(loader, name); }))
            return false;
        // Recorded before the contact data shows; not recorded, not shown.
        const QList<int> shown = fetched.shownIds();
        if (!shown.isEmpty() && !AuditTrail::record(doc->m_adoCore, frontend(), AuditTrail::Action::Load,
                                                    doc->m_strIrb, name, shown))
            return false;
        m_dataset.show(fetched);
    }
    m_bDatasetLoaded = true;
    doc->SetTitle(QStringLiteral("Zelvar - %1").arg(m_dataset.m_strDatasetName));
    m_bLButtonArmed = false;
    return true;
}

// --- commands ---

void CListRelease::OnNewDataset() {
    // The rows go when no dataset is chosen. Cancel (of the reading or of the
    // load) leaves the list, the title and what Save writes as they were.
    if (AskNewDataset() == Asked::NotChosen) {
        clearRows();
        m_bDatasetLoaded = false;
    }
}

void CListRelease::OnReturnDataset() {
    Frontend* fe = frontend();
    CDoc* doc = GetDocument();
    // After a cancelled New Dataset the name still holds the previous dataset:
    // returning it then would skip the feedback check of its rows.
    if (!m_bDatasetLoaded || !doc) {
        if (fe)
            fe->message(kNoDatasetToReturn, Frontend::Error);
        return;
    }
    if (!m_model.allMarked()) {
        if (fe)
            fe->message(kUnableToClose, Frontend::Error);
        return;
    }
    ReleasedDatasetLoader loader(doc->m_adoCore, doc->m_strIrb);
    loader.deleteDataset(m_dataset.m_strDatasetName);
    LoadDataset();
}

void CListRelease::OnExport() {
    Frontend* fe = frontend();
    if (!fe)
        return;
    const QString path =
        fe->saveFileName(QStringLiteral("Save As"), CsvExport::kFilter, QStringLiteral("csv"),
                         CsvExport::proposedFileName(m_dataset.m_strDatasetName));
    if (path.isEmpty())
        return;
    CDoc* doc = GetDocument();
    if (!doc)
        return;
    const QByteArray bytes =
        CsvExport::build(m_dataset.m_strDatasetName, m_dataset.m_strDatasetParams, m_model);
    // Recorded once the file is complete and before it takes the target's
    // place: an export that cannot be recorded leaves the previous file.
    bool recorded = true;
    const bool written = CsvExport::write(path, bytes, nullptr, [&] {
        recorded = AuditTrail::record(doc->m_adoCore, fe, AuditTrail::Action::Export, doc->m_strIrb,
                                      m_dataset.m_strDatasetName, m_model.subjectIds());
        return recorded;
    });
    if (!written && recorded)
        fe->message(CsvExport::kOpenError, Frontend::Error);
}

void CListRelease::OnViewQueryParams() {
    if (Frontend* fe = frontend())
        fe->showQueryParams(m_dataset.m_strDatasetParams);
}

void CListRelease::OnClick() {
    const int row = selectedRow();
    if (row < 0) {
        if (Frontend* fe = frontend())
            fe->message(kMakeSelection, Frontend::Error);
        return;
    }
    CDoc* doc = GetDocument();
    const CSubject* subject = m_model.subject(row);
    if (!doc || !subject)
        return;
    doc->m_nReleaseSubjectId = subject->m_nSubjectId;
    doc->m_bReleaseAudActive = 0;
    doc->SelectReleaseSubject();
}

bool CListRelease::followUp(int id) {
    if (selectedRow() < 0) {
        if (id == cmd::CallLog || id == cmd::Feedback)
            if (Frontend* fe = frontend())
                fe->message(kMakeSelection, Frontend::Error);
        return true;
    }
    runFollowUp(id);
    return true;
}

bool CListRelease::runFollowUp(int id) {
    return OnFollowUpCommand(id, *this);
}

bool CListRelease::OnCmdMsg(int id) {
    switch (id) {
    case cmd::NewDataset:
        OnNewDataset();
        return true;
    case cmd::ReturnDataset:
        OnReturnDataset();
        return true;
    case cmd::FileSave:
    case cmd::FileSaveAs:
        OnExport();
        return true;
    case cmd::ViewQueryParams:
        OnViewQueryParams();
        return true;
    case cmd::CallLog:
    case cmd::Feedback:
    case cmd::Siblings:
    case cmd::ViewComments:
        return followUp(id);
    default:
        return false;
    }
}

bool CListRelease::OnUpdateCmdUI(int id, CmdUI& ui) {
    switch (id) {
    case cmd::NewDataset:
    case cmd::FileSave:
    case cmd::FileSaveAs:
    case cmd::ViewQueryParams:
        ui.enabled = true;
        return true;
    case cmd::ReturnDataset:
        ui.enabled = m_bDatasetLoaded;
        return true;
    case cmd::CallLog:
    case cmd::Feedback:
    case cmd::Siblings:
    case cmd::ViewComments:
        ui.enabled = true;
        return true;
    default:
        return false;
    }
}

// --- document and frame ---

void CListRelease::OnUpdate(QObject* sender, int hint) {
    (void)sender;
    if (hint != HINT_NEW_SESSION)
        return;
    clearRows();
    m_bDatasetLoaded = false;
    m_bColumnsBuilt = 0;
}

void CListRelease::OnActivateView(bool activate, CView* activated, CView* deactivated) {
    (void)activated;
    (void)deactivated;
    if (!activate || m_bColumnsBuilt)
        return;
    buildColumns();
    // The dialog opens once the focus change that activated the view is over.
    QTimer::singleShot(0, this, &CListRelease::AskNewDataset);
}

void CListRelease::mouseReleaseEvent(QMouseEvent* event) {
    QTableView::mouseReleaseEvent(event);
    const QPoint global = event->globalPosition().toPoint();
    if (event->button() == Qt::RightButton) {
        popupContextMenu(global);
    } else if (event->button() == Qt::LeftButton) {
        OnClick();
        if (m_bLButtonArmed)
            popupContextMenu(global);
        m_bLButtonArmed = true;
    }
}

void CListRelease::contextMenuEvent(QContextMenuEvent* event) {
    // The mouse's menu opens when its button is released.
    if (event->reason() != QContextMenuEvent::Keyboard) {
        QTableView::contextMenuEvent(event);
        return;
    }
    const QRect row = visualRect(currentIndex());
    popupContextMenu(viewport()->mapToGlobal(row.isValid() ? row.bottomLeft() : QPoint(0, 0)));
    event->accept();
}

void CListRelease::keyReleaseEvent(QKeyEvent* event) {
    static const QList<int> kMoves{Qt::Key_Up,  Qt::Key_Down,   Qt::Key_Home,
                                   Qt::Key_End, Qt::Key_PageUp, Qt::Key_PageDown};
    // Only the final release of a held key: one load, not one per repeat.
    if (kMoves.contains(event->key()) && !event->isAutoRepeat() && selectedRow() >= 0)
        OnClick();
    QTableView::keyReleaseEvent(event);
}

void CListRelease::popupContextMenu(const QPoint& globalPos) {
    // The main frame's clickMenu(), found by its object name: a list shown
    // outside a main frame (as in the tests) simply has no menu.
    if (auto* menu = window()->findChild<QMenu*>(QStringLiteral("clickMenu"), Qt::FindDirectChildrenOnly))
        menu->exec(globalPos);
}
