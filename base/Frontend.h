#pragma once

#include "base/DialogValues.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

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

    // --- the program's dialogs; each returns true when closed with OK ---
    // The login: the last values in, the typed ones out.
    virtual bool login(LoginValues& values) = 0;
    // The login with its tries: each OK tries the values; a failed try shows
    // its failure and the login again, until a try succeeds (true, its accept
    // has run) or the login is cancelled (false). The window runs each try off
    // its thread while the dialog stays on screen, "Connecting to SERVER…"
    // with a Cancel that abandons the try; others try at once.
    virtual bool loginAndConnect(LoginValues& values, const LoginAttempt& attempt) {
        for (;;) {
            if (!login(values))
                return false;
            const LoginTry tried = attempt(values);
            if (tried.ok) {
                if (tried.accept)
                    tried.accept();
                return true;
            }
            if (!tried.failure.isEmpty())
                message(tried.failure, Error);
        }
    }
    // The new password for the current one.
    virtual bool newPassword(const QString& current, QString& chosen) = 0;
    // The query parameters (the description text) for reading.
    virtual void showQueryParams(const QString& text) = 0;
    // The text audiogram: its 40 fields (level codes, -1 empty) in and out.
    virtual bool textAudiogram(QList<int>& fields) = 0;
    // Records Request: the titles to append to in, the name and mode out.
    virtual bool recordsRequest(RecordsRequestValues& values) = 0;
    // Select Dataset: the IRB's datasets in, the chosen title out (none: cancelled).
    virtual std::optional<QString> selectDataset(const QList<DatasetChoice>& datasets) = 0;
    // The Reports dialog; its "Query" button calls onQuery with the current
    // values while the dialog stays open.
    virtual void datasetReports(ReportsValues& values,
                                const std::function<void(const ReportsValues& values)>& onQuery) = 0;
    // A report's result dialog over the included datasets.
    virtual void showReport(ReportResult result, const QStringList& datasets,
                            const QList<QStringList>& rows) = 0;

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
