#include "release/ui/FormFeedback.h"

#include "app/ui/SelectionMark.h"
#include "release/FeedbackChoices.h"
#include "release/FeedbackStore.h"
#include "release/ui/FollowUpColumns.h"

#include "ui_FormFeedback.h"

#include <QLineEdit>
#include <QMouseEvent>

namespace {
const QList<followup::Column> kColumns{
    {"IRB", 50},  {"Contacted", 40}, {"Participated", 40}, {"Date", 70}, {"Date", 70},   {"Appt", 40},
    {"Show", 50}, {"Completed", 40}, {"CallAgain", 40},    {"Lab", 80},  {"Dataset", 80}};
constexpr int kIrbColumn = 0;
constexpr int kDatasetColumn = 10;
} // namespace

FormFeedback::FormFeedback(CDoc* doc, QWidget* parent)
    : QWidget(parent), CView(doc), m_ui(std::make_unique<Ui::FormFeedback>()) {
    m_ui->setupUi(this);
    m_ui->list1001->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Every double click on the list counts, also one below the last row,
    // which leaves no row marked.
    m_ui->list1001->viewport()->installEventFilter(this);
    followup::buildColumns(m_ui->list1001, kColumns);
    connectDocument(this);
}

FormFeedback::~FormFeedback() = default;

bool FormFeedback::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_ui->list1001->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        QTreeWidget* list = m_ui->list1001;
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        if (QTreeWidgetItem* item = list->itemAt(at))
            list->setCurrentItem(item);
        else
            list->clearSelection();
        OnDblclkList();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void FormFeedback::OnActivateView(bool activate, CView* activated, CView* deactivated) {
    (void)activate;
    (void)activated;
    (void)deactivated;
    loadHistory();
}

void FormFeedback::OnUpdate(QObject* sender, int hint) {
    (void)sender;
    (void)hint;
    loadHistory();
}

void FormFeedback::clearFields() {
    for (QLineEdit* field : findChildren<QLineEdit*>())
        field->clear();
}

void FormFeedback::loadHistory() {
    clearFields();
    QTreeWidget* list = m_ui->list1001;
    list->clear();
    CDoc* doc = GetDocument();
    if (!doc || !doc->m_adoCore.IsConnected())
        return;
    using namespace FeedbackChoices;
    const QList<FeedbackRecord> rows = FeedbackStore(doc->m_adoCore).loadHistory(doc->m_subject.m_nSubjectId);
    for (const FeedbackRecord& r : rows) {
        list->addTopLevelItem(new QTreeWidgetItem(
            QStringList{r.irb, historyContact(r.contact), historyParticipated(r.participated), r.date1,
                        r.date2, apptsText(r.appts), historyShow(r.show), historyYesNo(r.completed),
                        historyYesNo(r.callAgain), r.lab, r.dataset}));
    }
    followup::fitColumns(list, kColumns);
}

void FormFeedback::OnDblclkList() {
    CDoc* doc = GetDocument();
    const int row = selectionMark(m_ui->list1001);
    if (row < 0) {
        if (doc && doc->frontend())
            doc->frontend()->message("Please make a selection!", Frontend::Error);
        return;
    }
    if (!doc)
        return;
    const QTreeWidgetItem* item = m_ui->list1001->topLevelItem(row);
    FeedbackRecord r;
    if (!FeedbackStore(doc->m_adoCore)
             .loadDetail(doc->m_subject.m_nSubjectId, item->text(kIrbColumn), item->text(kDatasetColumn), r))
        return;
    using namespace FeedbackChoices;
    Ui::FormFeedback& u = *m_ui;
    u.edit1135->setText(r.projectTitle);
    u.edit1148->setText(r.grantNo);
    u.edit1136->setText(detailContact(r.contact));
    u.edit1137->setText(r.exContact);
    u.edit1124->setText(detailYesNo(r.participated));
    u.edit1139->setText(r.exParticipated);
    u.edit1128->setText(apptsText(r.appts));
    u.edit1130->setText(detailShow(r.show));
    u.edit1129->setText(detailYesNo(r.completed));
    u.edit1131->setText(detailYesNo(r.callAgain));
    u.edit1142->setText(r.date1);
    u.edit1143->setText(r.date2);
    u.edit1132->setText(r.lab);
    u.edit1146->setText(sessionsText(r.sessions));
}
