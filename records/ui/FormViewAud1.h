#pragma once

#include "app/ui/View.h"
#include "records/ui/AudFormValues.h"
#include "records/ui/ReleasePrint.h"

#include <QString>
#include <QWidget>

#include <memory>

namespace Ui {
class FormData;
class FormViewAud1;
} // namespace Ui

// The "Data" tab of "Released Data": the audiometric data of the released
// subject's audiogram with its comments and recommendations, display only.
// Prints the released subject's audiogram report on File > Print.
class CFormViewAud1 : public QWidget, public CView {
    Q_OBJECT
public:
    explicit CFormViewAud1(CDoc* doc, QWidget* parent = nullptr);
    ~CFormViewAud1() override;

    void OnInitialUpdate() override;
    // Copies the released audiogram after a released subject was loaded (hint
    // 124) or while it is the active audiogram; the comments and
    // recommendations are copied on every update.
    void OnUpdate(QObject* sender, int hint) override;
    // Becoming (or ceasing to be) the active view loads the released subject
    // unless the released audiogram is already the active one.
    void OnActivateView(bool activate, CView* activated, CView* deactivated) override;

    bool OnCmdMsg(int id) override;
    bool OnUpdateCmdUI(int id, CmdUI& ui) override;
    bool printTo(QPrinter* printer) override;
    // File > Print: its printer and print dialog.
    ReleasePrint& releasePrint() { return m_print; }

    const AudFormValues& values() const { return m_values; }

private:
    ReleasePrint m_print;
    std::unique_ptr<Ui::FormViewAud1> m_ui;
    std::unique_ptr<Ui::FormData> m_dataUi;
    AudFormValues m_values;
    QString m_strComments;
    QString m_strRecommend;
};
