#include "release/ui/ReleaseUiRegistration.h"

#include "app/ui/MainFrame.h" // WidgetFrontend.h needs the complete CMainFrame
#include "app/ui/WidgetFrontend.h"
#include "release/ui/RecordsRequestDlg.h"
#include "release/ui/SelectDatasetDlg.h"

void RegisterReleaseListDialogs(WidgetFrontend& widgetFrontend) {
    Frontend* frontend = &widgetFrontend;
    widgetFrontend.registerDialog(
        QStringLiteral("recordsRequest"),
        [frontend](QWidget* parent, QVariantMap& v) { return runRecordsRequestDialog(parent, frontend, v); });
    widgetFrontend.registerDialog(
        QStringLiteral("selectDataset"),
        [frontend](QWidget* parent, QVariantMap& v) { return runSelectDatasetDialog(parent, frontend, v); });
}
