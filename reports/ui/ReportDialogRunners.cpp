#include "reports/ui/ReportDialogRunners.h"

#include "reports/ui/DemographicsDlg.h"
#include "reports/ui/InclusionDlg.h"
#include "reports/ui/ReportsDlg.h"
#include "reports/ui/SubjectsDlg.h"

#include <QApplication>

namespace {

// A result dialog opens over the Reports dialog that is still open, not
// behind it over the main window.
QWidget* owner(QWidget* parent) {
    QWidget* modal = QApplication::activeModalWidget();
    return modal ? modal : parent;
}

template <class Dialog>
void runResults(QWidget* parent, const QStringList& datasets, const QList<QStringList>& rows) {
    Dialog dialog(owner(parent));
    dialog.setDatasets(datasets);
    dialog.setRows(rows);
    dialog.exec();
}

} // namespace

bool runReportsDialog(QWidget* parent, Frontend* frontend, ReportsValues& values,
                      const std::function<void(const ReportsValues& values)>& onQuery) {
    CReportsDlg dialog(frontend, owner(parent));
    dialog.setValues(values);
    dialog.setOnQuery(onQuery);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    values = dialog.values();
    return accepted;
}

void runReportResultDialog(QWidget* parent, ReportKind kind, const QStringList& datasets,
                           const QList<QStringList>& rows) {
    switch (kind) {
    case ReportKind::Subjects:
        return runResults<CSubjectsDlg>(parent, datasets, rows);
    case ReportKind::Demographics:
        return runResults<CDemographicsDlg>(parent, datasets, rows);
    case ReportKind::Inclusion:
        return runResults<CInclusionDlg>(parent, datasets, rows);
    }
}
