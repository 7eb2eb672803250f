#pragma once

#include "support/DialogMaps.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QQueue>

#include <functional>

// What the Reports dialog's "Query" button runs, in a "reports" script's map.
struct ReportQueryHook {
    std::function<void(const QVariantMap& values)> run;
};
Q_DECLARE_METATYPE(ReportQueryHook)

// A scripted Frontend for tests: records every message and tab request, answers
// questions, file dialogs and modal dialogs from queues that the test fills.
class FakeFrontend : public MapDialogFrontend {
public:
    struct Message {
        QString text;
        Icon icon;
    };
    using DialogScript = std::function<bool(QVariantMap& values)>;

    void message(const QString& text, Icon icon) override;
    bool ask(const QString& text, Icon icon) override;
    Answer askYesNoCancel(const QString& text, Icon icon) override;
    QString openFileName(const QString& caption, const QString& filter,
                         const QString& defaultSuffix) override;
    QString saveFileName(const QString& caption, const QString& filter, const QString& defaultSuffix,
                         const QString& proposedName) override;
    bool runDialog(const QString& dialog, QVariantMap& values) override;
    // The "reports" script gets the Query handler as a ReportQueryHook under
    // dialogmap::kQuery.
    void datasetReports(ReportsValues& values,
                        const std::function<void(const ReportsValues& values)>& onQuery) override;
    void showTab(const QString& path) override;
    void selectTab(const QString& path) override;
    void busy(bool on) override;
    // Runs the work at once, after pressing Cancel first when cancelLongWork is
    // set or its text is in cancelLongWorkFor.
    void runLong(const QString& what, const std::function<void()>& work,
                 const std::function<void()>& cancel) override;

    // Texts of the recorded messages, in order.
    QStringList texts() const;

    QList<Message> messages;
    QStringList questions;                       // every ask/askYesNoCancel text, in order
    QQueue<Answer> answers;                      // answers to questions; Yes when empty
    QQueue<QString> fileNames;                   // answers to file dialogs; "" (cancel) when empty
    QMap<QString, QQueue<DialogScript>> dialogs; // per dialog name; cancel when empty
    QStringList dialogsRun;                      // names of the dialogs run, in order
    QStringList tabsShown;
    QStringList tabsSelected; // selectTab: the tab in its own strip only
    int busyDepth = 0;
    bool cancelLongWork = false;
    QStringList cancelLongWorkFor; // Cancel pressed for the long work of these texts only
    QStringList longWork;          // the texts of the long work run
    int busyCalls = 0;
};
