#pragma once

#include "app/ui/View.h"

#include <QWidget>

class QPainter;

// The "Cohort" tab of "Results": the cohort picture of every subject the last
// query matched (not only those listed). Its numbers are read when the tab is
// shown after a query, not with every query.
class CViewCohort : public QWidget, public CView {
    Q_OBJECT
public:
    explicit CViewCohort(CDoc* doc, QWidget* parent = nullptr);

    void OnUpdate(QObject* sender, int hint) override;
    // Draws the picture on any painter for a view of the given size.
    void OnDraw(QPainter& painter, QSize size);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Reads the summary when a query ran since the last reading.
    void loadWhenStale();
    // The accessible description: the picture's numbers in words.
    void describe();
};
