#include "records/ui/FormSLL.h"

#include "records/TextNumber.h"
#include "records/ui/FieldText.h"
#include "records/ui/FormPage.h"
#include "records/ui/MonthsText.h"
#include "ui_FormSLL.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace {

// The test id column comes last and is moved to display position 1.
const QList<ListColumn>& testColumns() {
    static const QList<ListColumn> columns{
        {"Speech Test Name", 120},
        {"Date", 80},
        {"Age at Test", 40},
        {"Tested by", 40},
        {"Lab", 40},
        {"Screening", 40},
        {"Raw Score", 40},
        {"Standard Score", 40},
        {"Age-Equivalent", 40},
        {"Percentile", 40},
        {"SD", 40},
        {"Other", 40},
        {" ", 0},
    };
    return columns;
}

// The age equivalent is stored as a number of months; 0, none or a text that
// does not start with a number shows nothing.
QString ageEquivalentText(const QString& stored) {
    const int months = leadingInt(stored);
    return months > 0 ? monthsYrsMoText(months) : QString();
}

} // namespace

CFormSLL::CFormSLL(CDoc* doc, QWidget* parent) : QWidget(parent), CView(doc), m_ui(new Ui::FormSLL) {
    m_ui->setupUi(createFormPage(this));
    setupReportList(m_ui->list1168, testColumns());
    m_ui->list1168->header()->moveSection(kTestIdColumn, 1);
    connectDocument(this);
}

CFormSLL::~CFormSLL() = default;

void CFormSLL::OnInitialUpdate() {
    OnUpdate(nullptr, HINT_PLAIN);
}

void CFormSLL::OnUpdate(QObject*, int) {
    CDoc* doc = GetDocument();
    if (!doc)
        return;
    setEditText(this, 1167, doc->m_subject.m_strPastSpeech);
    setEditText(this, 1166, doc->m_subject.m_strCurrentSpeech);

    m_ui->list1168->clear();
    for (const CSpeechTest& t : doc->m_speech)
        addReportRow(m_ui->list1168, {t.m_strTestName, t.m_strTDate, t.m_strAgeAtTest, t.m_strTestedBy,
                                      t.m_strLab, t.m_strScreening, t.m_strRawScore, t.m_strStandardScore,
                                      ageEquivalentText(t.m_strAgeEquivalent), t.m_strPercentile, t.m_strSD,
                                      t.m_strOther, QString::number(t.m_nTestId)});
    fitReportColumns(m_ui->list1168);
}
