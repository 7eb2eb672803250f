#include "query/ui/QueryParamsDlg.h"

#include "query/QueryParamsText.h"
#include "ui_QueryParamsDlg.h"

CQueryParamsDlg::CQueryParamsDlg(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::QueryParamsDlg>()) {
    m_ui->setupUi(this);
    connect(m_ui->button1, &QPushButton::clicked, this, &CQueryParamsDlg::accept);
}

CQueryParamsDlg::~CQueryParamsDlg() = default;

QPlainTextEdit* CQueryParamsDlg::textEdit() const {
    return m_ui->edit1134;
}

void CQueryParamsDlg::setText(const QString& text) {
    m_strText = text;
    m_ui->edit1134->setPlainText(QueryParamsText::displayText(text));
}

void runQueryParamsDialog(QWidget* parent, const QString& text) {
    CQueryParamsDlg dlg(parent);
    dlg.setText(text);
    dlg.exec();
}
