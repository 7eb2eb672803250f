#pragma once

#include "app/ui/View.h"

#include <QWidget>

#include <memory>

namespace Ui {
class FormCi;
}

// The "Cochlear Implant" tabs of "Results" and "Released Data": the CI data,
// devices and CI speech results of the subject loaded last, display only.
class CFormCi : public QWidget, public CView {
    Q_OBJECT
public:
    explicit CFormCi(CDoc* doc, QWidget* parent = nullptr);
    ~CFormCi() override;

    void OnInitialUpdate() override;
    // Every update shows the document's CI data, devices (newest load first)
    // and CI speech rows.
    void OnUpdate(QObject* sender, int hint) override;
    // The instance under "Released Data" loads the released subject when the
    // released audiogram is not the active one yet.
    void OnActivateView(bool activate, CView* activated, CView* deactivated) override;

private:
    std::unique_ptr<Ui::FormCi> m_ui;
};
