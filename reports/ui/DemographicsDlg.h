#pragma once

#include "reports/ui/ReportListDlg.h"

#include <memory>

namespace Ui {
class DemographicsDlg;
}

// The dialog showing the "Demographics" summary of the included datasets within the date range.
class CDemographicsDlg : public CReportListDlg {
    Q_OBJECT
public:
    explicit CDemographicsDlg(QWidget* parent = nullptr);
    ~CDemographicsDlg() override;

private:
    std::unique_ptr<Ui::DemographicsDlg> m_ui;
};
