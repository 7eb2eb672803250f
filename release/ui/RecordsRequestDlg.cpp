#include "release/ui/RecordsRequestDlg.h"

#include "app/ui/InputLimit.h"
#include "release/ReleaseRequest.h"

#include "ui_RecordsRequestDlg.h"

#include <algorithm>

const QString CRecordsRequestDlg::kAgreement = QStringLiteral(
    "Zelvar User Agreement:  Protected Health Information (PHI) is being released to you from the Zelvar "
    "(Zelvar) for the sole purpose of contacting potential inividuals for research studies.  You agree to "
    "keep "
    "the PHI confidential and will not disclose, sell or distribute any of the individual's PHI contained in "
    "the "
    "released data table.  By accessing this released research subject dataset you agree with the terms and "
    "conditions of the Zelvar, governed by the data repository policies set forth by the Kestwick "
    "Institutional "
    "Review Board (IRB).");

CRecordsRequestDlg::CRecordsRequestDlg(Frontend* frontend, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::RecordsRequestDlg>()), m_frontend(frontend) {
    m_ui->setupUi(this);
    m_ui->static1165->setText(kAgreement);
    InputLimit::apply(m_ui->edit1121, ColumnSizes::Column::DatasetName);
    connect(m_ui->radio1174, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            showMode(0);
    });
    connect(m_ui->radio1175, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            showMode(1);
    });
    connect(m_ui->button1, &QPushButton::clicked, this, &CRecordsRequestDlg::accept);
    connect(m_ui->button2, &QPushButton::clicked, this, &CRecordsRequestDlg::reject);
    m_ui->combo1173->setCurrentIndex(-1);
    showMode(0);
    m_ui->edit1121->setFocus(Qt::OtherFocusReason);
}

CRecordsRequestDlg::~CRecordsRequestDlg() = default;

void CRecordsRequestDlg::setTitles(const QStringList& titles) {
    QStringList sorted;
    for (const QString& t : titles)
        if (!t.isEmpty())
            sorted.append(t);
    // A sorted drop-down list orders without regard to case.
    std::stable_sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    m_ui->combo1173->clear();
    m_ui->combo1173->addItems(sorted);
    m_ui->combo1173->setCurrentIndex(-1);
}

void CRecordsRequestDlg::setMode(int mode) {
    (mode == 1 ? m_ui->radio1175 : m_ui->radio1174)->setChecked(true);
    showMode(mode == 1 ? 1 : 0);
}

void CRecordsRequestDlg::showMode(int mode) {
    m_nMode = mode;
    if (mode == 0) {
        // Back to a new name: no title stays chosen; the typed name is kept.
        m_ui->combo1173->setCurrentIndex(-1);
        m_ui->combo1173->hide();
        m_ui->edit1121->show();
    } else {
        m_ui->edit1121->hide();
        m_ui->combo1173->show();
    }
}

bool CRecordsRequestDlg::validate() {
    // The name as it will be listed: blanks around it would make a dataset
    // that cannot be found again by its name.
    m_strTypedName = ReleaseRequest::cleanName(m_ui->edit1121->text());
    m_strChosen = m_ui->combo1173->currentIndex() >= 0 ? m_ui->combo1173->currentText() : QString();
    m_nMode = m_ui->radio1175->isChecked() ? 1 : 0;
    if (m_nMode == 0) {
        const QString problem = ReleaseRequest::nameProblem(m_strTypedName);
        if (!problem.isEmpty()) {
            if (m_frontend)
                m_frontend->message(problem, Frontend::Information);
            m_ui->edit1121->setFocus(Qt::OtherFocusReason);
            return false;
        }
        m_ui->edit1121->setText(m_strTypedName);
    }
    if (m_nMode == 1 && m_strChosen.isEmpty()) {
        if (m_frontend)
            m_frontend->message(QStringLiteral("Please select a dataset name for your request."),
                                Frontend::Information);
        m_ui->combo1173->setFocus(Qt::OtherFocusReason);
        return false;
    }
    m_strResultName = m_nMode == 0 ? m_strTypedName : m_strChosen;
    return true;
}

void CRecordsRequestDlg::accept() {
    if (validate())
        QDialog::accept();
}

bool runRecordsRequestDialog(QWidget* parent, Frontend* frontend, RecordsRequestValues& values) {
    CRecordsRequestDlg dlg(frontend, parent);
    dlg.setTitles(values.titles);
    dlg.setMode(values.mode);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    values.name = dlg.resultName();
    values.mode = dlg.mode();
    return true;
}
