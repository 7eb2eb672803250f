#pragma once

#include "app/ui/WidgetFrontend.h"

// The windowed program's frontend whole: the shell's boxes and dialogs of
// WidgetFrontend and the subsystems' dialogs, each opened directly.
class ProgramFrontend : public WidgetFrontend {
public:
    void showQueryParams(const QString& text) override;
    bool textAudiogram(QList<int>& fields) override;
    bool recordsRequest(RecordsRequestValues& values) override;
    std::optional<QString> selectDataset(const QList<DatasetChoice>& datasets) override;
    void datasetReports(ReportsValues& values,
                        const std::function<void(const ReportsValues& values)>& onQuery) override;
    void showReport(ReportKind kind, const QStringList& datasets, const QList<QStringList>& rows) override;
};
