#include "app/ui/LoginDlg.h"

#include "app/ui/FieldExchange.h"
#include "app/ui/Logo.h"
#include "ui_LoginDlg.h"

#include <QFileInfo>
#include <QPainter>
#include <QSettings>
#include <QStandardPaths>

namespace {
const QString kUserKey = QStringLiteral("login/user");
const QString kServerKey = QStringLiteral("login/server");
} // namespace

CLoginDlg::CLoginDlg(Frontend* frontend, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::LoginDlg>()), m_frontend(frontend) {
    m_ui->setupUi(this);
    // Keep the logo's corner free even when a style shrinks the margins.
    setMinimumSize(logoSize().width() + 260, logoSize().height() + 4);
    connect(m_ui->button1, &QPushButton::clicked, this, &CLoginDlg::accept);
    connect(m_ui->button2, &QPushButton::clicked, this, &CLoginDlg::reject);
    m_ui->edit1114->setFocus(Qt::OtherFocusReason);
}

CLoginDlg::~CLoginDlg() = default;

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
    if (validate())
        QDialog::accept();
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

bool runLoginDialog(QWidget* parent, Frontend* frontend, LoginValues& values) {
    const CLoginDlg::Defaults defaults = CLoginDlg::loadDefaults();
    CLoginDlg dlg(frontend, parent);
    dlg.setUser(values.user.isEmpty() ? defaults.user : values.user);
    dlg.setPassword(values.password);
    dlg.setServer(values.server.isEmpty() ? defaults.server : values.server);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    values = {dlg.user(), dlg.password(), dlg.server()};
    return true;
}
