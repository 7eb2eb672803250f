#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

// How the document logic talks to a person. The windowed program answers with
// message boxes, file dialogs and modal dialogs; tests with a scripted fake that
// records every message; batch mode with the console.
class Frontend {
public:
    enum Icon { NoIcon, Information, Warning, Error, Question };
    enum Answer { Yes, No, Cancel };

    virtual ~Frontend() = default;

    // A modal message box with an OK button.
    virtual void message(const QString& text, Icon icon = Warning) = 0;
    // A modal Yes/No question.
    virtual bool ask(const QString& text, Icon icon = Question) = 0;
    // A modal Yes/No/Cancel question.
    virtual Answer askYesNoCancel(const QString& text, Icon icon = Question) = 0;

    // File dialogs; an empty result means the user cancelled.
    // filter uses Qt's form, for example "Query Files (*.qry);;All Files (*)".
    virtual QString openFileName(const QString& caption, const QString& filter,
                                 const QString& defaultSuffix) = 0;
    virtual QString saveFileName(const QString& caption, const QString& filter, const QString& defaultSuffix,
                                 const QString& proposedName) = 0;

    // Runs the modal dialog known by the given name (for example "login",
    // "newPassword", "recordsRequest"). The values map carries the dialog's
    // fields in and, when accepted, out. Returns true when closed with OK.
    virtual bool runDialog(const QString& dialog, QVariantMap& values) = 0;

    // Brings the view with the given object name to the front, selecting every
    // enclosing tab (for example "Results/Audiogram" or "Query/General Data").
    virtual void showTab(const QString& path) = 0;
    // Makes the view the current page of its own tab strip only: nothing is
    // brought to the front or activated. A frontend without tabs ignores it.
    virtual void selectTab(const QString& path) { (void)path; }

    // The wait cursor around long operations.
    virtual void busy(bool on) = 0;

    // Runs long database work. The window runs it off its own thread and stays
    // alive meanwhile, with a progress indicator and a Cancel button in the
    // status bar that calls `cancel` (from the window's thread, while the work
    // runs). The work must not talk to the person. Others run it at once.
    virtual void runLong(const QString& what, const std::function<void()>& work,
                         const std::function<void()>& cancel) {
        (void)what;
        (void)cancel;
        work();
    }
};

// Shows the wait cursor for the lifetime of the object.
class BusyScope {
public:
    explicit BusyScope(Frontend* frontend) : m_frontend(frontend) {
        if (m_frontend)
            m_frontend->busy(true);
    }
    ~BusyScope() {
        if (m_frontend)
            m_frontend->busy(false);
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    Frontend* m_frontend;
};
