#include "records/ui/FormData.h"

#include "records/ui/FormPage.h"
#include "ui_FormData.h"

CFormData::CFormData(CDoc* doc, QWidget* parent) : QWidget(parent), CView(doc), m_ui(new Ui::FormData) {
    QWidget* page = createFormPage(this);
    m_ui->setupUi(page);
    makeChecksDisplayOnly(page);
    connectDocument(this);
}

CFormData::~CFormData() = default;

void CFormData::OnInitialUpdate() {
    OnUpdate(nullptr, HINT_PLAIN);
}

void CFormData::OnUpdate(QObject*, int) {
    CDoc* doc = GetDocument();
    if (doc && doc->m_bResultSubjectLoaded && !doc->m_bReleaseAudActive)
        m_values.copyFrom(doc->m_subject, doc->m_audResult);
    showAudFormValues(this, m_values);
}
