#include "reports/ui/ReportsUiRegistration.h"

// WidgetFrontend.h keeps a QPointer to the main frame, which needs its class.
#include "app/ui/MainFrame.h"
#include "app/ui/WidgetFrontend.h"
#include "reports/ui/ReportDialogRunners.h"

void RegisterReportDialogs(WidgetFrontend& widgetFrontend) {
    Frontend* frontend = &widgetFrontend;
    widgetFrontend.setReportsDialog(
        [frontend](QWidget* parent, ReportsValues& values,
                   const std::function<void(const ReportsValues& values)>& onQuery) {
            runReportsDialog(parent, frontend, values, onQuery);
        });
    const QMap<QString, ReportDialogRunner> runners = ReportDialogRunners();
    for (auto it = runners.constBegin(); it != runners.constEnd(); ++it)
        widgetFrontend.registerDialog(it.key(), it.value());
}
