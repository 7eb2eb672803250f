#include "query/ui/TextAudiogramDlg.h"

#include "app/ui/FieldExchange.h"
#include "ui_TextAudiogramDlg.h"

#include <QLineEdit>

namespace {
// Control ids in field order: right Min, right Max, left Min, left Max, each
// 250 to 8000 Hz.
const int kControlIds[40] = {1062, 1063, 1064, 1065, 1066, 1067, 1068, 1069, 1071, 1070,
                             1072, 1073, 1074, 1075, 1076, 1077, 1078, 1079, 1081, 1080,
                             1082, 1083, 1084, 1085, 1086, 1087, 1088, 1089, 1101, 1090,
                             1092, 1093, 1094, 1095, 1096, 1097, 1098, 1099, 1091, 1100};

bool OnGrid(int level) {
    TextAudiogramFields one;
    one.fill(-1);
    one[0] = level;
    return CriteriaEditor::validateTextFields(one, nullptr);
}
} // namespace

CTextAudiogramDlg::CTextAudiogramDlg(Frontend* frontend, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::TextAudiogramDlg>()), m_frontend(frontend) {
    m_ui->setupUi(this);
    m_fields.fill(-1);
    connect(m_ui->button1, &QPushButton::clicked, this, &CTextAudiogramDlg::accept);
    connect(m_ui->button2, &QPushButton::clicked, this, &CTextAudiogramDlg::reject);
}

CTextAudiogramDlg::~CTextAudiogramDlg() = default;

int CTextAudiogramDlg::controlId(int field) {
    return (field >= 0 && field < 40) ? kControlIds[field] : -1;
}

QLineEdit* CTextAudiogramDlg::edit(int field) const {
    return findChild<QLineEdit*>(QStringLiteral("edit%1").arg(controlId(field)));
}

void CTextAudiogramDlg::setFields(const TextAudiogramFields& fields) {
    m_fields = fields;
    CDataExchange dx(this, false, m_frontend);
    for (int i = 0; i < static_cast<int>(m_fields.size()); ++i)
        DDX_IntField(dx, kControlIds[i], m_fields[i]);
}

bool CTextAudiogramDlg::validate() {
    // Read into a copy, so that a refused dialog leaves the members as they were.
    TextAudiogramFields fields = m_fields;
    CDataExchange dx(this, true, m_frontend);
    for (int i = 0; i < static_cast<int>(fields.size()); ++i)
        if (!DDX_IntField(dx, kControlIds[i], fields[i]))
            return false; // the exchange has shown its message
    for (int i = 0; i < static_cast<int>(fields.size()); ++i) {
        if (OnGrid(fields[i]))
            continue;
        // A level off the grid would name another frequency's code or no row.
        reportError(m_frontend, this, QString::fromUtf8(CriteriaEditor::kMsgLevelOutOfRange),
                    Frontend::Warning);
        if (QLineEdit* line = edit(i)) {
            line->setFocus(Qt::OtherFocusReason);
            line->selectAll();
        }
        return false;
    }
    m_fields = fields;
    return true;
}

void CTextAudiogramDlg::accept() {
    if (validate())
        QDialog::accept();
}

bool runTextAudiogramDialog(QWidget* parent, Frontend* frontend, QList<int>& fields) {
    TextAudiogramFields shown;
    shown.fill(-1);
    for (int i = 0; i < static_cast<int>(shown.size()) && i < fields.size(); ++i)
        shown[i] = fields.at(i);
    CTextAudiogramDlg dlg(frontend, parent);
    dlg.setFields(shown);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    // As many fields back as came in; a field the dialog does not have is empty.
    for (qsizetype i = 0; i < fields.size(); ++i)
        fields[i] = i < qsizetype(dlg.fields().size()) ? dlg.fields()[i] : -1;
    return true;
}
