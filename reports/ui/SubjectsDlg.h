#pragma once

#include "reports/ui/ReportListDlg.h"

#include <memory>

namespace Ui {
class SubjectsDlg;
}

// The dialog showing the "Subject Data" report: the participants of the included datasets, with name, age,
// gender, ethnicity and dataset.
class CSubjectsDlg : public CReportListDlg {
    Q_OBJECT
public:
    explicit CSubjectsDlg(QWidget* parent = nullptr);
    ~CSubjectsDlg() override;

private:
    std::unique_ptr<Ui::SubjectsDlg> m_ui;
};
