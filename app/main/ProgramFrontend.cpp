#include "app/main/ProgramFrontend.h"

#include "query/ui/QueryParamsDlg.h"
#include "query/ui/TextAudiogramDlg.h"
#include "release/ui/RecordsRequestDlg.h"
#include "release/ui/SelectDatasetDlg.h"
#include "reports/ui/ReportDialogRunners.h"

void ProgramFrontend::showQueryParams(const QString& text) {
    runQueryParamsDialog(parentWindow(), text);
}

bool ProgramFrontend::textAudiogram(QList<int>& fields) {
    return runTextAudiogramDialog(parentWindow(), this, fields);
}

bool ProgramFrontend::recordsRequest(RecordsRequestValues& values) {
    return runRecordsRequestDialog(parentWindow(), this, values);
}

std::optional<QString> ProgramFrontend::selectDataset(const QList<DatasetChoice>& datasets) {
    return runSelectDatasetDialog(parentWindow(), this, datasets);
}

void ProgramFrontend::datasetReports(ReportsValues& values,
                                     const std::function<void(const ReportsValues& values)>& onQuery) {
    runReportsDialog(parentWindow(), this, values, onQuery);
}

void ProgramFrontend::showReport(ReportKind kind, const QStringList& datasets,
                                 const QList<QStringList>& rows) {
    runReportResultDialog(parentWindow(), kind, datasets, rows);
}
