#pragma once

#include "app/ui/View.h"

#include <QPersistentModelIndex>
#include <QTreeWidget>

// The left pane of "Results": one row per subject found by the last query
// (id, age, a check box for the records request, a marker for subjects in a
// current study). Clicking a row, or moving to it with the arrow keys, loads
// that subject into the document.
class CListResults : public QTreeWidget, public CView {
    Q_OBJECT
public:
    explicit CListResults(CDoc* doc, QWidget* parent = nullptr);

    void OnInitialUpdate() override;
    // Hint 123 toggles every check box, hint 2 collects the checked ids into
    // the document; the rows are rebuilt only after a query
    // (m_bResultsChanged), and emptied when there is no result.
    void OnUpdate(QObject* sender, int hint) override;

    // Unchecks every row when the first is checked, else checks them all.
    void ToggleAllChecks();
    // Loads the subject of the current row (the row last clicked or moved to).
    // When the load is cancelled the row of the subject shown becomes current again.
    void LoadSelectedSubject();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void collectChecked();
    void refill();

    QPersistentModelIndex m_loadedRow; // the row whose subject is shown
};
