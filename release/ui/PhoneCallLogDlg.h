#pragma once

#include <QDialog>
#include <QString>

#include "release/ui/ModalRunner.h"

#include <memory>

class CDoc;
class CCallLogDlg;

namespace Ui {
class PhoneCallLogDlg;
}

// Every logged phone call of one subject, of any IRB and dataset, newest
// first, with Add, Modify and Delete. New calls are logged for the session IRB
// and the dataset the dialog was opened for. Closes with the close box or
// Escape; the log lives in the registry only.
class CPhoneCallLogDlg : public QDialog {
    Q_OBJECT
public:
    CPhoneCallLogDlg(CDoc* doc, int subjectId, const QString& datasetName, QWidget* parent = nullptr);
    ~CPhoneCallLogDlg() override;

    // Refills the list from the registry.
    void loadList();
    void OnAdd();
    // Button "Modify" and a double click on a row.
    void OnModify();
    void OnDelete();
    // How the call dialog runs (exec() unless a test or the released list sets one).
    void setModalRunner(ModalRunner runner) { m_modalRunner = std::move(runner); }

private:
    int markedRow();
    // Runs the call dialog with the values; true when it ended with OK.
    bool editCall(CCallLogDlg& call);

    std::unique_ptr<Ui::PhoneCallLogDlg> m_ui;
    CDoc* m_pDoc;
    int m_nSubjectId;
    QString m_strDatasetName;
    ModalRunner m_modalRunner;
};
