#include "release/ui/CallLogDlg.h"

#include "app/ui/FieldExchange.h"

#include "ui_CallLogDlg.h"

CCallLogDlg::CCallLogDlg(Frontend* frontend, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::CallLogDlg>()), m_frontend(frontend) {
    m_ui->setupUi(this);
    connect(m_ui->button1, &QPushButton::clicked, this, &CCallLogDlg::accept);
    connect(m_ui->button2, &QPushButton::clicked, this, &CCallLogDlg::reject);
}

CCallLogDlg::~CCallLogDlg() = default;

void CCallLogDlg::loadControls() {
    CDataExchange dx(this, false, m_frontend);
    DDX_Text(dx, 1147, m_strCaller);
    DDX_DateField(dx, 1135, m_strDate);
    DDX_TimeField(dx, 1137, m_strTime);
    m_ui->edit1136->setPlainText(m_strResult);
}

bool CCallLogDlg::validate() {
    CDataExchange dx(this, true, m_frontend);
    DDX_Text(dx, 1147, m_strCaller);
    DDX_DateField(dx, 1135, m_strDate);
    DDX_TimeField(dx, 1137, m_strTime);
    if (dx.failed)
        return false;
    m_strResult = m_ui->edit1136->toPlainText();
    if (m_strCaller.isEmpty()) {
        reportError(m_frontend, this, QStringLiteral("You must enter a caller!"), Frontend::Error);
        m_ui->edit1147->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

void CCallLogDlg::accept() {
    if (validate() && (!m_write || m_write(*this)))
        QDialog::accept();
}
