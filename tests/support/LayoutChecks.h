#pragma once

#include <QLabel>
#include <QLayout>
#include <QStringList>
#include <QWidget>

namespace layoutcheck {

inline QString nameOf(const QWidget* w) {
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// What a screenshot of the dialog would show wrong: a visible control that
// overlaps a visible sibling, sticks out of its parent, or a label whose text
// does not fit it. Looks into the dialog and the containers laid out by a
// layout (not into the insides of a list or an edit). Empty when clean.
inline QStringList faults(const QWidget& container) {
    QStringList found;
    QList<const QWidget*> shown;
    for (const QWidget* child : container.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isVisible() && !child->isWindow() && !child->objectName().startsWith(QLatin1String("qt_")))
            shown.append(child);
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QWidget* a = shown[i];
        if (!container.rect().contains(a->geometry()))
            found << nameOf(a) + " sticks out of " + nameOf(&container);
        for (qsizetype j = i + 1; j < shown.size(); ++j)
            if (a->geometry().intersects(shown[j]->geometry()))
                found << nameOf(a) + " overlaps " + nameOf(shown[j]);
        if (const auto* label = qobject_cast<const QLabel*>(a);
            label && !label->wordWrap() && label->sizeHint().width() > label->width())
            found << nameOf(a) + " cuts its text \"" + label->text() + "\"";
        if (a->layout())
            found += faults(*a);
    }
    return found;
}

} // namespace layoutcheck
