#pragma once

#include "base/DialogMaps.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>

#include "app/ui/MainFrame.h"
class QWidget;

// The windowed program's Frontend: message boxes captioned "Query", file
// dialogs, the wait cursor, the main frame's tabs, and the modal dialogs that
// the program registers on it by name (app/main).
class WidgetFrontend : public MapDialogFrontend {
public:
    // Runs a modal dialog over parent with the values in and, on OK, out;
    // returns whether it closed with OK.
    using DialogRunner = std::function<bool(QWidget* parent, QVariantMap& values)>;

    WidgetFrontend() = default;
    ~WidgetFrontend() override;

    // The window the boxes and dialogs belong to, and whose tabs showTab
    // selects. Until it is set (the login) they have no parent window.
    void setMainFrame(CMainFrame* frame) { m_frame = frame; }

    // Runs the Reports dialog over parent (see Frontend::datasetReports).
    using ReportsRunner =
        std::function<void(QWidget* parent, ReportsValues& values,
                           const std::function<void(const ReportsValues& values)>& onQuery)>;
    void setReportsDialog(ReportsRunner runner) { m_reportsDialog = std::move(runner); }

    // Makes a dialog known to this frontend's runDialog; a later registration
    // replaces it, an empty runner removes it.
    void registerDialog(const QString& name, DialogRunner runner);
    bool hasDialog(const QString& name) const;

    void message(const QString& text, Icon icon = Warning) override;
    bool ask(const QString& text, Icon icon = Question) override;
    Answer askYesNoCancel(const QString& text, Icon icon = Question) override;
    QString openFileName(const QString& caption, const QString& filter,
                         const QString& defaultSuffix) override;
    QString saveFileName(const QString& caption, const QString& filter, const QString& defaultSuffix,
                         const QString& proposedName) override;
    // False, with a warning box, for a name nobody registered.
    bool runDialog(const QString& dialog, QVariantMap& values) override;
    void datasetReports(ReportsValues& values,
                        const std::function<void(const ReportsValues& values)>& onQuery) override;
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

private:
    QWidget* parentWindow() const;

    QPointer<CMainFrame> m_frame;
    QHash<QString, DialogRunner> m_dialogs;
    ReportsRunner m_reportsDialog;
    int m_busyDepth = 0;
    int m_longWorkDepth = 0;
    QList<QPair<QString, Icon>> m_heldMessages; // arrived during long work
};
