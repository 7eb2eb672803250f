#include "release/ui/PhoneCallLogDlg.h"

#include "app/Doc.h"
#include "app/Validators.h"
#include "app/ui/SelectionMark.h"
#include "query/FieldCatalogue.h"
#include "release/CallLogStore.h"
#include "release/ui/CallLogDlg.h"
#include "release/ui/FollowUpColumns.h"
#include "release/ui/ModalRunner.h"

#include "ui_PhoneCallLogDlg.h"

#include <QDate>
#include <QTime>

namespace {
const QList<followup::Column> kColumns{{"Date", 70}, {"Time", 70},    {"Caller", 70},
                                       {"IRB", 50},  {"Dataset", 70}, {"Result", 250}};
enum { DateColumn, TimeColumn, CallerColumn, IrbColumn, DatasetColumn, ResultColumn };

// The call's moment as the date and time fields read it, in the one form every
// registry stores.
QString storedDateTime(const CCallLogDlg& call) {
    return CallLogStore::dateTimeText(storedDateText(call.m_strDate), storedTimeText(call.m_strTime));
}
} // namespace

CPhoneCallLogDlg::CPhoneCallLogDlg(CDoc* doc, int subjectId, const QString& datasetName, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::PhoneCallLogDlg>()), m_pDoc(doc), m_nSubjectId(subjectId),
      m_strDatasetName(datasetName) {
    m_ui->setupUi(this);
    m_ui->list1001->setSelectionBehavior(QAbstractItemView::SelectRows);
    followup::buildColumns(m_ui->list1001, kColumns);
    connect(m_ui->button1144, &QPushButton::clicked, this, &CPhoneCallLogDlg::OnAdd);
    connect(m_ui->button1145, &QPushButton::clicked, this, &CPhoneCallLogDlg::OnModify);
    connect(m_ui->button3, &QPushButton::clicked, this, &CPhoneCallLogDlg::OnDelete);
    connect(m_ui->list1001, &QTreeWidget::itemDoubleClicked, this, [this] { OnModify(); });
    // Neither button closes the dialog on Enter: it has no OK.
    for (QPushButton* b : {m_ui->button1144, m_ui->button1145, m_ui->button3})
        b->setAutoDefault(false);
    loadList();
}

CPhoneCallLogDlg::~CPhoneCallLogDlg() = default;

void CPhoneCallLogDlg::loadList() {
    QTreeWidget* list = m_ui->list1001;
    list->clear();
    if (!m_pDoc)
        return;
    for (const CallLogEntry& call : CallLogStore(m_pDoc->m_adoCore).list(m_nSubjectId)) {
        auto* item = new QTreeWidgetItem(
            QStringList{call.date, call.time, call.caller, call.irb, call.dataset, call.result});
        item->setData(DateColumn, Qt::UserRole, call.callId);
        list->addTopLevelItem(item);
    }
    followup::fitColumns(list, kColumns);
}

int CPhoneCallLogDlg::markedRow() {
    const int row = selectionMark(m_ui->list1001);
    if (row < 0 && m_pDoc && m_pDoc->frontend())
        m_pDoc->frontend()->message("Please make a selection!", Frontend::Error);
    return row;
}

bool CPhoneCallLogDlg::editCall(CCallLogDlg& call) {
    call.loadControls();
    return runModal(m_modalRunner, call) == QDialog::Accepted;
}

void CPhoneCallLogDlg::OnAdd() {
    if (!m_pDoc)
        return;
    CCallLogDlg call(m_pDoc->frontend(), this);
    call.m_strCaller = m_pDoc->m_strUserName;
    call.m_strDate =
        m_pDoc->m_strToday.isEmpty() ? FieldCatalogue::todayText(QDate::currentDate()) : m_pDoc->m_strToday;
    call.m_strTime = CallLogStore::twelveHourTime(QTime::currentTime());
    call.m_write = [this](const CCallLogDlg& c) {
        return CallLogStore(m_pDoc->m_adoCore)
            .add(m_pDoc->m_strIrb, m_strDatasetName, m_nSubjectId, c.m_strCaller, storedDateTime(c),
                 c.m_strResult);
    };
    editCall(call);
    loadList();
}

void CPhoneCallLogDlg::OnModify() {
    const int row = markedRow();
    if (row < 0 || !m_pDoc)
        return;
    const QTreeWidgetItem* item = m_ui->list1001->topLevelItem(row);
    const int callId = item->data(DateColumn, Qt::UserRole).toInt();
    CCallLogDlg call(m_pDoc->frontend(), this);
    call.m_strCaller = item->text(CallerColumn);
    call.m_strDate = item->text(DateColumn);
    call.m_strTime = item->text(TimeColumn);
    call.m_strResult = item->text(ResultColumn);
    call.m_write = [this, callId](const CCallLogDlg& c) {
        return CallLogStore(m_pDoc->m_adoCore)
            .modify(callId, c.m_strCaller, storedDateTime(c), c.m_strResult);
    };
    editCall(call);
    loadList();
}

void CPhoneCallLogDlg::OnDelete() {
    const int row = markedRow();
    if (row < 0 || !m_pDoc)
        return;
    // No question: the call goes at once.
    CallLogStore(m_pDoc->m_adoCore)
        .Delete(m_ui->list1001->topLevelItem(row)->data(DateColumn, Qt::UserRole).toInt());
    loadList();
}
