#pragma once

#include "app/ui/View.h"
#include "query/CriteriaGrid.h"
#include "query/ui/CriteriaGridPainter.h"

#include <QWidget>

// The "Audiometrics" page of the "Query" tab: two empty audiogram grids on
// which the user places AC/BC minimum and maximum symbols with the mouse (the
// document's criteria points), or types the air-conduction limits in the
// "Text Audiogram (AC Scores)" dialog opened by a right click.
class CViewQuery : public QWidget, public CView {
    Q_OBJECT
public:
    explicit CViewQuery(CDoc* doc, QWidget* parent = nullptr);
    ~CViewQuery() override;

    void OnUpdate(QObject* sender, int hint) override;

    // The Symbol commands choose the tool; their state shows the tool chosen.
    bool OnCmdMsg(int id) override;
    bool OnUpdateCmdUI(int id, CmdUI& ui) override;

    int tool() const { return m_nTool; }
    // The grid as the view is drawn at its present size.
    CriteriaGrid grid() const;

    // Opens the text audiogram dialog (the right click) and, on OK, replaces
    // the points by the typed ones.
    void OnTextAudiogram();

    // The tool of a Symbol command, 0 for any other command.
    static int toolOfCommand(int id);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The accessible description: the placed criteria in words.
    void describe();
    // Puts the points on the present grid (they keep their codes).
    void relayout();
    void placeAt(int x, int y);
    void keepCriteriaFlag();

    int m_nTool = AC_MIN;
    CriteriaGridPainter m_painter;
};
