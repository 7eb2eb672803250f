#include "app/main/QueryApp.h"

#include "app/DatabaseErrorRoute.h"
#include "app/Doc.h"
#include "app/RecentFiles.h"
#include "app/main/ProgramFrontend.h"
#include "app/main/ProgramViews.h"
#include "app/ui/AboutDlg.h"
#include "app/ui/LoginDlg.h"
#include "app/ui/MainFrame.h"

#include <QApplication>
#include <QFileInfo>
#include <QScopeGuard>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

void CQueryApp::endIfLoginTrying(int code) {
    // A login try abandoned with Cancel may still be connecting on its own
    // thread: the process then ends without tearing down what it still uses.
    if (CLoginDlg::triesRunning() > 0) {
        std::fflush(nullptr);
        std::_Exit(code);
    }
}

CQueryApp::CQueryApp() = default;
CQueryApp::~CQueryApp() = default;

std::unique_ptr<ProgramFrontend> CQueryApp::createFrontend() {
    return std::make_unique<ProgramFrontend>();
}

int CQueryApp::run(const QStringList& arguments) {
    const std::unique_ptr<ProgramFrontend> programFrontend = createFrontend();
    ProgramFrontend& frontend = *programFrontend;
    // A failed statement shows its error boxes instead of looking like an empty result.
    const DatabaseErrorRoute errors(&frontend);
    CDoc doc(&frontend);
    // The released views print on the frame's printer, shared with Print Setup.
    CMainFrame frame(&doc, [&frame](ViewClass view, CDoc* d, QWidget* parent) {
        return createProgramView(view, d, parent, [&frame] { return frame.printer(); });
    });
    m_pDoc = &doc;
    m_pMainFrame = &frame;
    // The pointers name objects of this function only.
    const auto forget = qScopeGuard([this] {
        m_pMainFrame = nullptr;
        m_pDoc = nullptr;
    });
    frame.setApplicationTarget(this);
    QObject::connect(&doc, &CDoc::queryFileUsed, &doc, [](const QString& path) { RecentFiles::add(path); });

    // A file named on the command line goes through the plain open path,
    // which reads nothing and logs nobody in; File > New logs in later.
    // "--open FILE" (the desktop's way to open a query file) logs in first
    // and then opens the file as File > Open does.
    QStringList files = arguments.mid(1);
    const bool openAfterLogin = files.value(0) == QLatin1String("--open");
    if (openAfterLogin)
        files.removeFirst();
    if (!files.isEmpty() && !openAfterLogin)
        OpenDocumentFile(files.first());
    else if (!newDocument())
        return 1;

    frontend.setMainFrame(&frame);
    frame.InitialUpdateFrame();
    // Sized to the screen first, for desktops without a window manager that
    // would honour the maximised state.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        frame.setGeometry(screen->availableGeometry());
    frame.showMaximized();
    if (openAfterLogin && !files.isEmpty())
        QTimer::singleShot(0, &frame, [this, path = files.first()] { m_pDoc->openQueryFile(path); });
    return QApplication::exec();
}

bool CQueryApp::newDocument() {
    const bool firstLogin = !m_pDoc->m_adoCore.IsConnected();
    if (!m_pDoc->OnNewDocument())
        return false;
    if (firstLogin)
        CLoginDlg::storeDefaults(m_pDoc->m_strUserName, m_pDoc->m_strServer);
    return true;
}

void CQueryApp::OpenDocumentFile(const QString& path) {
    m_pDoc->SetTitle(QFileInfo(path).fileName());
}

bool CQueryApp::OnCmdMsg(int id) {
    if (id == cmd::AppAbout) {
        runAboutDialog(m_pMainFrame);
        return true;
    }
    if (id == cmd::FileNew) {
        // A changed query is offered for saving first; Cancel keeps it.
        if (m_pDoc->m_adoCore.IsConnected() && !m_pDoc->SaveModified())
            return true;
        // Cancelling the login ends the program, as at start-up.
        if (!newDocument()) {
            endIfLoginTrying(1);
            std::exit(1);
        }
        return true;
    }
    if (id >= cmd::FileMru && id < cmd::FileMru + CMainFrame::kRecentFileCount) {
        const QStringList recent = CMainFrame::recentFiles();
        const int index = id - cmd::FileMru;
        // In a session the entry opens the query file; before the login
        // (started with a file name) it takes the plain open path.
        if (index < recent.size()) {
            if (m_pDoc->m_adoCore.IsConnected())
                m_pDoc->openQueryFile(recent.at(index));
            else
                OpenDocumentFile(recent.at(index));
        }
        return true;
    }
    return false;
}

bool CQueryApp::OnUpdateCmdUI(int id, CmdUI& ui) {
    if (id == cmd::AppAbout || id == cmd::FileNew) {
        ui.enabled = true;
        return true;
    }
    if (id >= cmd::FileMru && id < cmd::FileMru + CMainFrame::kRecentFileCount) {
        ui.enabled = id - cmd::FileMru < CMainFrame::recentFiles().size();
        return true;
    }
    return false;
}
