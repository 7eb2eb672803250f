#include "app/ui/LockIndicators.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>

#include <algorithm>
#include <iterator>

namespace {
const char* const kLockTexts[] = {"CAP", "NUM", "SCRL"};
} // namespace

LockIndicators::LockIndicators(QStatusBar* bar) : QObject(bar) {
    for (const char* text : kLockTexts) {
        auto* label = new QLabel(bar);
        label->setObjectName(QString("indicator") + text);
        label->setAlignment(Qt::AlignCenter);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setMinimumWidth(label->fontMetrics().horizontalAdvance("SCRL") + 12);
        bar->addPermanentWidget(label);
        m_labels.append(label);
    }
    show();
}

void LockIndicators::onKey(const QKeyEvent* key) {
    const bool before[3] = {m_locks[0], m_locks[1], m_locks[2]};
    if (QGuiApplication::platformName() == "xcb") {
        const quint32 state = key->nativeModifiers();
        m_locks[0] = state & 0x02; // LockMask
        m_locks[1] = state & 0x10; // Mod2Mask, NumLock on common layouts
    }
    // The state of a key event is the one before the key.
    if (key->key() == Qt::Key_CapsLock)
        m_locks[0] = !m_locks[0];
    else if (key->key() == Qt::Key_NumLock)
        m_locks[1] = !m_locks[1];
    else if (key->key() == Qt::Key_ScrollLock)
        m_locks[2] = !m_locks[2];
    if (std::equal(std::begin(before), std::end(before), std::begin(m_locks)))
        return;
    show();
}

void LockIndicators::show() {
    for (int i = 0; i < m_labels.size(); ++i)
        m_labels[i]->setText(m_locks[i] ? kLockTexts[i] : "");
}
