#include "release/ui/FeedbackDlg.h"

#include "app/Doc.h"
#include "app/Validators.h"
#include "app/ui/FieldExchange.h"
#include "app/ui/InputLimit.h"
#include "release/FeedbackChoices.h"
#include "release/FeedbackStore.h"

#include "ui_FeedbackDlg.h"

#include <QComboBox>

using Field = FeedbackValidator::Field;
using Verdict = FeedbackValidator::Verdict;

CFeedbackDlg::CFeedbackDlg(CDoc* doc, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::FeedbackDlg>()), m_pDoc(doc) {
    m_ui->setupUi(this);
    fillLists();
    using ColumnSizes::Column;
    InputLimit::apply(m_ui->edit1123, Column::ContactExplanation);
    InputLimit::apply(m_ui->edit1125, Column::ParticipationExplanation);
    InputLimit::apply(m_ui->combo1132, Column::Lab);
    InputLimit::apply(m_ui->edit1135, Column::FeedbackComments);
    connect(m_ui->combo1122, &QComboBox::activated, this, [this] { OnSelchangeContact(); });
    connect(m_ui->combo1124, &QComboBox::activated, this, [this] { OnSelchangeParticipated(); });
    connect(m_ui->button1, &QPushButton::clicked, this, &CFeedbackDlg::accept);
    connect(m_ui->button2, &QPushButton::clicked, this, &CFeedbackDlg::reject);
    loadControls();
    enableForValues();
}

CFeedbackDlg::~CFeedbackDlg() = default;

Frontend* CFeedbackDlg::frontend() const {
    return m_pDoc ? m_pDoc->frontend() : nullptr;
}

void CFeedbackDlg::fillLists() {
    using namespace FeedbackChoices;
    m_ui->combo1122->addItems(contactEntries());
    m_ui->combo1124->addItems(participatedEntries());
    m_ui->combo1129->addItems(yesNoEntries());
    m_ui->combo1128->addItems(apptsEntries());
    m_ui->combo1130->addItems(showEntries());
    m_ui->combo1131->addItems(yesNoEntries());
    m_ui->combo1132->addItems(labs());
}

void CFeedbackDlg::setup(const QString& caption, int subjectId, const QString& dataset, int lastLab) {
    setWindowTitle(caption);
    m_rec = FeedbackRecord();
    m_rec.subjectId = subjectId;
    m_rec.dataset = dataset;
    m_rec.irb = m_pDoc ? m_pDoc->m_strIrb : QString();
    m_bExisting = false;
    m_nLab = lastLab;
    m_action = Verdict::Stay;

    if (m_pDoc) {
        // Feedback of the other datasets of the IRB comes back as well; only
        // this dataset's counts, and with several rows the last one wins.
        const QList<FeedbackRecord> stored =
            FeedbackStore(m_pDoc->m_adoCore).loadForIrb(subjectId, m_rec.irb);
        for (const FeedbackRecord& row : stored) {
            if (row.dataset != dataset)
                continue;
            m_bExisting = true;
            const int done = m_rec.done;
            m_rec = row;
            m_rec.done = done;
            m_rec.dataset = dataset;
            m_nLab = FeedbackChoices::labPosition(row.lab);
        }
    }
    loadControls();
    enableForValues();
}

void CFeedbackDlg::loadControls() {
    CDataExchange dx(this, false, frontend());
    m_ui->combo1122->setCurrentIndex(m_rec.contact);
    DDX_Text(dx, 1123, m_rec.exContact);
    m_ui->combo1124->setCurrentIndex(m_rec.participated);
    DDX_Text(dx, 1125, m_rec.exParticipated);
    m_ui->combo1129->setCurrentIndex(m_rec.completed);
    m_ui->edit1135->setPlainText(m_rec.comments);
    DDX_DateField(dx, 1126, m_rec.date1);
    DDX_DateField(dx, 1127, m_rec.date2);
    m_ui->combo1128->setCurrentIndex(m_rec.appts);
    DDX_IntField(dx, 1134, m_rec.sessions);
    m_ui->combo1130->setCurrentIndex(m_rec.show);
    m_ui->combo1131->setCurrentIndex(m_rec.callAgain);
    m_ui->combo1132->setCurrentIndex(m_nLab);
    m_ui->check1133->setChecked(m_rec.done != 0);
}

bool CFeedbackDlg::saveControls(CDataExchange& dx) {
    readChoices();
    DDX_Text(dx, 1123, m_rec.exContact);
    DDX_Text(dx, 1125, m_rec.exParticipated);
    m_rec.comments = m_ui->edit1135->toPlainText();
    m_rec.done = m_ui->check1133->isChecked() ? 1 : 0;
    DDX_DateField(dx, 1126, m_rec.date1);
    DDX_DateField(dx, 1127, m_rec.date2);
    DDX_IntField(dx, 1134, m_rec.sessions);
    return !dx.failed;
}

void CFeedbackDlg::readChoices() {
    m_rec.contact = m_ui->combo1122->currentIndex();
    m_rec.participated = m_ui->combo1124->currentIndex();
    m_rec.completed = m_ui->combo1129->currentIndex();
    m_rec.appts = m_ui->combo1128->currentIndex();
    m_rec.show = m_ui->combo1130->currentIndex();
    m_rec.callAgain = m_ui->combo1131->currentIndex();
    m_nLab = chosenLab();
}

int CFeedbackDlg::chosenLab() const {
    // Text typed into the box without choosing an entry is no lab.
    const QComboBox* lab = m_ui->combo1132;
    const int index = lab->currentIndex();
    if (index < 0 || lab->currentText() != lab->itemText(index))
        return -1;
    return index;
}

