#pragma once

#include "app/ui/View.h"

#include <QWidget>

#include <memory>

namespace Ui {
class FormSLL;
}

// The "SLL" tabs of "Results" and "Released Data": the speech/language
// therapy texts and the speech/language/learning tests of the subject loaded
// last, display only.
class CFormSLL : public QWidget, public CView {
    Q_OBJECT
public:
    explicit CFormSLL(CDoc* doc, QWidget* parent = nullptr);
    ~CFormSLL() override;

    void OnInitialUpdate() override;
    void OnUpdate(QObject* sender, int hint) override;

    // The column of the hidden test id (shown second, after the test name).
    static constexpr int kTestIdColumn = 12;

private:
    std::unique_ptr<Ui::FormSLL> m_ui;
};
