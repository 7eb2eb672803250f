#include "app/ui/NewPasswordDlg.h"

#include "app/ui/FieldExchange.h"
#include "ui_NewPasswordDlg.h"

CNewPasswordDlg::CNewPasswordDlg(Frontend* frontend, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::NewPasswordDlg>()), m_frontend(frontend) {
    m_ui->setupUi(this);
    connect(m_ui->button1, &QPushButton::clicked, this, &CNewPasswordDlg::accept);
    connect(m_ui->button2, &QPushButton::clicked, this, &CNewPasswordDlg::reject);
    m_ui->edit1116->setFocus(Qt::OtherFocusReason);
}

CNewPasswordDlg::~CNewPasswordDlg() = default;

bool CNewPasswordDlg::refuse(int controlId, const QString& text) {
    CDataExchange dx(this, true, m_frontend);
    dx.fail(dx.edit(controlId), text);
    return false;
}

bool CNewPasswordDlg::validate() {
    CDataExchange dx(this, true, m_frontend);
    DDX_Text(dx, 1117, m_strNewPassword);
    DDX_Text(dx, 1118, m_strConfirmPassword);
    DDX_Text(dx, 1116, m_strOldPassword);

    if (m_strOldPassword != m_strCurrentPassword)
        return refuse(1116, QStringLiteral("Old Password invalid!"));
    if (m_strNewPassword.isEmpty() || m_strConfirmPassword.isEmpty())
        return refuse(1117, QStringLiteral("You must enter and confirm your new password!"));
    if (m_strNewPassword != m_strConfirmPassword)
        return refuse(1117, QStringLiteral("New and confirm do not match!"));
    if (m_strNewPassword == m_strOldPassword)
        reportError(m_frontend, this,
                    QStringLiteral("Old and New passwords are the same!\r\nWhy are you wasting my time?"));
    return true;
}

void CNewPasswordDlg::accept() {
    if (validate())
        QDialog::accept();
}

bool runNewPasswordDialog(QWidget* parent, Frontend* frontend, const QString& current, QString& chosen) {
    CNewPasswordDlg dlg(frontend, parent);
    dlg.setCurrentPassword(current);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    chosen = dlg.newPassword();
    return true;
}
