#pragma once

#include "app/ui/View.h"

#include <QFont>
#include <QString>
#include <QWidget>

#include <memory>

namespace Ui {
class FormQuery;
}
class QTreeWidget;
class QTreeWidgetItem;

// The "General Data" page of the "Query" tab: the field catalogue category by
// category, the value or range of the chosen field, and the document's query
// parameters, newest first. The parameter list itself lives in the document;
// the form rebuilds its "Selected Parameters" list from it every time.
class CFormQuery : public QWidget, public CView {
    Q_OBJECT
public:
    explicit CFormQuery(CDoc* doc, QWidget* parent = nullptr);
    ~CFormQuery() override;

    void OnInitialUpdate() override;
    void OnActivateView(bool activate, CView* activated, CView* deactivated) override;
    void OnUpdate(QObject* sender, int hint) override;

    // The handlers of the form's lists and buttons.
    void OnDblclkCategories();
    void OnDblclkAvailable();
    void OnAdd();
    void OnRemove();

    // Builds the catalogue and lists its categories.
    void FillCategoryList();
    // Lists the catalogue entries of one category.
    void FillAvailableList(const QString& category);
    // Rebuilds "Selected Parameters" from the document and keeps m_bHasParams.
    void RefreshSelectedList();

    // The SQL expression of the field last chosen; empty when none is.
    const QString& currentExpr() const { return m_strCurrentExpr; }

    QTreeWidget* categoryList() const;
    QTreeWidget* availableList() const;
    QTreeWidget* selectedList() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Pushes the members into the controls (save false) or pulls them back.
    void UpdateData(bool save);
    // Empties the form after a new session: no category, no field, no values.
    void clearForm();
    // Refreshes the lists, building the catalogue first when it is not built.
    void refresh();
    void CreateColumns();
    void fitCategoryHeight();
    void showValueControls(bool range);
    // The chosen index of the selection box: the entry whose text the box
    // shows, or -1 when the text is no entry.
    int selectionIndex() const;

    std::unique_ptr<Ui::FormQuery> m_ui;

    // Data-exchange members.
    QString m_strSelection;    // combo1012
    QString m_strValueCaption; // static1009
    QString m_str1010;         // static1010
    QString m_strAnd;          // static1011
    QString m_strUpper;        // edit1013
    QString m_strLower;        // edit1016
    QString m_strFieldLabel;   // static1014
    int m_bNot = 0;            // check1162

    // The chosen catalogue entry, by its SQL expression (unique in the
    // catalogue), so that it survives the catalogue being rebuilt.
    QString m_strCurrentExpr;
    int m_bInitialUpdate = 0;
    int m_bColumnsCreated = 0;
    QFont m_boldFont;
};
