#pragma once

#include "app/ui/ViewClass.h"
#include "records/ui/ReleasePrint.h"

// The program's table of views: creates the view of each class of the tab
// tree. Every class has its line; a class added to ViewClass without one here
// is a build error (the switch has no default). The two views that print the
// released subject print on printer's printer (by default one of their own).
QWidget* createProgramView(ViewClass view, CDoc* doc, QWidget* parent,
                           const ReleasePrint::PrinterSource& printer = {});
