#include "app/ui/LoginDlg.h"

#include "app/ui/FieldExchange.h"
#include "app/ui/Logo.h"
#include "ui_LoginDlg.h"

#include <QFileInfo>
#include <QPainter>
#include <QSettings>
#include <QStandardPaths>

#include <atomic>
#include <cstring>
#include <thread>

namespace {
const QString kUserKey = QStringLiteral("login/user");
const QString kServerKey = QStringLiteral("login/server");
constexpr int kPollMs = 20;

std::atomic<int> g_triesRunning{0};

void wipe(QString& text) {
    if (!text.isEmpty())
        explicit_bzero(text.data(), static_cast<size_t>(text.size()) * sizeof(QChar));
    text.truncate(0);
}
} // namespace

// One try, shared by the dialog and the worker that runs it: the dialog lets
// go of it when the try is abandoned, the worker when it has finished.
struct CLoginDlg::Try {
    LoginValues values;
    LoginTry result;
    std::atomic<bool> done{false};
};

CLoginDlg::CLoginDlg(Frontend* frontend, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::LoginDlg>()), m_frontend(frontend) {
    m_ui->setupUi(this);
    // Keep the logo's corner free even when a style shrinks the margins.
    setMinimumSize(logoSize().width() + 260, logoSize().height() + 4);
    connect(m_ui->button1, &QPushButton::clicked, this, &CLoginDlg::accept);
    connect(m_ui->button2, &QPushButton::clicked, this, &CLoginDlg::reject);
    m_ui->connecting->hide();
    m_poll.setInterval(kPollMs);
    connect(&m_poll, &QTimer::timeout, this, &CLoginDlg::pollTry);
    m_ui->edit1114->setFocus(Qt::OtherFocusReason);
}

CLoginDlg::~CLoginDlg() = default;

QString CLoginDlg::connectingText(const QString& server) {
    return QStringLiteral("Connecting to %1\u2026").arg(server);
}

int CLoginDlg::triesRunning() {
    return g_triesRunning.load();
}

void CLoginDlg::setUser(const QString& user) {
    m_strLoginUser = user;
    m_ui->edit1114->setText(user);
}

void CLoginDlg::setPassword(const QString& password) {
    m_strLoginPassword = password;
    m_ui->edit1115->setText(password);
}

void CLoginDlg::setServer(const QString& server) {
    m_strLoginServer = server;
    m_ui->edit1177->setText(server);
}

bool CLoginDlg::validate() {
    CDataExchange dx(this, true, m_frontend);
    DDX_Text(dx, 1115, m_strLoginPassword);
    DDX_Text(dx, 1114, m_strLoginUser);
    DDX_Text(dx, 1177, m_strLoginServer);
    if (m_strLoginUser.isEmpty()) {
        reportError(m_frontend, this, QStringLiteral("You must enter a username"));
        return false;
    }
    if (m_strLoginServer.isEmpty()) {
        reportError(m_frontend, this, QStringLiteral("Please provide Servername !!!"));
        return false;
    }
    return true;
}

void CLoginDlg::accept() {
    if (isConnecting() || !validate())
        return;
    if (m_attempt)
        startTry();
    else
        QDialog::accept();
}

void CLoginDlg::reject() {
    if (!isConnecting()) {
        QDialog::reject();
        return;
    }
    // Abandoned: its worker finishes alone and what it opened goes with it.
    m_try.reset();
    m_poll.stop();
    showConnecting(false);
}

void CLoginDlg::startTry() {
    auto pending = std::make_shared<Try>();
    pending->values = LoginValues{m_strLoginUser, m_strLoginPassword, m_strLoginServer};
    m_try = pending;
    showConnecting(true);
    ++g_triesRunning;
    std::thread([pending, attempt = m_attempt]() mutable {
        pending->result = attempt(pending->values);
        wipe(pending->values.password);
        pending->done = true;
        pending.reset();
        --g_triesRunning;
    }).detach();
    m_poll.start();
}

void CLoginDlg::pollTry() {
    if (!m_try || !m_try->done)
        return;
    const std::shared_ptr<Try> finished = std::exchange(m_try, nullptr);
    m_poll.stop();
    showConnecting(false);
    if (finished->result.ok) {
        m_accepted = std::move(finished->result);
        QDialog::accept();
        return;
    }
    if (!finished->result.failure.isEmpty())
        reportError(m_frontend, this, finished->result.failure);
}

void CLoginDlg::showConnecting(bool on) {
    m_ui->connecting->setText(on ? connectingText(m_strLoginServer) : QString());
    m_ui->connecting->setVisible(on);
    for (QWidget* field : {static_cast<QWidget*>(m_ui->edit1114), static_cast<QWidget*>(m_ui->edit1115),
                           static_cast<QWidget*>(m_ui->edit1177), static_cast<QWidget*>(m_ui->button1)})
        field->setEnabled(!on);
    if (!on)
        m_ui->edit1115->setFocus(Qt::OtherFocusReason);
}

QString CLoginDlg::demoRegistryPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Query/demo-registry");
}

CLoginDlg::Defaults CLoginDlg::loadDefaults() {
    QSettings settings;
    Defaults defaults{settings.value(kUserKey).toString(), settings.value(kServerKey).toString()};
    if (defaults.server.isEmpty()) {
        const QString demo = demoRegistryPath();
        if (QFileInfo(demo + QStringLiteral("/master.sqlite")).isFile())
            defaults.server = demo;
    }
    return defaults;
}

void CLoginDlg::storeDefaults(const QString& user, const QString& server) {
    QSettings settings;
    settings.setValue(kUserKey, user);
    settings.setValue(kServerKey, server);
}

void CLoginDlg::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter painter(this);
    paintLogo(painter, QPoint(0, 0));
}

bool runLoginDialog(QWidget* parent, Frontend* frontend, LoginValues& values, const LoginAttempt& attempt) {
    const CLoginDlg::Defaults defaults = CLoginDlg::loadDefaults();
    CLoginDlg dlg(frontend, parent);
    dlg.setUser(values.user.isEmpty() ? defaults.user : values.user);
    dlg.setPassword(values.password);
    dlg.setServer(values.server.isEmpty() ? defaults.server : values.server);
    dlg.setAttempt(attempt);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    values = {dlg.user(), dlg.password(), dlg.server()};
    if (const LoginTry kept = dlg.takeAccepted(); kept.accept)
        kept.accept();
    return true;
}
