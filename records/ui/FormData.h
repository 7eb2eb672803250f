#pragma once

#include "app/ui/View.h"
#include "records/ui/AudFormValues.h"

#include <QWidget>

#include <memory>

namespace Ui {
class FormData;
}

// The "Data" tab of "Results": the audiometric data of the query-result
// subject's audiogram, display only.
class CFormData : public QWidget, public CView {
    Q_OBJECT
public:
    explicit CFormData(CDoc* doc, QWidget* parent = nullptr);
    ~CFormData() override;

    void OnInitialUpdate() override;
    // Copies the result audiogram while a result subject is loaded and the
    // released audiogram is not the active one; always shows the copy.
    void OnUpdate(QObject* sender, int hint) override;

    const AudFormValues& values() const { return m_values; }

private:
    std::unique_ptr<Ui::FormData> m_ui;
    AudFormValues m_values;
};
