#include "query/ui/FormQuery.h"

#include "app/ui/HotItemDelegate.h"
#include "app/ui/ListStyle.h"
#include "app/ui/SelectionMark.h"
#include "query/FieldCatalogue.h"
#include "query/QueryParams.h"
#include "query/ui/CategoryIcons.h"
#include "ui_FormQuery.h"

#include <QHeaderView>
#include <QPointer>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Column layouts of the three lists: heading and width (0 = hidden; hidden
// columns are headed by a single space).
struct Column {
    const char* heading;
    int width;
};
const Column kCategoryColumns[] = {{"Field Catagory", 250}};
const Column kAvailableColumns[] = {{"Item", 250}, {" ", 0}, {" ", 0}};
const Column kSelectedColumns[] = {{"Item", 195}, {"Parameters", 130}, {" ", 0}, {"Not", 40}};

// The column that takes the list's spare width, so that long labels and
// values stay readable; the others keep their widths.
template <std::size_t N> void setColumns(QTreeWidget* list, const Column (&columns)[N], int stretch) {
    list->setColumnCount(static_cast<int>(N));
    QStringList headings;
    for (const Column& c : columns)
        headings << QString::fromLatin1(c.heading);
    list->setHeaderLabels(headings);
    list->header()->setStretchLastSection(false);
    list->header()->setSectionsMovable(false);
    for (int i = 0; i < static_cast<int>(N); ++i) {
        list->setColumnWidth(i, columns[i].width);
        list->setColumnHidden(i, columns[i].width == 0);
    }
    list->header()->setSectionResizeMode(stretch, QHeaderView::Stretch);
}

// Long labels are cut in narrow columns: the tooltip shows them whole.
QTreeWidgetItem* addRow(QTreeWidget* list, const QStringList& texts) {
    auto* item = new QTreeWidgetItem(list, texts);
    for (int i = 0; i < texts.size(); ++i)
        item->setToolTip(i, texts.at(i));
    return item;
}

// A report-style list; with hot tracking the row under the mouse is underlined.
void styleReportList(QTreeWidget* list, bool hotTracking) {
    ::styleReportList(list);
    if (hotTracking) {
        list->setMouseTracking(true);
        list->setItemDelegate(new HotItemDelegate(list));
        list->viewport()->setCursor(Qt::PointingHandCursor);
    }
}

} // namespace

CFormQuery::CFormQuery(CDoc* doc, QWidget* parent)
    : QWidget(parent), CView(doc), m_ui(std::make_unique<Ui::FormQuery>()) {
    m_ui->setupUi(this);
    styleReportList(m_ui->list1003, true);
    styleReportList(m_ui->list1001, true);
    styleReportList(m_ui->list1002, false);
    m_ui->list1003->setIconSize(CategoryIcons::get(CategoryIcons::Closed).availableSizes().value(0));
    CreateColumns();
    // Nothing to enter until a field is chosen; 1010 is never shown.
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_ui->static1009, m_ui->static1010, m_ui->static1011,
                                         m_ui->static1014, m_ui->combo1012, m_ui->edit1013, m_ui->edit1016})
        w->hide();

    QFont warning = m_ui->staticWarning->font();
    warning.setBold(true);
    m_ui->staticWarning->setFont(warning);
    m_ui->staticWarning->setStyleSheet(QStringLiteral("color: #a00000;"));

    // One-click activation: a click chooses, as does a double click or Enter.
    for (QTreeWidget* list : {m_ui->list1003, m_ui->list1001}) {
        auto choose =
            list == m_ui->list1003 ? &CFormQuery::OnDblclkCategories : &CFormQuery::OnDblclkAvailable;
        connect(list, &QTreeWidget::itemClicked, this, [this, choose] { (this->*choose)(); });
        connect(list, &QTreeWidget::itemActivated, this, [this, choose] { (this->*choose)(); });
    }
    connect(m_ui->button1005, &QPushButton::clicked, this, &CFormQuery::OnAdd);
    connect(m_ui->button1006, &QPushButton::clicked, this, &CFormQuery::OnRemove);
    connectDocument(this);
}

CFormQuery::~CFormQuery() = default;

QTreeWidget* CFormQuery::categoryList() const {
    return m_ui->list1003;
}
QTreeWidget* CFormQuery::availableList() const {
    return m_ui->list1001;
}
QTreeWidget* CFormQuery::selectedList() const {
    return m_ui->list1002;
}

