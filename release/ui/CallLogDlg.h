#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

class Frontend;

namespace Ui {
class CallLogDlg;
}

// One phone call: who called, the date and time, and what came of it.
class CCallLogDlg : public QDialog {
    Q_OBJECT
public:
    explicit CCallLogDlg(Frontend* frontend, QWidget* parent = nullptr);
    ~CCallLogDlg() override;

    // Puts the members into the controls (an empty time leaves the time
    // control as it is).
    void loadControls();
    // Reads the four fields; the date and time must pass their checks and the
    // caller must not be empty. Shows the first problem and returns false to
    // keep the dialog open.
    bool validate();
    // Closes the dialog once the fields pass their checks and the write, when
    // one is set, succeeds; a refused write keeps the dialog open with what was typed.
    void accept() override;

    // Stores the call from the members; false when the registry refused it.
    std::function<bool(const CCallLogDlg&)> m_write;

    QString m_strCaller; // edit1147
    QString m_strDate;   // edit1135, MM/DD/YYYY
    QString m_strTime;   // edit1137, twelve-hour HH:MM
    QString m_strResult; // edit1136, several lines

private:
    std::unique_ptr<Ui::CallLogDlg> m_ui;
    Frontend* m_frontend;
};
