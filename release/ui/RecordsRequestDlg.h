#pragma once

#include "base/Frontend.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <memory>

namespace Ui {
class RecordsRequestDlg;
}

// The user agreement for protected health information, and the dataset the
// checked subjects go to: a new name typed in the edit, or an existing title
// of the IRB chosen in the combo box (only one of them shows at a time).
class CRecordsRequestDlg : public QDialog {
    Q_OBJECT
public:
    explicit CRecordsRequestDlg(Frontend* frontend, QWidget* parent = nullptr);
    ~CRecordsRequestDlg() override;

    static const QString kAgreement;

    // The IRB's titles for the combo box, which keeps them sorted.
    void setTitles(const QStringList& titles);
    // 0 "Create New Dataset", 1 "Append to Existing Dataset".
    void setMode(int mode);
    int mode() const { return m_nMode; }
    // The name handed back after OK: the typed name or the chosen title.
    const QString& resultName() const { return m_strResultName; }

    // Reads the controls and checks them; shows the problem with the focus on
    // the control to correct, and returns whether OK may close.
    bool validate();
    void accept() override;

    QString m_strTypedName;  // edit1121
    QString m_strChosen;     // combo1173
    int m_nMode = 0;         // radio1174 / radio1175
    QString m_strResultName; // after OK

private:
    void showMode(int mode);

    std::unique_ptr<Ui::RecordsRequestDlg> m_ui;
    Frontend* m_frontend;
};

// Runs the dialog modally. values: the titles and mode in; the name and mode
// out when accepted. Returns true when closed with OK.
bool runRecordsRequestDialog(QWidget* parent, Frontend* frontend, RecordsRequestValues& values);