void CFormQuery::OnInitialUpdate() {
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_ui->static1009, m_ui->static1010, m_ui->static1011,
                                         m_ui->static1014, m_ui->combo1012, m_ui->edit1013, m_ui->edit1016})
        w->hide();
    m_boldFont = QFont(QStringLiteral("Arial"));
    m_boldFont.setPixelSize(14);
    m_boldFont.setWeight(QFont::Bold);
    m_boldFont.setUnderline(true);
    m_ui->static1014->setFont(m_boldFont);
    m_bInitialUpdate = 1;
    if (m_pDocument && !m_pDocument->m_bCatalogueBuilt)
        FillCategoryList();
}

void CFormQuery::OnActivateView(bool activate, CView* activated, CView* deactivated) {
    (void)activated;
    (void)deactivated;
    if (!activate)
        return;
    m_bInitialUpdate = 1;
    refresh();
}

void CFormQuery::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_bInitialUpdate)
        refresh();
}

void CFormQuery::OnUpdate(QObject* sender, int hint) {
    (void)sender;
    if (hint == HINT_NEW_SESSION) {
        // The document resets the query right after this update: empty the
        // form now and fill it again once the reset is done.
        clearForm();
        m_ui->list1003->setFocus(Qt::OtherFocusReason);
        QTimer::singleShot(0, this, [this] {
            if (m_bInitialUpdate)
                refresh();
        });
        return;
    }
    if (m_bInitialUpdate)
        refresh();
}

void CFormQuery::refresh() {
    if (!m_pDocument)
        return;
    if (!m_pDocument->m_bCatalogueBuilt)
        FillCategoryList();
    RefreshSelectedList();
}

void CFormQuery::clearForm() {
    m_ui->list1003->clear();
    m_ui->list1001->clear();
    m_ui->list1002->clear();
    m_strCurrentExpr.clear();
    m_ui->combo1012->clear();
    m_strSelection.clear();
    m_strLower.clear();
    m_strUpper.clear();
    m_strFieldLabel.clear();
    m_bNot = 0;
    UpdateData(false);
    for (QWidget* w : std::initializer_list<QWidget*>{m_ui->static1009, m_ui->static1011, m_ui->static1014,
                                                      m_ui->combo1012, m_ui->edit1013, m_ui->edit1016})
        w->hide();
}

void CFormQuery::CreateColumns() {
    if (m_bColumnsCreated)
        return;
    setColumns(m_ui->list1003, kCategoryColumns, 0);
    setColumns(m_ui->list1001, kAvailableColumns, 0);
    setColumns(m_ui->list1002, kSelectedColumns, 1);
    m_ui->list1002->clear();
    m_bColumnsCreated = 1;
}

void CFormQuery::FillCategoryList() {
    if (!m_pDocument)
        return;
    m_pDocument->BuildFieldCatalogue();
    m_ui->list1003->clear();
    m_ui->list1001->clear();
    CreateColumns();
    const QIcon closed = CategoryIcons::get(CategoryIcons::Closed);
    for (const QString& category : FieldCatalogue::categories()) {
        auto* item = new QTreeWidgetItem(m_ui->list1003, QStringList{category});
        item->setIcon(0, closed);
    }
    fitCategoryHeight();
    m_pDocument->m_bCatalogueBuilt = 1;
}

void CFormQuery::fitCategoryHeight() {
    // The nine categories fit without scrolling; the fields get the rest.
    QTreeWidget* list = m_ui->list1003;
    const int rows = list->topLevelItemCount();
    if (rows == 0)
        return;
    list->setFixedHeight(list->header()->sizeHint().height() + rows * list->sizeHintForRow(0) +
                         2 * list->frameWidth() + 2);
}

void CFormQuery::OnDblclkCategories() {
    const int row = selectionMark(m_ui->list1003);
    if (row < 0)
        return;
    const QIcon closed = CategoryIcons::get(CategoryIcons::Closed);
    const QIcon chosen = CategoryIcons::get(CategoryIcons::Chosen);
    for (int i = 0; i < m_ui->list1003->topLevelItemCount(); ++i)
        m_ui->list1003->topLevelItem(i)->setIcon(0, i == row ? chosen : closed);
    FillAvailableList(m_ui->list1003->topLevelItem(row)->text(0));
}

void CFormQuery::FillAvailableList(const QString& category) {
    m_ui->list1001->clear();
    if (!m_pDocument)
        return;
    int row = 0;
    for (const CQueryField* entry :
         FieldCatalogue::entriesOfCategory(m_pDocument->m_fieldCatalogue, category))
        addRow(m_ui->list1001, QStringList{entry->m_strLabel, entry->m_strSqlExpr, QString::number(row++)});
}

