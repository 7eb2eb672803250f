#pragma once

#include "app/ui/View.h"
#include "release/ReleaseColumns.h"
#include "release/ReleasedDataset.h"
#include "release/ReleasedListModel.h"
#include "release/WidestCells.h"
#include "release/ui/ModalRunner.h"

#include <QPoint>
#include <QString>
#include <QTableView>

class CSubject;
class ReleasedDatasetLoader;

// The "Released Data" list: one row per released subject of the loaded dataset
// with a status icon (feedback recorded, call logged), the commands New
// Dataset, Return Dataset, Save (comma-delimited export) and View Query
// Parameters, and the context menu of row commands.
class CListRelease : public QTableView, public CView {
    Q_OBJECT
public:
    explicit CListRelease(CDoc* doc, QWidget* parent = nullptr);
    ~CListRelease() override;

    // --- what the follow-up dialogs use ---
    // The marked row (the one last clicked), -1 when none.
    int selectedRow() const;
    // The row's subject record, owned by the list; null for no such row.
    CSubject* rowSubject(int row);
    QString cellText(int row, int column) const;
    QString datasetName() const { return m_dataset.m_strDatasetName; }
    // The row's icon and mark from the registry's feedback and call log now.
    void RefreshRow(int row);
    // Removes the row (the dataset keeps the subject; the next load shows it).
    void removeRow(int row);
    // Requests and releases the subject into the loaded dataset and appends its
    // row; false when it is already in the dataset or could not be released.
    bool AddReleasedSubject(int subjectId);
    bool IsInDataset(int subjectId) const { return m_dataset.IsInDataset(subjectId); }
    CDoc* document() const { return GetDocument(); }

    // How the row commands run their dialogs (exec() unless a test sets one).
    void setModalRunner(ModalRunner runner) { m_modalRunner = std::move(runner); }
    const ModalRunner& modalRunner() const { return m_modalRunner; }

    // The lab chosen last in the Feedback dialog (-1 none).
    int m_nLastLab = -1;

    // --- the list itself ---
    // Asks for a dataset (Select Dataset) and loads the chosen one. The list
    // is left as it is unless the chosen dataset loaded.
    enum class Asked { Loaded, NotChosen, Cancelled };
    Asked AskNewDataset();
    // Reloads the rows of the dataset named by datasetName(), off the window's
    // thread; false when Cancel stopped it (the list shows what it showed before).
    bool LoadDataset();
    void OnNewDataset();
    void OnReturnDataset();
    void OnExport();
    void OnViewQueryParams();
    // A click on the list: the marked row's subject becomes the released
    // subject whose audiogram the released views show.
    void OnClick();
    // The heading click: sorts by the column's rule.
    void sortRowsByColumn(int column) { m_model.sortByColumn(column); }

    ReleasedDataset& dataset() { return m_dataset; }
    ReleasedListModel& listModel() { return m_model; }
    bool isDatasetLoaded() const { return m_bDatasetLoaded; }
    bool isLeftButtonArmed() const { return m_bLButtonArmed; }

    // The widest a column grows to show its longest cell; a cell wider still
    // is cut with "…" and shows its whole text as a tooltip.
    static constexpr int kMaxFittedWidth = 480;
    // The whole text of a cell its column cuts; empty for a cell that fits.
    QString cutCellText(const QModelIndex& index) const;

    static const QString kMakeSelection;
    static const QString kUnableToClose;
    static const QString kNoDatasetToReturn;
    static const QString kLoadingDataset;  // the status bar's text while a dataset loads
    static const QString kReadingDatasets; // ... while the IRB's datasets are read for the choice

    // CView
    void OnUpdate(QObject* sender, int hint) override;
    void OnActivateView(bool activate, CView* activated, CView* deactivated) override;
    bool OnCmdMsg(int id) override;
    bool OnUpdateCmdUI(int id, CmdUI& ui) override;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    // The Menu key and Shift+F10 open the context menu at the marked row.
    void contextMenuEvent(QContextMenuEvent* event) override;
    // Moving the mark by the keyboard loads the row's subject, as a click does.
    void keyReleaseEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    // Shows the main frame's context menu at the pointer (tests watch it here).
    virtual void popupContextMenu(const QPoint& globalPos);
    // Runs a row command on the marked row: the follow-up module's
    // OnFollowUpCommand (tests watch it here).
    virtual bool runFollowUp(int id);

private:
    void buildColumns();
    // Columns fit their heading and their longest cell, never narrower than
    // the column table's widths: the rows are measured once, as they arrive.
    void refitColumns();
    void remeasureRows();
    void fitRows(int first, int last);
    int fittedWidth(int column) const;
    // The width the cell's whole text needs, with its margins and icon.
    int cellWidth(const QModelIndex& index) const;
    void clearRows();
    Frontend* frontend() const;
    bool followUp(int id);

    ReleasedListModel m_model;
    ReleasedDataset m_dataset;
    WidestCells m_widest{ReleaseColumns::Count};
    QList<int> m_minimumWidths;
    int m_bColumnsBuilt = 0;
    bool m_bLButtonArmed = false;
    bool m_bDatasetLoaded = false;
    ModalRunner m_modalRunner;
};
