#pragma once

#include "app/ui/View.h"

#include <QWidget>

class QPainter;

// The "Audiogram" tab of "Results": the audiogram chart of the subject picked
// in the results list, scaled to the view. Every document update repaints it.
class CViewAud : public QWidget, public CView {
    Q_OBJECT
public:
    explicit CViewAud(CDoc* doc, QWidget* parent = nullptr);

    void OnUpdate(QObject* sender, int hint) override;
    // Draws the chart on any painter for a view of the given size.
    void OnDraw(QPainter& painter, QSize size);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The accessible description: the chosen subject's audiogram in words.
    void describe();
};
