#include "app/ConsoleFrontend.h"

#include <cstdio>

ConsoleFrontend::ConsoleFrontend() : m_err(stderr) {}

void ConsoleFrontend::setLogin(const QString& server, const QString& user, const QString& password) {
    m_login = LoginValues{user, password, server};
    m_loginGiven = false;
}

void ConsoleFrontend::message(const QString& text, Icon icon) {
    ++m_messages;
    if (icon == Error)
        ++m_errors;
    // A box's lines stay lines; blank ones are left out.
    QString lines = text;
    lines.replace("\r\n", "\n").replace('\r', '\n');
    for (const QString& line : lines.split('\n', Qt::SkipEmptyParts))
        if (!line.trimmed().isEmpty())
            m_err << m_prefix << line.trimmed() << Qt::endl;
}

bool ConsoleFrontend::ask(const QString& text, Icon icon) {
    return askYesNoCancel(text, icon) == Yes;
}

Frontend::Answer ConsoleFrontend::askYesNoCancel(const QString&, Icon) {
    return No;
}

QString ConsoleFrontend::openFileName(const QString&, const QString&, const QString&) {
    return {};
}

QString ConsoleFrontend::saveFileName(const QString&, const QString&, const QString&, const QString&) {
    return {};
}

bool ConsoleFrontend::login(LoginValues& values) {
    if (m_loginGiven)
        return false;
    m_loginGiven = true;
    if (m_login) {
        values = *m_login;
        // The document keeps the password from here on, as the only holder of
        // its text, so that ending the session can overwrite it.
        m_login->password.clear();
    }
    return true;
}

// No one to ask: every other dialog counts as cancelled.
bool ConsoleFrontend::newPassword(const QString&, QString&) {
    return false;
}

void ConsoleFrontend::showQueryParams(const QString&) {}

bool ConsoleFrontend::textAudiogram(QList<int>&) {
    return false;
}

bool ConsoleFrontend::recordsRequest(RecordsRequestValues&) {
    return false;
}

std::optional<QString> ConsoleFrontend::selectDataset(const QList<DatasetChoice>&) {
    return std::nullopt;
}

void ConsoleFrontend::datasetReports(ReportsValues&, const std::function<void(const ReportsValues&)>&) {}

void ConsoleFrontend::showReport(ReportKind, const QStringList&, const QList<QStringList>&) {}

void ConsoleFrontend::showTab(const QString&) {}

void ConsoleFrontend::busy(bool) {}
