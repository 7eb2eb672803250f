#pragma once

#include "base/DialogValues.h"
#include "reports/ReportKinds.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class Frontend;
class QRadioButton;
class QTreeWidget;

namespace Ui {
class ReportsDlg;
}

// The Reports dialog: the IRB's datasets on the left, the ones included in
// the report on the right (a double click moves a dataset across), the report
// kind and, for the demographic summary, the date range. "Query" runs the
// report while the dialog stays open; "Done" closes it.
class CReportsDlg : public QDialog {
    Q_OBJECT
public:
    explicit CReportsDlg(Frontend* frontend, QWidget* parent = nullptr);
    ~CReportsDlg() override;

    // Fills members and controls from the values.
    void setValues(const ReportsValues& values);
    // The members (refreshed from the controls).
    ReportsValues values();
    // What "Query" runs with the current values while the dialog stays open.
    void setOnQuery(std::function<void(const ReportsValues& values)> onQuery) {
        m_onQuery = std::move(onQuery);
    }

    // Double clicks on the lists: move the dataset at the selection mark.
    void OnDblClkAvailable();
    void OnDblClkIncluded();
    // "Query": nothing without an included dataset, else the query handler.
    void OnQuery();

    QString m_strIrb;        // static1116
    QStringList m_available; // list1135, shown last entry first
    QStringList m_included;  // list1136, shown last entry first
    ReportKind m_nKind = ReportKind::Demographics;
    QString m_strFrom; // edit1169
    QString m_strTo;   // edit1138

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateData();
    void showValues();
    void rebuildLists();
    void enableDates();
    // The radio button of a kind, and the kind whose button is checked.
    QRadioButton* radio(ReportKind kind) const;
    ReportKind checkedKind() const;
    // Moves the entry at from's selection mark to the end of the other array.
    void moveChoices(QTreeWidget* list, QStringList& from, QStringList& to);

    std::unique_ptr<Ui::ReportsDlg> m_ui;
    Frontend* m_frontend;
    std::function<void(const ReportsValues& values)> m_onQuery;
};
