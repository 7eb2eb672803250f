#pragma once

#include <functional>

class CDoc;
class QWidget;

// The view classes of the main frame's tab tree. The program creates them
// from one table (app/main/ProgramViews.cpp), a switch over this enumeration:
// a class without its creator there does not build.
enum class ViewClass {
    FormQuery,
    ViewQuery,
    ListResults,
    ViewAud,
    FormData,
    FormCi,
    FormSLL,
    FormFeedback,
    ViewCohort,
    ListRelease,
    ViewReleaseAud,
    FormViewAud1,
};

// The class's name as the tab tree reports it ("CFormQuery", "FormFeedback", ...).
const char* viewClassName(ViewClass view);

// Creates the view of a tab: a widget that also derives from CView.
using ViewCreator = std::function<QWidget*(ViewClass view, CDoc* doc, QWidget* parent)>;
