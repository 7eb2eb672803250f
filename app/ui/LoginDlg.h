#pragma once

#include "base/Frontend.h"

#include <QDialog>
#include <QString>
#include <QTimer>

#include <memory>
#include <utility>

namespace Ui {
class LoginDlg;
}

// The login dialog: user name, password and server. OK closes only with a user
// name and a server; the password may be empty. The caller tries the login and
// opens the dialog again with the same values when it fails.
class CLoginDlg : public QDialog {
    Q_OBJECT
public:
    explicit CLoginDlg(Frontend* frontend, QWidget* parent = nullptr);
    ~CLoginDlg() override;

    // Setters fill the member and its edit; getters return the members, which
    // validate() (and so OK) refreshes from the edits.
    const QString& user() const { return m_strLoginUser; }
    const QString& password() const { return m_strLoginPassword; }
    const QString& server() const { return m_strLoginServer; }
    void setUser(const QString& user);
    void setPassword(const QString& password);
    void setServer(const QString& server);

    // Reads the edits into the members and checks them; shows the first problem
    // through the frontend and returns whether OK may close.
    bool validate();
    // Without an attempt OK closes the dialog once the values are valid. With
    // one, OK tries them off the window's thread while the dialog stays:
    // "Connecting to SERVER…" shows and the fields wait; Cancel abandons the
    // try and leaves the dialog for another (Cancel again closes it). A
    // failed try shows its failure; a successful one closes with OK and is
    // kept for takeAccepted.
    void setAttempt(LoginAttempt attempt) { m_attempt = std::move(attempt); }
    bool isConnecting() const { return m_try != nullptr; }
    LoginTry takeAccepted() { return std::exchange(m_accepted, LoginTry{}); }
    void accept() override;
    void reject() override;
    static QString connectingText(const QString& server);
    // Tries still running, abandoned ones included (they may outlive the dialog).
    static int triesRunning();

    // The last user name and server of a successful login, remembered in the
    // per-user settings ("login/user", "login/server"; never the password).
    // Without a remembered server, the demo registry is proposed when it exists.
    struct Defaults {
        QString user;
        QString server;
    };
    static Defaults loadDefaults();
    static void storeDefaults(const QString& user, const QString& server);
    // Where the README's setup puts the demo registry.
    static QString demoRegistryPath();

    QString m_strLoginPassword; // edit1115, masked
    QString m_strLoginUser;     // edit1114
    QString m_strLoginServer;   // edit1177, passed on as typed

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Try;
    void startTry();
    void pollTry();
    void showConnecting(bool on);

    std::unique_ptr<Ui::LoginDlg> m_ui;
    Frontend* m_frontend;
    LoginAttempt m_attempt;
    std::shared_ptr<Try> m_try; // the running try, shared with its worker
    LoginTry m_accepted;
    QTimer m_poll;
};

// Runs the login dialog modally. values in (an empty user or server takes the
// remembered default) and, when accepted, out. Returns true when closed with OK.
// With an attempt, OK tries the values (see CLoginDlg::setAttempt) and the
// kept try's accept runs before it returns true.
bool runLoginDialog(QWidget* parent, Frontend* frontend, LoginValues& values,
                    const LoginAttempt& attempt = {});
