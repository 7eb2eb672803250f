#include "release/ui/FormFeedback.h"

#include "release/FeedbackChoices.h"
#include "release/FeedbackStore.h"
#include "release/ui/FollowUpColumns.h"
#include "release/ui/SelectionMark.h"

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
    followup::BuildColumns(m_ui->list1001, kColumns);
    ConnectDocument(this);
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
    LoadHistory();
}

void FormFeedback::OnUpdate(QObject* sender, int hint) {
    (void)sender;
    (void)hint;
    LoadHistory();
}

void FormFeedback::ClearFields() {
    for (QLineEdit* field : findChildren<QLineEdit*>())
        field->clear();
}

void FormFeedback::LoadHistory() {
    ClearFields();
    QTreeWidget* list = m_ui->list1001;
    list->clear();
    CDoc* doc = GetDocument();
    if (!doc || !doc->m_adoCore.IsConnected())
        return;
    using namespace FeedbackChoices;
    const QList<FeedbackRecord> rows = FeedbackStore(doc->m_adoCore).LoadHistory(doc->m_subject.m_nSubjectId);
    for (const FeedbackRecord& r : rows) {
        list->addTopLevelItem(new QTreeWidgetItem(
            QStringList{r.irb, HistoryContact(r.contact), HistoryParticipated(r.participated), r.date1,
                        r.date2, ApptsText(r.appts), HistoryShow(r.show), HistoryYesNo(r.completed),
                        HistoryYesNo(r.callAgain), r.lab, r.dataset}));
    }
    followup::FitColumns(list, kColumns);
}

void FormFeedback::OnDblclkList() {
    CDoc* doc = GetDocument();
    const int row = SelectionMark(m_ui->list1001);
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
             .LoadDetail(doc->m_subject.m_nSubjectId, item->text(kIrbColumn), item->text(kDatasetColumn), r))
        return;
    using namespace FeedbackChoices;
    Ui::FormFeedback& u = *m_ui;
    u.edit1135->setText(r.projectTitle);
    u.edit1148->setText(r.grantNo);
    u.edit1136->setText(DetailContact(r.contact));
    u.edit1137->setText(r.exContact);
    u.edit1124->setText(DetailYesNo(r.participated));
    u.edit1139->setText(r.exParticipated);
    u.edit1128->setText(ApptsText(r.appts));
    u.edit1130->setText(DetailShow(r.show));
    u.edit1129->setText(DetailYesNo(r.completed));
    u.edit1131->setText(DetailYesNo(r.callAgain));
    u.edit1142->setText(r.date1);
    u.edit1143->setText(r.date2);
    u.edit1132->setText(r.lab);
    u.edit1146->setText(SessionsText(r.sessions));
}
