#pragma once

#include "app/ui/View.h"
#include "records/ui/ReleasePrint.h"

#include <QWidget>

class QPainter;

// The "Audiogram" tab of "Released Data": the audiogram chart of the subject
// picked in the released-data list. Painting it loads that subject when the
// released audiogram is not the active one. Prints the released subject's
// audiogram report on File > Print.
class CViewReleaseAud : public QWidget, public CView {
    Q_OBJECT
public:
    explicit CViewReleaseAud(CDoc* doc, QWidget* parent = nullptr);

    void OnUpdate(QObject* sender, int hint) override;
    void OnDraw(QPainter& painter, QSize size);

    bool OnCmdMsg(int id) override;
    bool OnUpdateCmdUI(int id, CmdUI& ui) override;
    bool printTo(QPrinter* printer) override;
    // File > Print: its printer and print dialog.
    ReleasePrint& releasePrint() { return m_print; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ReleasePrint m_print;
    // Loads the released subject unless its audiogram is already active.
    void prepareDocument();
    // The accessible description: the released subject's audiogram in words.
    void describe();

    bool m_bLoading = false;
};
