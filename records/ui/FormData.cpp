#include "records/ui/FormData.h"

#include "records/ui/FormPage.h"
#include "ui_FormData.h"

CFormData::CFormData(CDoc* doc, QWidget* parent) : QWidget(parent), CView(doc), m_ui(new Ui::FormData) {
    QWidget* page = CreateFormPage(this);
    m_ui->setupUi(page);
    MakeChecksDisplayOnly(page);
    ConnectDocument(this);
}

CFormData::~CFormData() = default;

void CFormData::OnInitialUpdate() {
    OnUpdate(nullptr, HINT_PLAIN);
}

void CFormData::OnUpdate(QObject*, int) {
    CDoc* doc = GetDocument();
    if (doc && doc->m_bResultSubjectLoaded && !doc->m_bReleaseAudActive)
        m_values.CopyFrom(doc->m_subject, doc->m_audResult);
    ShowAudFormValues(this, m_values);
}
