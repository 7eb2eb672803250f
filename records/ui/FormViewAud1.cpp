#include "records/ui/FormViewAud1.h"

#include "records/ui/FieldText.h"
#include "records/ui/FormPage.h"
#include "records/ui/ReleasePrint.h"
#include "ui_FormData.h"
#include "ui_FormViewAud1.h"

CFormViewAud1::CFormViewAud1(CDoc* doc, QWidget* parent)
    : QWidget(parent), CView(doc), m_ui(new Ui::FormViewAud1), m_dataUi(new Ui::FormData) {
    QWidget* page = createFormPage(this);
    m_ui->setupUi(page);
    // The same audiometric controls as the result form, then the notes column.
    m_dataUi->setupUi(m_ui->dataPart);
    m_dataUi->formLayout->setContentsMargins(0, 0, 0, 0);
    makeChecksDisplayOnly(page);
    connectDocument(this);
}

CFormViewAud1::~CFormViewAud1() = default;

void CFormViewAud1::OnInitialUpdate() {
    OnUpdate(nullptr, HINT_PLAIN);
}

void CFormViewAud1::OnUpdate(QObject*, int hint) {
    if (CDoc* doc = GetDocument()) {
        if (hint == HINT_RELEASE_SUBJECT || doc->m_bReleaseAudActive == 1)
            m_values.copyFrom(doc->m_subject, doc->m_audRelease);
        m_strComments = doc->m_audRelease.m_testInfo.Comments;
        m_strRecommend = doc->m_audRelease.m_testInfo.Recommend;
    }
    showAudFormValues(this, m_values);
    setEditText(this, 1141, m_strComments);
    setEditText(this, 1142, m_strRecommend);
}

void CFormViewAud1::OnActivateView(bool, CView*, CView*) {
    CDoc* doc = GetDocument();
    if (doc && doc->m_bReleaseAudActive == 0)
        doc->SelectReleaseSubject();
}

bool CFormViewAud1::OnCmdMsg(int id) {
    if (id != cmd::FilePrint)
        return false;
    m_print.run(GetDocument(), this);
    return true;
}

bool CFormViewAud1::OnUpdateCmdUI(int id, CmdUI& ui) {
    if (id != cmd::FilePrint)
        return false;
    ui.enabled = true;
    return true;
}

bool CFormViewAud1::printTo(QPrinter* printer) {
    return ReleasePrint::printTo(GetDocument(), printer);
}
