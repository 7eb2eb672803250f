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
int markedRow(CListRelease& list, bool tell) {
    const int row = list.selectedRow();
    if (row < 0 && tell)
        if (CDoc* doc = list.document(); doc && doc->frontend())
            doc->frontend()->message("Please make a selection!", Frontend::Error);
    return row;
}

QString subjectName(const CSubject& subject) {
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
    const int row = markedRow(list, true);
    const CSubject* subject = row < 0 ? nullptr : list.rowSubject(row);
    if (!subject)
        return;
    CPhoneCallLogDlg dialog(list.document(), subject->m_nSubjectId, list.datasetName(), &list);
    dialog.setModalRunner(list.modalRunner());
    runModal(list.modalRunner(), dialog);
    // The plus sign of the row follows the calls of the loaded dataset.
    list.RefreshRow(row);
}

void OnFeedback(CListRelease& list) {
    const int row = markedRow(list, true);
    const CSubject* subject = row < 0 ? nullptr : list.rowSubject(row);
    if (!subject)
        return;
    CFeedbackDlg dialog(list.document(), &list);
    dialog.setup(subjectName(*subject), subject->m_nSubjectId, list.datasetName(), list.m_nLastLab);
    if (runModal(list.modalRunner(), dialog) != QDialog::Accepted)
        return;
    list.m_nLastLab = dialog.labPosition();
    // "I'M DONE." takes the row off the list until the dataset is loaded again.
    if (dialog.record().done)
        list.removeRow(row);
    else
        list.RefreshRow(row);
}

void OnSiblings(CListRelease& list) {
    const int row = markedRow(list, false);
    const CSubject* subject = row < 0 ? nullptr : list.rowSubject(row);
    if (!subject)
        return;
    if (list.cellText(row, ReleaseColumns::Sibling).compare(QLatin1String("Y"), Qt::CaseInsensitive) != 0)
        return;
    CSiblingsDlg dialog(list.document(), list, subject->m_nSubjectId, subject->m_strFirstname,
                        subject->m_strLastname, &list);
    runModal(list.modalRunner(), dialog);
}

void OnViewComments(CListRelease& list) {
    const int row = markedRow(list, false);
    if (row < 0)
        return;
    QMessageBox box(QMessageBox::Information, QStringLiteral("Comments"),
                    list.cellText(row, ReleaseColumns::Comments), QMessageBox::Ok, &list);
    runModal(list.modalRunner(), box);
}
