#include "reports/ui/ReportsUiRegistration.h"

// WidgetFrontend.h keeps a QPointer to the main frame, which needs its class.
#include "app/ui/MainFrame.h"
#include "app/ui/WidgetFrontend.h"
#include "reports/ui/ReportDialogRunners.h"

void RegisterReportDialogs(WidgetFrontend& widgetFrontend) {
    Frontend* frontend = &widgetFrontend;
    const QMap<QString, ReportDialogRunner> runners = ReportDialogRunners(frontend);
    for (auto it = runners.constBegin(); it != runners.constEnd(); ++it)
        widgetFrontend.registerDialog(it.key(), it.value());
}
