#pragma once

#include "base/Frontend.h"

#include <QDialog>
#include <QString>

#include <memory>
#include <optional>

namespace Ui {
class SelectDatasetDlg;
}

// Lists the released datasets of the IRB with their number of subjects; OK or
// a double click takes the marked dataset.
class CSelectDatasetDlg : public QDialog {
    Q_OBJECT
public:
    explicit CSelectDatasetDlg(Frontend* frontend, QWidget* parent = nullptr);
    ~CSelectDatasetDlg() override;

    // One row per dataset, in the order given.
    void addDataset(const QString& title, int subjects);
    const QString& chosen() const { return m_strChosen; }

    // Takes the marked row's title; without one shows "Please make a
    // selection!" and returns false.
    bool validate();
    void accept() override;

    QString m_strChosen;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Ui::SelectDatasetDlg> m_ui;
    Frontend* m_frontend;
};

// Runs the dialog modally over the datasets offered; the chosen title when
// accepted, none when cancelled.
std::optional<QString> runSelectDatasetDialog(QWidget* parent, Frontend* frontend,
                                              const QList<DatasetChoice>& datasets);
