#include "reports/ui/ReportDialogRunners.h"

#include "reports/ReportDialogValues.h"
#include "reports/ReportRows.h"
#include "reports/ui/DemographicsDlg.h"
#include "reports/ui/InclusionDlg.h"
#include "reports/ui/ReportsDlg.h"
#include "reports/ui/SubjectsDlg.h"

#include <QApplication>

namespace rv = reportvalues;

namespace {

// A result dialog opens over the Reports dialog that is still open, not
// behind it over the main window.
QWidget* Owner(QWidget* parent) {
    QWidget* modal = QApplication::activeModalWidget();
    return modal ? modal : parent;
}

template <class Dialog> bool RunResults(QWidget* parent, QVariantMap& values) {
    Dialog dialog(Owner(parent));
    dialog.setDatasets(values.value(rv::kDatasets).toStringList());
    dialog.setRows(reportrows::FromVariant(values.value(rv::kRows)));
    return dialog.exec() == QDialog::Accepted;
}

} // namespace

bool runReportsDialog(QWidget* parent, Frontend* frontend, ReportsValues& values,
                      const std::function<void(const ReportsValues& values)>& onQuery) {
    CReportsDlg dialog(frontend, Owner(parent));
    dialog.setValues(values);
    dialog.setOnQuery(onQuery);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    values = dialog.values();
    return accepted;
}

QMap<QString, ReportDialogRunner> ReportDialogRunners() {
    QMap<QString, ReportDialogRunner> runners;
    runners.insert(rv::kSubjectsDialog, RunResults<CSubjectsDlg>);
    runners.insert(rv::kDemographicsDialog, RunResults<CDemographicsDlg>);
    runners.insert(rv::kInclusionDialog, RunResults<CInclusionDlg>);
    return runners;
}
