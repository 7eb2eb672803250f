#include "reports/ui/InclusionDlg.h"

#include "reports/InclusionReport.h"
#include "reports/ReportTexts.h"
#include "ui_DemographicsDlg.h"

CInclusionDlg::CInclusionDlg(QWidget* parent)
    : CReportListDlg(reporttexts::kInclusionTitle, InclusionReport::columnWidths(), parent),
      m_ui(std::make_unique<Ui::DemographicsDlg>()) {
    m_ui->setupUi(this);
    setWindowTitle(reporttexts::kInclusionTitle);
    m_ui->labelNote->setText(reporttexts::kInclusionNote);
    m_ui->labelNote->setWordWrap(true);
    resize(1000, 420);
    attach(m_ui->list1001, m_ui->static1135, m_ui->button1, m_ui->button1143);
}

CInclusionDlg::~CInclusionDlg() = default;
