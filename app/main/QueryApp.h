#pragma once

#include "app/CommandTarget.h"

#include <QMap>
#include <QString>
#include <QVariantMap>

#include <QStringList>
#include <functional>

class CDoc;
class CMainFrame;
class QWidget;
class WidgetFrontend;

// The application object: start-up, the login through the document's first
// new-document step, and the commands nobody before it in the chain handles
// (About, New, the recent-file entries).
class CQueryApp : public CommandTarget {
public:
    CQueryApp();
    ~CQueryApp() override;

    // Runs the windowed program; returns the process exit code (1 when the
    // login was cancelled).
    int Run(const QStringList& arguments);

    bool OnCmdMsg(int id) override;
    bool OnUpdateCmdUI(int id, CmdUI& ui) override;

    CMainFrame* m_pMainFrame = nullptr;

    // Makes the dialogs of the program known to the windowed Frontend.
    void RegisterDialogs(WidgetFrontend& frontend);
    // Runs the named dialog by runner instead (tests answer the login this
    // way), from now on and in every later Run.
    void overrideDialog(const QString& name, const std::function<bool(QWidget*, QVariantMap&)>& runner);

private:
    bool NewDocument();
    void OpenDocumentFile(const QString& path);

    CDoc* m_pDoc = nullptr;
    WidgetFrontend* m_pFrontend = nullptr;
    QMap<QString, std::function<bool(QWidget*, QVariantMap&)>> m_dialogOverrides;
};
