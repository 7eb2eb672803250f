#include "app/ConsoleFrontend.h"

#include <cstdio>

ConsoleFrontend::ConsoleFrontend() : m_err(stderr) {}

void ConsoleFrontend::setLogin(const QString& server, const QString& user, const QString& password) {
    m_login = {{"server", server}, {"user", user}, {"password", password}};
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
            m_err << line.trimmed() << Qt::endl;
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

bool ConsoleFrontend::runDialog(const QString& dialog, QVariantMap& values) {
    if (dialog != "login" || m_loginGiven)
        return false;
    m_loginGiven = true;
    for (auto it = m_login.cbegin(); it != m_login.cend(); ++it)
        values[it.key()] = it.value();
    // The document keeps the password from here on, as the only holder of its
    // text, so that ending the session can overwrite it.
    m_login.remove("password");
    return true;
}

void ConsoleFrontend::showTab(const QString&) {}

void ConsoleFrontend::busy(bool) {}
