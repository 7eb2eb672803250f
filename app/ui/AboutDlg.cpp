#include "app/ui/AboutDlg.h"

#include "app/ui/Logo.h"
#include "base/Version.h"
#include "ui_AboutDlg.h"

#include <QPainter>

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::AboutDlg>()) {
    m_ui->setupUi(this);
    m_ui->labelName->setText(QStringLiteral("Query Version ") + QLatin1String(querybase::kVersion));
    setMinimumHeight(logoSize().height() + 4);
    connect(m_ui->button1, &QPushButton::clicked, this, &CAboutDlg::accept);
}

CAboutDlg::~CAboutDlg() = default;

void CAboutDlg::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter painter(this);
    paintLogo(painter, QPoint(0, 0));
}

void runAboutDialog(QWidget* parent) {
    CAboutDlg dlg(parent);
    dlg.exec();
}
