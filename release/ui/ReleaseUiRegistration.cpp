#include "release/ui/ReleaseUiRegistration.h"

#include "app/ui/MainFrame.h" // WidgetFrontend.h needs the complete CMainFrame
#include "app/ui/ViewFactory.h"
#include "app/ui/WidgetFrontend.h"
#include "release/ui/ListRelease.h"
#include "release/ui/RecordsRequestDlg.h"
#include "release/ui/SelectDatasetDlg.h"

void RegisterReleaseListViews() {
    ViewFactory::registerClass(QStringLiteral("CListRelease"), [](CDoc* doc, QWidget* parent) -> QWidget* {
        return new CListRelease(doc, parent);
    });
}

void RegisterReleaseListDialogs(Frontend* frontend) {
    WidgetFrontend::registerDialog(
        QStringLiteral("recordsRequest"),
        [frontend](QWidget* parent, QVariantMap& v) { return runRecordsRequestDialog(parent, frontend, v); });
    WidgetFrontend::registerDialog(
        QStringLiteral("selectDataset"),
        [frontend](QWidget* parent, QVariantMap& v) { return runSelectDatasetDialog(parent, frontend, v); });
}
