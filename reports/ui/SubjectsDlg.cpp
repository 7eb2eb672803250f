#include "reports/ui/SubjectsDlg.h"

#include "reports/ReportTexts.h"
#include "reports/SubjectReport.h"
#include "ui_SubjectsDlg.h"

CSubjectsDlg::CSubjectsDlg(QWidget* parent)
    : CReportListDlg(reporttexts::kSubjectTitle, SubjectReport::columnWidths(), parent),
      m_ui(std::make_unique<Ui::SubjectsDlg>()) {
    m_ui->setupUi(this);
    m_ui->labelNote->setText(reporttexts::kSubjectNote);
    attach(m_ui->list1001, m_ui->static1135, m_ui->button1, m_ui->button1143);
}

CSubjectsDlg::~CSubjectsDlg() = default;
