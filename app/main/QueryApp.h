#pragma once

#include "app/CommandTarget.h"

#include <QString>
#include <QStringList>

#include <memory>

class CDoc;
class CMainFrame;
class ProgramFrontend;

// The application object: start-up, the login through the document's first
// new-document step, and the commands nobody before it in the chain handles
// (About, New, the recent-file entries).
class CQueryApp : public CommandTarget {
public:
    // Ends the process at once (no clean-up) when a login try abandoned with
    // Cancel still runs; otherwise returns.
    static void endIfLoginTrying(int code);

    CQueryApp();
    ~CQueryApp() override;

    // Runs the windowed program; returns the process exit code (1 when the
    // login was cancelled).
    int run(const QStringList& arguments);

    bool OnCmdMsg(int id) override;
    bool OnUpdateCmdUI(int id, CmdUI& ui) override;

    CMainFrame* m_pMainFrame = nullptr;

protected:
    // The frontend of one Run (tests answer dialogs through a subclass of it).
    virtual std::unique_ptr<ProgramFrontend> createFrontend();

private:
    bool newDocument();
    void OpenDocumentFile(const QString& path);

    CDoc* m_pDoc = nullptr;
};
