#include "release/ui/FollowUpCommands.h"

#include "app/CommandIds.h"
#include "app/Doc.h"
#include "release/ReleaseColumns.h"
#include "release/ui/FeedbackDlg.h"
#include "release/ui/ListRelease.h"
#include "release/ui/ModalRunner.h"
#include "release/ui/PhoneCallLogDlg.h"
#include "release/ui/SiblingsDlg.h"

#include <QMessageBox>

namespace {

// The marked row, or -1 after telling the user (when the command says so).
int MarkedRow(CListRelease& list, bool tell) {
    const int row = list.SelectedRow();
    if (row < 0 && tell)
        if (CDoc* doc = list.Document(); doc && doc->frontend())
            doc->frontend()->message("Please make a selection!", Frontend::Error);
    return row;
}

QString SubjectName(const CSubject& subject) {
    return QStringLiteral("%1, %2").arg(subject.m_strLastname, subject.m_strFirstname);
}

} // namespace

bool OnFollowUpCommand(int commandId, CListRelease& list) {
    switch (commandId) {
    case cmd::CallLog:
        OnCallLog(list);
        return true;
    case cmd::Feedback:
        OnFeedback(list);
        return true;
    case cmd::Siblings:
        OnSiblings(list);
        return true;
    case cmd::ViewComments:
        OnViewComments(list);
        return true;
    default:
        return false;
    }
}

void OnCallLog(CListRelease& list) {
    const int row = MarkedRow(list, true);
    const CSubject* subject = row < 0 ? nullptr : list.RowSubject(row);
    if (!subject)
        return;
    CPhoneCallLogDlg dialog(list.Document(), subject->m_nSubjectId, list.DatasetName(), &list);
    dialog.setModalRunner(list.modalRunner());
    RunModal(list.modalRunner(), dialog);
    // The plus sign of the row follows the calls of the loaded dataset.
    list.RefreshRow(row);
}

void OnFeedback(CListRelease& list) {
    const int row = MarkedRow(list, true);
    const CSubject* subject = row < 0 ? nullptr : list.RowSubject(row);
    if (!subject)
        return;
    CFeedbackDlg dialog(list.Document(), &list);
    dialog.Setup(SubjectName(*subject), subject->m_nSubjectId, list.DatasetName(), list.m_nLastLab);
    if (RunModal(list.modalRunner(), dialog) != QDialog::Accepted)
        return;
    list.m_nLastLab = dialog.labPosition();
    // "I'M DONE." takes the row off the list until the dataset is loaded again.
    if (dialog.record().done)
        list.RemoveRow(row);
    else
        list.RefreshRow(row);
}

void OnSiblings(CListRelease& list) {
    const int row = MarkedRow(list, false);
    const CSubject* subject = row < 0 ? nullptr : list.RowSubject(row);
    if (!subject)
        return;
    if (list.CellText(row, ReleaseColumns::Sibling).compare(QLatin1String("Y"), Qt::CaseInsensitive) != 0)
        return;
    CSiblingsDlg dialog(list.Document(), list, subject->m_nSubjectId, subject->m_strFirstname,
                        subject->m_strLastname, &list);
    RunModal(list.modalRunner(), dialog);
}

void OnViewComments(CListRelease& list) {
    const int row = MarkedRow(list, false);
    if (row < 0)
        return;
    QMessageBox box(QMessageBox::Information, QStringLiteral("Comments"),
                    list.CellText(row, ReleaseColumns::Comments), QMessageBox::Ok, &list);
    RunModal(list.modalRunner(), box);
}
