#include "app/main/ProgramViews.h"

#include "query/ui/FormQuery.h"
#include "query/ui/ViewQuery.h"
#include "records/ui/FormCi.h"
#include "records/ui/FormData.h"
#include "records/ui/FormSLL.h"
#include "records/ui/FormViewAud1.h"
#include "records/ui/ListResults.h"
#include "records/ui/ViewAud.h"
#include "records/ui/ViewCohort.h"
#include "records/ui/ViewReleaseAud.h"
#include "release/ui/FormFeedback.h"
#include "release/ui/ListRelease.h"

namespace {

template <class View> QWidget* printing(View* view, const ReleasePrint::PrinterSource& printer) {
    view->releasePrint().setPrinterSource(printer);
    return view;
}

} // namespace

QWidget* createProgramView(ViewClass view, CDoc* doc, QWidget* parent,
                           const ReleasePrint::PrinterSource& printer) {
    switch (view) {
    case ViewClass::FormQuery:
        return new CFormQuery(doc, parent);
    case ViewClass::ViewQuery:
        return new CViewQuery(doc, parent);
    case ViewClass::ListResults:
        return new CListResults(doc, parent);
    case ViewClass::ViewAud:
        return new CViewAud(doc, parent);
    case ViewClass::FormData:
        return new CFormData(doc, parent);
    case ViewClass::FormCi:
        return new CFormCi(doc, parent);
    case ViewClass::FormSLL:
        return new CFormSLL(doc, parent);
    case ViewClass::FormFeedback:
        return new FormFeedback(doc, parent);
    case ViewClass::ViewCohort:
        return new CViewCohort(doc, parent);
    case ViewClass::ListRelease:
        return new CListRelease(doc, parent);
    case ViewClass::ViewReleaseAud:
        return printing(new CViewReleaseAud(doc, parent), printer);
    case ViewClass::FormViewAud1:
        return printing(new CFormViewAud1(doc, parent), printer);
    }
    return nullptr;
}
