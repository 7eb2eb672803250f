#include "release/ui/SiblingsDlg.h"

#include "app/Doc.h"
#include "base/BusyScope.h"
#include "release/StatusIcons.h"
#include "release/ui/FollowUpColumns.h"
#include "release/ui/ListRelease.h"

#include "ui_SiblingsDlg.h"

namespace {
constexpr int kIdColumn = 0;
const QList<followup::Column> kColumns{{"SubjectId", 73}, {"Date of Birth", 110}};
// The image list's pictures: blank, and the red check mark of a relative
// already in the loaded dataset.
constexpr int kBlankIcon = 156;
constexpr int kInDatasetIcon = 152;
} // namespace

CSiblingsDlg::CSiblingsDlg(CDoc* doc, CListRelease& list, int subjectId, const QString& firstName,
                           const QString& lastName, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::SiblingsDlg>()), m_pDoc(doc), m_list(list),
      m_strSubjectId(QString::number(subjectId)) {
    m_ui->setupUi(this);
    QTreeWidget* tree = m_ui->list1001;
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree->setIconSize(StatusIcons::kSize);
    connect(m_ui->button1170, &QPushButton::clicked, this, &CSiblingsDlg::OnAddToResult);
    connect(tree, &QTreeWidget::itemDoubleClicked, this, [this] { OnAddToResult(); });
    connect(m_ui->button2, &QPushButton::clicked, this, &CSiblingsDlg::reject);
    connect(m_ui->button1, &QPushButton::clicked, this, &CSiblingsDlg::accept);

    BusyScope busy(m_pDoc ? m_pDoc->frontend() : nullptr);
    followup::buildColumns(m_ui->list1001, kColumns);
    setWindowTitle(QStringLiteral("Sibling information for %1, %2").arg(lastName, firstName));
    loadRelatives();
}

CSiblingsDlg::~CSiblingsDlg() = default;

void CSiblingsDlg::loadRelatives() {
    if (!m_pDoc)
        return;
    MyADO& ado = m_pDoc->m_adoCore;
    // Bound as text here (the released list binds the same value as an int).
    ado.BindStringParam("@id", m_strSubjectId);
    if (ado.RunStoredProcedure("uspGetRelatives")) {
        for (; !ado.IsEOF(); ado.MoveNext()) {
            const int relative = ado.GetIntField("subjectid");
            auto* item =
                new QTreeWidgetItem(QStringList{QString::number(relative), ado.GetStringField("BirthDate")});
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(kIdColumn, Qt::Unchecked);
            item->setIcon(kIdColumn,
                          StatusIcons::resource(m_list.IsInDataset(relative) ? kInDatasetIcon : kBlankIcon));
            m_ui->list1001->addTopLevelItem(item);
        }
    }
    ado.RemoveParams();
    followup::fitColumns(m_ui->list1001, kColumns);
}

void CSiblingsDlg::OnAddToResult() {
    QTreeWidget* tree = m_ui->list1001;
    for (int row = 0; row < tree->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = tree->topLevelItem(row);
        if (item->checkState(kIdColumn) == Qt::Checked)
            m_list.AddReleasedSubject(item->text(kIdColumn).toInt());
    }
    accept();
}
