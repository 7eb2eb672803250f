#pragma once

#include "base/Frontend.h"

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class NewPasswordDlg;
}

// Asks for the old password (checked against the one typed at login) and the
// new one twice. Every comparison is exact and case-sensitive.
class CNewPasswordDlg : public QDialog {
    Q_OBJECT
public:
    explicit CNewPasswordDlg(Frontend* frontend, QWidget* parent = nullptr);
    ~CNewPasswordDlg() override;

    // The password the old one must match; set before the dialog opens.
    void setCurrentPassword(const QString& password) { m_strCurrentPassword = password; }
    // The accepted new password (valid after validate() returned true).
    const QString& newPassword() const { return m_strNewPassword; }

    // Reads the edits and checks them; shows the first problem through the
    // frontend with the focus on the edit to correct, and returns whether OK may
    // close. A new password equal to the old one is only a warning.
    bool validate();
    void accept() override;

    QString m_strCurrentPassword; // no control
    QString m_strNewPassword;     // edit1117, masked
    QString m_strConfirmPassword; // edit1118, masked
    QString m_strOldPassword;     // edit1116, masked

private:
    bool refuse(int controlId, const QString& text);

    std::unique_ptr<Ui::NewPasswordDlg> m_ui;
    Frontend* m_frontend;
};

// Runs the dialog modally for the current password; the chosen one out when
// accepted. Returns true when closed with OK.
bool runNewPasswordDialog(QWidget* parent, Frontend* frontend, const QString& current, QString& chosen);
