#pragma once

#include "base/Frontend.h"

#include <QTextStream>

#include <optional>

// The Frontend of batch mode: messages go to standard error, questions are
// answered No, file and other dialogs are cancelled. The login dialog is
// answered once with the credentials given on the command line.
class ConsoleFrontend : public Frontend {
public:
    ConsoleFrontend();

    void setLogin(const QString& server, const QString& user, const QString& password);
    // Put before each line of the messages that follow, for example the
    // command and the file a message is about; empty for none.
    void setMessagePrefix(const QString& prefix) { m_prefix = prefix; }

    void message(const QString& text, Icon icon) override;
    bool ask(const QString& text, Icon icon) override;
    Answer askYesNoCancel(const QString& text, Icon icon) override;
    QString openFileName(const QString& caption, const QString& filter,
                         const QString& defaultSuffix) override;
    QString saveFileName(const QString& caption, const QString& filter, const QString& defaultSuffix,
                         const QString& proposedName) override;
    bool login(LoginValues& values) override;
    bool newPassword(const QString& current, QString& chosen) override;
    void showQueryParams(const QString& text) override;
    bool textAudiogram(QList<int>& fields) override;
    bool recordsRequest(RecordsRequestValues& values) override;
    std::optional<QString> selectDataset(const QList<DatasetChoice>& datasets) override;
    void datasetReports(ReportsValues& values,
                        const std::function<void(const ReportsValues& values)>& onQuery) override;
    void showReport(ReportKind kind, const QStringList& datasets, const QList<QStringList>& rows) override;
    void showTab(const QString& path) override;
    void busy(bool on) override;

    int messageCount() const { return m_messages; }
    // Messages shown with the error icon: each one fails the command. (A
    // warning, such as the notice that no audit trail is kept, does not.)
    int errorCount() const { return m_errors; }

private:
    QTextStream m_err;
    QString m_prefix;
    std::optional<LoginValues> m_login;
    bool m_loginGiven = false;
    int m_messages = 0;
    int m_errors = 0;
};