void CFormQuery::OnDblclkAvailable() {
    const int row = selectionMark(m_ui->list1001);
    if (row < 0) {
        if (m_pDocument && m_pDocument->frontend())
            m_pDocument->frontend()->message(QString::fromUtf8(QueryParams::kMsgMakeSelection),
                                             Frontend::Error);
        return;
    }
    // The hidden column names the entry: expressions are unique in the catalogue.
    const QString expr = m_ui->list1001->topLevelItem(row)->text(1);
    const CQueryField* entry =
        m_pDocument ? FieldCatalogue::findByExpr(m_pDocument->m_fieldCatalogue, expr) : nullptr;
    if (!entry)
        return;
    m_strCurrentExpr = expr;
    m_strFieldLabel = entry->m_strLabel;
    m_ui->combo1012->clear();
    m_strSelection.clear();
    m_strLower.clear();
    m_strUpper.clear();

    // Every range kind gets the two edits, including "Standard Deviation",
    // whose range has no prefill.
    const bool range = QueryParams::usesRangeEdits(*entry);
    if (range) {
        m_strValueCaption = QStringLiteral("Value between:");
        m_strAnd = QStringLiteral("and");
        m_strLower = entry->m_strMin;
        m_strUpper = entry->m_strMax;
    } else {
        m_ui->combo1012->addItems(entry->m_values);
        m_strValueCaption = QStringLiteral("Selection:");
    }
    showValueControls(range);
    m_bNot = 0;
    UpdateData(false);
}

void CFormQuery::showValueControls(bool range) {
    m_ui->static1011->setVisible(range);
    m_ui->edit1013->setVisible(range);
    m_ui->edit1016->setVisible(range);
    m_ui->combo1012->setVisible(!range);
    m_ui->static1009->show();
    m_ui->static1014->show();
}

void CFormQuery::UpdateData(bool save) {
    if (save) {
        m_strSelection = m_ui->combo1012->currentText();
        m_strUpper = m_ui->edit1013->text();
        m_strLower = m_ui->edit1016->text();
        m_bNot = m_ui->check1162->isChecked() ? 1 : 0;
        return;
    }
    m_ui->static1009->setText(m_strValueCaption);
    m_ui->static1010->setText(m_str1010);
    m_ui->static1011->setText(m_strAnd);
    m_ui->static1014->setText(m_strFieldLabel);
    m_ui->edit1013->setText(m_strUpper);
    m_ui->edit1016->setText(m_strLower);
    m_ui->combo1012->setCurrentIndex(m_ui->combo1012->findText(m_strSelection, Qt::MatchExactly));
    m_ui->combo1012->setEditText(m_strSelection);
    m_ui->check1162->setChecked(m_bNot != 0);
}

int CFormQuery::selectionIndex() const {
    const QComboBox* box = m_ui->combo1012;
    // Typing changes the text but not the current index: the text decides.
    if (box->currentIndex() >= 0 && box->itemText(box->currentIndex()) == box->currentText())
        return box->currentIndex();
    return box->findText(box->currentText(), Qt::MatchExactly);
}

void CFormQuery::OnAdd() {
    UpdateData(true);
    if (!m_pDocument || m_strCurrentExpr.isEmpty())
        return; // no field chosen since the last reset
    const CQueryField* entry = FieldCatalogue::findByExpr(m_pDocument->m_fieldCatalogue, m_strCurrentExpr);
    if (!entry)
        return;
    ParamInput input;
    input.lower = m_strLower;
    input.upper = m_strUpper;
    input.selectionText = m_strSelection;
    input.selectionIndex = selectionIndex();
    input.notFlag = m_bNot != 0;
    m_bNot = 0;
    QueryParams::add(m_pDocument->m_queryParams, entry, input, m_pDocument->frontend());
    RefreshSelectedList();
}

void CFormQuery::OnRemove() {
    const int row = selectionMark(m_ui->list1002);
    if (row < 0 || !m_pDocument)
        return;
    QueryParams::remove(m_pDocument->m_queryParams, row);
    RefreshSelectedList();
}

void CFormQuery::RefreshSelectedList() {
    m_ui->list1002->clear();
    if (!m_pDocument)
        return;
    m_pDocument->updateQueryContent();
    for (const SelectedParamRow& row : QueryParams::selectedRows(m_pDocument->m_queryParams))
        addRow(m_ui->list1002, QStringList{row.label, row.valueText, QString(),
                                           row.notFlag ? QStringLiteral("NOT") : QString()});
}
