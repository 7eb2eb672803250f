#include "records/ui/FormCi.h"

#include "records/ui/FieldText.h"
#include "records/ui/FormPage.h"
#include "records/ui/MonthsText.h"
#include "ui_FormCi.h"

#include <QTreeWidget>

namespace {

// The edits of the two ear frames.
struct MonthsField {
    int yearsId;
    int monthsId;
    int CCiData::*months;
};
constexpr MonthsField kMonthsFields[] = {
    {1161, 1135, &CCiData::m_nDurationPriorL},   {1140, 1141, &CCiData::m_nDurationPriorR},
    {1136, 1137, &CCiData::m_nHaTimeL},          {1142, 1143, &CCiData::m_nHaTimeR},
    {1138, 1139, &CCiData::m_nDurationUnaidedL}, {1144, 1145, &CCiData::m_nDurationUnaidedR},
};
struct TextField {
    int id;
    QString CCiData::*text;
};
const TextField kTextFields[] = {
    {1149, &CCiData::m_strDegreePriorL}, {1152, &CCiData::m_strDegreePriorR},
    {1151, &CCiData::m_strNatureL},      {1153, &CCiData::m_strNatureR},
    {1150, &CCiData::m_strEtiologyL},    {1154, &CCiData::m_strEtiologyR},
    {1159, &CCiData::m_strProcessor1},   {1163, &CCiData::m_strProcessor2},
};

const QList<ListColumn>& deviceColumns() {
    static const QList<ListColumn> columns{
        {"Ear", 40},
        {"Device", 100},
        {"Positioner", 40},
        {"Surgery Date", 80},
        {"Initial Stim Date", 80},
        {"Age @ Implant", 40},
        {"Surgeon", 80},
        {"Hospital", 80},
        {"Status", 80},
        {"Date of Explant", 80},
    };
    return columns;
}

const QList<ListColumn>& speechColumns() {
    static const QList<ListColumn> columns{
        {"Type", 100},      {"Test Type", 150}, {"Test Name", 150},
        {"Condition", 150}, {"Score", 100},     {"Time Post-IS", 100},
    };
    return columns;
}

bool isReleasedSide(const QWidget* view) {
    return view->objectName().startsWith(QLatin1String("Released Data/"));
}

} // namespace

CFormCi::CFormCi(CDoc* doc, QWidget* parent) : QWidget(parent), CView(doc), m_ui(new Ui::FormCi) {
    m_ui->setupUi(createFormPage(this));
    setupReportList(m_ui->list1164, deviceColumns());
    setupReportList(m_ui->list1160, speechColumns());
    connectDocument(this);
}

CFormCi::~CFormCi() = default;

void CFormCi::OnInitialUpdate() {
    OnUpdate(nullptr, HINT_PLAIN);
}

void CFormCi::OnUpdate(QObject*, int) {
    CDoc* doc = GetDocument();
    if (!doc)
        return;
    const CCiData& ci = doc->m_ciData;
    for (const MonthsField& f : kMonthsFields) {
        // A missing duration (negative) leaves both edits empty rather than "0".
        const int months = ci.*f.months;
        const YearsMonths ym = splitMonths(months);
        setEditText(this, f.yearsId, months < 0 ? QString() : intFieldText(ym.years));
        setEditText(this, f.monthsId, months < 0 ? QString() : intFieldText(ym.months));
    }
    for (const TextField& f : kTextFields)
        setEditText(this, f.id, ci.*f.text);

    m_ui->list1160->clear();
    for (const CCiSpeech& s : doc->m_ciSpeech)
        addReportRow(m_ui->list1160,
                     {s.m_strDataType, s.m_strTestType, s.m_strTestName, s.m_strCondition,
                      QString::asprintf("%.02f", double(s.m_fScore)), monthsYrsMosText(s.m_nTimeIS)});
    m_ui->list1164->clear();
    for (const CCiDevice& d : ci.m_devices)
        addReportRow(m_ui->list1164,
                     {d.m_strEar, d.m_strDevice, d.m_strPositioner, d.m_strSurgDate, d.m_strStimDate,
                      monthsCommaText(d.m_nAgeAtImplant), d.m_strSurgeon, d.m_strHospital, d.m_strStatus,
                      d.m_strXDate},
                     true);
    fitReportColumns(m_ui->list1160);
    fitReportColumns(m_ui->list1164);
}

void CFormCi::OnActivateView(bool, CView*, CView*) {
    // Only the released side follows the released subject: the result side
    // shows the result subject that was just picked, and must not send the
    // user to the released list when no released subject is chosen.
    CDoc* doc = GetDocument();
    if (doc && isReleasedSide(this) && doc->m_bReleaseAudActive == 0)
        doc->SelectReleaseSubject();
}
