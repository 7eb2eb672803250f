#include "app/ui/ViewFactory.h"

#include "app/ui/PlaceholderView.h"

#include <QHash>

namespace {
QHash<QString, ViewFactory::Creator>& registered() {
    static QHash<QString, ViewFactory::Creator> creators;
    return creators;
}

// The built-in views, one line per class. A class not listed here shows a
// placeholder until its view is written; then it gets a line like
//     {"CViewAud", [](CDoc* d, QWidget* p) -> QWidget* { return new CViewAud(d, p); }},
const QHash<QString, ViewFactory::Creator>& builtIn() {
    static const QHash<QString, ViewFactory::Creator> creators{};
    return creators;
}
} // namespace

QWidget* ViewFactory::create(const QString& viewClass, CDoc* doc, QWidget* parent) {
    if (auto it = registered().constFind(viewClass); it != registered().constEnd())
        return (*it)(doc, parent);
    if (auto it = builtIn().constFind(viewClass); it != builtIn().constEnd())
        return (*it)(doc, parent);
    return new PlaceholderView(viewClass, doc, parent);
}

void ViewFactory::registerClass(const QString& viewClass, Creator creator) {
    if (creator)
        registered().insert(viewClass, std::move(creator));
    else
        registered().remove(viewClass);
}
