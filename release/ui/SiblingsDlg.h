#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class CDoc;
class CListRelease;

namespace Ui {
class SiblingsDlg;
}

// The relatives the registry records for a released subject, with a red check
// mark on those already in the loaded dataset. "Add to Result" (or a double
// click on the list) releases every ticked relative into the dataset through
// the released data list, then closes.
class CSiblingsDlg : public QDialog {
    Q_OBJECT
public:
    CSiblingsDlg(CDoc* doc, CListRelease& list, int subjectId, const QString& firstName,
                 const QString& lastName, QWidget* parent = nullptr);
    ~CSiblingsDlg() override;

    // Releases the ticked relatives, in list order, and closes the dialog.
    void OnAddToResult();

private:
    void loadRelatives();

    std::unique_ptr<Ui::SiblingsDlg> m_ui;
    CDoc* m_pDoc;
    CListRelease& m_list;
    QString m_strSubjectId;
};
