#pragma once

#include "base/Frontend.h"

#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>

#include <functional>

#include "app/ui/MainFrame.h"
class QWidget;

// The windowed program's Frontend: message boxes captioned "Query", file
// dialogs, the wait cursor, the main frame's tabs and the shell's own dialogs
// (the login, the new password). The subsystems' dialogs stay to the program,
// which is built on every widget library (ProgramFrontend, app/main): a
// frontend that misses one of them cannot be made.
class WidgetFrontend : public Frontend {
public:
    WidgetFrontend() = default;
    ~WidgetFrontend() override;

    // The window the boxes and dialogs belong to, and whose tabs showTab
    // selects. Until it is set (the login) they have no parent window.
    void setMainFrame(CMainFrame* frame) { m_frame = frame; }

    void message(const QString& text, Icon icon = Warning) override;
    bool ask(const QString& text, Icon icon = Question) override;
    Answer askYesNoCancel(const QString& text, Icon icon = Question) override;
    QString openFileName(const QString& caption, const QString& filter,
                         const QString& defaultSuffix) override;
    QString saveFileName(const QString& caption, const QString& filter, const QString& defaultSuffix,
                         const QString& proposedName) override;
    // The login has no parent window: it runs before the main window is shown.
    bool login(LoginValues& values) override;
    // The dialog stays on screen while each try connects off this thread.
    bool loginAndConnect(LoginValues& values, const LoginAttempt& attempt) override;
    bool newPassword(const QString& current, QString& chosen) override;
    void showTab(const QString& path) override;
    void selectTab(const QString& path) override;
    // Nests: the wait cursor goes when every busy(true) has had its busy(false).
    void busy(bool on) override;

    // On a worker thread while this thread runs its events; the frame's commands
    // and views are disabled until the work ends (its menus still open). A
    // message that arrives meanwhile (a database error the worker met) is
    // shown when the work has returned.
    void runLong(const QString& what, const std::function<void()>& work,
                 const std::function<void()>& cancel) override;

    int busyDepth() const { return m_busyDepth; }

    // Message texts use CR LF between lines; the boxes show plain line breaks.
    static QString displayText(const QString& text);

protected:
    // The open modal dialog, else the main frame: what a box or dialog opens over.
    QWidget* parentWindow() const;

private:
    QPointer<CMainFrame> m_frame;
    int m_busyDepth = 0;
    int m_longWorkDepth = 0;
    QList<QPair<QString, Icon>> m_heldMessages; // arrived during long work
};
