#include "reports/ui/DemographicsDlg.h"

#include "reports/DemographicsReport.h"
#include "reports/ReportTexts.h"
#include "ui_DemographicsDlg.h"

CDemographicsDlg::CDemographicsDlg(QWidget* parent)
    : CReportListDlg(reporttexts::kDemographicsTitle, DemographicsReport::columnWidths(), parent),
      m_ui(std::make_unique<Ui::DemographicsDlg>()) {
    m_ui->setupUi(this);
    m_ui->labelNote->setText(reporttexts::kDemographicsNote);
    attach(m_ui->list1001, m_ui->static1135, m_ui->button1, m_ui->button1143);
}

CDemographicsDlg::~CDemographicsDlg() = default;
