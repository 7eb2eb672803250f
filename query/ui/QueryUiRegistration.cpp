#include "query/ui/QueryUiRegistration.h"

#include "app/ui/MainFrame.h" // WidgetFrontend.h holds a QPointer<CMainFrame>
#include "app/ui/ViewFactory.h"
#include "app/ui/WidgetFrontend.h"
#include "query/ui/FormQuery.h"
#include "query/ui/QueryParamsDlg.h"
#include "query/ui/TextAudiogramDlg.h"
#include "query/ui/ViewQuery.h"

void RegisterQueryViews() {
    ViewFactory::registerClass(QStringLiteral("CFormQuery"), [](CDoc* doc, QWidget* parent) -> QWidget* {
        return new CFormQuery(doc, parent);
    });
    ViewFactory::registerClass(QStringLiteral("CViewQuery"), [](CDoc* doc, QWidget* parent) -> QWidget* {
        return new CViewQuery(doc, parent);
    });
}

void RegisterQueryDialogs(Frontend* frontend) {
    WidgetFrontend::registerDialog(QStringLiteral("queryParams"), runQueryParamsDialog);
    WidgetFrontend::registerDialog(QStringLiteral("textAudiogram"),
                                   [frontend](QWidget* parent, QVariantMap& values) {
                                       return runTextAudiogramDialog(parent, frontend, values);
                                   });
}
