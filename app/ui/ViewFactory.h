#pragma once

#include <QString>

#include <functional>

class CDoc;
class QWidget;

// Creates the view of a tab by its class name ("CFormQuery", "CViewAud", ...).
// Every widget it returns also derives from CView. A class without a view of
// its own yet gets a PlaceholderView showing the class name.
class ViewFactory {
public:
    using Creator = std::function<QWidget*(CDoc* doc, QWidget* parent)>;

    static QWidget* create(const QString& viewClass, CDoc* doc, QWidget* parent);

    // A creator registered for a class is used instead of the built-in one
    // (tests put probe views into the tree this way). An empty creator removes
    // the registration.
    static void registerClass(const QString& viewClass, Creator creator);
};
