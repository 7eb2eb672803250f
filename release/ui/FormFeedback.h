#pragma once

#include "app/ui/View.h"

#include <QWidget>

#include <memory>

namespace Ui {
class FormFeedback;
}

// The "Results/Feedback" tab: every feedback stored for the document's current
// subject, of any IRB and dataset, one row each; a double click shows one
// record in full below the list. Reloads whenever it is switched to or away
// from and on every document update.
class FormFeedback : public QWidget, public CView {
    Q_OBJECT
public:
    explicit FormFeedback(CDoc* doc, QWidget* parent = nullptr);
    ~FormFeedback() override;

    void OnActivateView(bool activate, CView* activated, CView* deactivated) override;
    void OnUpdate(QObject* sender, int hint) override;

    // Clears the detail fields and refills the list from the registry.
    void loadHistory();
    // Shows the record of the marked row in the detail fields.
    void OnDblclkList();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void clearFields();

    std::unique_ptr<Ui::FormFeedback> m_ui;
};