void CFeedbackDlg::enable(std::initializer_list<QWidget*> controls, bool on) {
    for (QWidget* control : controls)
        control->setEnabled(on);
}

void CFeedbackDlg::enableForValues() {
    using namespace FeedbackChoices;
    Ui::FeedbackDlg& u = *m_ui;
    enable({u.combo1122, u.combo1132, u.edit1135, u.check1133}, true);
    enable({u.edit1123, u.combo1124, u.edit1125, u.combo1128, u.combo1131, u.combo1129, u.edit1126,
            u.edit1127, u.edit1134, u.combo1130},
           false);
    if (m_rec.contact == CouldNotContact || m_rec.contact == DidNotContact)
        u.edit1123->setEnabled(true);
    if (m_rec.contact == Contacted)
        u.combo1124->setEnabled(true);
    if (m_rec.participated == ParticipatedNo)
        u.edit1125->setEnabled(true);
    if (m_rec.participated == ParticipatedYes)
        enable({u.combo1128, u.combo1131, u.combo1129, u.edit1126, u.edit1127, u.edit1134, u.combo1130},
               true);
}

void CFeedbackDlg::clearParticipation() {
    m_rec.appts = -1;
    m_rec.callAgain = -1;
    m_rec.completed = -1;
    m_rec.show = -1;
    m_rec.date1.clear();
    m_rec.date2.clear();
    m_rec.exContact.clear();
    m_rec.exParticipated.clear();
    m_rec.sessions = -1;
    m_rec.done = 0;
    m_rec.comments.clear();
}

void CFeedbackDlg::OnSelchangeContact() {
    Ui::FeedbackDlg& u = *m_ui;
    readChoices();
    const QList<QWidget*> details{u.combo1128, u.combo1131, u.combo1129, u.edit1126,
                                  u.edit1127,  u.edit1134,  u.edit1125,  u.combo1130};
    for (QWidget* control : details)
        control->setEnabled(false);
    if (m_rec.contact != FeedbackChoices::Contacted) {
        u.edit1123->setEnabled(true);
        u.combo1124->setEnabled(false);
    } else {
        // Once contacted, the contact can only be changed by cancelling.
        u.combo1124->setEnabled(true);
        u.combo1124->setFocus();
        u.edit1123->setEnabled(false);
        u.combo1122->setEnabled(false);
    }
    clearParticipation();
    m_rec.participated = -1;
    loadControls();
}

void CFeedbackDlg::OnSelchangeParticipated() {
    using namespace FeedbackChoices;
    Ui::FeedbackDlg& u = *m_ui;
    readChoices();
    const std::initializer_list<QWidget*> details{u.combo1128, u.combo1131, u.combo1129, u.edit1126,
                                                  u.edit1127,  u.edit1134,  u.combo1130};
    if (m_rec.participated == ParticipatedNo) {
        enable(details, false);
        u.edit1123->setEnabled(false);
        u.edit1125->setEnabled(true);
        clearParticipation();
        loadControls();
    } else if (m_rec.participated == ParticipatedYes) {
        enable({u.edit1123, u.edit1125}, false);
        enable(details, true);
    } else {
        enable(details, false);
        enable({u.edit1123, u.edit1125}, false);
        u.combo1122->setEnabled(true);
    }
}

bool CFeedbackDlg::validate() {
    CDataExchange dx(this, true, frontend());
    if (!saveControls(dx))
        return false;
    const Verdict verdict = FeedbackValidator::check(m_rec, m_nLab);
    m_action = verdict.action;
    switch (verdict.action) {
    case Verdict::Stay:
        reportError(frontend(), this, verdict.message, verdict.icon);
        focus(verdict.focus);
        return false;
    case Verdict::Delete:
        m_rec.clearValues();
        m_nLab = -1;
        return true;
    case Verdict::Write:
        m_rec.lab = FeedbackChoices::labName(m_nLab);
        return true;
    }
    return false;
}

void CFeedbackDlg::accept() {
    if (!validate() || !store())
        return;
    QDialog::accept();
}

bool CFeedbackDlg::store() {
    if (!m_pDoc)
        return true;
    // A failing procedure has been reported by MyADO; the dialog stays open
    // with what was typed, to be corrected or cancelled.
    FeedbackStore store(m_pDoc->m_adoCore);
    if (m_action == Verdict::Delete)
        return store.Delete(m_rec.subjectId, m_rec.irb, m_rec.dataset);
    if (m_action != Verdict::Write)
        return true;
    // The dates as the date fields read them, in the one form every registry stores.
    FeedbackRecord stored = m_rec;
    stored.date1 = storedDateText(m_rec.date1);
    stored.date2 = storedDateText(m_rec.date2);
    return store.write(stored, m_bExisting);
}

QWidget* CFeedbackDlg::control(Field field) const {
    switch (field) {
    case Field::Contact:
        return m_ui->combo1122;
    case Field::ExContact:
        return m_ui->edit1123;
    case Field::Participated:
        return m_ui->combo1124;
    case Field::ExParticipated:
        return m_ui->edit1125;
    case Field::StartDate:
        return m_ui->edit1126;
    case Field::Appts:
        return m_ui->combo1128;
    case Field::Show:
        return m_ui->combo1130;
    case Field::Completed:
        return m_ui->combo1129;
    case Field::CallAgain:
        return m_ui->combo1131;
    case Field::Lab:
        return m_ui->combo1132;
    case Field::Comments:
        return m_ui->edit1135;
    case Field::None:
        break;
    }
    return nullptr;
}

void CFeedbackDlg::focus(Field field) {
    if (QWidget* control = this->control(field))
        control->setFocus(Qt::OtherFocusReason);
}
