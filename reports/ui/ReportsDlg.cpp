#include "reports/ui/ReportsDlg.h"

#include "base/Frontend.h"
#include "reports/ReportTexts.h"
#include "ui_ReportsDlg.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>

namespace {

// Every entry goes in at the top, so a list shows its array last entry first.
void fillReversed(QTreeWidget* list, const QStringList& names) {
    list->clear();
    for (const QString& name : names)
        list->insertTopLevelItem(0, new QTreeWidgetItem(QStringList{name}));
}

} // namespace

CReportsDlg::CReportsDlg(Frontend* frontend, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::ReportsDlg>()), m_frontend(frontend) {
    m_ui->setupUi(this);
    for (QTreeWidget* list : {m_ui->list1135, m_ui->list1136}) {
        list->setColumnWidth(0, 150);
        list->header()->setStretchLastSection(true);
        list->viewport()->installEventFilter(this);
        list->installEventFilter(this); // Enter moves the marked dataset, as a double click does
    }
    for (const ReportKindInfo& k : reportkinds::all())
        connect(radio(k.kind), &QRadioButton::toggled, this, [this] { enableDates(); });
    connect(m_ui->button1137, &QPushButton::clicked, this, [this] { OnQuery(); });
    connect(m_ui->button2, &QPushButton::clicked, this, &QDialog::reject);
    showValues();
}

CReportsDlg::~CReportsDlg() = default;

void CReportsDlg::setValues(const ReportsValues& values) {
    m_strIrb = values.irb;
    m_available = values.available;
    m_included = values.included;
    m_nKind = reportkinds::info(values.kind).kind; // an unknown kind: the default
    m_strFrom = values.from;
    m_strTo = values.to;
    showValues();
}

ReportsValues CReportsDlg::values() {
    UpdateData();
    return {m_strIrb, m_available, m_included, m_nKind, m_strFrom, m_strTo};
}

void CReportsDlg::UpdateData() {
    m_nKind = checkedKind();
    m_strFrom = m_ui->edit1169->text();
    m_strTo = m_ui->edit1138->text();
}

void CReportsDlg::showValues() {
    m_ui->static1116->setText(m_strIrb);
    rebuildLists();
    radio(m_nKind)->setChecked(true);
    m_ui->edit1169->setText(m_strFrom);
    m_ui->edit1138->setText(m_strTo);
    enableDates();
}

void CReportsDlg::rebuildLists() {
    fillReversed(m_ui->list1135, m_available);
    fillReversed(m_ui->list1136, m_included);
}

void CReportsDlg::enableDates() {
    // The subject list and the enrollment table cover every date: the range
    // is for the summary only.
    const bool dates = reportkinds::info(checkedKind()).takesDates;
    for (QWidget* w : {static_cast<QWidget*>(m_ui->edit1169), static_cast<QWidget*>(m_ui->edit1138),
                       static_cast<QWidget*>(m_ui->labelFrom), static_cast<QWidget*>(m_ui->labelTo)})
        w->setEnabled(dates);
}

QRadioButton* CReportsDlg::radio(ReportKind kind) const {
    switch (kind) {
    case ReportKind::Subjects:
        return m_ui->radio1141;
    case ReportKind::Inclusion:
        return m_ui->radioInclusion;
    case ReportKind::Demographics:
        break;
    }
    return m_ui->radio1142;
}

ReportKind CReportsDlg::checkedKind() const {
    for (const ReportKindInfo& k : reportkinds::all())
        if (radio(k.kind)->isChecked())
            return k.kind;
    return ReportKind::Demographics;
}

void CReportsDlg::OnDblClkAvailable() {
    moveChoices(m_ui->list1135, m_available, m_included);
}

void CReportsDlg::OnDblClkIncluded() {
    moveChoices(m_ui->list1136, m_included, m_available);
}

void CReportsDlg::moveChoices(QTreeWidget* list, QStringList& from, QStringList& to) {
    // The selection mark: the current row while it is selected. The list makes
    // a row current when it gets the focus; only the user's choice selects it.
    QTreeWidgetItem* mark = list->currentItem();
    if (!mark || !mark->isSelected()) {
        if (m_frontend)
            m_frontend->message(reporttexts::kNoSelection, Frontend::NoIcon);
        return;
    }
    // The list is the array reversed.
    const qsizetype index = from.size() - 1 - list->indexOfTopLevelItem(mark);
    if (index < 0 || index >= from.size())
        return;
    UpdateData();
    to.append(from.takeAt(index));
    rebuildLists();
}

void CReportsDlg::OnQuery() {
    UpdateData();
    if (m_included.isEmpty() || !m_onQuery)
        return;
    m_onQuery(values());
}

bool CReportsDlg::eventFilter(QObject* watched, QEvent* event) {
    // A double click anywhere in a list, on a row or not, acts on the
    // selection mark, as the list's double-click notification always has.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (enter && watched == m_ui->list1135) {
            OnDblClkAvailable();
            return true;
        }
        if (enter && watched == m_ui->list1136) {
            OnDblClkIncluded();
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == m_ui->list1135->viewport()) {
            OnDblClkAvailable();
            return true;
        }
        if (watched == m_ui->list1136->viewport()) {
            OnDblClkIncluded();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
