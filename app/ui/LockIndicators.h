#pragma once

#include <QList>
#include <QObject>

class QKeyEvent;
class QLabel;
class QStatusBar;

// The status bar's CAP, NUM and SCRL panes ("indicatorCAP", ...). Qt reports
// no lock states, so the panes follow the lock keys pressed while the program
// runs; under X11 the key events' native state corrects them.
class LockIndicators : public QObject {
    Q_OBJECT
public:
    // Adds the three panes to the bar, right of its permanent widgets so far.
    explicit LockIndicators(QStatusBar* bar);

    // A key event that reached the window (once per key).
    void onKey(const QKeyEvent* key);

private:
    void show();

    QList<QLabel*> m_labels;
    bool m_locks[3] = {false, false, false};
};
