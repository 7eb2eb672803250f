#include "query/ui/QueryUiRegistration.h"

#include "app/ui/MainFrame.h" // WidgetFrontend.h holds a QPointer<CMainFrame>
#include "app/ui/WidgetFrontend.h"
#include "query/ui/QueryParamsDlg.h"
#include "query/ui/TextAudiogramDlg.h"

void RegisterQueryDialogs(WidgetFrontend& widgetFrontend) {
    Frontend* frontend = &widgetFrontend;
    widgetFrontend.registerDialog(QStringLiteral("queryParams"), runQueryParamsDialog);
    widgetFrontend.registerDialog(QStringLiteral("textAudiogram"),
                                  [frontend](QWidget* parent, QVariantMap& values) {
                                      return runTextAudiogramDialog(parent, frontend, values);
                                  });
}
