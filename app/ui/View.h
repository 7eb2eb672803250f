#pragma once

#include "app/CommandTarget.h"
#include "app/Doc.h"

#include <QObject>
#include <QWidget>

class QPrinter;

// What every page of the main window's tab tree is besides a QWidget: a command
// target asked first by the main frame, and a client of the one document.
//
//     class CViewAud : public QWidget, public CView { ... };
//
// The main frame finds the views through dynamic_cast, so a view derives from
// QWidget first and from CView second.
class CView : public CommandTarget {
public:
    explicit CView(CDoc* doc) : m_pDocument(doc) {}
    ~CView() override = default;

    CDoc* GetDocument() const { return m_pDocument; }

    // Called once for every view, in the tab tree's creation order, after the
    // document's first new-document step (the login).
    virtual void OnInitialUpdate() {}

    // The document's update-all-views call (see connectDocument).
    virtual void OnUpdate(QObject* sender, int hint) {
        (void)sender;
        (void)hint;
    }

    // The main frame tells both sides of every change of the active view: the
    // view that stops being active (activate false) and then the new one
    // (activate true). A view may activate another one from here; the frame
    // gives the keyboard focus only to the view still active afterwards.
    virtual void OnActivateView(bool activate, CView* activated, CView* deactivated) {
        (void)activate;
        (void)activated;
        (void)deactivated;
    }

    // Paints the view's printout on the printer (print preview and printing);
    // returns false when the view has nothing to print.
    virtual bool printTo(QPrinter* printer) {
        (void)printer;
        return false;
    }

    // A view handles no command unless it says so. A view that handles a
    // command in OnCmdMsg also answers OnUpdateCmdUI with true for it, or the
    // command shows disabled.
    bool OnCmdMsg(int id) override {
        (void)id;
        return false;
    }

protected:
    // Connects the document's viewsUpdate signal to OnUpdate. An update the
    // view sent itself (sender == self) does not come back to it.
    void connectDocument(QWidget* self) {
        if (!m_pDocument)
            return;
        QObject::connect(m_pDocument, &CDoc::viewsUpdate, self, [this, self](QObject* sender, int hint) {
            if (sender != self)
                OnUpdate(sender, hint);
        });
    }

    CDoc* m_pDocument;
};
