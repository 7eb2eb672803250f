#pragma once

#include "reports/ui/ReportListDlg.h"

#include <memory>

namespace Ui {
class DemographicsDlg;
}

// The dialog showing the "Inclusion Enrollment" table of the included
// datasets; it has the summary dialog's form.
class CInclusionDlg : public CReportListDlg {
    Q_OBJECT
public:
    explicit CInclusionDlg(QWidget* parent = nullptr);
    ~CInclusionDlg() override;

private:
    std::unique_ptr<Ui::DemographicsDlg> m_ui;
};
