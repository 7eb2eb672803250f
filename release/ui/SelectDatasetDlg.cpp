#include "release/ui/SelectDatasetDlg.h"

#include "ui_SelectDatasetDlg.h"

#include <QEvent>
#include <QHeaderView>

CSelectDatasetDlg::CSelectDatasetDlg(Frontend* frontend, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::SelectDatasetDlg>()), m_frontend(frontend) {
    m_ui->setupUi(this);
    QTreeWidget* list = m_ui->list1001;
    list->header()->setStretchLastSection(false);
    list->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    list->setColumnWidth(0, 200);
    list->setColumnWidth(1, 80);
    list->setColumnWidth(2, 0);
    list->setColumnHidden(2, true);
    // A double click anywhere on the list, on a row or not, is OK.
    list->viewport()->installEventFilter(this);
    // No row is marked until the user marks one: the list must not show a
    // current row (which looks chosen) that OK would refuse. Setting "no
    // current row" also keeps the focus from making the first row current.
    list->setCurrentItem(nullptr);
    connect(m_ui->button1, &QPushButton::clicked, this, &CSelectDatasetDlg::accept);
    connect(m_ui->button2, &QPushButton::clicked, this, &CSelectDatasetDlg::reject);
}

CSelectDatasetDlg::~CSelectDatasetDlg() = default;

bool CSelectDatasetDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_ui->list1001->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void CSelectDatasetDlg::addDataset(const QString& title, int subjects) {
    new QTreeWidgetItem(m_ui->list1001, {title, QString::number(subjects), QString()});
}

bool CSelectDatasetDlg::validate() {
    QTreeWidgetItem* marked = m_ui->list1001->currentItem();
    if (!marked || !marked->isSelected()) {
        if (m_frontend)
            m_frontend->message(QStringLiteral("Please make a selection!"), Frontend::Error);
        return false;
    }
    m_strChosen = marked->text(0);
    return true;
}

void CSelectDatasetDlg::accept() {
    if (validate())
        QDialog::accept();
}

std::optional<QString> runSelectDatasetDialog(QWidget* parent, Frontend* frontend,
                                              const QList<DatasetChoice>& datasets) {
    CSelectDatasetDlg dlg(frontend, parent);
    for (const DatasetChoice& d : datasets)
        dlg.addDataset(d.title, d.subjects);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.chosen();
}
