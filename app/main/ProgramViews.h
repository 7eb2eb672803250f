#pragma once

#include "app/ui/ViewClass.h"

// The program's table of views: creates the view of each class of the tab
// tree. Every class has its line; a class added to ViewClass without one here
// is a build error (the switch has no default).
QWidget* createProgramView(ViewClass view, CDoc* doc, QWidget* parent);
